#!/usr/bin/env bash
# quorvane-batch with a courier list of 50,000 couriers beside one of 5: the
# time from the start of the program to the end of its one query, the courier
# named being the list's last. The difference is the cost of reading the list
# before the first query; the goal is at most 0.5 s. Natively, built without
# sanitizers (Release, in build/bench), against the stand-in service on a free
# loopback port. Never part of the tests.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bench=$repo/build/bench
rounds=${QUORVANE_BENCH_ROUNDS:-5}

echo "== build"
cmake -S "$repo" -B "$bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_SANITIZE=OFF >/dev/null
cmake --build "$bench" -j "$jobs" --target quorvane_service quorvane_batch_tool >/dev/null

work=$(mktemp -d /tmp/quorvane-bench-couriers.XXXXXX)
service_pid=
cleanup() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A GBK list of COUNT couriers with CR LF, the demo's 迅捷快递 (company code xjkd) last.
make_list() {  # COUNT FILE
  awk -v n="$1" 'BEGIN {
    printf "[Number]\r\n"
    for (i = 1; i < n; i++) printf "%d=快递%d-code%d\r\n", i, i, i
    printf "%d=迅捷快递-xjkd\r\n", n
  }' | iconv -f UTF-8 -t GBK >"$2"
}
make_list 5 "$work/list.5"
make_list 50000 "$work/list.50000"

start_bench_service "$bench" "$work"
name=迅捷快递

run_ms() {  # LIST: prints the wall time in ms of one run with one known number
  local start end
  start=$(date +%s%N)
  printf 'XJ1000000001\n' | LC_ALL=C.UTF-8 "$bench/cli/quorvane-batch" --host "$host" -q -l "$1" -c "$name" >"$work/out" \
    || { echo "error: the run with $1 failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

echo "== $rounds rounds, one query each, against $host"
: >"$work/times"
for round in $(seq "$rounds"); do
  small=$(run_ms "$work/list.5")
  large=$(run_ms "$work/list.50000")
  printf 'round %d: 5 couriers %4d ms   50,000 couriers %4d ms\n' "$round" "$small" "$large"
  echo "$small $large" >>"$work/times"
done
median() { sort -n -k"$1" "$work/times" | awk -v c="$1" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
small=$(median 1)
large=$(median 2)
printf 'median: 5 couriers %d ms, 50,000 couriers %d ms, difference %d ms (goal: at most 500 ms)\n' \
  "$small" "$large" "$((large - small))"
