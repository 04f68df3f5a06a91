#!/bin/sh
# names.sh N: the start of a program's data section that defines N names, N1 to N<N>, each with
# its number as its value, ten to a line. The *-symbols and names-* cases print their input with
# it.
printf '.s\n'
awk -v n="$1" 'BEGIN {
  for (i = 1; i <= n; i++) {
    printf "N%d %d ", i, i
    if (i % 10 == 0 || i == n) printf "\n"
  }
}'
