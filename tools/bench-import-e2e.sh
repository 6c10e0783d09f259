#!/usr/bin/env bash
# The import as a user waits for it, timed from outside the program: the real
# quorvane.exe under Wine (Xvfb, a Wine desktop, LC_ALL=zh_CN.UTF-8, a
# throwaway prefix), driven from another Windows process through its controls
# and dialogs, against a bare WinINet loop in a third process over the same
# URLs; pairs of the two alternate in one run. Against the stand-in service,
# then against a small threaded HTTP server (tools/bench-threaded-server.py)
# answering with the same page on the same port, since the port is built into
# the program. Each server also gets the table of the bare loop's variants:
# the fetch's extra calls, one at a time. Never part of the tests.
#
# QUORVANE_BENCH_PORT (default 18376), QUORVANE_BENCH_LINES (3000) and
# QUORVANE_BENCH_PAIRS (5), QUORVANE_BENCH_GETS (1000, for the variants) change the run; --detail adds imports with the row
# count not polled, and with the window minimized, to show what those cost.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

port=${QUORVANE_BENCH_PORT:-18376}
lines=${QUORVANE_BENCH_LINES:-3000}
pairs=${QUORVANE_BENCH_PAIRS:-5}
gets=${QUORVANE_BENCH_GETS:-1000}
service=$repo/build/bench/service/quorvane-service
windows=$repo/build/windows-bench
bench_exe=$windows/tests/windows/bench/quorvane_import_e2e_bench.exe
url="http://127.0.0.1:$port/wap_result.jsp?rand=20120517&id=xjkd&fromWeb=null&&postid=XJ1000000001"

# Inside the Wine session: both servers in turn, each with its tables.
if [ "${1:-}" = --in-session ]; then
  detail=$2
  # The desktop setting takes effect only in a desktop process started after
  # it; the one wineboot left running serves every program without the
  # desktop window, and then each window that hides (the open dialog, inside
  # the timed import) waits 2 s for an X window manager that never answers.
  # So the prefix's processes end first, and the program starts a desktop
  # process that reads the setting.
  wineserver -w
  work=$(mktemp -d /tmp/quorvane-bench-e2e.XXXXXX)
  server_pid=
  stop_server() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    server_pid=
  }
  trap 'stop_server; rm -rf "$work"' EXIT
  wait_for_server() {
    for _ in $(seq 100); do
      grep -q '^listening on' "$work/server.out" 2>/dev/null && return 0
      sleep 0.1
    done
    echo "error: the server did not start on 127.0.0.1:$port" >&2
    exit 1
  }
  tables() {  # the variants, the pairs, and with --detail the imports without row polls and minimized
    "$wine" "$bench_exe" variants --gets "$gets" --rounds 3
    "$wine" "$bench_exe" import "$windows/app/quorvane.exe" --lines "$lines" --pairs "$pairs"
    if [ "$detail" = 1 ]; then
      "$wine" "$bench_exe" import "$windows/app/quorvane.exe" --lines "$lines" --pairs 3 --row-polls 0
      "$wine" "$bench_exe" import "$windows/app/quorvane.exe" --lines "$lines" --pairs 3 --row-polls 0 --minimized
    fi
  }

  echo "== the stand-in service on 127.0.0.1:$port"
  "$service" --listen 127.0.0.1 --port "$port" --bar-limit 0 >"$work/server.out" 2>/dev/null &
  server_pid=$!
  wait_for_server
  # The page and its type, for the threaded server to answer with.
  curl -s -D "$work/headers" -o "$work/page" "$url"
  type=$(sed -n 's/^[Cc]ontent-[Tt]ype: *//p' "$work/headers" | tr -d '\r')
  tables
  stop_server

  echo "== a small threaded HTTP server on 127.0.0.1:$port, answering with the same page ($(wc -c <"$work/page") bytes)"
  /usr/bin/python3 "$repo/tools/bench-threaded-server.py" "$port" "$work/page" "$type" >"$work/server.out" 2>&1 &
  server_pid=$!
  wait_for_server
  tables
  exit 0
fi

detail=0
[ "${1:-}" = --detail ] && detail=1
if port_answers "$port"; then
  echo "port $port is in use; choose another with QUORVANE_BENCH_PORT" >&2
  exit 1
fi

echo "== build"
cmake -S "$repo" -B "$repo/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_SANITIZE=OFF >/dev/null
cmake --build "$repo/build/bench" -j "$jobs" --target quorvane_service
windows_configure "$windows" "127.0.0.1:$port"
cmake --build "$windows" -j "$jobs" --target quorvane quorvane_import_e2e_bench

echo "== under wine; machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
run_in_wine_session "$repo/tools/bench-import-e2e.sh" --in-session "$detail"
echo "== machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
