#!/bin/sh
# Runs a program with a throwaway PostgreSQL server (pg_virtualenv: a new cluster, dropped afterwards),
# named to it by CORVEX_TEST_POSTGRES=postgresql://USER:PASSWORD@HOST:PORT/DBNAME.
set -eu
exec pg_virtualenv sh -c 'CORVEX_TEST_POSTGRES="postgresql://$PGUSER:$PGPASSWORD@$PGHOST:${PGPORT:-5432}/${PGDATABASE:-postgres}" exec "$@"' with-postgres "$@"
