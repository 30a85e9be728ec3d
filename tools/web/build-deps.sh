#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer, Bullet, SQLite) for WebAssembly from
# Debian's source packages, into build/web-deps/prefix, with the headers of nlohmann-json, glm and stb
# beside them. Nothing is downloaded but Debian's own source packages: emscripten's ports would fetch
# their sources from the internet, which this build never does.
# Usage: tools/web/build-deps.sh   (a second run does nothing once the prefix is complete)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
deps=$root/build/web-deps
src=$deps/src
prefix=$deps/prefix
stamp=$prefix/.complete-2
[ -f "$stamp" ] && exit 0

export NODE_PATH=/usr/share/nodejs
jobs=${KICKROLL_JOBS:-$(nproc)}
mkdir -p "$src" "$prefix"/{lib/pkgconfig,include} "$deps/build"

# --- Debian source packages ---------------------------------------------------------------------
fetch() {  # fetch PACKAGE DIRECTORY: unpacks the upstream sources of a Debian source package
  local package=$1 dir=$2
  [ -d "$src/$dir" ] && return 0
  (cd "$src" && apt-get source -q --download-only "$package" >/dev/null 2>&1) || {
    echo "build-deps: apt-get source $package failed (is a deb-src line configured?)" >&2
    exit 1
  }
  local orig
  orig=$(ls "$src/${package}"_*.orig.tar.* | grep -v -- '-www' | head -n1)
  tar -xf "$orig" -C "$src"
  [ -d "$src/$dir" ] || { echo "build-deps: $orig did not unpack to $dir" >&2; exit 1; }
}
fetch libsdl2 SDL2-2.26.5
fetch libsdl2-mixer SDL2_mixer-2.6.2
fetch bullet bullet3-3.24
fetch sqlite3 sqlite3-3.40.1

