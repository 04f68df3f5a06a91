// The function definitions of the source, in the order they are read: the parser fills them in,
// resolution renames each over its own pairs, and the warnings name them.
#pragma once

#include <array>
#include <span>

#include "compile/heap.h"
#include "compile/reader.h"

namespace pelkc {

struct Definition {
  int first;         // its first pair; its pairs run up to its function list
  int list;          // its function list, the last pair it built
  int symbol;        // the function's entry; -1 until its name is read
  CompactSpot open;  // its "("
  CompactSpot name;  // its name
  int arity;         // its parameters, and
  int variables;     // its parameters and locals, as its name lists declared them
};

// Each definition builds at least two pairs.
constexpr int MAX_DEFINITIONS = Heap::MAX_PAIRS / 2;

class Definitions {
 public:
  // Starts definition number count() + 1, whose "(" is `open`, with its pairs from `first` on.
  Definition& begin(const Spot& open, int first) {
    Definition& d = all_[static_cast<std::size_t>(count_)];
    d = {first, 0, -1, open, Spot{}, 0, 0};
    reading_ = true;
    return d;
  }
  // The definition being read is complete.
  void finish() {
    ++count_;
    reading_ = false;
  }
  // Whether a definition is being read, and which: its number, counted from 1.
  bool reading() const { return reading_; }
  int current() const { return count_ + 1; }
  const Definition& being() const { return all_[static_cast<std::size_t>(count_)]; }

  // Definition number k (from 1), the one being read included.
  const Definition& operator[](int k) const { return all_[static_cast<std::size_t>(k - 1)]; }
  // The definitions read in full.
  std::span<const Definition> complete() const {
    return {all_.data(), static_cast<std::size_t>(count_)};
  }

 private:
  int count_ = 0;
  bool reading_ = false;
  // An entry is written before it is read, so none is cleared in advance.
  std::array<Definition, MAX_DEFINITIONS + 1> all_;  // and the one being read
};

}  // namespace pelkc
