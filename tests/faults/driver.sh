#!/bin/sh
# What the driver prints and leaves beside a source: for any path; against the three programs run by
# hand on every golden case; when a stage fails; when one of its files cannot be written or
# standard output cannot be written; when it is signalled as a process group at many moments; when
# many runs share one source. Most rows start from the four files of an earlier run of another
# source (fib's) beside the source, and check byte for byte which of them are new (fact's), which
# are gone, and that nothing else changed: beside the source, in another directory and in TMPDIR.
. "$(dirname -- "$0")/../support/check.sh"

fact=$CASES/pelk/fact  # the golden files of examples/fact.pelk
fib=$CASES/pelk/fib    # those of an earlier run of another source

# prepare NAME [PATH]: a fresh directory d holding the source PATH (prog.pelk by default, made of
# fact's) and fib's four files beside it as the older ones; an outside directory; an empty TMPDIR
# of the row's own. Sets src (the path given to pelk, from d) and prefix (the path of PROG).
prepare() {
  d=$(fresh "$1") outside=$(fresh outside) tmp=$(fresh tmp)
  src=${2:-prog.pelk}
  case $src in */*) mkdir -p -- "$d/${src%/*}" ;; esac
  cp "$ROOT/examples/fact.pelk" "$d/$src"
  prefix=$d/${src#./}
  case ${prefix##*/} in ?*.pelk) prefix=${prefix%.pelk} ;; esac
  for ext in obj s kiv lis; do cp "$fib/prog.$ext" "$prefix.$ext"; done
  echo "a file of someone else's" > "$outside/victim"
}

snap() { snapshot "$d" "$outside" "$tmp" > "$T/before.snapshot"; }

# pelk ARG...: runs the driver in d with the row's TMPDIR; status, stdout and stderr go to T.
pelk() {
  (cd "$d" && TMPDIR=$tmp exec "$DRIVER" "$@") > "$T/stdout" 2> "$T/stderr"
  echo $? > "$T/status"
}

# after STATUS KEYS: the run ended with STATUS; of PROG's files, those of KEYS (obj s kiv lis)
# hold fact's bytes, the others are gone; nothing else changed.
after() {
  status_is "$1" "$(cat "$T/status")" pelk
  keys=$2
  set --
  for ext in obj s kiv lis; do
    case " $keys " in
      *" $ext "*) same "$fact/prog.$ext" "$prefix.$ext" "${prefix##*/}.$ext" ;;
      *) is_kind none "$prefix.$ext" "${prefix##*/}.$ext" ;;
    esac
    set -- "$@" "$prefix.$ext"
  done
  untouched "$T/before.snapshot" "$@" -- "$d" "$outside" "$tmp"
}

# listing DIR...: snapshot's check for any name, a line feed in one shown as ?: a line for every
# file below the DIRs, with its type and inode, and a file's size and modification time.
listing() {
  find "$@" -mindepth 1 \( -type d -printf '%p\t%y %i\0' \) -o -printf '%p\t%y %i %s %T@\0' |
    tr '\n\0' '?\n' | LC_ALL=C sort
}

# first_line TEXT WHAT: standard error holds two lines, the first exactly TEXT.
first_line() {
  lines "$T/stderr" 2 "$2"
  [ "$(sed -n 1p "$T/stderr")" = "$1" ] || bad "$2 begins: $(sed -n 1p "$T/stderr")"
}

