#!/usr/bin/env bash
# Installs the Debian packages Toboggan builds and runs with. Idempotent: when every
# package is already present it only checks and returns.
#
#   --fuzz   also what tools/fuzz.sh needs: clang with libFuzzer and its sanitizer runtimes, and
#            llvm-symbolizer for readable stacks
#   --tools  also what tools/kill-test.sh needs: the sqlite3 shell for the store checks
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libstb-dev libimgui-dev
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libglib2.0-dev dbus-daemon
  fonts-comfortaa fonts-dejavu-core clang-format
  # the balance report draws its pictures with PLplot through its cairo PNG driver
  libplplot-dev plplot-driver-cairo
  # the install test validates the launcher entry and the metainfo with these
  desktop-file-utils appstream
  # the start-up test opens the game window on a virtual display
  xvfb
)

for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-14-dev llvm) ;;
    --tools) packages+=(sqlite3) ;;
    *) echo "install-deps: unknown option $option (known: --fuzz, --tools)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
