#!/bin/sh
# What pelkc, pelkgen and kivasm leave behind when writing a file fails, when something other than
# a plain file stands at its name, when they are killed while writing, on a small stack or little
# memory, and when many run at once in one directory. Every row checks the files of its directory
# (and of the directory a link points into) byte for byte: the run's own files hold what the row
# says, and nothing else was created, removed or changed.
. "$(dirname -- "$0")/../support/check.sh"

fact=$CASES/pelk/fact  # the golden files of examples/fact.pelk: prog.obj, prog.s, prog.kiv, ...
fib=$CASES/pelk/fib    # another program's, the older files a run replaces

# A program of 200 functions, whose every file is far larger than the limit of the fsize rows.
wide=$(fresh wide)
awk 'BEGIN {
  for (i = 0; i < 200; i++) printf "(def f%d (a b) () (+ a (* b %d)))\n", i, i
  print "(def main () () (sys 1 (f7 1 2)))"
}' > "$wide/prog.pelk"
(cd "$wide" && "$BIN/pelkc" < prog.pelk > list && mv a.obj prog.obj &&
 "$BIN/pelkgen" < prog.obj > prog.s) || echo "setup: the wide program does not compile"
FSIZE_BLOCKS=16  # 8 or 16 KiB, as the shell counts blocks; every wide file is larger

# input PROGRAM SIZE: the input file of PROGRAM: fact's (SIZE small) or the wide program's.
input() {
  if [ "$2" = small ]; then from=$fact source=$ROOT/examples/fact.pelk
  else from=$wide source=$wide/prog.pelk; fi
  case $1 in
    pelkc) echo "$source" ;;
    pelkgen) echo "$from/prog.obj" ;;
    kivasm) echo "$from/prog.s" ;;
  esac
}

# reference KEY: fact's golden file for KEY (obj, s, kiv, lis, or list: pelkc's standard output).
reference() {
  case $1 in list) echo "$fact/stdout" ;; *) echo "$fact/prog.$1" ;; esac
}

# --- The table ------------------------------------------------------------------------------------
#   COMMAND  the program and its options, separated by commas; its input is fact's program (its
#            source, a.obj or assembly text) on standard input, or the wide program's for fsize
#   FILE     the file under test, in the run's directory (- for none)
#   FAULT    fsize: writing fails at RLIMIT_FSIZE, as on a full disk (SIGXFSZ ignored); fifo, link,
#            dir: a FIFO, a symbolic link to a file in another directory, or a directory stands at
#            FILE; full: standard output is /dev/full
#   STATUS   the exit status
#   AFTER    old: FILE as it was; new: FILE is a plain file with the new bytes; dir: the directory
#            as it was (with what it holds)
#   STDOUT   after status 0: standard output holds fact's list (pelkc's), s, kiv or nothing (none)
#   ALSO     a second file the run writes and its bytes (NAME=KEY): after status 0 it holds them,
#            after status 1 it is absent or holds them
# A row of status 1 also needs a message that names FILE (for full: one line on standard error),
# the last line of standard output or a line of standard error.
table='
pelkc                       a.obj  fsize 1 old -    -
pelkc                       a.obj  fifo  0 new list -
pelkc                       a.obj  link  0 new list -
pelkc                       a.obj  dir   1 dir -    -
pelkc                       a.obj  full  1 old -    -
pelkc,-o,x.obj              x.obj  fsize 1 old -    -
pelkc,-o,x.obj              x.obj  fifo  0 new list -
pelkc,-o,x.obj              x.obj  link  0 new list -
pelkc,-o,x.obj              x.obj  dir   1 dir -    -
pelkgen                     -      full  1 -   -    -
pelkgen,-o,p.s              p.s    fsize 1 old -    -
pelkgen,-o,p.s              p.s    fifo  0 new none -
pelkgen,-o,p.s              p.s    link  0 new none -
pelkgen,-o,p.s              p.s    dir   1 dir -    -
kivasm                      a.lis  fsize 1 old -    -
kivasm                      a.lis  fifo  0 new kiv  -
kivasm                      a.lis  link  0 new kiv  -
kivasm                      a.lis  dir   1 dir -    -
kivasm                      a.lis  full  1 new -    -
kivasm,-l,p.lis             p.lis  link  0 new kiv  -
kivasm,-o,p.kiv             p.kiv  fsize 1 old -    -
kivasm,-o,p.kiv             p.kiv  fifo  0 new none a.lis=lis
kivasm,-o,p.kiv             p.kiv  link  0 new none a.lis=lis
kivasm,-o,p.kiv             p.kiv  dir   1 dir -    a.lis=lis
'

