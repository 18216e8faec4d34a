# first_key and find_key of the record database on indexes of 1,000 to
# 1,000,000 keys.
add_bench(record_db_bench record_db/key_search_bench.cpp LIBS platform_db)
