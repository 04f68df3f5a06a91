#!/bin/sh
# dict.sh PROGRAM FACTS DICT: PROGRAM's fuzzing dictionary, on standard output: the entries of
# DICT (the tokens of the program's input format), then those that follow from what the program
# FACTS (pelk-facts) prints: the names the program knows beforehand and the values at its limits.
set -euf
prog=$1
"$2" > "${TMPDIR:-/tmp}/pelk-dict.$$"
. "${TMPDIR:-/tmp}/pelk-dict.$$"
rm -f "${TMPDIR:-/tmp}/pelk-dict.$$"
cat "$3"
echo "# From pelk-facts."
entry() { printf '"%s"\n' "$@"; }
# repeat N: N characters of a name, "abc...".
repeat() { awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "%c", 97 + i % 26 }'; }
case $prog in
  pelkc)
    for keyword in $PELKC_KEYWORD_NAMES; do entry "$keyword" "($keyword "; done
    entry "$(repeat "$PELKC_NAME_LENGTH")" "$(repeat $((PELKC_NAME_LENGTH + 1)))"
    ;;
  pelkgen)
    entry "$PELKC_HEAP_CELLS" "$MAX_CELLS" $((MAX_CELLS - 2)) "$OBJECT_MAX_SYMBOLS" \
      $((OBJECT_MAX_SYMBOLS + 1)) "$PELKGEN_MAX_FRAME_VARIABLES" \
      $((PELKGEN_MAX_FRAME_VARIABLES + 1)) "$(repeat "$OBJECT_NAME_LENGTH") "
    ;;
  kivasm)
    for mnemonic in $(echo "$KIVASM_MNEMONICS" | sed 's/,//g; s/ and / /g'); do
      entry "$mnemonic" "$(echo "$mnemonic" | tr A-Z a-z)"
    done
    entry "$(repeat "$KIVASM_NAME_LENGTH")" "$(repeat $((KIVASM_NAME_LENGTH + 1)))"
    ;;
esac
