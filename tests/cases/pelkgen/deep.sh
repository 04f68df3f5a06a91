#!/bin/sh
# deep.sh N: the a.obj that pelkc writes for the source (def main()() (+(+ ... (+ 1) ...))) with N
# levels of "(+". N = 16660 is the deepest such source pelkc reads (49996 characters).
awk -v N="$1" 'BEGIN {
  f = 4 * N + 4
  printf "%d %d\n", f, f + 2
  printf "2 1 16 1 0\n"
  for (k = 1; k <= N; k++) {
    printf "%d 1 6 0 %d\n", 4 * k, 4 * k - 2
    printf "%d 0 0 %d 0\n", 4 * k + 2, 4 * k
  }
  printf "%d 1 19 0 %d\n1\nmain 3 %d 0 0\n", f, f - 2, f
}'
