#!/bin/sh
# instructions.sh N: the start of a program whose code section holds N instructions "jr r1", 250 to
# a line (fewer where a line of them would not fit in a piece of KIVASM_LINE_PIECE bytes). The
# *-instructions cases print their input with it, and their listings and messages from that input.
printf '.s\n.a 0\n.c\n'
awk -v n="$1" -v piece="$KIVASM_LINE_PIECE" 'BEGIN {
  most = int((piece - 1) / 6)
  if (most > 250) most = 250
  for (i = 1; i <= n; i++) {
    printf "jr r1 "
    if (i % most == 0 || i == n) printf "\n"
  }
}'
