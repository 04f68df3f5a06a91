#include <cstdio>

#include "assembler/assembler.h"

int main() { return kivasm::run(stdin, stdout, stderr); }
