// The one error type of the assembler. Whatever stops a run throws it; the run catches it and
// prints it, once, on standard output.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kivasm {

class Error {
 public:
  // "line LINE error : MESSAGE symbol TOKEN", then the input line exactly as read (lineLength
  // bytes of lineText; none when lineLength is 0). The texts must outlive the error.
  static Error atLine(const char* message, int32_t line, const char* token, const char* lineText,
                      int lineLength) {
    return Error(Form::AtLine, message, line, token, lineText, lineLength);
  }
  // "MESSAGE FILE", about a file the run writes: "cannot create a.lis".
  static Error aboutFile(const char* message, const char* file) {
    return Error(Form::AboutFile, message, 0, file, "", 0);
  }
  // The message alone.
  static Error plain(const char* message) { return Error(Form::Plain, message, 0, "", "", 0); }

  void print(std::FILE* to) const;

 private:
  enum class Form { AtLine, AboutFile, Plain };
  Error(Form form, const char* message, int32_t line, const char* subject, const char* lineText,
        int lineLength)
      : form_(form),
        message_(message),
        line_(line),
        subject_(subject),
        lineText_(lineText),
        lineLength_(lineLength) {}

  Form form_;
  const char* message_;
  int32_t line_;
  const char* subject_;  // the token, or the file
  const char* lineText_;
  int lineLength_;
};

}  // namespace kivasm
