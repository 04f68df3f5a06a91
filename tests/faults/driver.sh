#!/bin/sh
# What the driver leaves beside a source: for any path, when a stage fails, when it is interrupted,
# when a file cannot be moved into place, when standard output cannot be written, and when many
# runs share one source. Every row starts from the four files of an earlier run of another source
# (fib's) beside the source, and checks byte for byte which of them are new (fact's), which are
# gone, that nothing else changed, that the scratch directory is gone and no stage still runs.
. "$(dirname -- "$0")/../support/check.sh"

fact=$CASES/pelk/fact  # the golden files of examples/fact.pelk
fib=$CASES/pelk/fib    # those of an earlier run of another source

# prepare NAME [PATH]: a fresh directory d holding the source PATH (prog.pelk by default, made of
# fact's) and fib's four files beside it as the older ones; an outside directory; a TMPDIR of the
# row's own. Sets src (the path given to pelk, from d), prefix (the path of PROG without its
# extension) and takes the snapshot before the run.
prepare() {
  d=$(fresh "$1") outside=$(fresh outside) tmp=$(fresh tmp)
  src=${2:-prog.pelk}
  case $src in */*) mkdir -p -- "$d/${src%/*}" ;; esac
  cp "$ROOT/examples/fact.pelk" "$d/$src"
  prefix=$d/${src#./}
  prefix=${prefix%.pelk}
  for ext in obj s kiv lis; do cp "$fib/prog.$ext" "$prefix.$ext"; done
  echo "a file of someone else's" > "$outside/victim"
}

snap() { snapshot "$d" "$outside" > "$T/before.snapshot"; }

# pelk ARG...: runs the driver in d with the row's TMPDIR; status, stdout and stderr go to T.
pelk() {
  (cd "$d" && TMPDIR=$tmp PELK_BIN=${STAGES:-$BIN} exec "$DRIVER" "$@") \
    > "$T/stdout" 2> "$T/stderr"
  echo $? > "$T/status"
}

# after STATUS KEYS: the run ended with STATUS; of PROG's files, those of KEYS (obj s kiv lis)
# hold fact's bytes, the others are gone; nothing else changed; the scratch directory is gone.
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
  untouched "$T/before.snapshot" "$@" -- "$d" "$outside"
  left=$(ls -A "$tmp")
  [ -z "$left" ] || bad "the scratch directory is left in TMPDIR: $left"
}

# --- Any path -------------------------------------------------------------------------------------
# PATH  the source as pelk is given it, from the row's directory (CDPATH points at a decoy that
#       holds the same subdirectories)
paths='
-dash.pelk
sub/prog.pelk
my dir/my prog.pelk
./-x/-y.pelk
'
while IFS= read -r path; do
  [ -n "$path" ] || continue
  row "pelk '$path', CDPATH set: the four files beside the source, nothing else touched"
  prepare path "$path"
  echo mine > "$d/.obj"  # what PROG would be if the name were cut wrongly
  mkdir -p "$outside/${path%/*}"
  CDPATH=$outside
  export CDPATH
  snap
  pelk "$path"
  unset CDPATH
  after 0 "obj s kiv lis"
  same "$fact/stdout" "$T/stdout" "standard output"
  empty "$T/stderr" "standard error"
done <<EOF
$paths
EOF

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
    "$d" "$outside"
  same "$CASES/pelk/$case/stdout" "$T/stdout" "standard output"
  same "$CASES/pelk/$case/stderr" "$T/stderr" "standard error"
  [ -z "$(ls -A "$tmp")" ] || bad "the scratch directory is left in TMPDIR"
done

# --- An interrupt ---------------------------------------------------------------------------------
# A stage of PELK_BIN is replaced by one that prints a line, says it runs, and waits. pelk gets the
# signal then: it stops the stage, leaves the files as after a failure of that stage, says so and
# ends with 128 + the signal's number.
#   SIGNAL STAGE   KEYS (the files in place: the earlier stages')
interrupts='
INT    pelkc   -
INT    pelkgen obj
INT    kivasm  obj s
TERM   pelkgen obj
TERM   kivasm  obj s
HUP    pelkgen obj
'
fake=$(fresh fake)
for program in pelkc pelkgen kivasm; do
  mkdir "$fake/$program"
  for other in pelkc pelkgen kivasm; do ln -s "$BIN/$other" "$fake/$program/$other"; done
  rm "$fake/$program/$program"
  cat > "$fake/$program/$program" <<'EOF'
#!/bin/sh
# A stage that is slow: it prints part of its output, leaves its process number and pelk's in
# $PELK_TEST_MARK, and waits.
echo "part of the output"
echo "$$ $PPID" > "$PELK_TEST_MARK.new" && mv "$PELK_TEST_MARK.new" "$PELK_TEST_MARK"
exec sleep 30
EOF
  chmod +x "$fake/$program/$program"
done
while read -r signal stage keys; do
  [ -n "$signal" ] || continue
  row "SIG$signal while $stage runs: the earlier stages' new files, no older ones, status 128+N"
  prepare interrupt
  snap
  mark=$T/mark
  rm -f "$mark"
  # pelk runs in the foreground, where SIGINT is not ignored; the signal comes from the background.
  ( wait_for "$mark" && read -r stage_pid pelk_pid < "$mark" && kill -$signal "$pelk_pid" ) &
  killer=$!
  PELK_TEST_MARK=$mark STAGES=$fake/$stage
  export PELK_TEST_MARK
  pelk prog.pelk
  unset PELK_TEST_MARK STAGES
  wait $killer || bad "the slow stage never ran"
  [ "$keys" != - ] || keys=
  case $signal in INT) number=2 ;; TERM) number=15 ;; HUP) number=1 ;; esac
  after $((128 + number)) "$keys"
  same_text "pelk: interrupted by SIG$signal while $stage ran" "$T/stderr" "standard error"
  if [ $stage = pelkc ]; then empty "$T/stdout" "standard output"
  else same "$fact/stdout" "$T/stdout" "standard output"; fi
  if [ -f "$mark" ]; then
    read -r stage_pid pelk_pid < "$mark"
    ! kill -0 "$stage_pid" 2>/dev/null || { bad "the stage still runs"; kill "$stage_pid"; }
  fi
done <<EOF
$interrupts
EOF

row "SIGINT while the files are moved into place: every file moves, then status 130"
prepare placing
snap
slow=$(fresh slow-cp)
mark=$T/mark
rm -f "$mark"
# A cp that is slow to copy prog.obj to its temporary name beside the target.
cat > "$slow/cp" <<EOF
#!/bin/sh
case \$3 in
  */.prog.obj.*) echo "\$\$ \$PPID" > "$mark.new" && mv "$mark.new" "$mark" && sleep 0.3 ;;
