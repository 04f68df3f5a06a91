#!/bin/sh
# Builds the playground page into OUTDIR/index.html (default build-web): the libraries and
# web/playground.cpp compiled to WebAssembly by the CMake description of the project (emcmake,
# target playground, in OUTDIR/cmake), then the page put together by build.mjs.
set -eu
web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")
out=${1:-$root/build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)

command -v emcmake >/dev/null || { echo "build.sh: emcmake not found (apt-get install emscripten)" >&2; exit 1; }
# Debian's emscripten finds its JavaScript tools (acorn and others) among Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
export PUPPETEER_SKIP_DOWNLOAD=1
[ -d "$web/node_modules" ] || (cd "$web" && npm ci --no-audit --no-fund)

emcmake cmake -S "$root" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DPELK_WERROR=ON >"$out/cmake.log" 2>&1 ||
  { cat "$out/cmake.log" >&2; exit 1; }
cmake --build "$out/cmake" --target playground -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
node "$web/build.mjs" "$out" "$out/cmake/pelk.js"