# table_row COMMAND FILE FAULT STATUS AFTER STDOUT ALSO
table_row() {
  command=$1 file=$2 fault=$3 status=$4 after=$5 stdout=$6 also=$7
  row "$(echo "$command" | tr , ' ') with $fault at $file"
  old_ifs=$IFS IFS=,
  set -f
  set -- $command
  set +f
  IFS=$old_ifs
  program=$1
  shift
  d=$(fresh run) outside=$(fresh outside)
  echo "a file of someone else's" > "$outside/victim"
  size=small
  [ "$fault" = fsize ] && size=wide
  in=$(input "$program" $size)
  ext=${file##*.}
  case $fault in
    fifo) mkfifo "$d/$file" ;;
    link) ln -s "$outside/victim" "$d/$file" ;;
    dir) mkdir "$d/$file" && echo kept > "$d/$file/inside" ;;
    *) [ "$file" = - ] || cp "$fib/prog.$ext" "$d/$file" ;;
  esac
  snapshot "$d" "$outside" > "$T/before.snapshot"

  case $fault in
    fsize)
      { (cd "$d" && ulimit -f $FSIZE_BLOCKS && trap '' XFSZ && exec "$BIN/$program" "$@") \
          < "$in" 2> "$T/stderr"; echo $? > "$T/status"; } | cat > "$T/stdout" ;;
    full)
      (cd "$d" && exec "$BIN/$program" "$@") < "$in" > /dev/full 2> "$T/stderr"
      echo $? > "$T/status"
      : > "$T/stdout" ;;
    *)
      (cd "$d" && exec timeout 5 "$BIN/$program" "$@") < "$in" > "$T/stdout" 2> "$T/stderr"
      echo $? > "$T/status" ;;
  esac
  actual=$(cat "$T/status")
  # kivasm writes its listing before its object code: when both fail, the listing's name comes.
  listing=$file
  [ "$program" != kivasm ] || listing=a.lis
  [ "$actual" != 124 ] || bad "hangs (stopped after 5 seconds)"
  status_is "$status" "$actual" "$program"

  excepted=
  if [ "$after" = new ]; then
    excepted=$d/$file

    [ -f "$d/$file" ] && same "$(reference "$ext")" "$d/$file" "$file"
  fi
  also_name=${also%%=*}
  if [ "$also" != - ]; then
    if [ "$actual" = 0 ] || [ -e "$d/$also_name" ]; then
      same "$(reference "${also#*=}")" "$d/$also_name" "$also_name"
    fi
  fi
  untouched "$T/before.snapshot" ${excepted:+"$excepted"} ${also_name:+"$d/$also_name"} -- \
    "$d" "$outside"

  if [ "$status" = 0 ]; then
    case $stdout in
      none) empty "$T/stdout" "standard output" ;;
      *) same "$(reference "$stdout")" "$T/stdout" "standard output" ;;
    esac
    empty "$T/stderr" "standard error"
  elif [ "$fault" = full ]; then
    lines "$T/stderr" 1 "standard error"
  elif ! { tail -n 1 "$T/stdout"; cat "$T/stderr"; } | grep -qF -e "$file" -e "$listing"; then
    bad "no message names $file; standard output ends:"
    tail -n 2 "$T/stdout" | sed 's/^/        /'
    sed -n '1,4s/^/        /p' "$T/stderr"
  fi
}

while read -r command file fault status after stdout also; do
  [ -n "$command" ] || continue
  table_row "$command" "$file" "$fault" "$status" "$after" "$stdout" "$also"
done <<EOF
$table
EOF

# --- A kill while a.obj is written ----------------------------------------------------------------
# pelkc on the deepest source writes an a.obj of about 600 KB. It is stopped at moments spread over
# its run; while it stands still a reader must find the older a.obj or the new one whole, and once
# it is killed (SIGTERM, which it can act on, or SIGKILL, which leaves its temporary file) the same.