# --- Any path -------------------------------------------------------------------------------------
# PATH  the source as pelk is given it, from the row's directory, \n standing for a line feed (one
#       that begins with - and does not end in .pelk follows --); CDPATH points at a decoy that
#       holds the same subdirectories
paths='
-dash.pelk
sub/prog.pelk
my dir/my prog.pelk
./-x/-y.pelk
new\nline/prog\n.pelk
-
-x
prog
'
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  path=$(printf '%b.' "$entry")
  path=${path%.}
  row "pelk '$(printf '%s' "$entry" | sed 's/\\n/<LF>/g')', CDPATH set: the four files beside the source, nothing else touched"
  prepare path "$path"
  echo mine > "$d/.obj"  # what PROG would be if the name were cut wrongly
  case $path in */*) mkdir -p -- "$outside/${path%/*}" ;; esac
  for ext in obj s kiv lis; do printf '%s.%s\n' "$prefix" "$ext" | tr '\n' '?'; echo; done |
    sed 's/?$//' > "$T/except"
  listing "$d" "$outside" "$tmp" | awk -F '\t' 'NR == FNR { skip[$0]; next } !($1 in skip)' \
    "$T/except" - > "$T/before.listing"
  case $path in
    -?*.pelk|-) set -- "$path" ;;
    -?*) set -- -- "$path" ;;
    *) set -- "$path" ;;
  esac
  CDPATH=$outside
  export CDPATH
  pelk "$@"
  unset CDPATH
  status_is 0 "$(cat "$T/status")" pelk
  for ext in obj s kiv lis; do same "$fact/prog.$ext" "$prefix.$ext" "PROG.$ext"; done
  listing "$d" "$outside" "$tmp" | awk -F '\t' 'NR == FNR { skip[$0]; next } !($1 in skip)' \
    "$T/except" - > "$T/after.listing"
  cmp -s "$T/before.listing" "$T/after.listing" || {
    bad "files other than PROG's changed (- before, + after):"
    diff "$T/before.listing" "$T/after.listing" | sed -n '1,8s/^/        /p'
  }
  same "$(plain_list fact)" "$T/stdout" "standard output"
  empty "$T/stderr" "standard error"
done <<EOF
$paths
EOF

# --- The chain against the programs run by hand ---------------------------------------------------
# Every source of tests/cases/pelk and every example, under each OPTION (none, -w, -Werror): the
# driver's standard output, standard error, status and files are those of
#   pelkc -o prog.obj prog.pelk > lists && pelkgen prog.obj > prog.s && kivasm -l prog.lis prog.s > prog.kiv
# with the same option (standard output: the lists, and kivasm's when it fails; standard error:
# each stage's in turn, then, after a failing stage, the driver's line naming it and a note).

# by_hand DIR OPTION: runs the stages in DIR on DIR/prog.pelk while they succeed; DIR/err.N and
# DIR/status.N hold the standard error and the status of stage N (1 to 3).
by_hand() {
  (
    cd "$1" || exit 2
    "$BIN/pelkc" $2 -o prog.obj prog.pelk > lists 2> err.1
    echo $? > status.1
    [ "$(cat status.1)" = 0 ] || exit 0
    "$BIN/pelkgen" $2 prog.obj > prog.s 2> err.2
    echo $? > status.2
    [ "$(cat status.2)" = 0 ] || exit 0
    "$BIN/kivasm" $2 -l prog.lis prog.s > prog.kiv 2> err.3
    echo $? > status.3
  )
}

sources=$(fresh sources)
for case in "$CASES"/pelk/*/; do
  name=${case%/}
  name=${name##*/}
  if [ -f "$case/input" ]; then cp "$case/input" "$sources/$name.pelk"
  else sh "$case/input.gen" > "$sources/$name.pelk"; fi
done
for example in "$ROOT"/examples/*.pelk; do cp "$example" "$sources/example-${example##*/}"; done
# Messages with bytes that are no text: a carriage return, a NUL and a tab in the lines they quote.
printf '(def f (x) () (+ x 1))\r\n(def main () ()\r\n\t(do (f 1 2) (sys 1 (+ c\0nt 1))))\n' \
  > "$sources/bytes.pelk"

for option in "" -w -Werror; do
  row "every golden case and example${option:+ with $option}: what the three programs give by hand"
  for source in "$sources"/*.pelk; do
    name=${source##*/}
    hand=$(fresh hand) d=$(fresh driven)
    cp "$source" "$hand/prog.pelk"
    cp "$source" "$d/prog.pelk"
    by_hand "$hand" "$option"
    (cd "$d" && exec "$DRIVER" $option prog.pelk) > "$T/stdout" 2> "$T/stderr"
    status=$?
    stage=0 expected=0 failing=
    : > "$T/stage.err"
    for program in pelkc pelkgen kivasm; do
      stage=$((stage + 1))
      [ -f "$hand/status.$stage" ] || break
      cat "$hand/err.$stage" >> "$T/stage.err"
      expected=$(cat "$hand/status.$stage")
      [ "$expected" = 0 ] || { failing=$program; break; }
    done
    status_is "$expected" $status "$name: pelk"
    cp "$hand/lists" "$T/expected.out"
    [ "$failing" != kivasm ] || cat "$hand/prog.kiv" >> "$T/expected.out"
    same "$T/expected.out" "$T/stdout" "$name: standard output"
    if [ -z "$failing" ]; then
      same "$T/stage.err" "$T/stderr" "$name: standard error"
    else
      size=$(wc -c < "$T/stage.err")
      head -c "$size" "$T/stderr" > "$T/stderr.stages"
      tail -c +$((size + 1)) "$T/stderr" > "$T/stderr.driver"
      same "$T/stage.err" "$T/stderr.stages" "$name: the stages' standard error"
      lines "$T/stderr.driver" 2 "$name: the driver's own standard error"
      line=$(sed -n 1p "$T/stderr.driver")
      [ "$line" = "pelk: error: $failing failed with exit status $expected" ] ||
        bad "$name: the driver's own standard error begins: $line"
    fi
    made=prog.pelk
    for ext in obj s kiv lis; do
      case $ext:$failing in
        obj:pelkc|s:pelkc|s:pelkgen|kiv:?*|lis:?*) ;;
        *) made="$made prog.$ext"; same "$hand/prog.$ext" "$d/prog.$ext" "$name: prog.$ext" ;;
      esac
    done
    left=$(cd "$d" && ls -A | LC_ALL=C sort | tr '\n' ' ')
    want=$(for f in $made; do echo "$f"; done | LC_ALL=C sort | tr '\n' ' ')
    [ "$left" = "$want" ] || bad "$name: the driver's directory holds $left, not $want"
  done
