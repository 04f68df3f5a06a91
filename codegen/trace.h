// The trace of a run for whoever asks for it (the playground): the node pair that printed each
// line of the program text. Only a pass with a LineRecorder records; the others test a null
// pointer and nothing more.
#pragma once

#include <cstdio>
#include <vector>

#include "common/data.h"
#include "common/out.h"

namespace pelkgen {

// Follows the translation: enter() says whose lines come next, and the lines printed since the
// call before belong to the node that call entered. The text goes to a stream in memory, where the
// line feeds are counted.
class LineRecorder {
 public:
  explicit LineRecorder(std::vector<int>& linePairs);
  ~LineRecorder();
  LineRecorder(const LineRecorder&) = delete;
  LineRecorder& operator=(const LineRecorder&) = delete;

  // The stream the recorded pass prints to, through `text`; nullptr when it could not be made.
  std::FILE* file() const { return file_; }
  void attach(pelk::Out& text) { text_ = &text; }

  // The lines from now on belong to `node` (0: to no form).
  void enter(pelk::Cell node);
  // The forms whose operands are under way, innermost last, as the translation keeps them.
  void push(pelk::Cell node) { forms_.push_back(node); }
  void pop() { forms_.pop_back(); }
  pelk::Cell innermost() const { return forms_.empty() ? 0 : forms_.back(); }
  // Counts the last lines; the recording is complete.
  void finish() { count(); }

 private:
  // Gives the lines printed since the last count to the node entered last.
  void count();

  std::vector<int>& linePairs_;
  std::vector<pelk::Cell> forms_;
  pelk::Out* text_ = nullptr;
  std::FILE* file_ = nullptr;
  char* bytes_ = nullptr;  // what the stream holds, size_ bytes
  std::size_t size_ = 0;
  std::size_t counted_ = 0;  // the bytes whose line feeds are counted
  pelk::Cell node_ = 0;
};

}  // namespace pelkgen
