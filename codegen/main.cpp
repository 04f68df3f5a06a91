#include <cstdio>

#include "codegen/gencode.h"

int main() { return pelkgen::run(stdin, stdout, stderr); }