done

# --- A stage fails --------------------------------------------------------------------------------
# CASE  a golden case of tests/cases/pelk in which a stage fails: its stdout, stderr, status and
#       files hold, and the older files of the failing and the later stages are gone.
for case in pelkc-error pelkgen-error kivasm-error; do
  row "$case after an earlier run of another source: the earlier stages' new files only"
  prepare failing
  cp "$CASES/pelk/$case/input" "$d/prog.pelk"
  snap
  pelk prog.pelk
  status_is "$(cat "$CASES/pelk/$case/status")" "$(cat "$T/status")" pelk
  for ext in obj s kiv lis; do
    if [ -f "$CASES/pelk/$case/prog.$ext" ]; then
      same "$CASES/pelk/$case/prog.$ext" "$d/prog.$ext" "prog.$ext"
    else
      is_kind none "$d/prog.$ext" "prog.$ext"
    fi
  done
  untouched "$T/before.snapshot" "$d/prog.obj" "$d/prog.s" "$d/prog.kiv" "$d/prog.lis" -- \
    "$d" "$outside" "$tmp"
  same "$CASES/pelk/$case/stdout" "$T/stdout" "standard output"
  same "$CASES/pelk/$case/stderr" "$T/stderr" "standard error"
done

# After a failing stage only a regular file is removed, as compilers remove a failed output: a
# link to one goes (not what it names); anything else stays as it was.
#   CASE          FILE  STANDS  (at prog.FILE: a FIFO, a directory, a link to /dev/null or to a
#                               file in another directory)
removals='
kivasm-error  kiv   fifo
kivasm-error  lis   dir
pelkc-error   obj   null
pelkc-error   s     link
'
while read -r case file stands; do
  [ -n "$case" ] || continue
  row "$case with a $stands at prog.$file: only regular files are removed"
  prepare removal
  cp "$CASES/pelk/$case/input" "$d/prog.pelk"
  rm "$d/prog.$file"
  case $stands in
    fifo) mkfifo "$d/prog.$file" ;;
    dir) mkdir "$d/prog.$file" && echo kept > "$d/prog.$file/inside" ;;
    null) ln -s /dev/null "$d/prog.$file" ;;
    link) ln -s "$outside/victim" "$d/prog.$file" ;;
  esac
  snap
  pelk prog.pelk
  status_is "$(cat "$CASES/pelk/$case/status")" "$(cat "$T/status")" pelk
  set --
  for ext in obj s kiv lis; do
    [ $ext != "$file" ] || [ $stands = link ] || continue
    if [ -f "$CASES/pelk/$case/prog.$ext" ]; then
      same "$CASES/pelk/$case/prog.$ext" "$d/prog.$ext" "prog.$ext"
    else
      is_kind none "$d/prog.$ext" "prog.$ext"
    fi
    set -- "$@" "$d/prog.$ext"
  done
  untouched "$T/before.snapshot" "$@" -- "$d" "$outside" "$tmp"
  [ -c /dev/null ] || bad "/dev/null is no longer a device"
done <<EOF
$removals
EOF