# deepest FORM N: a main whose body nests N levels of FORM (an operator and its operand), each
# written "(+" or, where the operator is a word, "(new ".
deepest() {
  awk -v form="$1" -v n="$2" 'BEGIN {
    if (form ~ /^[a-z]/) form = form " "
    printf "(def main () ()"
    for (i = 0; i < n; i++) printf "(%s", form
    printf "1"
    for (i = 0; i < n; i++) printf ")"
    print ")"
  }'
}
# The deepest nesting of "(+" pelkc takes: one level more makes the source too long.
deep=$(fresh deep)
deepest + 16660 > "$deep/prog.pelk"
(cd "$deep" && "$BIN/pelkc" < prog.pelk > list 2> err && mv a.obj new.obj)
deep_status=$?

row "pelkc killed while it writes a large a.obj: the older a.obj or the new one, whole"
if [ $deep_status != 0 ]; then
  bad "pelkc does not compile the deepest source (status $deep_status)"
else
  d=$(fresh kill)
  cp "$fib/prog.obj" "$d/a.obj"
  caught_writing=0 attempt=0 failures=0
  # broken TEXT: a fault of this attempt; the first three are shown.
  broken() {
    failures=$((failures + 1))
    [ $failures -gt 3 ] || bad "attempt $attempt: $*"
  }
  while [ $attempt -lt 60 ]; do
    attempt=$((attempt + 1))
    (cd "$d" && exec "$BIN/pelkc") < "$deep/prog.pelk" > /dev/null 2>&1 &
    pid=$!
    # A delay of 0 to 14 ms, on top of the time the shell takes to start the program.
    sleep "$(printf '0.%03d' $((attempt % 15)))"
    kill -STOP $pid 2>/dev/null
    if ! cmp -s "$d/a.obj" "$fib/prog.obj" && ! cmp -s "$d/a.obj" "$deep/new.obj"; then
      broken "a reader finds a.obj neither old nor new ($(wc -c < "$d/a.obj") bytes)"
    fi
    for f in "$d"/.a.obj.*; do [ -e "$f" ] && caught_writing=$((caught_writing + 1)); done
    if [ $((attempt % 2)) = 0 ]; then signal=TERM; else signal=KILL; fi
    kill -$signal $pid 2>/dev/null
    kill -CONT $pid 2>/dev/null
    wait $pid 2>/dev/null
    if ! cmp -s "$d/a.obj" "$fib/prog.obj" && ! cmp -s "$d/a.obj" "$deep/new.obj"; then
      broken "after SIG$signal, a.obj is neither old nor new"
    fi
    leftover=$(cd "$d" && ls -A | grep -v '^a\.obj$')
    [ $signal = KILL ] || [ -z "$leftover" ] || broken "SIGTERM leaves $leftover"
    rm -f "$d"/.a.obj.*
    cp "$fib/prog.obj" "$d/a.obj"
  done
  [ $failures -le 3 ] || bad "and $((failures - 3)) more faults in 60 attempts"
  [ $caught_writing -gt 0 ] || note "no stop fell while the file was written"
fi

# --- The deepest nesting on a small stack ---------------------------------------------------------
#   FORM N: N levels of FORM fill the longest source pelkc takes; each stage, on a 256 KiB stack,
#   gives what it gives on the default stack. pelkc and pelkgen succeed; kivasm takes at most 5000
#   instructions, fewer than such a program has, and refuses it alike on both stacks.
while read -r form n; do
  [ -n "$form" ] || continue
  row "$n levels of ($form: every stage gives on a 256 KiB stack what it gives on the default"
  d=$(fresh stack)
  deepest "$form" "$n" > "$T/deep.pelk"
  deepest "$form" $((n + 1)) > "$T/over.pelk"
  "$BIN/pelkc" < "$T/over.pelk" > "$T/over" 2>&1
  grep -q '^error: source too long' "$T/over" || bad "one level more is not too long for pelkc"
  (cd "$d" && exec "$BIN/pelkc") < "$T/deep.pelk" > "$T/list" 2> "$T/stderr"
  status_is 0 $? "pelkc on the default stack"
  mv "$d/a.obj" "$T/default.obj" 2>/dev/null
  (cd "$d" && ulimit -s 256 && exec "$BIN/pelkc") < "$T/deep.pelk" > "$T/list.small" 2> "$T/stderr"
  status_is 0 $? "pelkc on a 256 KiB stack"
  same "$T/default.obj" "$d/a.obj" "a.obj on a 256 KiB stack"
  same "$T/list" "$T/list.small" "pelkc's standard output on a 256 KiB stack"
  "$BIN/pelkgen" < "$T/default.obj" > "$T/default.s" 2> "$T/stderr"
  status_is 0 $? "pelkgen on the default stack"
  (ulimit -s 256 && exec "$BIN/pelkgen") < "$T/default.obj" > "$T/small.s" 2> "$T/stderr"
  status_is 0 $? "pelkgen on a 256 KiB stack"
  same "$T/default.s" "$T/small.s" "pelkgen's assembly on a 256 KiB stack"
  (cd "$d" && exec "$BIN/kivasm") < "$T/default.s" > "$T/default.kiv" 2> "$T/stderr"
  kivasm_status=$?
  mv "$d/a.lis" "$T/default.lis" 2>/dev/null
  (cd "$d" && ulimit -s 256 && exec "$BIN/kivasm") < "$T/small.s" > "$T/small.kiv" 2> "$T/stderr"
  status_is $kivasm_status $? "kivasm on a 256 KiB stack"
  same "$T/default.kiv" "$T/small.kiv" "kivasm's standard output on a 256 KiB stack"
  same "$T/default.lis" "$d/a.lis" "a.lis on a 256 KiB stack"
