#!/bin/sh
# Runs a program with a throwaway PostgreSQL server (pg_virtualenv: a new cluster, dropped afterwards),
# named to it by CORVEX_TEST_POSTGRES=postgresql://USER:PASSWORD@HOST:PORT/DBNAME. The program may stop
# the server and start it again with "$CORVEX_TEST_POSTGRES_CTL stop" and "$CORVEX_TEST_POSTGRES_CTL start".
set -eu
exec pg_virtualenv sh -c 'CORVEX_TEST_POSTGRES="postgresql://$PGUSER:$PGPASSWORD@$PGHOST:${PGPORT:-5432}/${PGDATABASE:-postgres}" CORVEX_TEST_POSTGRES_CTL="pg_ctlcluster ${PGVERSION:-$(ls /usr/lib/postgresql | sort -V | tail -1)} regress" exec "$@"' with-postgres "$@"