# --- A file cannot be written ---------------------------------------------------------------------
#   AT   the one of PROG's files where a directory stands
#   KEYS the files in place afterwards (those before it, in the order of the stages)
blocked='
obj -
s   obj
lis obj s kiv
'
while read -r at keys; do
  [ -n "$at" ] || continue
  row "a directory named prog.$at: status 2, a message naming it, the files before it only"
  prepare blocked
  rm "$d/prog.$at"
  mkdir "$d/prog.$at"
  echo kept > "$d/prog.$at/inside"
  snap
  pelk prog.pelk
  [ "$keys" != - ] || keys=
  set --
  for ext in obj s kiv lis; do
    [ $ext != "$at" ] || continue
    case " $keys " in
      *" $ext "*) same "$fact/prog.$ext" "$d/prog.$ext" "prog.$ext" ;;
      *) is_kind none "$d/prog.$ext" "prog.$ext" ;;
    esac
    set -- "$@" "$d/prog.$ext"
  done
  status_is 2 "$(cat "$T/status")" pelk
  untouched "$T/before.snapshot" "$@" -- "$d" "$outside" "$tmp"
  same "$(plain_list fact)" "$T/stdout" "standard output"
  first_line "pelk: error: cannot write prog.$at: Is a directory" "standard error"
done <<EOF
$blocked
EOF

row "a directory named prog.s, messages as json: one list, the driver's error and its note"
prepare json
rm "$d/prog.s"
mkdir "$d/prog.s"
snap
pelk -fdiagnostics-format=json prog.pelk
status_is 2 "$(cat "$T/status")" pelk
same "$(plain_list fact)" "$T/stdout" "standard output"
json_note='prog.obj is written; prog.s, prog.kiv and prog.lis are not (older ones are removed)'
same_text "[{\"kind\": \"error\", \"message\": \"cannot write prog.s: Is a directory\", \"children\": [{\"kind\": \"note\", \"message\": \"$json_note\", \"children\": [], \"column-origin\": 1, \"locations\": [], \"program\": \"pelk\"}], \"column-origin\": 1, \"locations\": [], \"program\": \"pelk\"}]" \
  "$T/stderr" "standard error"

# The file size limit (SIGXFSZ ignored) stands for a full disk: the first of PROG's files larger
# than the limit cannot be written; it and the later ones are removed, the earlier ones are new.
row "a file beyond the file size limit: status 2, File too large, the files before it only"
prepare fsize
snap
probe=$T/fsize.probe
(trap '' XFSZ; ulimit -f 2 && head -c 100000 /dev/zero > "$probe") 2> /dev/null
limit=$(wc -c < "$probe")
keys= at=
for ext in obj s kiv lis; do
  [ -z "$at" ] || continue
  if [ "$(wc -c < "$fact/prog.$ext")" -gt "$limit" ]; then at=$ext; else keys="$keys $ext"; fi
done
(cd "$d" && ulimit -f 2 && TMPDIR=$tmp exec "$DRIVER" prog.pelk) > "$T/stdout" 2> "$T/stderr"
echo $? > "$T/status"
after 2 "$keys"
first_line "pelk: error: cannot write prog.$at: File too large" "standard error"

row "prog.obj, prog.s and prog.lis links elsewhere (to a file, to nothing, to /dev/null): as the programs treat -o and -l"
# Each program's run and the driver's start from the same directories: run/ with the names, and
# outside/ with what they point to. What stands at each name and where it leads must then match.
for who in programs driver; do
  base=$(fresh "names-$who")
  mkdir "$base/run" "$base/outside"
  echo "a file of someone else's" > "$base/outside/victim"
  cp "$ROOT/examples/fact.pelk" "$base/run/prog.pelk"
  ln -s ../outside/victim "$base/run/prog.obj"
  ln -s ../outside/new "$base/run/prog.s"
  ln -s /dev/null "$base/run/prog.lis"
  if [ $who = programs ]; then
    (cd "$base/run" && "$BIN/pelkc" -o prog.obj prog.pelk > /dev/null &&
     "$BIN/pelkgen" -o prog.s prog.obj && "$BIN/kivasm" -o prog.kiv -l prog.lis prog.s) ||
      bad "the programs fail on the names"
  else
    (cd "$base/run" && exec "$DRIVER" prog.pelk > /dev/null) || bad "the driver fails on the names"
  fi
  for name in run/prog.obj run/prog.s run/prog.lis outside/victim outside/new; do
    path=$base/$name
    if [ -L "$path" ]; then printf '%s: link to %s, ' "$name" "$(readlink -- "$path")"
    else printf '%s: ' "$name"; fi
    if [ -f "$path" ]; then cksum < "$path"
    elif [ -e "$path" ]; then stat -L -c %F -- "$path"
    else echo none; fi
  done > "$T/names.$who"
