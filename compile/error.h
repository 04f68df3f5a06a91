// The error that ends a run of the front end. Every part throws it at the first fault it finds;
// the run catches it and reports it once: on standard output as "error: <message> at line <n>",
// and on standard error with its place, the words that explain it, a fix and notes.
//
// An error is rare and ends the run, so its texts are strings of their own.
#pragma once

#include <string>
#include <vector>

#include "compile/reader.h"

namespace pelkc {

class Error {
 public:
  // What standard error says beside the error itself: another place and what it shows there.
  struct Note {
    Spot at;
    std::string text;
  };

  // `message` is the fixed text standard output shows, `line` the line it names there.
  Error(int line, std::string message) : line_(line), message_(std::move(message)) {
    at_.line = line;
  }

  // The token or form the error is about (by default the line alone; a spot of line 0: the
  // source as a whole).
  Error& at(const Spot& spot) {
    at_ = spot;
    return *this;
  }
  // The error is about the run (a file it writes), not a place in the source.
  Error& aboutTheRun() {
    aboutTheRun_ = true;
    return *this;
  }
  // Words standard error adds to the message, after ": ".
  Error& explain(const char* format, ...) __attribute__((format(printf, 2, 3)));
  Error& fix(const char* format, ...) __attribute__((format(printf, 2, 3)));
  Error& note(const Spot& at, const char* format, ...) __attribute__((format(printf, 3, 4)));

  int line() const { return line_; }
  const std::string& message() const { return message_; }
  const Spot& place() const { return at_; }
  bool isAboutTheRun() const { return aboutTheRun_; }
  const std::string& explanation() const { return explanation_; }
  const std::string& fixText() const { return fix_; }
  const std::vector<Note>& notes() const { return notes_; }

 private:
  int line_;
  std::string message_;
  Spot at_{};
  bool aboutTheRun_ = false;
  std::string explanation_, fix_;
  std::vector<Note> notes_;
};

// printf into a string.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pelkc
