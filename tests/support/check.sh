# Shared by the shell tests (tests/faults, tests/cli), sourced by each: a scratch directory, rows
# that pass or fail, and checks of exact bytes and of the files a run leaves behind. The variables
# of these functions begin with c_, so that they leave the callers' alone.
#
# Environment: PELK_BIN, the directory of the programs, the driver and pelk-facts under test (set
# by CTest).
set -u
unset CDPATH

TESTS=$(cd -P -- "$(dirname -- "$0")/.." && pwd -P)
ROOT=$(dirname -- "$TESTS")
CASES=$TESTS/cases
: "${PELK_BIN:?PELK_BIN names the directory of the programs under test}"
BIN=$(cd -P -- "$PELK_BIN" && pwd -P)
DRIVER=$BIN/pelk
PELK_SANITIZE=${PELK_SANITIZE:-0}
case $PELK_SANITIZE in 1|ON|on|TRUE|true) PELK_SANITIZE=1 ;; *) PELK_SANITIZE=0 ;; esac

# Everything a test makes lives below T, removed at the end.
T=$(mktemp -d "${TMPDIR:-/tmp}/pelktest.XXXXXX") || exit 2
trap 'rm -rf -- "$T"' EXIT
trap 'exit 130' INT TERM HUP

# The limits of the programs, as pelk-facts prints them (PELKC_MAX_SOURCE=49998...), as variables
# of the test and of what it runs.
"$BIN/pelk-facts" > "$T/facts" || { echo "setup: pelk-facts failed"; exit 2; }
set -a
. "$T/facts"
set +a

# plain_list EXAMPLE: prints the name of a file that holds pelkc's standard output for
# examples/EXAMPLE.pelk run plainly, made on the first call. Rows compare their runs' lists with
# it; the golden cases of tests/cases/pelk check its bytes, among them the symbol index a call
# carries before it is resolved, which follows the number of keywords.
plain_list() {
  if [ ! -f "$T/$1.list" ]; then
    mkdir -p "$T/$1.plain"
    (cd "$T/$1.plain" && "$BIN/pelkc" < "$ROOT/examples/$1.pelk" > "$T/$1.list" 2> /dev/null) ||
      echo "setup: pelkc does not compile examples/$1.pelk" >&2
  fi
  printf '%s\n' "$T/$1.list"
}

passed=0 failed=0 row_failed=0 row_name=

# row NAME: begins a row of a table; its checks report under NAME, and `finish` counts it.
row() {
  end_row
  row_name=$1 row_failed=0
}

end_row() {
  [ -n "$row_name" ] || return 0
  if [ $row_failed = 0 ]; then
    passed=$((passed + 1))
    echo "ok    $row_name"
  else
    failed=$((failed + 1))
    echo "FAIL  $row_name"
  fi
  row_name=
}

# bad TEXT...: the current row fails, saying why (above the row's FAIL line).
bad() {
  row_failed=1
  echo "      $*"
}

# note TEXT...: something the row could not check here, said without failing it.
note() {
  echo "      note: $*"
}

# finish: the closing count; the exit status is 1 when a row failed.
finish() {
  end_row
  echo "$passed passed, $failed failed"
  [ $failed = 0 ]
}

# fresh NAME: a new, empty directory below T, printed.
fresh() {
  rm -rf -- "${T:?}/$1"
  mkdir -p -- "$T/$1"
  printf '%s\n' "$T/$1"
}

# same EXPECTED ACTUAL WHAT: ACTUAL holds exactly the bytes of EXPECTED.
same() {
  if [ ! -f "$2" ] || [ -L "$2" ]; then
    bad "$3: not a plain file"
  elif ! cmp -s -- "$1" "$2"; then
    bad "$3 differs (- expected, + actual):"
    diff -- "$1" "$2" | sed -n '1,12s/^/        /p' | cut -c1-100
  fi
}

# same_text TEXT ACTUAL WHAT: ACTUAL holds exactly TEXT and a line feed.
same_text() {
  printf '%s\n' "$1" > "$T/expected.text"
  same "$T/expected.text" "$2" "$3"
}

