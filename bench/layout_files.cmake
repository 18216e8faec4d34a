# Layout files: `scrtool check` as a whole process on the demo layout and on
# generated layouts of 1,000 to 400,000 records, beside a process-start floor.
add_executable(process_floor layout_files/process_floor.cpp)
# The same libraries as scrtool, each one needed whether used or not.
target_link_options(process_floor PRIVATE -Wl,--no-as-needed)
target_link_libraries(process_floor PRIVATE formdraw_files)

add_bench(layout_files_bench layout_files/layout_files_bench.cpp layout_files/generated_layouts.cpp
  ARGS $<TARGET_FILE:scrtool> $<TARGET_FILE:process_floor>
       ${CMAKE_SOURCE_DIR}/demo/files/address.scr)
add_dependencies(run-layout_files_bench scrtool process_floor)
