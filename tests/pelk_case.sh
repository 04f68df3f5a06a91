#!/bin/sh
# The driver as a golden-case program: the source comes on standard input, is run through pelk as
# prog.pelk in the working directory, and only pelk's own files stay there.
cat > prog.pelk || exit 2
"$(dirname "$0")/../pelk" prog.pelk
status=$?
rm -f prog.pelk
exit $status
