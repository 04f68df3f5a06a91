#!/bin/sh
# The driver as a golden-case program: the source comes on standard input, is run through pelk as
# prog.pelk in the working directory, and only pelk's own files stay there.
#
# Environment: PELK_BIN, the directory of the driver under test.
cat > prog.pelk || exit 2
"${PELK_BIN:?PELK_BIN names the directory of the driver}/pelk" prog.pelk
status=$?
rm -f prog.pelk
exit $status
