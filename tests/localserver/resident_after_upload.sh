#!/usr/bin/env bash
# Resident memory of the development server after one large upload:
#   bash tests/localserver/resident_after_upload.sh build/test/localserver/vusk-local-server [MiB]
# Prints the server's VmRSS before and after, and the upload's HTTP status.
set -euo pipefail
server=$1
mib=${2:-512}
port=$((20000 + RANDOM % 20000))
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
extra=()
if "$server" --help 2>&1 | grep -q -- '--data'; then extra=(--data "$work/server.sqlite"); fi
"$server" --port "$port" "${extra[@]}" >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q listening "$work/out" && break; sleep 0.1; done
rss() { awk '/VmRSS/ {print $2 / 1024 " MiB"}' "/proc/$pid/status"; }
echo "before: $(rss)"
token=$(curl -s -X POST "http://127.0.0.1:$port/v1/auth/dev-sign-in" \
  -H 'Content-Type: application/json' -d '{"email":"ada@vusk.test","name":"Ada"}' |
  sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
ws=$(curl -s "http://127.0.0.1:$port/v1/me" -H "Authorization: Bearer $token" |
  grep -o '"workspaces":\[{[^]]*' | grep -o '"id":"[^"]*"' | head -1 | cut -d\" -f4)
head -c "$((mib * 1024 * 1024))" /dev/zero >"$work/big"
status=$(curl -s -o /dev/null -w '%{http_code}' -X POST \
  "http://127.0.0.1:$port/v1/workspaces/$ws/files?name=big.bin" \
  -H "Authorization: Bearer $token" -H 'Content-Type: application/octet-stream' \
  --data-binary @"$work/big")
echo "upload of $mib MiB: HTTP $status"
sleep 0.5
echo "after: $(rss)"