esac
exec "$(command -v cp)" "\$@"
EOF
chmod +x "$slow/cp"
( wait_for "$mark" && read -r cp_pid pelk_pid < "$mark" && kill -INT "$pelk_pid" ) &
killer=$!
PATH=$slow:$PATH
pelk prog.pelk
PATH=${PATH#"$slow:"}
wait $killer || bad "the files were never moved"
after 130 "obj s kiv lis"
same_text "pelk: interrupted by SIGINT" "$T/stderr" "standard error"

# --- A file cannot be moved into place ------------------------------------------------------------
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
  status_is 2 "$(cat "$T/status")" pelk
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
  untouched "$T/before.snapshot" "$@" -- "$d" "$outside"
  same "$fact/stdout" "$T/stdout" "standard output"
  grep -q "prog\.$at" "$T/stderr" || bad "no message names prog.$at"
  [ -z "$(ls -A "$tmp")" ] || bad "the scratch directory is left in TMPDIR"
done <<EOF
$blocked
EOF

row "prog.obj a symbolic link to a file elsewhere: the link is replaced, its target untouched"
prepare link
rm "$d/prog.obj"
ln -s "$outside/victim" "$d/prog.obj"
snap
pelk prog.pelk
after 0 "obj s kiv lis"

row "standard output on /dev/full: status 1, a message, PROG's older files untouched"
prepare full
snap
(cd "$d" && TMPDIR=$tmp PELK_BIN=$BIN exec "$DRIVER" prog.pelk) > /dev/full 2> "$T/stderr"
status_is 1 $? pelk
untouched "$T/before.snapshot" -- "$d" "$outside"
lines "$T/stderr" 1 "standard error"
[ -z "$(ls -A "$tmp")" ] || bad "the scratch directory is left in TMPDIR"

# 16300 levels: 300 subtractions, each one instruction, around 16000 forms headed by a name that is
# not declared, which translate into no code; so the program stays within kivasm's 5000
# instructions and its comment line runs over many lines.
row "16300 levels of nesting go through the whole chain"
prepare deep
awk 'BEGIN {
  printf "(def main () ()"; for (i = 0; i < 300; i++) printf "(- "
  for (i = 0; i < 16000; i++) printf "(x"
  printf "5"; for (i = 0; i < 16000; i++) printf ")"
  for (i = 0; i < 300; i++) printf " 1)"; print ")"
}' > "$d/prog.pelk"
pelk -w prog.pelk
status_is 0 "$(cat "$T/status")" pelk
empty "$T/stderr" "standard error"

# --- Many runs at once ----------------------------------------------------------------------------
row "20 runs at once on one source, TMPDIR on another file system: every run succeeds"
prepare parallel
snap
elsewhere=$(other_filesystem "$d")
if [ -n "$elsewhere" ]; then
  tmp=$(mktemp -d "$elsewhere/pelktest.XXXXXX")
else
  note "no other file system for TMPDIR here: the runs share the source's"
fi
i=0 pids=
while [ $i -lt 20 ]; do
  (cd "$d" && TMPDIR=$tmp PELK_BIN=$BIN exec "$DRIVER" prog.pelk) > "$T/out.$i" 2>&1 &
  pids="$pids $!"
  i=$((i + 1))
done
i=0
for pid in $pids; do
  wait $pid || bad "run $i ends with status $?: $(tail -n 1 "$T/out.$i")"
  same "$fact/stdout" "$T/out.$i" "run $i's output"
  i=$((i + 1))
done
echo 0 > "$T/status"
: > "$T/stderr"
after 0 "obj s kiv lis"
[ -z "$elsewhere" ] || rm -rf -- "$tmp"

finish
