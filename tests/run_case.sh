#!/bin/sh
# run_case.sh PROGRAM CASE
#
# Runs PROGRAM once in a fresh, empty working directory, with CASE/input (or what the script
# CASE/input.gen prints) on standard input, and compares the run with the case, byte for byte:
#   CASE/stdout   standard output
#   CASE/status   exit status, as a decimal number and a line feed
#   CASE/stderr   standard error (when the file is absent, standard error must be empty)
#   CASE/setup/   optional: files placed in the working directory before the run
# Every other file in CASE (a.obj, a.lis...) is a file that the working directory must hold after
# the run, with exactly those bytes; the directory must hold no other file. A case without an a.obj
# thus checks that none was written.
set -u
prog=$1
case=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/run" "$work/expect"

if [ -f "$case/input" ]; then
  input=$case/input
elif [ -f "$case/input.gen" ]; then
  input=$work/input
  sh "$case/input.gen" > "$input" || { echo "FAIL: $case/input.gen failed"; exit 1; }
else
  echo "FAIL: $case has no input"; exit 1
fi
if [ -d "$case/setup" ]; then cp -R "$case/setup/." "$work/run/"; fi

(cd "$work/run" && exec "$prog") < "$input" > "$work/stdout" 2> "$work/stderr"
echo $? > "$work/status"

fail=0
differs() {  # expected actual what
  if ! cmp -s "$1" "$2"; then
    echo "FAIL: $3 differs (- expected, + actual)"
    diff -u "$1" "$2" | sed -n '3,40p'
    fail=1
  fi
}

differs "$case/stdout" "$work/stdout" "standard output"
differs "$case/status" "$work/status" "exit status"
if [ -f "$case/stderr" ]; then
  differs "$case/stderr" "$work/stderr" "standard error"
elif [ -s "$work/stderr" ]; then
  echo "FAIL: unexpected standard error:"; sed -n '1,20p' "$work/stderr"; fail=1
fi

for f in "$case"/* "$case"/.[!.]*; do
  [ -e "$f" ] || continue
  name=${f##*/}
  case $name in input|input.gen|stdout|stderr|status|setup) continue ;; esac
  : > "$work/expect/$name"
  if [ -f "$work/run/$name" ]; then
    differs "$f" "$work/run/$name" "file $name"
  else
    echo "FAIL: file $name was not written"; fail=1
  fi
done
for f in "$work/run"/* "$work/run"/.[!.]*; do
  [ -e "$f" ] || continue
  name=${f##*/}
  [ -e "$work/expect/$name" ] || { echo "FAIL: unexpected file $name was left behind"; fail=1; }
done

exit $fail
