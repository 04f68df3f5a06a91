#!/bin/sh
# What pelkc, pelkgen and kivasm do with what stands at an output name (a file, a link, a FIFO, a
# device, a directory), when writing a file or a standard stream fails, when a standard descriptor
# is closed or the reader of standard output goes away, when they are killed while writing, on a
# small stack or little memory, and when many run at once in one directory. Every row checks the
# files of its directory (and of the directory a link points into) byte for byte: the run's own
# files hold what the row says, and nothing else was created, removed or changed.
. "$(dirname -- "$0")/../support/check.sh"

fact=$CASES/pelk/fact  # the golden files of examples/fact.pelk: prog.obj, prog.s, prog.kiv, ...
fib=$CASES/pelk/fib    # another program's, the older files a run replaces

# A program of 200 functions, whose every file is far larger than the limit of the fsize rows, and
# which warns of nothing: standard error holds only what a failure says.
wide=$(fresh wide)
awk 'BEGIN {
  for (i = 0; i < 200; i++) printf "(def f%d (a b) () (+ a (- b %d)))\n", i, i
  print "(def main () () (sys 1 (f7 1 2)))"
}' > "$wide/prog.pelk"
(cd "$wide" && "$BIN/pelkc" -w < prog.pelk > list && mv a.obj prog.obj &&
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

# reference KEYS: fact's golden bytes for KEYS (obj, s, kiv, lis, or list: pelkc's standard
# output), several joined by + one after the other, in the file it prints the name of.
reference() {
  case $1 in
    *+*)
      c_keys=$1
      : > "$T/reference.joined"
      while [ -n "$c_keys" ]; do
        cat "$(reference "${c_keys%%+*}")" >> "$T/reference.joined"
        case $c_keys in *+*) c_keys=${c_keys#*+} ;; *) c_keys= ;; esac
      done
      echo "$T/reference.joined" ;;
    list) plain_list fact ;;
    *) echo "$fact/prog.$1" ;;
  esac
}

