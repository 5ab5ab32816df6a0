#!/usr/bin/env bash
# Builds the optimised game and installs it under PREFIX: the executable in PREFIX/bin, its
# content and fonts in PREFIX/share/toboggan, the launcher entry, icons and metainfo where the
# desktop looks for them. PREFIX defaults to ~/.local, where a desktop finds a user's own apps.
#
#   tools/install.sh [PREFIX]
set -euo pipefail
if [ $# -gt 1 ]; then
  echo "usage: tools/install.sh [PREFIX]" >&2
  exit 2
fi
prefix=${1:-$HOME/.local}
case "$prefix" in
  /*) ;;
  *) prefix="$PWD/$prefix" ;;  # the launcher entry names the executable by its full path
esac
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target toboggan toboggan_icons
cmake --install build/release --prefix "$prefix"
# Let the desktop notice the new icon and launcher at once where it keeps caches.
if command -v gtk-update-icon-cache >/dev/null && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q "$prefix/share/icons/hicolor" || true
fi
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$prefix/share/applications" || true
fi
echo "installed: $prefix/bin/toboggan ($("$prefix/bin/toboggan" --version))"
