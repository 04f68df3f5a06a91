#!/bin/sh
# instructions.sh N: the start of a program whose code section holds N instructions "jr r1", 250 to
# a line. The *-instructions cases print their input with it, and their listings and messages from
# that input.
printf '.s\n.a 0\n.c\n'
awk -v n="$1" 'BEGIN {
  for (i = 1; i <= n; i++) {
    printf "jr r1 "
    if (i % 250 == 0 || i == n) printf "\n"
  }
}'
