// Runs pelkgen in-process on an object file held in a string and captures what it prints.
#pragma once

#include <cstdio>
#include <string>

#include "codegen/gencode.h"

namespace pelkgen {

struct Captured {
  int status;
  std::string out, err;
};

inline std::string slurp(std::FILE* f) {
  std::string s;
  std::rewind(f);
  for (int c; (c = std::getc(f)) != EOF;) s += static_cast<char>(c);
  std::fclose(f);
  return s;
}

inline Captured runOn(const std::string& input) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  Captured c;
  c.status = run(pelk::Run{.in = in, .out = out, .err = err});
  std::fclose(in);
  c.out = slurp(out);
  c.err = slurp(err);
  return c;
}

}  // namespace pelkgen
