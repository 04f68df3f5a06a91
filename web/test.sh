#!/bin/sh
# Builds the playground into OUTDIR (default build-web) and runs its tests in headless Chromium
# (/usr/bin/chromium, or $CHROMIUM) against the native programs in $PELK_BIN (default build/bin).
set -eu
web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")
out=${1:-$root/build-web}
bin=${PELK_BIN:-$root/build/bin}
for program in pelkc pelkgen kivasm; do
  [ -x "$bin/$program" ] || { echo "test.sh: $bin/$program not found (make build)" >&2; exit 1; }
done
"$web/build.sh" "$out"
out=$(cd "$out" && pwd)
export PELK_BIN="$(cd "$bin" && pwd)" PLAYGROUND_PAGE="$out/index.html" PUPPETEER_SKIP_DOWNLOAD=1
cd "$web"
exec node --test test/*.test.mjs