done
same "$T/names.programs" "$T/names.driver" "what stands at the names"
[ -c /dev/null ] || bad "/dev/null is no longer a device"

# --- Standard output ------------------------------------------------------------------------------
row "standard output on /dev/full: status 1, a message, PROG's older files untouched"
prepare full
snap
(cd "$d" && TMPDIR=$tmp exec "$DRIVER" prog.pelk) > /dev/full 2> "$T/stderr"
status_is 1 $? pelk
untouched "$T/before.snapshot" -- "$d" "$outside" "$tmp"
same_text "pelk: error: cannot write standard output: No space left on device
pelk: note: no file is written: prog.obj, prog.s, prog.kiv and prog.lis are left as they were" \
  "$T/stderr" "standard error"

row "standard output closed: status 1, Bad file descriptor, PROG's older files untouched"
prepare closed
snap
(cd "$d" && TMPDIR=$tmp exec "$DRIVER" prog.pelk) >&- 2> "$T/stderr"
status_is 1 $? pelk
untouched "$T/before.snapshot" -- "$d" "$outside" "$tmp"
first_line "pelk: error: cannot write standard output: Bad file descriptor" "standard error"

row "standard output a pipe nobody reads: the driver ends as pelkc does, PROG's older files untouched"
prepare pipe
snap
for who in pelkc pelk; do
  if [ $who = pelkc ]; then set -- "$BIN/pelkc" -o "$T/pipe.obj"; else set -- "$DRIVER"; fi
  { (cd "$d" && sleep 0.3 && exec "$@" prog.pelk) 2> "$T/pipe.$who.err"; echo $? > "$T/pipe.$who"; } |
    true
done
status_is "$(cat "$T/pipe.pelkc")" "$(cat "$T/pipe.pelk")" "pelk"
spoke() { if [ -s "$1" ]; then echo speaks; else echo "is silent"; fi; }
[ "$(spoke "$T/pipe.pelkc.err")" = "$(spoke "$T/pipe.pelk.err")" ] ||
  bad "pelkc $(spoke "$T/pipe.pelkc.err") on standard error, pelk $(spoke "$T/pipe.pelk.err")"
[ ! -e "$T/pipe.obj" ] || bad "pelkc wrote its object file"
untouched "$T/before.snapshot" -- "$d" "$outside" "$tmp"

row "--help and --version on /dev/full: status 1 and a message"
for option in --help --version; do
  "$DRIVER" $option > /dev/full 2> "$T/stderr"
  status_is 1 $? "pelk $option"
  same_text "pelk: error: cannot write standard output: No space left on device" "$T/stderr" \
    "pelk $option: standard error"
done

# --- What the driver no longer uses ---------------------------------------------------------------
row "TMPDIR a file (as on a full file system), PELK_BIN=-, no PATH, OLDPWD elsewhere: nothing used"
prepare environment
echo "not a directory" > "$tmp/file"
snap
(cd "$d" && TMPDIR=$tmp/file PELK_BIN=- PATH=/nonexistent OLDPWD=$outside CDPATH=$outside \
   exec "$DRIVER" prog.pelk) > "$T/stdout" 2> "$T/stderr"
echo $? > "$T/status"
after 0 "obj s kiv lis"
same "$(plain_list fact)" "$T/stdout" "standard output"
empty "$T/stderr" "standard error"

# --- Signalled as a process group -----------------------------------------------------------------
# Each run starts from fib's files beside a program large enough that a run takes a few
# milliseconds, and is sent SIGINT, SIGTERM or SIGHUP as a process group after a delay spread over
# the time of a whole run. Then PROG's four files are fib's or the program's, all four from the same
# run, and nothing else is left beside the source, elsewhere or in TMPDIR. Both outcomes must occur.
row "signalled as a process group at many moments: the older four files or the newer four, nothing else"
prepare group
awk 'BEGIN {
  for (i = 0; i < 200; i++) printf "(def f%d (a b) () (+ a (- b %d)))\n", i, i
  print "(def main () () (sys 1 (f7 1 2)))"
}' > "$d/prog.pelk"
new=$(fresh group-new)
cp "$d/prog.pelk" "$new/prog.pelk"
(cd "$new" && exec "$DRIVER" prog.pelk) > /dev/null 2>&1 || bad "the large program fails"
# The delays spread over twice the slowest of five runs, so that a busy machine, which slows some
# runs, still sees both outcomes.
micros=0
for k in 1 2 3 4 5; do
  start=$(date +%s%N)
  (cd "$new" && exec "$DRIVER" prog.pelk) > /dev/null 2>&1
  took=$((($(date +%s%N) - start) / 1000))
  [ $took -le $micros ] || micros=$took
