// The passes of a plain run. Only translate is instantiated: the steps are inlined into it, and a
// copy of each of its own would only spread the code that runs over more pages.
#include "codegen/steps.h"

namespace pelkgen {

template int Translator<Pass::Check>::translate(pelk::Cell list);
template int Translator<Pass::Print>::translate(pelk::Cell list);

}  // namespace pelkgen
