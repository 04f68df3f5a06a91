#!/bin/sh
# comment.sh: the comment lines pelkgen writes for a function's list, from the list's pieces on
# standard input, one a line ("(", ")", or an atom and its blank): the pieces run on in lines of
# at most COMMENT_WIDTH characters, each begun with ";; ", and a line breaks between two pieces.
awk -v width="$COMMENT_WIDTH" '
  BEGIN { line = ";; " }
  {
    if (length(line) + length($0) > width) { print line; line = ";; " }
    line = line $0
  }
  END { print line }'
