// The whole tool chain in one process, in memory: pelkc, pelkgen and kivasm run one after another
// on a source, each on what the one before wrote, with exactly the bytes a learner gets running
// them by hand in one directory:
//
//   pelkc prog.pelk > lists      (writes a.obj)
//   pelkgen a.obj > prog.s
//   kivasm prog.s > prog.kiv     (writes a.lis)
//
// A stage runs only when the one before it succeeded. The driver `pelk` and the playground both
// run the chain through here.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "assembler/assembler.h"
#include "codegen/gencode.h"
#include "common/contract.h"
#include "common/diagnostic.h"
#include "compile/compiler.h"

namespace pelk {

// The stages, in the order they run.
enum class Stage { FrontEnd, Generator, Assembler };
constexpr int STAGE_COUNT = 3;
// Each stage's program name, by Stage.
constexpr const char* STAGE_PROGRAMS[STAGE_COUNT] = {"pelkc", "pelkgen", "kivasm"};

// The names of the files a learner's run by hand has, as the stages' messages name their inputs.
constexpr const char* SOURCE_FILE = "prog.pelk";
constexpr const char* ASSEMBLY_FILE = "prog.s";
constexpr const char* OBJECT_CODE_FILE = "prog.kiv";

struct ChainOptions {
  // How each stage's messages name its input.
  const char* sourceName = SOURCE_FILE;
  const char* objectName = OBJECT_FILE;
  const char* assemblyName = ASSEMBLY_FILE;
  MessageOptions messages;  // for every stage
  bool trace = false;       // record what each output came from
};

struct StageResult {
  bool ran = false;
  int status = 0;   // its exit status, when it ran
  std::string out;  // its standard output
  std::string err;  // its standard error, rendered as the options say
};

struct ChainResult {
  std::array<StageResult, STAGE_COUNT> stages;
  std::string object;   // a.obj, as pelkc wrote it (empty unless pelkc succeeded)
  std::string listing;  // a.lis, as kivasm wrote it (kivasm writes it on every run)
  DiagnosticList messages;  // every stage's messages as data, in the order reported
  int succeeded = 0;        // the stages that succeeded, 3 when all did
  // What each output came from, when the options asked for it.
  pelkc::Trace frontEnd;
  pelkgen::Trace generator;
  kivasm::Trace assembler;

  const StageResult& stage(Stage s) const { return stages[static_cast<int>(s)]; }
};

ChainResult runChain(std::string_view source, const ChainOptions& options);
// The same on a source read from `source`, as pelkc reads its input: to its end, each read's
// failure reported as pelkc reports it.
ChainResult runChain(std::FILE* source, const ChainOptions& options);

}  // namespace pelk
