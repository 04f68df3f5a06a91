// Random, well-formed Pelk programs, each with everything its translation must give: the front
// end's output and the symbol part of a.obj, the code generator's data section and routines, and
// the undefined symbols that the program itself explains. The same seed gives the same program on
// every platform.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gen {

// Why the assembler may find a symbol that no data line and no label defines.
enum class Reason {
  ExtraArgument,   // a call passes more arguments than the callee has parameters and locals: the
                   // extra ones go to the slots F<n>_0, F<n>_-1, ...
  LateCallee,      // the callee is defined after main, so its routine (label F<n>) is not printed
  UndeclaredName,  // set, vec or setv of a name never declared works on G0
  Redefined,       // a function defined again later: the data section has only the last one's
                   // slots, yet the earlier routine loads its parameters from its own
};

// A routine the code generator prints: its function number, its frame and its comment.
struct Routine {
  int number;
  int arity;
  int variables;  // parameters plus locals
  std::string comment;  // the comment line(s), each ";; ..." with its line feed
  // The body's calls, argument stores, traps and global loads and stores, in the order of the
  // code: "jal r29 F10", "st F10_1", "trap print", "ld G2", "st G2" (registers left out).
  std::vector<std::string> events;
};

struct Program {
  std::string source;
  std::string fault;  // the front-end error put in on purpose ("" for none)

  // pelkc
  int pelkcStatus = 0;
  std::string pelkcOut;  // the whole standard output

  // a.obj, when pelkc succeeds
  int start = 0;
  int heapEnd = 2;
  std::string symbols;  // the count line and the symbol lines

  // pelkgen
  std::string loadError;  // its standard error when a function record has too many variables
  std::string data;       // the data section lines
  std::vector<Routine> routines;

  // kivasm: every undefined symbol the source explains (as the assembler names it, upper case)
  std::map<std::string, Reason> explained;
};

Program generate(std::uint64_t seed);

}  // namespace gen