# --- What stands at the name, and files that cannot be written ------------------------------------
#   COMMAND  the program and its options, separated by commas; its input is fact's program (its
#            source, a.obj or assembly text) on standard input, or the wide program's for fsize
#   FILE     the file under test, in the run's directory (- for none)
#   FAULT    what stands at FILE, or what fails:
#              fsize     writing fails at RLIMIT_FSIZE, as on a full disk (SIGXFSZ ignored)
#              full      standard output is /dev/full
#              fifo      a FIFO, with a reader
#              device    a null device node made for the row (skipped where mknod is not allowed)
#              fd1       a symbolic link to /proc/self/fd/1, standard output being a pipe
#              link      a symbolic link to a regular file in another directory
#              dangling  a symbolic link to a name in another directory where nothing stands
#              nowhere   a symbolic link into a directory that does not exist
#              nodir     nothing: FILE names a directory that does not exist
#              dir       a directory (holding a file)
#              linkdir   a symbolic link to a directory in another directory (holding a file)
#   STATUS   the exit status
#   AFTER    old: FILE as it was; new: FILE is a plain file with the new bytes; kept: what stands
#            at FILE is as it was; fifo: the FIFO is as it was, its reader got the new bytes;
#            target: the link is as it was, and what it leads to is a plain file with the new
#            bytes; dir: the directory as it was (with what it holds)
#   STDOUT   after status 0: standard output holds fact's list (pelkc's), s, kiv, several of them
#            one after the other (lis+kiv), or nothing (none)
#   ALSO     a second file the run writes and its bytes (NAME=KEY): after status 0 it holds them,
#            after status 1 it is absent or holds them
# After status 1 standard error holds only the message that names what failed (FILE, a.lis where
# kivasm's listing fails before its object code, or standard output) and the system's reason, and
# pelkc and kivasm end standard output with their line that names it.
table='
pelkc                       a.obj    fsize    1 old    -        -
pelkc                       a.obj    full     1 old    -        -
pelkc                       a.obj    fifo     0 fifo   list     -
pelkc                       a.obj    device   0 kept   list     -
pelkc                       a.obj    fd1      0 kept   list+obj -
pelkc                       a.obj    link     0 target list     -
pelkc                       a.obj    dangling 0 target list     -
pelkc                       a.obj    nowhere  1 old    -        -
pelkc                       a.obj    dir      1 dir    -        -
pelkc                       a.obj    linkdir  1 dir    -        -
pelkc,-o,x.obj              x.obj    fsize    1 old    -        -
pelkc,-o,x.obj              x.obj    fifo     0 fifo   list     -
pelkc,-o,x.obj              x.obj    link     0 target list     -
pelkc,-o,x.obj              x.obj    dir      1 dir    -        -
pelkc,-o,no/x.obj           no/x.obj nodir    1 -      -        -
pelkgen                     -        full     1 -      -        -
pelkgen,-o,p.s              p.s      fsize    1 old    -        -
pelkgen,-o,p.s              p.s      fifo     0 fifo   none     -
pelkgen,-o,p.s              p.s      device   0 kept   none     -
pelkgen,-o,p.s              p.s      fd1      0 kept   s        -
pelkgen,-o,p.s              p.s      link     0 target none     -
pelkgen,-o,p.s              p.s      dangling 0 target none     -
pelkgen,-o,p.s              p.s      dir      1 dir    -        -
pelkgen,-o,p.s              p.s      linkdir  1 dir    -        -
kivasm                      a.lis    fsize    1 old    -        -
kivasm                      a.lis    full     1 new    -        -
kivasm                      a.lis    fifo     0 fifo   kiv      -
kivasm                      a.lis    device   0 kept   kiv      -
kivasm                      a.lis    fd1      0 kept   lis+kiv  -
kivasm                      a.lis    link     0 target kiv      -
kivasm                      a.lis    dangling 0 target kiv      -
kivasm                      a.lis    nowhere  1 old    -        -
kivasm                      a.lis    dir      1 dir    -        -
kivasm                      a.lis    linkdir  1 dir    -        -
kivasm,-l,p.lis             p.lis    link     0 target kiv      -
kivasm,-l,p.lis             p.lis    dir      1 dir    -        -
kivasm,-o,p.kiv             p.kiv    fsize    1 old    -        -
kivasm,-o,p.kiv             p.kiv    fifo     0 fifo   none     a.lis=lis
kivasm,-o,p.kiv             p.kiv    device   0 kept   none     a.lis=lis
kivasm,-o,p.kiv             p.kiv    fd1      0 kept   kiv      a.lis=lis
kivasm,-o,p.kiv             p.kiv    link     0 target none     a.lis=lis
kivasm,-o,p.kiv             p.kiv    dir      1 dir    -        a.lis=lis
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
  mkdir "$outside/dir" && echo kept > "$outside/dir/inside"
  size=small
  [ "$fault" = fsize ] && size=wide
  in=$(input "$program" $size)
  ext=${file##*.}
  target=
  case $fault in
    fifo) mkfifo "$d/$file" ;;
    device)
      if ! mknod "$d/$file" c 1 3 2> "$T/mknod"; then
        note "not run: no device node made here ($(cat "$T/mknod"))"
        return
      fi ;;
    fd1) ln -s /proc/self/fd/1 "$d/$file" ;;
    link) ln -s "$outside/victim" "$d/$file" && target=$outside/victim ;;
    dangling) ln -s "$outside/made" "$d/$file" && target=$outside/made ;;
    nowhere) ln -s "$outside/missing/$file" "$d/$file" ;;
    dir) mkdir "$d/$file" && echo kept > "$d/$file/inside" ;;
    linkdir) ln -s "$outside/dir" "$d/$file" ;;
    nodir) ;;
    *) [ "$file" = - ] || cp "$fib/prog.$ext" "$d/$file" ;;
  esac
  snapshot "$d" "$outside" > "$T/before.snapshot"

  reader=
  if [ "$fault" = fifo ]; then
    timeout 10 cat "$d/$file" > "$T/reader" &
    reader=$!
  fi
  # Standard output is a pipe, as /proc/self/fd/1 needs it.
  case $fault in
    fsize)
      { (cd "$d" && ulimit -f $FSIZE_BLOCKS && trap '' XFSZ && exec "$BIN/$program" "$@") \
          < "$in" 2> "$T/stderr"; echo $? > "$T/status"; } | cat > "$T/stdout" ;;
    full)
      (cd "$d" && exec "$BIN/$program" "$@") < "$in" > /dev/full 2> "$T/stderr"
      echo $? > "$T/status"
      : > "$T/stdout" ;;
    *)
      { (cd "$d" && exec timeout 5 "$BIN/$program" "$@") < "$in" 2> "$T/stderr"
        echo $? > "$T/status"; } | cat > "$T/stdout" ;;
  esac
  [ -z "$reader" ] || wait $reader
  actual=$(cat "$T/status")
  # kivasm writes its listing before its object code: when both grow too large, the listing's
  # name comes.
  named=$file
  [ "$program:$fault:$file" != kivasm:fsize:p.kiv ] || named=a.lis
  [ "$actual" != 124 ] || bad "hangs (stopped after 5 seconds)"
  status_is "$status" "$actual" "$program"

  excepted=
  case $after in
    new)
      excepted=$d/$file
      [ -f "$d/$file" ] && same "$(reference "$ext")" "$d/$file" "$file" ;;
    target)
      excepted=$target
      same "$(reference "$ext")" "$target" "what the link $file leads to" ;;
    fifo) same "$(reference "$ext")" "$T/reader" "what the FIFO's reader got" ;;
  esac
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
    return
  fi
  case $fault in
    fsize) reason='File too large' ;;
    full) reason='No space left on device' named='standard output' ;;
    nowhere|nodir) reason='No such file or directory' ;;
    dir|linkdir) reason='Is a directory' ;;
  esac
  verb=write
  case $program:$fault in kivasm:nowhere|kivasm:dir|kivasm:linkdir) verb=create ;; esac
  same_text "$program: error: cannot $verb $named: $reason" "$T/stderr" "standard error"
  case $program:$fault in
    *:full|pelkgen:*) empty "$T/stdout" "standard output" ;;
    pelkc:*)
      { cat "$(if [ $size = small ]; then reference list; else echo "$wide/list"; fi)"
        echo "error: cannot write $named at line $(($(wc -l < "$in") + 1))"; } > "$T/expected"
      same "$T/expected" "$T/stdout" "standard output" ;;
    kivasm:*) same_text "cannot $verb $named" "$T/stdout" "standard output" ;;
  esac
}

