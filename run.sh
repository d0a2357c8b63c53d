#!/usr/bin/env bash
# Builds the release configuration with its generated data set and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARUN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
game="$build/game/zarun"
if [ ! -x "$game" ]; then
  echo "run.sh: the game program is not built yet; only the libraries and tools exist so far." >&2
  exit 1
fi
cd "$(dirname "$game")"
exec ./zarun "$@"
