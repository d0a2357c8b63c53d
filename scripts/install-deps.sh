#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the data-set generator need.
# Only what is missing is installed; the package index is refreshed only then.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libexpat1-dev libjpeg62-turbo-dev libmpg123-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core
  python3 python3-pil libgif-dev libpng-dev
  xvfb openbox xdotool x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: not root and no sudo; cannot install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
