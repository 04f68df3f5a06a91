#!/bin/sh
# When the messages get colour: -fdiagnostics-color=WHEN, a terminal, NO_COLOR and TERM=dumb, for
# each program and the driver, and that colour changes nothing but the escapes. Each row runs a
# program on an input that makes one warning (or, for pelkgen, one error) and looks for the escape
# byte on standard error; a terminal is made with script(1).
. "$(dirname -- "$0")/../support/check.sh"

d=$(fresh colour)
printf '(def main () ()\n  (print 42))\n' > "$d/warn.pelk"
printf '.s\n.a 0\n.c\nld r1 #1 add\n.e\n' > "$d/warn.s"
printf '2 4\n' > "$d/bad.obj"
esc=$(printf '\033')

# run PROGRAM INPUT ARG...: PROGRAM's standard error in $T/err, its standard output discarded.
run() {
  program=$1 input=$2
  shift 2
  (cd "$d" && exec "$BIN/$program" "$@" "$input") > /dev/null 2> "$T/err"
}

# on_terminal PROGRAM INPUT ARG...: the same with standard error on a terminal; script(1) puts
# what the terminal shows, standard output and standard error together, in $T/err.
on_terminal() {
  program=$1 input=$2
  shift 2
  (cd "$d" && exec script -qec "\"$BIN/$program\" $* $input 2>&1 > /dev/null" /dev/null) \
    < /dev/null > "$T/err" 2>&1
}

has_escape() { grep -q "$esc" "$T/err"; }

#   PROGRAM  INPUT     ENVIRONMENT  OPTION                      TERMINAL  COLOUR
rows='
pelkc    warn.pelk  -            -                           no        no
pelkc    warn.pelk  -            -fdiagnostics-color=always  no        yes
pelkc    warn.pelk  -            -fdiagnostics-color         no        yes
pelkc    warn.pelk  NO_COLOR=1   -fdiagnostics-color=always  no        yes
pelkc    warn.pelk  -            -                           yes       yes
pelkc    warn.pelk  NO_COLOR=1   -                           yes       no
pelkc    warn.pelk  NO_COLOR=    -                           yes       yes
pelkc    warn.pelk  TERM=dumb    -                           yes       no
pelkc    warn.pelk  -            -fdiagnostics-color=never   yes       no
pelkc    warn.pelk  -            -fno-diagnostics-color      yes       no
pelkgen  bad.obj    -            -fdiagnostics-color=always  no        yes
pelkgen  bad.obj    -            -                           no        no
kivasm   warn.s     -            -fdiagnostics-color=always  no        yes
kivasm   warn.s     -            -                           no        no
pelk     warn.pelk  -            -fdiagnostics-color=always  no        yes
pelk     warn.pelk  -            -                           no        no
'
command -v script > /dev/null || note "no script(1) here: the rows on a terminal are not run"
while read -r program input environment option terminal colour; do
  [ -n "$program" ] || continue
  [ $terminal = no ] || command -v script > /dev/null || continue
  row "$program $option, $environment, on a terminal: $terminal: colour $colour"
  [ "$option" = - ] && option=
  [ "$environment" = - ] && environment=
  (
    unset NO_COLOR
    export TERM=xterm
    [ -z "$environment" ] || export "${environment?}"
    # shellcheck disable=SC2086
    if [ $terminal = yes ]; then on_terminal $program $input $option; else run $program $input $option; fi
  )
  [ -s "$T/err" ] || bad "no message at all"
  if [ $colour = yes ]; then
    has_escape || bad "no colour: $(head -n 1 "$T/err")"
  else
    ! has_escape || bad "colour where none is due: $(head -n 1 "$T/err")"
  fi
done <<EOF
$rows
EOF

row "colour changes nothing but the escapes"
run pelkc warn.pelk
cp "$T/err" "$T/plain"
run pelkc warn.pelk -fdiagnostics-color=always
sed "s/$esc\[[0-9;]*m$esc\[K//g; s/$esc\[[0-9;]*m//g" "$T/err" > "$T/stripped"
same "$T/plain" "$T/stripped" "the coloured messages without their escapes"

finish
