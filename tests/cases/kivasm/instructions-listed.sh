#!/bin/sh
# instructions-listed.sh listing|warnings: for the input of an *-instructions case on standard
# input, the listing kivasm writes (each line at the address of its first instruction) or the
# warnings it gives (one for each line of more than one instruction).
case $1 in
  listing) awk '{ printf "%4d %s\n", address, $0 } { address += gsub(/jr /, "&") }' ;;
  warnings)
    awk 'gsub(/jr /, "&") > 1 {
      printf "<stdin>:%d:7: warning: JR follows the operands of JR on this line: it is read as another instruction\n", NR
      printf "%5d | %s\n      |       ^~\n      = fix: JR takes a register\n", NR, $0
    }' ;;
esac
