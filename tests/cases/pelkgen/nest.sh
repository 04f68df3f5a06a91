#!/bin/sh
# nest.sh D: an object file whose one function's body nests D lists, (do (do ... (do ) ...)).
# Its list is at 4D + 2. The nesting-* cases print their input with it.
awk -v D="$1" 'BEGIN {
  f = 4 * D + 2
  printf "%d %d\n", f, f + 2
  printf "2 1 3 0 0\n"
  top = 2
  for (i = 4; i < f - 2; i += 4) {
    printf "%d 0 0 %d 0\n", i, top
    printf "%d 1 3 0 %d\n", i + 2, i
    top = i + 2
  }
  printf "%d 0 0 %d 0\n", f - 2, top
  printf "%d 1 19 0 %d\n", f, f - 2
  printf "1\nmain 3 %d 0 0\n", f
}'
