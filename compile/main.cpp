#include <cstdio>

#include "compile/compiler.h"

int main() { return pelkc::run(stdin, stdout); }
