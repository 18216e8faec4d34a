# The layout editor: one key's handling and repaint on a layout of 100,000
# records, and the bytes one typed character sends to a real terminal.
add_bench(layout_editor_bench layout_editor/editor_key_bench.cpp
  LIBS formdraw_editor platform_testing)
add_bench(layout_editor_bytes layout_editor/typing_bytes.cpp LIBS util
  ARGS $<TARGET_FILE:formdraw>)
add_dependencies(run-layout_editor_bytes formdraw)
add_bench(shift_rows_bench layout_editor/shift_rows_bench.cpp LIBS formdraw_model)
