#!/bin/sh
# The command lines of pelkc, pelkgen, kivasm and the driver: operands, -, -o, -l, -w, --, --help,
# --version and usage errors. Each row runs one command in a directory holding fact's source and
# files and checks its exit status, standard output and standard error exactly, and every file it
# leaves there.
. "$(dirname -- "$0")/../support/check.sh"

fact=$CASES/pelk/fact

# The directory every row starts from: fact's source under three names, its a.obj and assembly; a
# source with a warning (a name that is no form and no function) and one with an error at line 2.
base=$(fresh base)
cp "$ROOT/examples/fact.pelk" "$base/prog.pelk"
cp "$ROOT/examples/fact.pelk" "$base/-dash.pelk"
cp "$fact/prog.obj" "$base/prog.obj"
cp "$fact/prog.s" "$base/prog.s"
printf '(def main () ()\n  (print 42))\n' > "$base/warn.pelk"
cp "$CASES/pelk/pelkc-error/input" "$base/bad.pelk"

# What warn.pelk gives through the programs run plainly, without options: every other run must
# give the same.
ref=$(fresh reference)
(cd "$ref" && "$BIN/pelkc" < "$base/warn.pelk" > warn.list 2> /dev/null && mv a.obj warn.obj &&
 "$BIN/pelkgen" < warn.obj > warn.s && "$BIN/kivasm" < warn.s > warn.kiv 2> /dev/null &&
 mv a.lis warn.lis) || echo "setup: warn.pelk does not go through the chain"

# reference KEY: the file that holds the bytes KEY stands for.
reference() {
  case $1 in
    list) plain_list fact ;;
    obj|s|kiv|lis) echo "$fact/prog.$1" ;;
    warn.*) echo "$ref/$1" ;;
    bad.list) echo "$CASES/pelk/pelkc-error/stdout" ;;
    *) echo "$T/expected.$1" ;;  # help.PROG, version.PROG, show: made below
  esac
}

# What --help prints is checked by its first line; the usage errors must repeat it exactly.
for program in pelkc pelkgen kivasm pelk; do
  if [ $program = pelk ]; then
    PELK_BIN=$BIN "$DRIVER" --help > "$T/expected.help.$program"
  else
    "$BIN/$program" --help > "$T/expected.help.$program"
  fi
done
version=$("$BIN/pelkc" --version)
for program in pelkc pelkgen kivasm pelk; do
  echo "$program${version#pelkc}" > "$T/expected.version.$program"
done
{
  cat "$(plain_list fact)"
  for part in "obj:pelkc's object file" "s:pelkgen's assembly text" \
              "kiv:kivasm's object code" "lis:kivasm's listing"; do
    printf '\n== %s: prog.%s\n' "${part#*:}" "${part%%:*}"
    cat "$fact/prog.${part%%:*}"
  done
} > "$T/expected.show"

row "--help begins with the usage line"
for program in pelkc pelkgen kivasm; do
  first=$(head -n 1 "$T/expected.help.$program")
  [ "$first" = "Usage: $program [OPTION]... [FILE]" ] || bad "$program --help begins: $first"
done
first=$(head -n 1 "$T/expected.help.pelk")
[ "$first" = "Usage: pelk [OPTION]... PROG.pelk" ] || bad "pelk --help begins: $first"
grep -q '(Pelk tool chain) [0-9]' "$T/expected.version.pelkc" || bad "pelkc --version: $version"

# --- The table ------------------------------------------------------------------------------------
#   PROGRAM  pelkc, pelkgen, kivasm or pelk (the driver, on the programs under test)
#   ARGS     its arguments, separated by commas (. for none)
#   INPUT    the file on its standard input (- for none: /dev/null)
#   STATUS   the exit status
#   STDOUT   the bytes of standard output: a KEY of `reference`, help, version, show, or - (empty)
#   FILES    the files the run writes, NAME=KEY separated by commas (- for none), or PROG.* for
#            PROG's four files (fact's or, for warn, warn.pelk's); nothing else in the directory
#            changes
#   STDERR   the rest of the line: - (empty), * (anything), "usage TEXT" (PROGRAM: TEXT, then the
#            usage: TEXT begins with "error: " where the program speaks in the message form), "~RE" (a line matches the extended regular expression RE), or "= TEXT"
#            (exactly TEXT, in which \n stands for a line feed)
# (The table is the here-document at the end of the loop below.)

