/*
 * Builds the entry and exit text for each frame size while the program is compiled, and resets the
 * allocator's state. framesLength runs a writer once to size the table and frameTexts runs it
 * again to fill it, so frameSaves and frameRestores merely cut a view out of finished text.
 * startProgram restarts the label numbers, while startFunction resets the registers and lets the
 * labels run on.
 */
#include "codegen/emit.h"

#include <array>

namespace pelkgen {

namespace {

constexpr int SP = pelk::STACK_POINTER_REGISTER;
constexpr int RA = pelk::RETURN_ADDRESS_REGISTER;

// The saves or the restores of a frame of `variables` at o; returns their end.
constexpr char* frameSaveText(char* o, int variables) {
  const int saved = variables + 2;
  for (int i = 1; i <= saved; ++i) o = putAll(o, "st @+", i, " r", SP, " r", i, "\n");
  o = putAll(o, "st @+", saved + 1, " r", SP, " r", RA, "\n");
  return putAll(o, "add r", SP, " r", SP, " #", saved + 1, "\n");
}
// Offsets count back from the stack pointer that the saves have moved. With 1 variable, saved is 3
// and the pointer has gone up by 4, so r1, stored at @+1, is read at @-3 and the return address at
// @-0.
constexpr char* frameRestoreText(char* o, int variables) {
  const int saved = variables + 2;
  o = putAll(o, "ld r", RA, " @-0 r", SP, "\n");
  for (int i = 1; i <= saved; ++i) o = putAll(o, "ld r", i, " @-", saved - i + 1, " r", SP, "\n");
  o = putAll(o, "sub r", SP, " r", SP, " #", saved + 1, "\n");
  return putAll(o, "jr r", RA, "\n");
}

// The texts of every frame one after another, and where each begins.
template <std::size_t Size>
struct FrameTexts {
  std::array<char, Size> text{};
  // One entry more than there are texts: the last holds the end of the final text, so of() can
  // subtract there too.
  std::array<std::size_t, MAX_FRAME_VARIABLES + 2> start{};

  constexpr std::string_view of(int variables) const {
    const auto v = static_cast<std::size_t>(variables);
    return {text.data() + start[v], start[v + 1] - start[v]};
  }
};
template <typename Write>
constexpr std::size_t framesLength(Write write) {
  std::size_t length = 0;
  for (int v = 0; v <= MAX_FRAME_VARIABLES; ++v) {
    // Holds one text at a time; in constant evaluation a write past its end stops the compilation.
    char line[1024] = {};
    length += static_cast<std::size_t>(write(line, v) - line);
  }
  return length;
}
template <std::size_t Size, typename Write>
constexpr FrameTexts<Size> frameTexts(Write write) {
  FrameTexts<Size> texts;
  for (int v = 0; v <= MAX_FRAME_VARIABLES; ++v) {
    const auto at = static_cast<std::size_t>(v);
    texts.start[at + 1] =
        static_cast<std::size_t>(write(texts.text.data() + texts.start[at], v) - texts.text.data());
  }
  return texts;
}
constexpr auto SAVES = frameTexts<framesLength(frameSaveText)>(frameSaveText);
constexpr auto RESTORES = frameTexts<framesLength(frameRestoreText)>(frameRestoreText);

}  // namespace

std::string_view frameSaves(int variables) { return SAVES.of(variables); }
std::string_view frameRestores(int variables) { return RESTORES.of(variables); }

void tooManyVariables(const pelk::ObjectFile& obj, int list, int variables) {
  generatorError("give it fewer parameters and locals, and keep other values in global variables",
                 "function %s has %d parameters and locals, more than the %d a routine's frame "
                 "holds", FunctionName(obj, list).text, variables, MAX_FRAME_VARIABLES);
}

void Allocator::startProgram() {
  lastLabel_ = 0;
  startFunction(0, 0);
}

// With 3 variables the mask is ((1 << 3) - 1) << 1 = 14, which is bits 1 to 3; with 0 it is empty.
void Allocator::startFunction(int function, int variables) {
  function_ = function;
  variables_ = variables;
  // r1 to r(variables); a frame holds at most MAX_FRAME_VARIABLES, which leaves the shift in range.
  registerInUse_ = ((std::uint32_t{1} << variables) - 1) << 1;
}

void Allocator::noFreeRegister() const {
  generatorError("keep part of the expression in a local with set, or nest it less deeply",
                 "function %s needs more registers than r1 to r%d hold at once",
                 FunctionName(obj_, function_).text, HIGHEST_TEMPORARY);
}

}  // namespace pelkgen