while read -r command file fault status after stdout also; do
  [ -n "$command" ] || continue
  table_row "$command" "$file" "$fault" "$status" "$after" "$stdout" "$also"
done <<EOF
$table

EOF

# A link to /proc/self/fd/1 at a.obj: the object file follows the lists on standard output, also
# where either is larger than any buffer.
row "pelkc with a.obj a link to /proc/self/fd/1, a large program: the lists, then the object file"
d=$(fresh fd1-large)
ln -s /proc/self/fd/1 "$d/a.obj"
{ (cd "$d" && exec "$BIN/pelkc" -w) < "$wide/prog.pelk" 2> "$T/stderr"; echo $? > "$T/status"; } |
  cat > "$T/stdout"
status_is 0 "$(cat "$T/status")" pelkc
cat "$wide/list" "$wide/prog.obj" > "$T/expected"
same "$T/expected" "$T/stdout" "standard output"
empty "$T/stderr" "standard error"
[ -L "$d/a.obj" ] && [ "$(ls -A "$d")" = a.obj ] || bad "the directory holds more than the link"

# --- The standard streams -------------------------------------------------------------------------
#   PROGRAM  the program
#   ARGS     its options, separated by commas (. for none)
#   INPUT    what it reads: fact's input for it (fact), a case's input (a path below tests/cases),
#            or nothing (-); on standard input, or as its operand where standard input is closed
#   HOW      close0, close1, close2: descriptor 0, 1 or 2 closed at start; sigpipe: the reader of
#            standard output is gone when the program starts writing; sigpipe-ignored: the same,
#            SIGPIPE ignored by whoever started the program; full: standard output is /dev/full
#   STATUS   the exit status (141: ended by SIGPIPE)
#   STDOUT   what standard output received (where it is not closed): a KEY of `stream_bytes`, or
#            - (nothing)
#   FILES    the file the run writes (NAME=KEY): its bytes afterwards; NAME=old: it is the older
#            file, untouched; - for none; nothing else in the directory changes
#   STDERR   the rest of the line: - (empty), "= TEXT" (exactly TEXT), "~TEXT" (a line ends with
#            TEXT)
streams='
pelkc   .         fact                              close0         0   list   a.obj=obj   -
pelkgen -o,p.s    fact                              close0         0   -      p.s=s       -
pelkc   .         fact                              close1         1   -      a.obj=old   ~cannot write standard output: Bad file descriptor
pelkgen .         fact                              close1         1   -      -           ~standard output: Bad file descriptor
pelkgen -o,p.s    fact                              close1         0   -      p.s=s       -
kivasm  .         fact                              close1         1   -      a.lis=lis   ~cannot write standard output: Bad file descriptor
pelkc   .         pelkc/names-and-scopes            close2         0   pelkc/names-and-scopes/stdout  a.obj=pelkc/names-and-scopes/a.obj  -
kivasm  .         kivasm/operands-from-later-lines  close2         0   kivasm/operands-from-later-lines/stdout  a.lis=kivasm/operands-from-later-lines/a.lis  -
pelkc   .         fact                              sigpipe        141 -      a.obj=old   -
pelkgen .         fact                              sigpipe        141 -      -           -
kivasm  .         fact                              sigpipe        141 -      a.lis=lis   -
pelkc   .         fact                              sigpipe-ignored 1  -      a.obj=old   ~cannot write standard output: Broken pipe
pelkgen .         fact                              sigpipe-ignored 1  -      -           ~standard output: Broken pipe
kivasm  .         fact                              sigpipe-ignored 1  -      a.lis=lis   ~cannot write standard output: Broken pipe
pelkc   --help    -                                 full           1   -      -           = pelkc: error: cannot write standard output: No space left on device
pelkc   --version -                                 full           1   -      -           = pelkc: error: cannot write standard output: No space left on device
pelkgen --help    -                                 full           1   -      -           = pelkgen: error: cannot write standard output: No space left on device
kivasm  --version -                                 full           1   -      -           = kivasm: error: cannot write standard output: No space left on device
'

