#!/usr/bin/env bash
# Runs Windows tests with a file they may not write, named in
# QUORVANE_UNWRITABLE_FILE. Wine run as root opens a read-only file for writing
# all the same, so as root the file is made immutable; otherwise read-only.
# The file and its folder go again at the end, whatever the outcome.
# Usage: unwritable-file.sh EMULATOR TEST_PROGRAM GTEST_FILTER FOLDER
set -euo pipefail
emulator=$1 program=$2 filter=$3 folder=$4
file=$folder/locked.txt
cleanup() {
  chattr -i "$file" 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
rm -rf "$folder"
mkdir -p "$folder"
printf 'previous list\r\n' >"$file"
if [ "$(id -u)" = 0 ]; then
  chattr +i "$file" || { echo "cannot make $file immutable" >&2; exit 1; }
else
  chmod a-w "$file"
fi
windows_path="Z:${file//\//\\}"
# The test skips itself without the file: here that would be a failure.
output=$(QUORVANE_UNWRITABLE_FILE=$windows_path "$emulator" "$program" --gtest_filter="$filter" 2>&1) || status=$?
echo "$output"
[ "${status:-0}" = 0 ] || exit "$status"
if grep -q SKIPPED <<<"$output" || ! grep -q '^\[  PASSED  \] 1 test' <<<"$output"; then
  echo "the test did not run with the file" >&2
  exit 1
fi
