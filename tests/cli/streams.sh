#!/bin/sh
# Where the messages go changes nothing of what they say or of their order: into a file of their
# own (where they wait in a buffer and go out in large writes), into the file standard output goes
# to (where each follows the line of standard output before it), or into a pipe (where each goes out
# as soon as it is complete). The pipe is the reference: each row compares a file with what a pipe
# carried.
. "$(dirname -- "$0")/../support/check.sh"

d=$(fresh streams)
# Warnings, then an error whose line on standard output comes before its message.
printf '.s\n.a 0\n.c\nld r1 #1 add\nld r1 #1 add\nfoo r1\n.e\n' > "$d/late.s"
# More messages than one buffer holds: a warning at each use of a name never declared, each
# echoing its line of 800 bytes.
awk 'BEGIN { print "(def main () () (do"
  for (i = 0; i < 10; i++) { for (j = 0; j < 400; j++) printf " u"; print "" }
  print "))" }' > "$d/many.pelk"

# reference PROGRAM INPUT: standard output and standard error together, through a pipe, in $T/pipe,
# and the exit status in $T/pipe.status; standard error alone through a pipe in $T/pipe.err.
reference() {
  (cd "$d" && { "$BIN/$1" "$2" 2>&1; echo $? > "$T/pipe.status"; } | cat > "$T/pipe")
  (cd "$d" && "$BIN/$1" "$2" 2>&1 > /dev/null | cat > "$T/pipe.err")
}

#   PROGRAM  INPUT      STATUS
rows='
kivasm   late.s     1
pelkc    many.pelk  0
'
while read -r program input status; do
  [ -n "$program" ] || continue
  reference $program $input

  row "$program $input: standard output and its messages into one file"
  (cd "$d" && exec "$BIN/$program" "$input") > "$T/both" 2>&1
  status_is $status $? "$program"
  same "$T/pipe" "$T/both" "the file"
  status_is $status "$(cat "$T/pipe.status")" "$program into a pipe"

  row "$program $input: the messages into a file of their own"
  (cd "$d" && exec "$BIN/$program" "$input") > "$T/out" 2> "$T/err"
  status_is $status $? "$program"
  same "$T/pipe.err" "$T/err" "the messages"
done <<ROWS
$rows
ROWS

finish
