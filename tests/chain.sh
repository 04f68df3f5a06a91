#!/bin/sh
# chain.sh BINDIR SOURCE: runs the stages that are built on SOURCE in a scratch directory and prints
# what each one writes.
set -u
bin=$(cd "$1" && pwd)
src=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work" || exit 1
[ -x "$bin/pelkc" ] || { echo "pelkc is not built"; exit 1; }
echo "== pelkc < $2"
"$bin/pelkc" < "$src" || exit $?
echo "== a.obj"
cat a.obj
[ -x "$bin/pelkgen" ] || exit 0
echo "== pelkgen < a.obj"
"$bin/pelkgen" < a.obj > prog.s || exit $?
cat prog.s
[ -x "$bin/kivasm" ] || exit 0
echo "== kivasm < prog.s"
"$bin/kivasm" < prog.s || exit $?
echo "== a.lis"
cat a.lis
