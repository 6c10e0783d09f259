#!/usr/bin/env bash
# Runs a Windows test program under Wine in a Wine prefix of its own whose
# display has the given DPI, and removes the prefix afterwards. Wine reads the
# DPI from the prefix when each process starts, so the other tests, running
# beside this one in the shared prefix, keep theirs.
# Usage: dpi-prefix.sh DPI PROGRAM [ARGUMENTS...]
set -euo pipefail
dpi=$1; shift
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.sh"
trap stop_wine_prefix EXIT
start_wine_prefix
set_wine_dpi "$dpi"
# As on Windows 10, a program is left unaware of the DPI unless it says it is
# aware: where the manifest's entry is not taken, start-up's request is.
"$wine" reg add 'HKCU\Control Panel\Desktop' /v DpiScalingVer /t REG_DWORD /d 4120 /f >/dev/null 2>&1
QUORVANE_EXPECT_DPI=$dpi "$wine" "$@"
