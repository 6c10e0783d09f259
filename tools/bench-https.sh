#!/usr/bin/env bash
# The cost of a query over https against one over plain http to the same local
# stand-in service (the same binary and data, one instance with TLS and one
# without), natively through the libcurl fetch and under Wine through the
# WinINet fetch. Each side asks one known number COUNT times through one kept
# fetcher, as the batch tool does; the best of a few rounds counts. The
# certificates are made for this run; Wine trusts their CA only in a throwaway
# prefix. Goal natively: https at most 1.5 times plain (TLS sessions resumed
# between queries, each connection closed after its answer). Never part of the tests.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

rounds=${QUORVANE_BENCH_ROUNDS:-3}
native_count=${QUORVANE_BENCH_COUNT:-1000}
wine_count=${QUORVANE_BENCH_WINE_COUNT:-100}
bench=$repo/build/bench
windows=$repo/build/windows-bench-https

echo "== build"
cmake -S "$repo" -B "$bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_SANITIZE=OFF >/dev/null
cmake --build "$bench" -j "$jobs" --target quorvane_service fetch_cost_bench >/dev/null
windows_build "$windows" 127.0.0.1:8370 >/dev/null

work=$(mktemp -d /tmp/quorvane-bench-https.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
"$repo/tools/make-test-certificates.sh" "$work/certs"

# start_service NAME [OPTIONS]: on a free port, named on its first line; sets host_NAME.
start_service() {
  local name=$1; shift
  "$bench/service/quorvane-service" --listen 127.0.0.1 --port 0 --bar-limit 0 "$@" >"$work/$name.out" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do grep -q '^listening on ' "$work/$name.out" 2>/dev/null && break; sleep 0.1; done
  printf -v "host_$name" '%s' "$(sed -n 's/^listening on //p' "$work/$name.out")"
}
start_service plain
start_service tls --tls-cert "$work/certs/server.pem" --tls-key "$work/certs/server.key"
path="/wap_result.jsp?rand=20120517&id=xjkd&fromWeb=null&&postid=XJ1000000001"

# best RUNNER COUNT URL [CA]: the least milliseconds of the rounds; stops when an answer is missing.
best() {
  local runner=$1 count=$2 least=
  shift 2
  for _ in $(seq "$rounds"); do
    read -r answered ms < <($runner "$@" | tr -d '\r')
    if [ "$answered" != "$count" ]; then echo "error: $answered of $count answered ($*)" >&2; exit 1; fi
    if [ -z "$least" ] || [ "$ms" -lt "$least" ]; then least=$ms; fi
  done
  echo "$least"
}
native() { "$bench/tests/bench/fetch_cost_bench" "$1" "$native_count" "${@:2}"; }
under_wine() { "$wine" "$windows/tests/windows/bench/fetch_cost_bench.exe" "$1" "$wine_count"; }

echo "== natively, $native_count queries each, best of $rounds"
native_plain=$(best native "$native_count" "http://$host_plain$path")
native_https=$(best native "$native_count" "https://$host_tls$path" "$work/certs/ca.pem")

echo "== under Wine, $wine_count queries each, best of $rounds"
export WINEPREFIX; WINEPREFIX=$(mktemp -d /tmp/quorvane-bench-wine.XXXXXX)
trap 'cleanup; wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
"$wine" wineboot --init >/dev/null 2>&1
"$wine" "$windows/tests/windows/trust-test-ca.exe" "$work/certs/ca.pem"
wine_plain=$(best under_wine "$wine_count" "http://$host_plain$path")
wine_https=$(best under_wine "$wine_count" "https://$host_tls$path")

per_query() { awk -v ms="$1" -v n="$2" 'BEGIN { printf "%.2f", ms / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
printf '%-10s %12s %12s %8s %s\n' where "plain ms/q" "https ms/q" ratio goal
printf '%-10s %12s %12s %8s %s\n' native "$(per_query "$native_plain" "$native_count")" \
  "$(per_query "$native_https" "$native_count")" "$(ratio "$native_https" "$native_plain")" "at most 1.50"
printf '%-10s %12s %12s %8s %s\n' wine "$(per_query "$wine_plain" "$wine_count")" \
  "$(per_query "$wine_https" "$wine_count")" "$(ratio "$wine_https" "$wine_plain")" "(figure only)"