done <<'EOF'
+    16660
new  8330
EOF

# --- Little memory --------------------------------------------------------------------------------
# Under ulimit -v 2048 a program either runs as usual or says it is out of memory on one line of
# standard error and ends with status 1, its files untouched; never an abort or a crash.
for program in pelkc pelkgen kivasm; do
  row "$program with ulimit -v 2048: a clear message and status 1, or the usual run"
  if [ $PELK_SANITIZE = 1 ]; then
    note "not run: the sanitizers reserve more address space than the limit"
    continue
  fi
  d=$(fresh memory)
  case $program in
    pelkc) expected=$fact/stdout written=a.obj:obj ;;
    pelkgen) expected=$fact/prog.s written= ;;
    kivasm) expected=$fact/prog.kiv written=a.lis:lis ;;
  esac
  [ -z "$written" ] || cp "$fib/prog.${written#*:}" "$d/${written%:*}"
  snapshot "$d" > "$T/before.snapshot"
  (cd "$d" && ulimit -v 2048 && exec "$BIN/$program") < "$(input $program small)" \
    > "$T/stdout" 2> "$T/stderr"
  actual=$?
  if [ $actual = 0 ]; then
    same "$expected" "$T/stdout" "standard output"
    empty "$T/stderr" "standard error"
    [ -z "$written" ] || same "$(reference "${written#*:}")" "$d/${written%:*}" "${written%:*}"
    [ -z "$written" ] || untouched "$T/before.snapshot" "$d/${written%:*}" -- "$d"
  else
    status_is 1 $actual "$program"
    lines "$T/stderr" 1 "standard error"
    untouched "$T/before.snapshot" -- "$d"
  fi
done

# --- Many runs at once in one directory -----------------------------------------------------------
row "50 pelkc runs at once in one directory on two sources: a.obj is always one of them, whole"
d=$(fresh many)
cp "$fact/prog.obj" "$d/a.obj"
: > "$T/sampling"
(
  while [ -e "$T/sampling" ]; do
    cp "$d/a.obj" "$T/sample" 2>/dev/null || continue
    cmp -s "$T/sample" "$fact/prog.obj" || cmp -s "$T/sample" "$fib/prog.obj" || {
      echo "a reader found an a.obj of $(wc -c < "$T/sample") bytes, not fact's or fib's"
      break
    }
  done > "$T/sampler.log"
) &
sampler=$!
i=0 pids=
while [ $i -lt 50 ]; do
  if [ $((i % 2)) = 0 ]; then source=fact; else source=fib; fi
  (cd "$d" && exec "$BIN/pelkc") < "$ROOT/examples/$source.pelk" > "$T/many.$i" 2>&1 &
  pids="$pids $!"
  i=$((i + 1))
done
i=0
for pid in $pids; do
  wait $pid || bad "run $i ends with status $?"
  if [ $((i % 2)) = 0 ]; then source=fact; else source=fib; fi
  same "$CASES/pelk/$source/stdout" "$T/many.$i" "run $i's output"
  i=$((i + 1))
done
rm -f "$T/sampling"
wait $sampler
[ ! -s "$T/sampler.log" ] || bad "$(cat "$T/sampler.log")"
cmp -s "$d/a.obj" "$fact/prog.obj" || cmp -s "$d/a.obj" "$fib/prog.obj" ||
  bad "a.obj is neither fact's nor fib's"
left=$(ls -A "$d")
[ "$left" = a.obj ] || bad "the directory holds more than a.obj: $(echo $left)"

finish
