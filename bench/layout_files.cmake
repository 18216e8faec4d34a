# Layout files: read-and-check and write of generated layouts of 50,000 to
# 400,000 records, compared with `wc -l` on the same files.
add_bench(layout_files_bench layout_files/layout_files_bench.cpp layout_files/generated_layouts.cpp
  LIBS formdraw_files
  ARGS --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
add_dependencies(layout_files_bench scrtool)
target_compile_definitions(layout_files_bench PRIVATE SCRTOOL_PATH="$<TARGET_FILE:scrtool>")

# The same load taken apart into its steps.
add_bench(layout_load_steps_bench layout_files/load_steps_bench.cpp layout_files/generated_layouts.cpp
  LIBS formdraw_files)
