# mailcheck's check path as a whole process, beside the sqlite3 command's
# point query on the same mailboxes of 1,000 to 1,000,000 keys.
add_executable(mailcheck_probe mailcheck/check_probe.cpp)
target_link_libraries(mailcheck_probe PRIVATE mailcheck_check platform_testing)
add_bench(mailcheck_bench mailcheck/mailcheck_bench.cpp LIBS bench_process_run platform_db)
add_dependencies(mailcheck_bench mailcheck_probe)

# The same check path on a server mailbox, beside psql's point query on the
# same server (started for the run).
add_bench(server_check_bench mailcheck/server_check_bench.cpp LIBS bench_process_run)
target_compile_definitions(server_check_bench PRIVATE
  TEXTFORMS_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/pg-server.sh")
add_dependencies(server_check_bench mailcheck_probe mbxtool)

# A server mail check's socket writes and time beside a minimal libpq client
# (one connection, one query), and 300 checks at once against a server of
# max_connections=100, directly and through pgbouncer in transaction mode
# (server and pooler started for the run).
find_package(PostgreSQL REQUIRED)
add_executable(minimal_pq_check mailcheck/minimal_pq_check.cpp)
target_link_libraries(minimal_pq_check PRIVATE PostgreSQL::PostgreSQL)
add_bench(server_storm_bench mailcheck/server_storm_bench.cpp LIBS bench_process_run)
target_compile_definitions(server_storm_bench PRIVATE
  TEXTFORMS_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/pg-server.sh"
  TEXTFORMS_POOLER_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/pgbouncer.sh")
add_dependencies(server_storm_bench mailcheck_probe minimal_pq_check mbxtool)
