#!/bin/sh
# fuzz.sh PROGRAM SECONDS [FORKS [LIBFUZZER-FLAGS...]]
#
# Fuzzes PROGRAM (pelkc, pelkgen or kivasm) for SECONDS with FORKS processes (default 3), from
# the committed corpus and the inputs that once broke it. New inputs go to
# $BUILD/work/PROGRAM/corpus, findings to $BUILD/work/PROGRAM/artifacts/, the log to
# $BUILD/work/PROGRAM/fuzz.log, temporary files to $BUILD/work/PROGRAM/tmp; BUILD is build-fuzz
# unless set. Extra flags override the defaults. Every path is absolute because the target moves
# into a private directory of its own.
set -eu
prog=$1
seconds=$2
forks=${3:-3}
shift 2
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$here/.." && mkdir -p "${BUILD:-build-fuzz}" && cd "${BUILD:-build-fuzz}" && pwd)
work=$build/work/$prog
mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
export TMPDIR="$work/tmp"  # the private directories, and those of -fork
extra=
[ -d "$here/regress/$prog" ] && extra=$here/regress/$prog
case $prog in
  pelkgen) max_len=120000 ;;  # a heap of a few thousand pairs
  *) max_len=60000 ;;         # past the source limit and the longest line
esac
exec "$build/bin/${prog}_fuzz" -fork="$forks" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -detect_leaks=1 -max_len=$max_len \
  -dict="$build/fuzz/$prog.dict" -artifact_prefix="$work/artifacts/" "$@" \
  "$work/corpus" "$here/corpus/$prog" $extra > "$work/fuzz.log" 2>&1