# table_row PROGRAM ARGS INPUT STATUS STDOUT FILES STDERR
table_row() {
  program=$1 args=$2 input=$3 status=$4 stdout=$5 files=$6 stderr=$7
  name="$program $(echo "$args" | tr , ' ')"
  [ "$args" != . ] || name=$program
  [ "$input" = - ] || name="$name < $input"
  row "$name"
  d=$(fresh run)
  cp -R "$base/." "$d"
  snapshot "$d" > "$T/before.snapshot"
  old_ifs=$IFS IFS=,
  set -f
  # shellcheck disable=SC2086
  set -- $args
  set +f
  IFS=$old_ifs
  [ "$args" != . ] || set --
  if [ "$input" = - ]; then input=/dev/null; else input=$d/$input; fi
  if [ $program = pelk ]; then command=$DRIVER; else command=$BIN/$program; fi
  (cd "$d" && PELK_BIN=$BIN exec "$command" "$@") < "$input" > "$T/stdout" 2> "$T/stderr"
  status_is "$status" $? "$program"

  case $stdout in
    -) empty "$T/stdout" "standard output" ;;
    help|version) same "$(reference "$stdout.$program")" "$T/stdout" "standard output" ;;
    *) same "$(reference "$stdout")" "$T/stdout" "standard output" ;;
  esac

  case $stderr in
    -) empty "$T/stderr" "standard error" ;;
    "*") ;;
    "usage "*)
      { echo "$program: ${stderr#usage }"; cat "$T/expected.help.$program"; } > "$T/expected.err"
      same "$T/expected.err" "$T/stderr" "standard error" ;;
    "= "*)
      printf '%b\n' "${stderr#= }" > "$T/expected.err"
      same "$T/expected.err" "$T/stderr" "standard error" ;;
    "~"*)
      grep -Eq -- "${stderr#\~}" "$T/stderr" || {
        bad "no line of standard error matches ${stderr#\~}:"
        sed -n '1,4s/^/        /p' "$T/stderr"
      } ;;
  esac

  case $files in
    warn.\*) files=warn.obj=warn.obj,warn.s=warn.s,warn.kiv=warn.kiv,warn.lis=warn.lis ;;
    *.\*) prog=${files%.\*} files=$prog.obj=obj,$prog.s=s,$prog.kiv=kiv,$prog.lis=lis ;;
  esac
  set --
  if [ "$files" != - ]; then
    old_ifs=$IFS IFS=,
    set -f
    # shellcheck disable=SC2086
    set -- $files
    set +f
    IFS=$old_ifs
    for written do
      same "$(reference "${written#*=}")" "$d/${written%%=*}" "${written%%=*}"
    done
    for written do shift; set -- "$@" "$d/${written%%=*}"; done
  fi
  untouched "$T/before.snapshot" "$@" -- "$d"
}

while read -r program args input status stdout files stderr; do
  [ -n "$program" ] || continue
  table_row "$program" "$args" "$input" "$status" "$stdout" "$files" "$stderr"
