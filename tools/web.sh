#!/usr/bin/env bash
# Builds the browser version of the game into build/web/ and serves it at http://127.0.0.1:8080/.
#   bash tools/web.sh               install what the build needs, build, serve on this machine
#   bash tools/web.sh --lan         the same, served to the local network too (to play on a phone)
#   bash tools/web.sh --build-only  build and exit
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=serve
case "${1:-}" in
  "") ;;
  --build-only) mode=build ;;
  --lan) mode=lan ;;
  *) echo "usage: bash tools/web.sh [--build-only | --lan]" >&2; exit 2 ;;
esac
jobs=${KICKROLL_JOBS:-$(nproc)}

# --- what the build needs -------------------------------------------------------------------------
bash tools/install-deps.sh
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
# The libraries are built from Debian's source packages: apt needs a deb-src line for them.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding Debian's source packages to apt's sources"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    "${as_root[@]}" tee /etc/apt/sources.list.d/kickroll-deb-src.sources >/dev/null
  "${as_root[@]}" apt-get update -q
fi
missing=()
for p in emscripten nodejs tcl python3 fonts-dejavu-core fonttools libstb-dev libglm-dev nlohmann-json3-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Debian's emscripten finds its JavaScript tools through the system's node modules.
export NODE_PATH=/usr/share/nodejs

# --- the sounds and textures, painted by the native generators --------------------------------
# (KICKROLL_WEB_GENERATED may name the generated/ folder of a native build that has them already.)
generated=${KICKROLL_WEB_GENERATED:-}
if [ -z "$generated" ]; then
  cmake -S . -B build/web-tools -DCMAKE_BUILD_TYPE=Release -DKICKROLL_TESTS=OFF -DKICKROLL_BENCH=OFF >/dev/null
  cmake --build build/web-tools -j "$jobs" --target kickroll_assets
  generated=$root/build/web-tools/generated
fi
generated=$(cd "$generated" && pwd)
# The page downloads them smaller: clips at 22050 Hz, opaque textures as JPEG (tools/web/shrink_media.cpp).
mkdir -p build/web-media
c++ -std=c++20 -O2 -o build/web-media/shrink_media tools/web/shrink_media.cpp -lstb
build/web-media/shrink_media "$generated" build/web-media/generated
generated=$root/build/web-media/generated

# --- the wasm libraries, then the game ---------------------------------------------------------
KICKROLL_JOBS=$jobs bash tools/web/build-deps.sh
prefix=$root/build/web-deps/prefix
PKG_CONFIG_PATH=$prefix/lib/pkgconfig emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release \
  -DKICKROLL_TESTS=OFF -DKICKROLL_BENCH=OFF -DKICKROLL_WEB_PREFIX="$prefix" \
  -DKICKROLL_WEB_GENERATED="$generated" \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$root/build/web" >/dev/null
PKG_CONFIG_PATH=$prefix/lib/pkgconfig cmake --build build/web-build -j "$jobs" --target kickroll
echo "The web build is in build/web/ ($(du -ch build/web/index.* | tail -n1 | cut -f1) before compression)"

[ "$mode" = build ] && exit 0
bind=127.0.0.1
if [ "$mode" = lan ]; then
  bind=0.0.0.0
  for address in $(hostname -I 2>/dev/null); do
    case "$address" in *:*) ;; *) echo "On a phone on the same network, open http://$address:8080/" ;; esac
  done
fi
echo "Serving the game at http://127.0.0.1:8080/ (Ctrl-C stops)"
exec python3 -m http.server 8080 --bind "$bind" --directory build/web
