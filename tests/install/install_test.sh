#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays one level headless from there: the game,
# its assets and database, the menu entry and the icon in their usual places, and the assets
# read from the prefix, not from the source tree.
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/sr_install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/skyrescue share/skyrescue/assets/scenes/build.json \
    share/skyrescue/assets/Scripts/Database/database.bytes \
    share/applications/skyrescue.desktop share/icons/hicolor/256x256/apps/skyrescue.png; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=skyrescue$' "$prefix/share/applications/skyrescue.desktop"
cd "$prefix"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/skyrescue" --headless --autoplay 1 \
  --save-dir "$prefix/save" --verbose 2>&1) || { echo "$out" | tail -20; exit 1; }
echo "$out" | grep -q "Assets from $prefix/bin/../share/skyrescue/assets\|Assets from $prefix/share/skyrescue/assets" ||
  { echo "$out" | grep -i assets; echo "the installed game did not read its installed assets"; exit 1; }
echo "$out" | grep -E '^summary: 1 levels, 1 won' || { echo "$out" | tail -5; exit 1; }