# Compiles sources in parallel into one static library: archive NAME "FLAGS" FILES...
# A library's own build system would spend many minutes probing the compiler here (each probe links
# a WebAssembly program); these libraries ship fixed settings for emscripten, so no probing is needed.
archive() {
  local name=$1 flags=$2
  shift 2
  local objects=$deps/build/$name
  rm -rf "$objects" && mkdir -p "$objects"
  local i=0
  for f in "$@"; do
    i=$((i + 1))
    echo "$f $objects/$i.o"
  done | xargs -P "$jobs" -n 2 bash -c 'emcc -O2 '"$flags"' -c "$0" -o "$1"'
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "$objects"/*.o
}

# The libraries are named by path: emcc reads `-lSDL2` or `-lSDL2_mixer` as a request for its own
# ports, which it would download.
pc() {  # pc NAME VERSION LIBS CFLAGS: a pkg-config file that the game's CMake finds
  printf 'prefix=%s\nName: %s\nDescription: %s for WebAssembly\nVersion: %s\nLibs: %s\nCflags: %s\n' \
    "$prefix" "$1" "$1" "$2" "$3" "$4" >"$prefix/lib/pkgconfig/$1.pc"
}

# --- SDL2: video through emscripten's HTML5 layer, audio through Web Audio, no threads -------------
# SDL_config_emscripten.h fixes the configuration; the files are the emscripten backends' and the
# generic cores'.
if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  echo "build-deps: SDL2"
  s=$src/SDL2-2.26.5/src
  files=("$s"/*.c "$s"/atomic/*.c "$s"/audio/*.c "$s"/audio/emscripten/*.c "$s"/audio/dummy/*.c
    "$s"/audio/disk/*.c "$s"/cpuinfo/*.c "$s"/dynapi/*.c "$s"/events/*.c "$s"/file/*.c
    "$s"/filesystem/emscripten/*.c "$s"/haptic/*.c "$s"/haptic/dummy/*.c "$s"/hidapi/*.c
    "$s"/joystick/*.c "$s"/joystick/emscripten/*.c "$s"/joystick/virtual/*.c "$s"/loadso/dlopen/*.c
    "$s"/locale/*.c "$s"/locale/emscripten/*.c "$s"/misc/*.c "$s"/misc/emscripten/*.c "$s"/power/*.c
    "$s"/power/emscripten/*.c "$s"/render/*.c "$s"/render/software/*.c "$s"/render/opengles2/*.c
    "$s"/sensor/*.c "$s"/sensor/dummy/*.c "$s"/stdlib/*.c "$s"/thread/*.c "$s"/thread/generic/*.c
    "$s"/timer/*.c "$s"/timer/unix/*.c "$s"/video/*.c "$s"/video/yuv2rgb/*.c "$s"/video/emscripten/*.c)
  archive SDL2 "-I$src/SDL2-2.26.5/include -I$s/video/khronos -w" "${files[@]}"
  mkdir -p "$prefix/include/SDL2"
  cp "$src"/SDL2-2.26.5/include/*.h "$prefix/include/SDL2/"
  pc sdl2 2.26.5 '${prefix}/lib/libSDL2.a' '-I${prefix}/include/SDL2'
fi

# --- SDL2_mixer: WAV clips only (the game's sounds are WAV files that our generator writes) -------
if [ ! -f "$prefix/lib/libSDL2_mixer.a" ]; then
  echo "build-deps: SDL2_mixer"
  m=$src/SDL2_mixer-2.6.2
  archive SDL2_mixer "-I$m/include -I$m/src -I$m/src/codecs -I$prefix/include/SDL2 -DMUSIC_WAV -w" \
    "$m"/src/*.c "$m"/src/codecs/load_aiff.c "$m"/src/codecs/load_voc.c "$m"/src/codecs/music_wav.c \
    "$m"/src/codecs/mp3utils.c
  cp "$m"/include/SDL_mixer.h "$prefix/include/SDL2/"
  pc SDL2_mixer 2.6.2 '${prefix}/lib/libSDL2_mixer.a' '-I${prefix}/include/SDL2'
fi

# --- Bullet: collision, dynamics and its maths, single precision as Debian's libbullet-dev ------
if [ ! -f "$prefix/lib/libBullet.a" ]; then
  echo "build-deps: Bullet"
  b=$src/bullet3-3.24/src
  mapfile -t files < <(find "$b/LinearMath" "$b/BulletCollision" "$b/BulletDynamics" -name '*.cpp' | sort)
  archive Bullet "-I$b -w" "${files[@]}"
  mkdir -p "$prefix/include/bullet"
  (cd "$b" && find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  cp "$b"/btBulletCollisionCommon.h "$b"/btBulletDynamicsCommon.h "$prefix/include/bullet/"
  pc bullet 3.24 '${prefix}/lib/libBullet.a' '-I${prefix}/include/bullet'
fi

# --- SQLite: the amalgamation is generated from the source tree by its own native tools --------
# One connection, one thread: the exclusive locking mode keeps the WAL's index in memory, so the
# store needs no shared-memory file, which a browser's file system cannot map.
if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  echo "build-deps: SQLite"
  mkdir -p "$deps/build/sqlite"
  if [ ! -f "$deps/build/sqlite/sqlite3.c" ]; then
    (cd "$deps/build/sqlite" && "$src/sqlite3-3.40.1/configure" --disable-tcl >/dev/null &&
      make sqlite3.c >/dev/null 2>&1)
  fi
  emcc -O2 -c "$deps/build/sqlite/sqlite3.c" -o "$deps/build/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DQS=0
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/build/sqlite/sqlite3.o"
  cp "$deps/build/sqlite/sqlite3.h" "$prefix/include/"
  pc sqlite3 3.40.1 '${prefix}/lib/libsqlite3.a' '-I${prefix}/include'
fi

# --- header-only libraries from Debian's packages, and stb -------------------------------------
# Debian's libstb keeps stb's implementations in a shared library; the web build compiles them
# itself (tools/web/stb.c) from the same headers.
for h in nlohmann glm stb; do
  rm -rf "${prefix:?}/include/$h"
  cp -r "/usr/include/$h" "$prefix/include/$h"
done
pc stb 0 "" '-I${prefix}/include'

touch "$stamp"
echo "build-deps: the libraries are in $prefix"
