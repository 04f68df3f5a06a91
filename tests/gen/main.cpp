// genpelk SEED: prints the generated program of that seed, to run it by hand through the chain.
#include <cstdio>
#include <cstdlib>

#include "tests/gen/generator.h"

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long long seed = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
  if (argc != 2 || *end != '\0') {
    std::fprintf(stderr, "usage: genpelk SEED\n");
    return 2;
  }
  const gen::Program p = gen::generate(seed);
  std::fwrite(p.source.data(), 1, p.source.size(), stdout);
  return 0;
}
