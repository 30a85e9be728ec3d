#!/usr/bin/env bash
# The web build in a browser: builds it (tools/web.sh --build-only), installs Debian's Chromium and
# puppeteer-core from npm (pointed at that Chromium: no browser download), and runs
# tests/web/browser_test.js against the native binary given (default: the sanitizer build's).
# Usage: bash tools/web/test.sh [NATIVE_BINARY]
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build/asan/kickroll}
[ -x "$native" ] || { echo "web test: no native binary at $native (build it first)" >&2; exit 2; }

# The native build beside the binary has painted the sounds and textures already.
KICKROLL_WEB_GENERATED=${KICKROLL_WEB_GENERATED:-$(dirname "$native")/generated} bash tools/web.sh --build-only
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
missing=()
dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || missing+=(chromium)
# A machine may have node and npm from elsewhere; Debian's packages come in only when they are absent.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# puppeteer-core at the version tools/web/package.json pins, inside the build folder.
node_dir=build/web-node
mkdir -p "$node_dir"
if ! cmp -s tools/web/package.json "$node_dir/package.json" || [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  cp tools/web/package.json "$node_dir/"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --no-package-lock --loglevel=error)
fi
NODE_PATH=$PWD/$node_dir/node_modules node tests/web/browser_test.js build/web "$native" build/web-test
