// The recording pass, compiled apart from the passes of a plain run: in one file with them, the
// compiler inlined less of the text writer into them.
#include "codegen/steps.h"

namespace pelkgen {

template int Translator<Pass::Record>::translate(pelk::Cell list);

}  // namespace pelkgen
