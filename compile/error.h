// The error that ends a run of the front end. Every part throws it at the first fault it finds;
// the run catches it and prints it once: the message on standard output, as "error: <message> at
// line <n>", and the note, when there is one, on standard error.
#pragma once

#include <climits>

namespace pelkc {

class Error {
 public:
  // Room for a message or a note that names a file, and the words around the name.
  static constexpr int TEXT_LENGTH = PATH_MAX + 256;

  Error(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // Adds a note that says more about the error, at the line it points to.
  Error& note(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

  int line() const { return line_; }
  const char* message() const { return message_; }
  bool hasNote() const { return noteLine_ > 0; }
  int noteLine() const { return noteLine_; }
  const char* noteText() const { return note_; }

 private:
  int line_;
  int noteLine_ = 0;
  char message_[TEXT_LENGTH];
  char note_[TEXT_LENGTH];
};

}  // namespace pelkc