# empty FILE WHAT: FILE is empty.
empty() {
  if [ -s "$1" ]; then
    bad "$2 is not empty:"
    sed -n '1,6s/^/        /p' "$1" | cut -c1-100
  fi
}

# lines FILE COUNT WHAT: FILE holds COUNT lines.
lines() {
  c_lines=$(wc -l < "$1")
  [ "$c_lines" -eq "$2" ] && return
  bad "$3 has $c_lines lines, not $2:"
  sed -n '1,6s/^/        /p' "$1" | cut -c1-100
}

# status_is EXPECTED ACTUAL WHAT
status_is() {
  [ "$2" = "$1" ] || bad "$3: exit status $2, not $1"
}

# snapshot DIR...: one line for every file below the DIRs (the DIRs themselves excepted): its path,
# a tab, its type, mode, inode and modification time, and its bytes' checksum or its link's target.
# Two snapshots are equal only if nothing was created, removed, replaced or written there.
snapshot() {
  find "$@" -mindepth 1 | LC_ALL=C sort | while IFS= read -r c_path; do
    if [ -L "$c_path" ]; then
      printf '%s\tlink to %s\n' "$c_path" "$(readlink -- "$c_path")"
    elif [ -f "$c_path" ]; then
      printf '%s\t%s %s\n' "$c_path" "$(stat -c '%F %a %i %y' -- "$c_path")" "$(cksum < "$c_path")"
    else
      printf '%s\t%s\n' "$c_path" "$(stat -c '%F %a %i' -- "$c_path")"
    fi
  done
}

# untouched BEFORE PATH... -- DIR...: the DIRs hold what the snapshot BEFORE of them shows, except
# the PATHs, which the row checks by itself; PATH/ excepts a directory and everything below it.
untouched() {
  c_before=$1
  shift
  echo > "$T/except"  # one line at least: awk takes an empty first file for none
  while [ "$1" != -- ]; do printf '%s\n' "$1" >> "$T/except"; shift; done
  shift
  snapshot "$@" > "$T/after.snapshot"
  for c_file in "$c_before" "$T/after.snapshot"; do
    awk -F '\t' '
      NR == FNR { skip[$0] = 1; next }
      {
        if ($1 in skip || ($1 "/") in skip) next
        for (p in skip) if (p ~ /\/$/ && index($1, p) == 1) next
        print
      }' "$T/except" "$c_file" > "$c_file.kept"
  done
  if ! cmp -s "$c_before.kept" "$T/after.snapshot.kept"; then
    bad "files other than those of the run changed (- before, + after):"
    diff -- "$c_before.kept" "$T/after.snapshot.kept" | sed -n "1,12s|$T/||p" |
      sed 's/^/        /' | cut -c1-140
  fi
}

# is_kind KIND PATH WHAT: PATH is a plain file, a directory, ... (KIND as test(1) knows it: f, d)
# or absent (KIND "none").
is_kind() {
  case $1 in
    none) if [ -e "$2" ] || [ -L "$2" ]; then bad "$3 exists"; fi ;;
    f) if [ -L "$2" ] || [ ! -f "$2" ]; then bad "$3 is not a plain file"; fi ;;
    d) if [ -L "$2" ] || [ ! -d "$2" ]; then bad "$3 is not a directory"; fi ;;
  esac
}

# other_filesystem DIR: prints a directory for temporary files on another file system than DIR's
# (/dev/shm where it is one), or nothing.
other_filesystem() {
  for c_dir in /dev/shm /run/shm /tmp /var/tmp; do
    [ -d "$c_dir" ] && [ -w "$c_dir" ] || continue
    if [ "$(stat -c %d -- "$c_dir")" != "$(stat -c %d -- "$1")" ]; then
      printf '%s\n' "$c_dir"
      return
    fi
  done
}

# wait_for FILE: waits up to 10 seconds for FILE to appear; false when it does not.
wait_for() {
  c_tries=0
  while [ ! -e "$1" ]; do
    c_tries=$((c_tries + 1))
    [ $c_tries -le 500 ] || return 1
    sleep 0.02
  done
}