done
snapshot "$outside" "$tmp" > "$T/before.snapshot"
# all_four DIR: the checksum of PROG's four files in DIR, in the order of the stages.
all_four() { (cd "$1" && cat prog.obj prog.s prog.kiv prog.lis 2> /dev/null | cksum); }
older_set=$(all_four "$fib") newer_set=$(all_four "$new")
runs=300 older=0 newer=0
awk -v runs=$runs -v micros=$micros 'BEGIN {
  srand(1); for (i = 0; i < runs; i++) printf "%.6f\n", rand() * micros * 2 / 1e6
}' > "$T/delays"
i=0
while read -r delay; do
  cp "$fib/prog.obj" "$fib/prog.s" "$fib/prog.kiv" "$fib/prog.lis" "$d"
  case $((i % 3)) in 0) signal=INT ;; 1) signal=TERM ;; 2) signal=HUP ;; esac
  (cd "$d" && exec setsid env --default-signal=INT,TERM,HUP "$DRIVER" prog.pelk) > /dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -s $signal -- -$pid 2> /dev/null
  { wait $pid; } 2> /dev/null
  status=$?
  case $(all_four "$d") in
    "$older_set") older=$((older + 1)) set_of=older ;;
    "$newer_set") newer=$((newer + 1)) set_of=newer ;;
    *) set_of= ; bad "run $i, SIG$signal after ${delay}s, status $status: PROG's files are of neither run" ;;
  esac
  case $status in
    0) [ "$set_of" = newer ] || bad "run $i ended with status 0 and left the older files" ;;
    129|130|143) ;;
    *) bad "run $i, SIG$signal after ${delay}s: status $status" ;;
  esac
  left=$(cd "$d" && LC_ALL=C ls -A | tr '\n' ' ')
  [ "$left" = "prog.kiv prog.lis prog.obj prog.pelk prog.s " ] ||
    bad "run $i, SIG$signal after ${delay}s: beside the source: $left"
  i=$((i + 1))
done < "$T/delays"
untouched "$T/before.snapshot" -- "$outside" "$tmp"
[ $older -gt 0 ] || bad "no run was stopped before its files were written"
[ $newer -gt 0 ] || bad "no run wrote its files"

# --- Large and many -------------------------------------------------------------------------------
# 300 subtractions, each one instruction, around as many forms headed by a name that is not
# declared, which translate into no code, as the rest of the longest source pelkc reads holds; so
# the program stays within kivasm's limit of instructions and its comment line runs over many
# lines.
undeclared=$(((PELKC_MAX_SOURCE - 2000) / 3))
row "$((undeclared + 300)) levels of nesting go through the whole chain"
prepare deep
awk -v n=$undeclared 'BEGIN {
  printf "(def main () ()"; for (i = 0; i < 300; i++) printf "(- "
  for (i = 0; i < n; i++) printf "(x"
  printf "5"; for (i = 0; i < n; i++) printf ")"
  for (i = 0; i < 300; i++) printf " 1)"; print ")"
}' > "$d/prog.pelk"
pelk -w prog.pelk
status_is 0 "$(cat "$T/status")" pelk
empty "$T/stderr" "standard error"

row "20 runs at once on one source: every run succeeds, the last files whole, no temporary left"
prepare parallel
snap
i=0 pids=
while [ $i -lt 20 ]; do
  (cd "$d" && TMPDIR=$tmp exec "$DRIVER" prog.pelk) > "$T/out.$i" 2>&1 &
  pids="$pids $!"
  i=$((i + 1))
done
i=0
for pid in $pids; do
  wait $pid || bad "run $i ends with status $?: $(tail -n 1 "$T/out.$i")"
  same "$(plain_list fact)" "$T/out.$i" "run $i's output"
  i=$((i + 1))
done
echo 0 > "$T/status"
after 0 "obj s kiv lis"

finish
