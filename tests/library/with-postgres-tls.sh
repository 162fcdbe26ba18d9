#!/bin/sh
# Runs a program with a throwaway PostgreSQL server (pg_virtualenv) that speaks TLS with a certificate
# made for this run, and a role that the server lets in only over TLS. The program learns:
#   CORVEX_TEST_POSTGRES   postgresql://USER:PASSWORD@localhost:PORT/postgres (the superuser)
#   CORVEX_TEST_TLS_DIR    server.crt (the server's certificate, its own root) and other.crt (a root
#                          that did not sign it)
# and the role tls_only (password tls-only-secret), which owns the database tlsdb; the database rolesdb
# and the login roles bench (bench-secret) and audit (audit-secret), for the library's roles.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for name in server other; do
  openssl req -new -x509 -days 2 -nodes -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost" \
    -keyout "$dir/$name.key" -out "$dir/$name.crt" 2>/dev/null
done
chmod 600 "$dir/server.key"
chmod 755 "$dir"
# As root, pg_virtualenv runs the server as postgres, which must own its key.
[ "$(id -u)" -ne 0 ] || chown postgres "$dir/server.key" "$dir/server.crt"

cat >"$dir/inner.sh" <<INNER
set -eu
psql -qX -v ON_ERROR_STOP=1 <<SQL
ALTER SYSTEM SET ssl_cert_file = '$dir/server.crt';
ALTER SYSTEM SET ssl_key_file = '$dir/server.key';
ALTER SYSTEM SET ssl = on;
CREATE ROLE tls_only LOGIN PASSWORD 'tls-only-secret';
CREATE DATABASE tlsdb OWNER tls_only;
CREATE DATABASE rolesdb;
CREATE ROLE bench LOGIN PASSWORD 'bench-secret';
CREATE ROLE audit LOGIN PASSWORD 'audit-secret';
SQL
hba=\$(psql -AtX -c "SHOW hba_file")
{
  echo "hostssl all tls_only 127.0.0.1/32 scram-sha-256"
  echo "hostssl all tls_only ::1/128 scram-sha-256"
  echo "host all tls_only 127.0.0.1/32 reject"
  echo "host all tls_only ::1/128 reject"
  cat "\$hba"
} >"$dir/hba"
cat "$dir/hba" >"\$hba"
psql -qAtX -c "SELECT pg_reload_conf()" >/dev/null
tries=0
until psql -qAtX "sslmode=require" -c "SELECT 1" >/dev/null 2>&1; do
  tries=\$((tries + 1))
  [ \$tries -lt 200 ] || { echo "with-postgres-tls: the server did not take up TLS" >&2; exit 1; }
  sleep 0.05
done
export CORVEX_TEST_POSTGRES="postgresql://\$PGUSER:\$PGPASSWORD@\$PGHOST:\${PGPORT:-5432}/\${PGDATABASE:-postgres}"
export CORVEX_TEST_TLS_DIR="$dir"
exec "\$@"
INNER
pg_virtualenv sh "$dir/inner.sh" "$@"
