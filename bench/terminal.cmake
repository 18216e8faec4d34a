# The terminal: bytes sent for one step of formdraw's main menu and for one
# typed character, the time to formdraw's first complete screen, an idle
# formdraw's wake-ups and processor time; and the key decoder's cost per byte.
add_bench(terminal_bytes terminal/terminal_bytes.cpp LIBS util
  ARGS $<TARGET_FILE:formdraw> $<TARGET_FILE:console_probe>)
add_dependencies(run-terminal_bytes formdraw console_probe)
add_bench(key_decoder_bench terminal/key_decoder_bench.cpp LIBS platform_input)