# stream_bytes KEY: the file that holds the bytes KEY stands for: fact's (list, obj, s, kiv, lis)
# or a case's file (a path below tests/cases).
stream_bytes() {
  case $1 in */*) echo "$CASES/$1" ;; *) reference "$1" ;; esac
}

# stream_row PROGRAM ARGS INPUT HOW STATUS STDOUT FILES STDERR
stream_row() {
  program=$1 args=$2 input=$3 how=$4 status=$5 stdout=$6 files=$7 stderr=$8
  row "$program $(echo "$args" | tr , ' ') with $how"
  case $input in
    -) input=/dev/null operand= ;;
    fact) input=$(input "$program" small) ;;
    *) input=$CASES/$input/input ;;
  esac
  # The arguments of these rows hold no blanks.
  set -f
  set -- $(echo "$args" | tr , ' ')
  set +f
  [ "$args" != . ] || set --
  d=$(fresh streams)
  file=${files%%=*} bytes=${files#*=}
  [ "$bytes" != old ] || cp "$fib/prog.${file##*.}" "$d/$file"
  snapshot "$d" > "$T/before.snapshot"
  : > "$T/stdout"
  run="cd \"\$0\" && exec \"\$@\""
  case $how in
    close0)
      [ "$input" = /dev/null ] || set -- "$@" "$input"
      sh -c "$run" "$d" "$BIN/$program" "$@" <&- > "$T/stdout" 2> "$T/stderr" ;;
    close1) sh -c "$run" "$d" "$BIN/$program" "$@" < "$input" >&- 2> "$T/stderr" ;;
    close2) sh -c "$run" "$d" "$BIN/$program" "$@" < "$input" > "$T/stdout" 2>&- ;;
    sigpipe|sigpipe-ignored)
      # The reader ends at once; the program starts writing a little later. env sets SIGPIPE as
      # the row wants it, whatever this shell was given.
      if [ $how = sigpipe ]; then signal=--default-signal=PIPE; else signal=--ignore-signal=PIPE; fi
      { sleep 0.3; env $signal sh -c "$run" "$d" "$BIN/$program" "$@" < "$input" 2> "$T/stderr"
        echo $? > "$T/status"; } | true
      (exit "$(cat "$T/status")") ;;
    full) sh -c "$run" "$d" "$BIN/$program" "$@" < "$input" > /dev/full 2> "$T/stderr" ;;
  esac
  status_is "$status" $? "$program"
  [ "$how" != close2 ] || : > "$T/stderr"
  [ "$stdout" = - ] && empty "$T/stdout" "standard output"
  [ "$stdout" = - ] || same "$(stream_bytes "$stdout")" "$T/stdout" "standard output"
  case $stderr in
    -) empty "$T/stderr" "standard error" ;;
    "= "*) same_text "${stderr#= }" "$T/stderr" "standard error" ;;
    "~"*)
      awk -v end="${stderr#\~}" '
        length($0) >= length(end) && substr($0, length($0) - length(end) + 1) == end { found = 1 }
        END { exit !found }' "$T/stderr" || {
        bad "no line of standard error ends with ${stderr#\~}:"
        sed -n '1,4s/^/        /p' "$T/stderr"
      } ;;
  esac
  if [ "$files" = - ]; then
    untouched "$T/before.snapshot" -- "$d"
  elif [ "$bytes" = old ]; then
    untouched "$T/before.snapshot" -- "$d"
  else
    same "$(stream_bytes "$bytes")" "$d/$file" "$file"
    untouched "$T/before.snapshot" "$d/$file" -- "$d"
  fi
}

while read -r program args input how status stdout files stderr; do
  [ -n "$program" ] || continue
  stream_row "$program" "$args" "$input" "$how" "$status" "$stdout" "$files" "$stderr"
done <<EOF
$streams
EOF

row "kivasm -o /dev/null -l /dev/null as a user who cannot write /dev: nothing written, status 0"
if [ "$(id -u)" != 0 ]; then
  note "not run: needs root to become nobody"
elif ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$BIN/pelkc" \
    2> "$T/setpriv"; then
  note "not run: nobody cannot run the programs here ($(cat "$T/setpriv"))"
else
  # The run's directory is root's: nobody can create nothing there either.
  d=$(fresh nobody)
  for command in "pelkc -o /dev/null" "pelkgen -o /dev/null" "kivasm -o /dev/null -l /dev/null"
  do
    program=${command%% *}
    (cd "$d" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
        "$BIN/$program" ${command#* }) < "$(input "$program" small)" > "$T/stdout" 2> "$T/stderr"
    status_is 0 $? "$command"
    if [ $program = pelkc ]; then
      same "$(plain_list fact)" "$T/stdout" "$command: standard output"
    else
      empty "$T/stdout" "$command: standard output"
    fi
    empty "$T/stderr" "$command: standard error"
  done
  [ -z "$(ls -A "$d")" ] || bad "files were left: $(ls -A "$d")"
  [ -c /dev/null ] || bad "/dev/null is no longer a character device"
fi

# --- Names at the limits, and the reason of every failure ---------------------------------------
# A name of 255 bytes, the longest a file system takes, works for every output; the temporary
# file beside it is made within that limit too.
long=$(printf '%255s' '' | tr ' ' n)
for command in "pelkc -o" "pelkgen -o" "kivasm -l"; do
  program=${command%% *}
  row "$command NAME, NAME 255 bytes long: the file is written, nothing else is left"
  d=$(fresh longname)
  case $program in pelkc) key=obj ;; pelkgen) key=s ;; kivasm) key=lis ;; esac
  (cd "$d" && exec "$BIN/$program" ${command#* } "$long") < "$(input "$program" small)" \
    > "$T/stdout" 2> "$T/stderr"
  status_is 0 $? "$program"
  same "$(reference $key)" "$d/$long" "the file of the long name"
  empty "$T/stderr" "standard error"
  left=$(cd "$d" && ls -A | grep -vx "$long")
  [ -z "$left" ] || bad "more was left: $left"
done

# A path of nearly PATH_MAX bytes into a directory that does not exist: the message holds it
# whole, and the system's reason after it.
deep_path=$(awk 'BEGIN { for (i = 0; i < 40; i++) printf "%0100d/", i; printf "out.file" }')
for command in "pelkc -o" "pelkgen -o" "kivasm -o" "kivasm -l"; do
  program=${command%% *}
  row "$command into a missing directory, a path of ${#deep_path} bytes: it and the reason whole"
  d=$(fresh missing)
  (cd "$d" && exec "$BIN/$program" ${command#* } "$deep_path") < "$(input "$program" small)" \
    > "$T/stdout" 2> "$T/stderr"
  status_is 1 $? "$program"
  cat "$T/stdout" "$T/stderr" | grep -qF "$deep_path: No such file or directory" ||
    bad "no message holds the whole path followed by ': No such file or directory'"
  # The listing is written whole before the object code is due.
  if [ "$command" = "kivasm -o" ]; then same "$fact/prog.lis" "$d/a.lis" a.lis && rm "$d/a.lis"; fi
  [ -z "$(ls -A "$d")" ] || bad "files were left: $(ls -A "$d")"
done

# A full disk: a small file system of its own, in a mount namespace of this section's, filled to
# within a few KiB; each program's file is larger. The reason is the system's, not a later one.
full_disk=not-run
if ! unshare --mount --propagation private true 2> "$T/unshare"; then
  full_disk="no mount namespace here ($(cat "$T/unshare"))"
else
  d=$(fresh full-disk)
  # Each program runs in the small file system on its older files; afterwards each file's
  # checksum and the names there are kept outside it.
  unshare --mount --propagation private sh -c '
    d=$1 BIN=$2 wide=$3 fib=$4 T=$5
    mount -t tmpfs -o size=64k tmpfs "$d" 2> "$T/mount" || exit 3
    cd "$d" || exit 3
    cp "$fib/prog.obj" a.obj && cp "$fib/prog.s" p.s && cp "$fib/prog.kiv" p.kiv || exit 3
    dd if=/dev/zero of=fill bs=1k 2> /dev/null
    truncate -s -8k fill
    ls -A > "$T/full.before"
    run() {
      program=$1 file=$2
      shift 2
      "$BIN/$program" "$@" > "$T/full.$program" 2>&1
      echo $? > "$T/full.$program.status"
      cksum < "$file" > "$T/full.$program.sum"
      ls -A > "$T/full.$program.names"
    }
    run pelkc a.obj -w < "$wide/prog.pelk"
    run pelkgen p.s -o p.s < "$wide/prog.obj"
    run kivasm p.kiv -o p.kiv -l /dev/null < "$wide/prog.s"
  ' sh "$d" "$BIN" "$wide" "$fib" "$T"
  if [ $? = 0 ]; then
    full_disk=
  else
    full_disk="no small file system mounted here ($(head -n 1 "$T/mount" 2>/dev/null))"
  fi
fi
for case in pelkc:obj pelkgen:s kivasm:kiv; do
  program=${case%:*}
  row "$program on a full disk: its file not written, the older one kept, No space left on device"
  if [ -n "$full_disk" ]; then
    note "not run: $full_disk"
    continue
  fi
  status_is 1 "$(cat "$T/full.$program.status")" "$program"
  cksum < "$fib/prog.${case#*:}" > "$T/full.expected"
  same "$T/full.expected" "$T/full.$program.sum" "the older file's checksum"
  same "$T/full.before" "$T/full.$program.names" "the names in the file system"
  grep -q ': No space left on device$' "$T/full.$program" ||
    bad "no message ends with the reason No space left on device:" \
      "$(tail -n 1 "$T/full.$program")"
done

# --- A small stack --------------------------------------------------------------------------------
# No run keeps a large buffer on the stack: 64 KiB are enough for fact's chain.
row "ulimit -s 64: each program runs as on the default stack"
d=$(fresh stack64)
(cd "$d" && ulimit -s 64 && "$BIN/pelkc" < "$ROOT/examples/fact.pelk" > list &&
 "$BIN/pelkgen" < a.obj > prog.s && "$BIN/kivasm" < prog.s > prog.kiv) 2> "$T/stderr"
status_is 0 $? "the chain"
empty "$T/stderr" "standard error"
same "$(plain_list fact)" "$d/list" "pelkc's standard output"
for f in obj lis; do same "$fact/prog.$f" "$d/a.$f" "a.$f"; done
for f in s kiv; do same "$fact/prog.$f" "$d/prog.$f" "prog.$f"; done

# --- A data value at the end of the range ---------------------------------------------------------
row "kivasm: a data name defined as -2147483648 is defined"
d=$(fresh least)
printf '.s\nM -2147483648\n.a 0\n.c\nld r1 M\n.e\n' > "$T/least.s"
(cd "$d" && exec "$BIN/kivasm") < "$T/least.s" > "$T/stdout" 2> "$T/stderr"
status_is 0 $? kivasm
same_text "$(printf 'a 0\nL 0 1 -2147483648\ne')" "$T/stdout" "standard output"
empty "$T/stderr" "standard error"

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
# deepest_levels FORM: the most levels of FORM that `deepest` writes within the longest source
# pelkc reads, 18 characters and those of the levels, each its opening, its blank and its ")".
deepest_levels() {
  case $1 in [a-z]*) width=$((${#1} + 3)) ;; *) width=$((${#1} + 2)) ;; esac
  echo $(((PELKC_MAX_SOURCE - 18) / width))
}
# The deepest nesting of "(+" pelkc takes: one level more makes the source too long.
deep=$(fresh deep)
deepest + "$(deepest_levels +)" > "$deep/prog.pelk"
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
#   FORM: the most levels of FORM fill the longest source pelkc takes; each stage, on a 256 KiB
#   stack, gives what it gives on the default stack. pelkc and pelkgen succeed; kivasm takes fewer
#   instructions than such a program has, and refuses it alike on both stacks.
while read -r form; do
  [ -n "$form" ] || continue
  n=$(deepest_levels "$form")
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
+
new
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
    pelkc) expected=$(plain_list fact) written=a.obj:obj ;;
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
  same "$(plain_list $source)" "$T/many.$i" "run $i's output"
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
