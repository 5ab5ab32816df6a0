#!/usr/bin/env bash
# Installs what the game needs, builds the optimised game and starts it. Arguments are passed on
# to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target toboggan
exec ./build/release/app/toboggan "$@"
