#include "compile/resolve.h"

#include <array>
#include <cstdint>

namespace pelkc {

using namespace pelk;

namespace {

// What resolution does to a pair's head, found from the opcode field of the head word in one
// look-up (a pair index and NIL have 0 there, no opcode): the bits it takes from a local's new
// number (its value field), or CALL. The other heads stay as they are.
constexpr std::uint32_t CALL = 0x80000000u;
constexpr auto RESOLUTIONS = [] {
  std::array<std::uint32_t, OPCODE_MASK + 1> r{};
  auto of = [&](Opcode op) -> std::uint32_t& { return r[static_cast<std::size_t>(number(op))]; };
  of(Opcode::Call) = CALL;
  for (Opcode op : {Opcode::GetLocal, Opcode::SetLocal, Opcode::LoadLocalIndexed,
                    Opcode::StoreLocalIndexed})
    of(op) = VALUE_MASK;
  return r;
}();

}  // namespace

// Most heads are kept or are locals, in no order a processor can foresee: a local's new number is
// computed for every head and taken in through the mask, not a branch. Calls are few, and so are
// NIL heads but in long runs.
void resolveRange(Heap& heap, const SymbolTable& names, int first, int list) {
  // The count the function's Function atom holds: parameters and locals, modulo 256; a local's
  // new number is one more than it less the old one.
  const int past = funVariables(atomValue(heap.cells[static_cast<std::size_t>(list)])) + 1;
  for (int p = first; p < list; p += 2) {
    Cell& h = heap.cells[static_cast<std::size_t>(p)];
    const auto head = static_cast<std::uint32_t>(h);
    // Runs of NIL heads (names not declared) are passed over; elsewhere they are rare.
    if (head == NIL) continue;
    const std::uint32_t take = RESOLUTIONS[static_cast<std::size_t>(atomOp(h))];
    // The low 24 bits of the difference depend on the value field alone.
    const std::uint32_t renumbered = static_cast<std::uint32_t>(past) - head;
    h = static_cast<Cell>(head ^ ((head ^ renumbered) & take));
    if (take == CALL) [[unlikely]]
      h = makeAtom(Opcode::Call, names[atomValue(static_cast<Cell>(head))].value);
  }
}

void resolve(Heap& heap, const SymbolTable& names, std::span<const Definition> definitions) {
  for (const Definition& d : definitions) resolveRange(heap, names, d.first, d.list);
}

}  // namespace pelkc
