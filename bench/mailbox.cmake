# The mailbox under load: a writer's wait beside sixteen looping mail
# checks; mbxtool import of 1,000,000 records against sqlite3 loading the
# same rows, then mailcheck's check path on that mailbox against sqlite3's
# point query; mbxtool check of a mailbox with checksums against sqlite3's
# integrity check, and a mail check with checksums against one without.
add_library(bench_process_run STATIC mailbox/process_run.cpp)
target_link_libraries(bench_process_run PUBLIC platform_files)
add_bench(mailbox_writer_wait_bench mailbox/writer_wait_bench.cpp
  LIBS bench_process_run platform_db)
add_dependencies(mailbox_writer_wait_bench mailcheck_probe)
add_bench(mailbox_import_bench mailbox/import_bench.cpp LIBS bench_process_run platform_db_file)
add_dependencies(mailbox_import_bench mailcheck_probe mbxtool)
target_compile_definitions(mailbox_import_bench PRIVATE MBXTOOL_PATH="$<TARGET_FILE:mbxtool>")
add_bench(mailbox_checksum_bench mailbox/checksum_bench.cpp LIBS bench_process_run)
add_dependencies(mailbox_checksum_bench mailcheck_probe mbxtool)
target_compile_definitions(mailbox_checksum_bench PRIVATE MBXTOOL_PATH="$<TARGET_FILE:mbxtool>")
add_bench(mailbox_stopped_reader_bench mailbox/stopped_reader_bench.cpp LIBS bench_process_run)
add_dependencies(mailbox_stopped_reader_bench mailcheck mbxtool)
target_compile_definitions(mailbox_stopped_reader_bench PRIVATE
  MBXTOOL_PATH="$<TARGET_FILE:mbxtool>" MAILCHECK_PATH="$<TARGET_FILE:mailcheck>")
# mbxtool import, copy and export of 100,000 records on a server mailbox,
# beside psql's \copy of the same tables on the same server (started for
# the run).
add_bench(mailbox_server_transfer_bench mailbox/server_transfer_bench.cpp LIBS bench_process_run)
add_dependencies(mailbox_server_transfer_bench mbxtool)
target_compile_definitions(mailbox_server_transfer_bench PRIVATE
  MBXTOOL_PATH="$<TARGET_FILE:mbxtool>"
  TEXTFORMS_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/pg-server.sh")
