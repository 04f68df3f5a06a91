#!/bin/sh
# nest.sh input|stdout D: an object file whose one function's body nests D lists, (do (do ... (do )
# ...)), its list at 4D + 2; or what pelkgen prints for it. The nesting-* cases print their input
# and their standard output with it.
D=$2
case $1 in
  input)
    awk -v D="$D" 'BEGIN {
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
    }' ;;
  stdout)
    printf '.s\n.a 0\n.c\n'
    awk -v D="$D" 'BEGIN {
      print "("; print "fun.0.0 "
      for (k = 0; k < D; k++) { print "("; print "do " }
      for (k = 0; k <= D; k++) print ")"
    }' | sh "$(dirname "$0")/../comment.sh"
    printf ':F%d\nst @+1 r30 r1\nst @+2 r30 r2\nst @+3 r30 r29\nadd r30 r30 #3\nmov r31 r0 r0\n' \
      $((4 * D + 2))
    printf 'ld r29 @-0 r30\nld r1 @-2 r30\nld r2 @-1 r30\nsub r30 r30 #3\njr r29\n\n.e\n' ;;
esac
