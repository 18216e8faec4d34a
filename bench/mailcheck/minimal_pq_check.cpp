// One connection and one query with libpq and nothing more: the floor a
// mail check on a server mailbox is measured against.
//   minimal_pq_check URI QUERY    exit status 0 when the query found a row
#include <libpq-fe.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  PGconn* conn = PQconnectdb(argv[1]);
  if (PQstatus(conn) != CONNECTION_OK) {
    PQfinish(conn);
    return 1;
  }
  PGresult* result = PQexec(conn, argv[2]);
  const bool found = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0;
  PQclear(result);
  PQfinish(conn);
  return found ? 0 : 3;
}
