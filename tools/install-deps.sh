#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build and run; with --test, also what the test
# suite needs. Runs apt-get only when something is missing, as root (or through sudo).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libbullet-dev libsqlite3-dev
  libepoxy-dev libstb-dev libvorbis-dev libglm-dev nlohmann-json3-dev libfontconfig-dev fonts-dejavu-core
  libgl1-mesa-dri libegl1 libmimalloc-dev ccache)
if [ "${1:-}" = "--test" ]; then
  packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang-format python3 desktop-file-utils appstream man-db)
  # The fuzz targets: clang with libFuzzer's runtime.
  packages+=(clang libclang-rt-14-dev)
fi
# With --window, what tools/window-check.sh drives the desktop window with: a virtual screen, a
# window manager, xdotool, and X's own tools to read the window back and take its picture.
if [ "${1:-}" = "--window" ]; then
  packages+=(xvfb xauth openbox xdotool x11-utils imagemagick python3)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
