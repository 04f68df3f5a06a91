// The one error type of the assembler. Whatever stops a run throws it (a full symbol table is
// turned into one where it is caught); the run catches it, prints it once on standard output in
// the assembler's own form, and reports it on standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/diagnostic.h"

namespace kivasm {

struct Error {
  // How standard output shows it.
  enum class Form : uint8_t {
    AtLine,     // "line LINE error : MESSAGE symbol SUBJECT", then lineText exactly as read
    AboutFile,  // "MESSAGE SUBJECT", SUBJECT a file the run writes: "cannot create a.lis"
    Plain,      // the message alone
    None,       // nothing: the message is on standard error only
  };

  Form form = Form::Plain;
  const char* message = "";
  int64_t line = 0;
  const char* subject = "";
  std::string_view lineText;  // with its line end; empty after a line that is gone
  // How standard error shows it. Its texts, like those above, must outlive the error.
  pelk::Diagnostic diagnostic;

  void print(std::FILE* to) const;
};

}  // namespace kivasm
