/*
 * Credits each line feed in the in-memory text to the node that was current when it was printed.
 */
#include "codegen/trace.h"

#include <cstdlib>
#include <cstring>

namespace pelkgen {

LineRecorder::LineRecorder(std::vector<int>& linePairs)
    : linePairs_(linePairs), file_(open_memstream(&bytes_, &size_)) {
  linePairs_.clear();
}

LineRecorder::~LineRecorder() {
  if (file_) std::fclose(file_);
  std::free(bytes_);
}

void LineRecorder::enter(pelk::Cell node) {
  if (node == node_) return;
  count();
  node_ = node;
}

void LineRecorder::count() {
  // text_ must empty into the stream first; fflush then brings bytes_ and size_ up to date.
  text_->flush();
  std::fflush(file_);
  for (; counted_ < size_; ++counted_)
    if (bytes_[counted_] == '\n') linePairs_.push_back(node_);
}

}  // namespace pelkgen