done <<'EOF'
pelkc   --help                   -         0 help      -                   -
pelkc   --version                -         0 version   -                   -
pelkc   -x                       -         2 -         -                   usage error: unknown option '-x'
pelkc   -l,x                     -         2 -         -                   usage error: unknown option '-l'
pelkc   -o                       -         2 -         -                   usage error: option needs a value: '-o'
pelkc   prog.pelk,warn.pelk      -         2 -         -                   usage error: more than one input file: 'warn.pelk'
pelkc   no.pelk                  -         2 -         -                   = pelkc: error: cannot open no.pelk: No such file or directory
pelkc   .                        prog.pelk 0 list      a.obj=obj           -
pelkc   prog.pelk                -         0 list      a.obj=obj           -
pelkc   -                        prog.pelk 0 list      a.obj=obj           -
pelkc   -o,x.obj,prog.pelk       -         0 list      x.obj=obj           -
pelkc   -ox.obj,prog.pelk        -         0 list      x.obj=obj           -
pelkc   prog.pelk,-o,x.obj       -         0 list      x.obj=obj           -
pelkc   -o,x.obj                 prog.pelk 0 list      x.obj=obj           -
pelkc   --,-dash.pelk            -         0 list      a.obj=obj           -
pelkc   -w,--,-dash.pelk         -         0 list      a.obj=obj           -
pelkc   warn.pelk                -         0 warn.list a.obj=warn.obj      ~^warn\.pelk:2:4: warning: .
pelkc   .                        warn.pelk 0 warn.list a.obj=warn.obj      ~^<stdin>:2:4: warning: .
pelkc   -w,warn.pelk             -         0 warn.list a.obj=warn.obj      -
pelkc   -                        bad.pelk  1 bad.list  -                   *
pelkc   -o,-                     prog.pelk 2 -         -                   = pelkc: error: cannot write to standard output with -o -: it already carries the lists\n      = fix: name a file: -o FILE
pelkc   -x,-fdiagnostics-format=json -     2 -         -                   = [{"kind": "error", "message": "unknown option '-x'", "children": [], "column-origin": 1, "locations": [], "program": "pelkc"}]
pelkgen --help                   -         0 help      -                   -
pelkgen --version                -         0 version   -                   -
pelkgen -l,x                     -         2 -         -                   usage error: unknown option '-l'
pelkgen prog.obj,prog.s          -         2 -         -                   usage error: more than one input file: 'prog.s'
pelkgen no.obj                   -         2 -         -                   = pelkgen: error: cannot open no.obj: No such file or directory
pelkgen .                        prog.obj  0 s         -                   -
pelkgen prog.obj                 -         0 s         -                   -
pelkgen -                        prog.obj  0 s         -                   -
pelkgen -o,p.s,prog.obj          -         0 -         p.s=s               -
pelkgen -w,-o,p.s                prog.obj  0 -         p.s=s               -
pelkgen -o,-                     prog.obj  0 s         -                   -
pelkgen -o,p.s,-o-,prog.obj      -         0 s         -                   -
pelkgen -o,./-,prog.obj          -         0 -         -=s                 -
kivasm  --help                   -         0 help      -                   -
kivasm  --version                -         0 version   -                   -
kivasm  -q                       -         2 -         -                   usage error: unknown option '-q'
kivasm  -l                       -         2 -         -                   usage error: option needs a value: '-l'
kivasm  no.s                     -         2 -         -                   = kivasm: error: cannot open no.s: No such file or directory
kivasm  .                        prog.s    0 kiv       a.lis=lis           -
kivasm  prog.s                   -         0 kiv       a.lis=lis           -
kivasm  -                        prog.s    0 kiv       a.lis=lis           -
kivasm  -l,p.lis,prog.s          -         0 kiv       p.lis=lis           -
kivasm  -o,p.kiv,-l,p.lis,prog.s -         0 -         p.kiv=kiv,p.lis=lis -
kivasm  prog.s,-lp.lis,-op.kiv   -         0 -         p.kiv=kiv,p.lis=lis -
kivasm  -o,-,prog.s              -         0 kiv       a.lis=lis           -
kivasm  -l,-,prog.s              -         2 -         -                   = kivasm: error: cannot write the listing to standard output with -l -: it already carries the object code and the messages\n      = fix: name a file: -l FILE
pelk    --help                   -         0 help      -                   -
pelk    --version                -         0 version   -                   -
pelk    .                        -         2 -         -                   usage error: no source given
pelk    --show                   -         2 -         -                   usage error: no source given
pelk    -x                       -         2 -         -                   usage error: unknown option '-x'
pelk    -o,x,prog.pelk           -         2 -         -                   usage error: unknown option '-o'
pelk    prog.pelk,warn.pelk      -         2 -         -                   usage error: more than one source: 'warn.pelk'
pelk    no.pelk                  -         2 -         -                   = pelk: error: cannot read no.pelk: No such file or directory
pelk    prog.pelk                -         0 list      prog.*              -
pelk    --show,prog.pelk         -         0 show      prog.*              -
pelk    prog.pelk,--show         -         0 show      prog.*              -
pelk    -dash.pelk               -         0 list      -dash.*             -
pelk    --,-dash.pelk            -         0 list      -dash.*             -
pelk    bad.pelk                 -         1 bad.list  -                   ~^pelk: error: pelkc failed with exit status 1$
pelk    warn.pelk                -         0 warn.list warn.*              ~^warn\.pelk:2:4: warning: .
pelk    -w,warn.pelk             -         0 warn.list warn.*              -
EOF

finish
