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
#
# Any of these files may instead be a script NAME.gen (stdout.gen, a.lis.gen...) that prints its
# bytes: a case at a limit of the programs builds its input and what it expects from the limit.
# The scripts run with the facts that pelk-facts prints (PELKC_MAX_SOURCE=49998...) as variables
# of their environment, and CASE as their working directory.
#
# Environment: PELK_FACTS, the pelk-facts program of the build under test.
set -u
prog=$1
case=$(cd -P -- "$2" && pwd -P) || exit 2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/run" "$work/expect"

# The expected bytes, each in $work/expect under its own name.
generated=0
for f in "$case"/*.gen; do
  [ -e "$f" ] || continue
  if [ $generated = 0 ]; then
    "${PELK_FACTS:?PELK_FACTS names the pelk-facts program}" > "$work/facts" ||
      { echo "FAIL: pelk-facts failed"; exit 1; }
    set -a
    . "$work/facts"
    set +a
    generated=1
  fi
  name=${f##*/}
  name=${name%.gen}
  (cd "$case" && sh "$f") > "$work/expect/$name" || { echo "FAIL: $name.gen failed"; exit 1; }
done
for f in "$case"/* "$case"/.[!.]*; do
  [ -f "$f" ] || continue
  name=${f##*/}
  case $name in *.gen) continue ;; esac
  [ ! -e "$work/expect/$name" ] || { echo "FAIL: both $name and $name.gen"; exit 1; }
  cp "$f" "$work/expect/$name"
done
[ -f "$work/expect/input" ] || { echo "FAIL: $case has no input"; exit 1; }
mv "$work/expect/input" "$work/input"
for f in stdout status; do
  [ -f "$work/expect/$f" ] || { echo "FAIL: $case has no $f"; exit 1; }
done
if [ -d "$case/setup" ]; then cp -R "$case/setup/." "$work/run/"; fi

(cd "$work/run" && exec "$prog") < "$work/input" > "$work/stdout" 2> "$work/stderr"
echo $? > "$work/status"

fail=0
differs() {  # expected actual what
  if ! cmp -s "$1" "$2"; then
    echo "FAIL: $3 differs (- expected, + actual)"
    diff -u "$1" "$2" | sed -n '3,40p' | cut -c1-300
    fail=1
  fi
}

differs "$work/expect/stdout" "$work/stdout" "standard output"
differs "$work/expect/status" "$work/status" "exit status"
if [ -f "$work/expect/stderr" ]; then
  differs "$work/expect/stderr" "$work/stderr" "standard error"
elif [ -s "$work/stderr" ]; then
  echo "FAIL: unexpected standard error:"; sed -n '1,20p' "$work/stderr" | cut -c1-300; fail=1
fi

for f in "$work/expect"/* "$work/expect"/.[!.]*; do
  [ -e "$f" ] || continue
  name=${f##*/}
  case $name in stdout|stderr|status) continue ;; esac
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
