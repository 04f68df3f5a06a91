#!/bin/sh
# Builds the playground page into OUTDIR/index.html (default build-web): the three programs'
# libraries and web/playground.cpp compiled to WebAssembly with em++, then the page put together
# by build.mjs. Intermediate files stay in OUTDIR/obj and OUTDIR/pelk.js.
set -eu
web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")
out=${1:-$root/build-web}
mkdir -p "$out/obj"
out=$(cd "$out" && pwd)

command -v em++ >/dev/null || { echo "build.sh: em++ not found (apt-get install emscripten)" >&2; exit 1; }
# Debian's emscripten finds its JavaScript tools (acorn and others) among Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
export PUPPETEER_SKIP_DOWNLOAD=1
[ -d "$web/node_modules" ] || (cd "$web" && npm ci --no-audit --no-fund)

CXXFLAGS="-std=c++20 -O2 -fexceptions -Wall -Wextra -Wpedantic -Werror -I$root"
# Every library source (each directory's main.cpp is its program's command line) and the glue.
sources=$(cd "$root" && ls common/*.cpp compile/*.cpp codegen/*.cpp assembler/*.cpp |
          grep -v '/main\.cpp$'; echo web/playground.cpp)
rm -f "$out"/obj/*.o
cd "$root"
printf '%s\n' $sources | xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} \
  sh -c 'em++ '"$CXXFLAGS"' -c "$1" -o "$2/obj/$(echo "$1" | tr / _).o"' sh {} "$out"
# STACK_OVERFLOW_CHECK=2 makes a run that outgrows the module's stack stop instead of writing
# over the memory below it.
# WASM_ASYNC_COMPILATION=0: the embedded module is compiled while the page loads, not in the
# background, so the outputs are there when the page has loaded: a headless --dump-dom with a
# virtual time budget could otherwise run out of virtual time while the compile was still under
# way, and show the panes empty.
em++ -O2 -fexceptions "$out"/obj/*.o -o "$out/pelk.js" -sSTACK_OVERFLOW_CHECK=2 \
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createPelkModule -sENVIRONMENT=web \
  -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0 -sEXPORTED_FUNCTIONS=_playgroundRun,_malloc,_free \
  -sEXPORTED_RUNTIME_METHODS=FS,getValue
node "$web/build.mjs" "$out" "$out/pelk.js"
