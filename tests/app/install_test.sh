#!/usr/bin/env bash
# Installs the game into a fresh prefix and checks it as a desktop would find it: the executable,
# its content and fonts, the launcher entry, the icon in every size and the AppStream metainfo in
# their places, the launcher's version the executable's own, and a headless race played from
# outside the source tree on the installed content only. (DesktopFilesTest runs the validators.)
#
#   install_test.sh BUILD_DIR APP_ID VERSION "ICON_SIZES"
set -euo pipefail
build=$1 id=$2 version=$3 sizes=$4

fail() { echo "install test: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/toboggan-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
# A space in the prefix, as in many home folders: the launcher must quote the command.
prefix="$work/my games"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

exe=$prefix/bin/toboggan
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -x "$exe" ] || fail "no executable at $exe"
for file in content/scenes/loading.json content/scenes/gameplay.json \
  content/scenes/player_selection.json content/levels/level01.json content/levels/level15.json fonts/DejaVuSans.ttf \
  fonts/Comfortaa-Regular.ttf fonts/font-atlas.bin; do
  [ -s "$prefix/share/toboggan/$file" ] || fail "missing share/toboggan/$file"
done
[ -f "$desktop" ] || fail "no launcher entry at $desktop"
[ -f "$metainfo" ] || fail "no metainfo at $metainfo"

# Each icon is a PNG of the size its folder names.
for size in $sizes; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}px icon at $icon"
  read -r width height < <(python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print(*struct.unpack(">II", data[16:24]))' "$icon") || fail "$icon is not a PNG"
  [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
    fail "$icon is ${width}x${height}, not ${size}x${size}"
done

# The launcher starts this executable, and says the version it says.
grep -qxF "Exec=\"$exe\"" "$desktop" || fail "the launcher does not start \"$exe\""
grep -qxF "TryExec=$exe" "$desktop" || fail "the launcher does not look for $exe"
said=$("$exe" --version)
launcher_version=$(sed -n 's/^X-Toboggan-Version=//p' "$desktop")
[ "$said" = "toboggan $version" ] || fail "toboggan --version says '$said', not 'toboggan $version'"
[ "$said" = "toboggan $launcher_version" ] ||
  fail "the launcher says version '$launcher_version', the executable '$said'"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo lacks release $version"

# A race from a folder outside the source tree, with nothing pointing at the source content.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
env -u TOBOGGAN_CONTENT_DIR SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$exe" race --seed 1 --data-dir "$work/data" >"$work/race.out" 2>"$work/race.err" ||
  { cat "$work/race.out" "$work/race.err" >&2; fail "the installed game's race failed"; }
grep -q '^result: ' "$work/race.out" || { cat "$work/race.out" >&2; fail "the race gave no result"; }

# And it was the installed content it played: without the race scene there, the race fails and
# names the installed file.
rm "$prefix/share/toboggan/content/scenes/gameplay.json"
if env -u TOBOGGAN_CONTENT_DIR "$exe" race --seed 1 --data-dir "$work/data2" \
  >"$work/race2.out" 2>"$work/race2.err"; then
  fail "the race ran without the installed race scene: the game read another content folder"
fi
grep -qF "$prefix/share/toboggan/content/scenes/gameplay.json" "$work/race2.err" "$work/race2.out" ||
  { cat "$work/race2.err" >&2; fail "the failed race does not name the installed scene file"; }
echo "install test: ok ($prefix)"
