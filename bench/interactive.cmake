# The platform's text editor on a 10 MB text.
add_bench(interactive_bench interactive/edit_text_bench.cpp LIBS platform_interactive)
