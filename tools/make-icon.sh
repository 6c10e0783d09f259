#!/usr/bin/env bash
# Renders the icon source into quorvane.ico: the window's small and big icon
# sizes at 96, 120, 144 and 192 DPI (16, 20, 24, 32 and 32, 40, 48, 64 pixels)
# and 128 pixels for the shell.
# The .ico is kept in the repository so that builds need no ImageMagick.
set -euo pipefail
dir=$(cd "$(dirname "$0")/../ui/win/resources" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# Comment lines are dropped; the drawing goes in as text (policy forbids "@file" reads).
convert -size 128x128 xc:none -draw "$(grep -v "^#" "$dir/quorvane-icon.mvg")" "$tmp/128.png"
pictures=()
for size in 16 20 24 32 40 48 64; do
  convert "$tmp/128.png" -resize "${size}x${size}" "$tmp/$size.png"
  pictures+=("$tmp/$size.png")
done
convert "${pictures[@]}" "$tmp/128.png" "$dir/quorvane.ico"
echo "wrote $dir/quorvane.ico"
