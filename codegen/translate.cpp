// The passes of a plain run. Only translate is instantiated: the steps are inlined into it, and a
// copy of each of its own would only spread the code that runs over more pages.
#include "codegen/steps.h"

namespace pelkgen {

int checkFrame(const pelk::ObjectFile& obj, pelk::Cell list) {
  const int arg = pelk::atomValue(obj.head(list));
  const int variables = pelk::funVariables(arg);
  const int arity = pelk::funArity(arg);
  if (variables > MAX_FRAME_VARIABLES) tooManyVariables(obj, list, variables);
  if (arity > variables)
    generatorError(pelk::NOT_FROM_PELKC,
                   "function %s has more parameters (%d) than parameters and locals (%d)",
                   FunctionName(obj, list).text, arity, variables);
  return variables;
}

template int Translator<Pass::Check>::translate(pelk::Cell list);
template int Translator<Pass::Print>::translate(pelk::Cell list);

}  // namespace pelkgen
