// Generates the benchmark's inputs on standard output.
//
//   gen pelk BYTES        a tidy Pelk source of exactly BYTES bytes: global declarations, then
//                         one function after another (each calls the one before), main last, and
//                         a comment that pads the source to its size
//   gen pelk-names BYTES NAMES LENGTH
//                         a Pelk source of at most BYTES bytes heavy with names: NAMES distinct
//                         names of LENGTH characters (globals, functions, their parameters and
//                         locals, main), the functions defined again and again up to the size
//                         (each redefinition a warning), main last
//   gen pelk-warnings BYTES
//                         a Pelk source of at most BYTES bytes in which nearly every token is
//                         warned of: undeclared names, calls with the wrong number of arguments,
//                         locals of other functions, keywords as operands, numbers out of range
//   gen pelk-undeclared BYTES
//                         a Pelk source of at most BYTES bytes with a warning at every token it
//                         can have one: main's body is one do of names never declared, the
//                         most warnings a source of that size can have
//   gen kiv INSTRS NAMES  tidy Kiv assembly text in the shape the code generator prints: NAMES
//                         names (data names and labels, every one defined) and INSTRS
//                         instructions
//   gen kiv-names INSTRS NAMES LENGTH
//                         the same instructions heavy with names and warnings: every name LENGTH
//                         characters long and used before its label, every label defined twice,
//                         and lines that hold two instructions or an instruction whose operands
//                         run on to the next line
//
// A line on standard error says what was generated.
//
// The output depends on the arguments alone, so every run of the benchmark times the same bytes.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A fixed linear congruential sequence: the same choices on every machine.
class Choice {
 public:
  int below(int n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state_ >> 33) % static_cast<unsigned long long>(n));
  }

 private:
  unsigned long long state_ = 1;
};

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char text[256];
  va_list args;
  va_start(args, f);
  std::vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

// The k-th function: two parameters and a local whose names come from a pool that later
// functions share, a global vector, a loop, a test and a call of the function before it.
std::string pelkFunction(int k, int pool, int globals) {
  const int p = k % pool;
  const int g = k % globals;
  std::string text = format("(def sum_of_row_%d (a_%d b_%d) (t_%d)\n", k, p, p, p);
  text += format("  (do (set t_%d (+ a_%d (vec g_%d b_%d)))\n", p, p, g, p);
  text += format("      (while (< t_%d b_%d)\n", p, p);
  text += format("        (do (setv g_%d t_%d (- t_%d 1))\n", g, p, p);
  text += format("            (set t_%d (+ t_%d 2))))\n", p, p);
  if (k == 0)
    text += format("      (if (= t_%d 0) (sys 2 10) (sys 1 t_%d))\n", p, p);
  else
    text += format("      (if (= t_%d 0) (sum_of_row_%d t_%d a_%d) (sys 1 t_%d))\n", p, k - 1, p,
                   p, p);
  text += format("      t_%d))\n\n", p);
  return text;
}

// main calls the last function.
std::string mainOf(int last) {
  return format("(def main () ()\n  (do (set g_0 (new 100)) (sum_of_row_%d 1 2)))\n", last);
}

int pelk(long bytes) {
  // Names: the globals, three per pool entry, one per function and main, all in proportion to the
  // size. 49998 bytes hold 186 functions and main with 806 distinct names.
  const int globals = static_cast<int>(bytes / 830) + 1;
  const int pool = static_cast<int>(bytes / 240) + 1;
  std::string text = "; benchmark source: functions that each call the one before\n";
  for (int g = 0; g < globals; g += 10) {
    text += "(let";
    for (int i = g; i < g + 10 && i < globals; ++i) text += format(" g_%d", i);
    text += ")\n";
  }
  text += "\n";
  int k = 0;
  for (;; ++k) {
    std::string next = pelkFunction(k, pool, globals);
    if (static_cast<long>(text.size() + next.size() + mainOf(k).size() + 2) > bytes) {
      text += mainOf(k - 1);
      break;
    }
    text += next;
  }
  if (k == 0 || static_cast<long>(text.size()) + 2 > bytes) {
    std::fprintf(stderr, "gen: %ld bytes hold no function\n", bytes);
    return 1;
  }
  // The pad: one comment line, to the exact size.
  text += ";";
  text.append(static_cast<std::size_t>(bytes - static_cast<long>(text.size()) - 1), '-');
  text += "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  const int locals = 3 * (k < pool ? k : pool);
  std::fprintf(stderr, "%ld bytes, %d functions and main, %d distinct names\n", bytes, k,
               globals + locals + k + 1);
  return 0;
}

// A name of exactly `length` characters (at least 8): the stem, then the number, zero-padded.
std::string longName(char stem, int n, int length) {
  std::string digits = format("%d", n);
  std::string name(1, stem);
  name += "_";
  name.append(static_cast<std::size_t>(length) - 2 - digits.size(), '0');
  return name + digits;
}

// Function k of the names source: two parameters and three locals of its own, a global, and a
// call of the function before it with the right arguments.
std::string namedFunction(int k, int globals, int length) {
  const std::string f = longName('f', k, length), a = longName('a', k, length),
                    b = longName('b', k, length), t = longName('t', k, length),
                    u = longName('u', k, length), v = longName('v', k, length);
  std::string text = "(def " + f + " (" + a + " " + b + ") (" + t + " " + u + " " + v + ")\n";
  text += "  (do (set " + t + " (+ " + a + " " + longName('g', k % globals, length) + "))\n";
  if (k > 0) text += "      (set " + u + " (" + longName('f', k - 1, length) + " " + b + " " + t + "))\n";
  text += "      " + t + "))\n";
  return text;
}

int pelkNames(long bytes, int names, int length) {
  // Six names to a function (its own, two parameters, three locals), main, and globals for the
  // rest, half of the names.
  const int functions = names / 12;
  const int globals = names - 6 * functions - 1;
  if (length < 8 || functions < 2) {
    std::fprintf(stderr, "gen: %d names of %d characters do not fit\n", names, length);
    return 1;
  }
  std::string text = "; benchmark source: every name as long as it may be, functions defined again\n";
  for (int g = 0; g < globals; g += 4) {
    text += "(let";
    for (int i = g; i < g + 4 && i < globals; ++i) text += " " + longName('g', i, length);
    text += ")\n";
  }
  const std::string main = "(def main () () (" + longName('f', functions - 1, length) + " 1 2))\n";
  long defined = 0;
  for (int k = 0;; k = (k + 1) % functions, ++defined) {
    const std::string next = namedFunction(k, globals, length);
    if (static_cast<long>(text.size() + next.size() + main.size()) > bytes) break;
    text += next;
  }
  if (defined < functions) {
    std::fprintf(stderr, "gen: %ld bytes do not hold the %d functions\n", bytes, functions);
    return 1;
  }
  text += main;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fprintf(stderr, "%zu bytes, %d distinct names of %d characters, %ld definitions of %d "
               "functions and main\n", text.size(), names, length, defined, functions);
  return 0;
}

// Function k of the warnings source: each operand a warning of its own.
std::string warnedFunction(int k) {
  std::string text = format("(def w%d (a b) (t)\n  (do", k);
  // A name never declared, a local of w0, a keyword, numbers out of range, a lone minus.
  text += " (set t (+ a nothing))";
  if (k > 0) text += " (set t (+ z while))";
  text += " (set t (+ 99999999 -))";
  text += " (set t (- -7 b))";
  // Calls of w0 with one argument and with three, a form with one operand too few.
  text += " (set t (w0 a)) (set t (w0 a b t)) (set t (+ t))";
  text += "\n      t))\n";
  return text;
}

int pelkUndeclared(long bytes) {
  const std::string head = "(def main () () (do", tail = "))\n";
  std::string text = head;
  long names = 0;
  for (; static_cast<long>(text.size() + 2 + tail.size()) <= bytes; ++names) text += " x";
  text += tail;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fprintf(stderr, "%zu bytes, main alone, %ld undeclared names\n", text.size(), names);
  return 0;
}

int pelkWarnings(long bytes) {
  std::string text = "; benchmark source: a warning at nearly every token\n";
  text += "(def w0 (a b) (z) z)\n";
  const std::string main = "(def main () () (w0 1 2))\n";
  int k = 1;
  for (;; ++k) {
    const std::string next = warnedFunction(k);
    if (static_cast<long>(text.size() + next.size() + main.size()) > bytes) break;
    text += next;
  }
  text += main;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fprintf(stderr, "%zu bytes, %d functions and main, 9 warnings in each\n", text.size(),
               k - 1);
  return 0;
}

int kiv(int instrs, int names) {
  // A third of the names are data names (G1, G2, ...), the rest labels: one function label F<n>
  // every 20 instructions and L<k> labels spread over the code between them.
  const int data = names / 3;
  const int labels = names - data;
  const int functions = (instrs + 19) / 20;
  const int plain = labels - functions;
  if (data < 1 || plain < 1 || functions < 1) {
    std::fprintf(stderr, "gen: %d instructions and %d names do not fit\n", instrs, names);
    return 1;
  }
  Choice choose;
  std::printf(".s\n");
  for (int g = 1; g <= data; ++g) std::printf("G%d %d\n", g, 99 + g);
  std::printf(".a 0\n.c\n");
  int label = 0;
  for (int i = 0; i < instrs; ++i) {
    if (i % 20 == 0) {
      std::printf(";; (fun.2.3 (do (put.1 (+ get.3 (ldy.%d get.2 )))(call.%d get.1 )))\n",
                  i / 20 % data + 1, i / 20);
      std::printf(":F%d\n", i / 20 + 1);
    }
    // The plain labels fall evenly over the instructions that are not function entries.
    while (label < plain && static_cast<long>(label) * instrs < static_cast<long>(i) * plain)
      std::printf(":L%d\n", ++label);
    const int r1 = 1 + choose.below(28), r2 = 1 + choose.below(28), r3 = 1 + choose.below(28);
    const int g = 1 + choose.below(data);
    const int l = 1 + choose.below(plain);
    switch (i % 20) {
      case 0: std::printf("st @+1 r30 r%d\n", r1); break;
      case 1: std::printf("add r30 r30 #%d\n", 1 + r1 % 5); break;
      case 2: std::printf("ld r%d G%d\n", r1, g); break;
      case 3: std::printf("ld r%d #%d\n", r2, choose.below(1000)); break;
      case 4: std::printf("add r%d r%d #1\n", r3, r1); break;
      case 5: std::printf("sub r%d r%d r%d\n", r3, r1, r2); break;
      case 6: std::printf("jmp lt L%d\n", l); break;
      case 7: std::printf("st G%d r%d\n", g, r3); break;
      case 8: std::printf("ld r%d +r%d r%d\n", r1, r2, r3); break;
      case 9: std::printf("or r%d r%d r0\n", r1, r1); break;
      case 10: std::printf("jmp neq L%d\n", l); break;
      case 11: std::printf("st +r%d r%d r%d\n", r1, r2, r3); break;
      case 12: std::printf("mov r%d r%d r0\n", r2, r3); break;
      case 13: std::printf("jal r29 F%d\n", 1 + choose.below(functions)); break;
      case 14: std::printf("trap print r%d\n", r1); break;
      case 15: std::printf("jmp always L%d\n", l); break;
      case 16: std::printf("mov r31 r%d r0\n", r1); break;
      case 17: std::printf("ld r29 @-0 r30\n"); break;
      case 18: std::printf("sub r30 r30 #%d\n", 1 + r1 % 5); break;
      default: std::printf("jr r29\n"); break;
    }
  }
  while (label < plain) std::printf(":L%d\n", ++label);
  std::printf(".e\n");
  std::fprintf(stderr, "%d instructions, %d names: %d data names, %d labels\n", instrs, names,
               data, labels);
  return 0;
}

// The heavy assembly text: the instructions of kiv() in the same order, but every name `length`
// characters long; every label used before it is placed and placed twice (the second one holds);
// one line in ten holding two instructions and one in ten an instruction whose last operand runs
// on to the next line, each a warning.
int kivNames(int instrs, int names, int length) {
  // A third of the names are data names, as in kiv(); a label placed again is stored once.
  const int data = names / 3;
  const int labels = names - data;
  const int functions = (instrs + 19) / 20;
  const int plain = labels - functions;
  if (length < 8 || data < 1 || plain < 1 || functions < 1) {
    std::fprintf(stderr, "gen: %d instructions and %d names do not fit\n", instrs, names);
    return 1;
  }
  auto name = [&](char stem, int n) { return longName(stem, n, length); };
  Choice choose;
  std::string text = ".s\n";
  for (int g = 1; g <= data; ++g) text += name('G', g) + format(" %d\n", 99 + g);
  text += ".a 0\n.c\n";
  // The labels are placed after the code that uses them: each function label in the code after
  // its function, and the plain labels in a block at the end, placed twice.
  for (int i = 0; i < instrs; ++i) {
    if (i % 20 == 0) text += format(";; function %d\n", i / 20 + 1);
    const int r1 = 1 + choose.below(28), r2 = 1 + choose.below(28), r3 = 1 + choose.below(28);
    const std::string g = name('G', 1 + choose.below(data));
    const std::string l = name('L', 1 + choose.below(plain));
    std::string line;
    switch (i % 20) {
      case 0: line = format("st @+1 r30 r%d", r1); break;
      case 1: line = format("add r30 r30 #%d", 1 + r1 % 5); break;
      case 2: line = format("ld r%d ", r1) + g; break;
      case 3: line = format("ld r%d #%d", r2, choose.below(1000)); break;
      case 4: line = format("add r%d r%d #1", r3, r1); break;
      case 5: line = format("sub r%d r%d r%d", r3, r1, r2); break;
      case 6: line = "jmp lt " + l; break;
      case 7: line = "st " + g + format(" r%d", r3); break;
      case 8: line = format("ld r%d +r%d r%d", r1, r2, r3); break;
      case 9: line = format("or r%d r%d r0", r1, r1); break;
      case 10: line = "jmp neq " + l; break;
      case 11: line = format("st +r%d r%d r%d", r1, r2, r3); break;
      case 12: line = format("mov r%d r%d r0", r2, r3); break;
      case 13: line = format("jal r29 ") + name('F', 1 + choose.below(functions)); break;
      case 14: line = format("trap print r%d", r1); break;
      case 15: line = "jmp always " + l; break;
      case 16: line = format("mov r31 r%d\n  r0", r1); break;  // runs on: a warning
      case 17: line = "ld r29 @-0 r30"; break;
      case 18: line = format("sub r30 r30 #%d", 1 + r1 % 5); break;
      default: line = "jr r29"; break;
    }
    // Two instructions on one line: the second is a warning.
    text += line + (i % 20 == 4 || i % 20 == 11 ? " " : "\n");
    if (i % 20 == 19) text += ":" + name('F', i / 20 + 1) + "\n";
  }
  if (instrs % 20 != 0) text += ":" + name('F', functions) + "\n";
  for (int pass = 0; pass < 2; ++pass)
    for (int l = 1; l <= plain; ++l) text += ":" + name('L', l) + "\n";
  text += ".e\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fprintf(stderr, "%d instructions, %d names of %d characters: %d data names, %d labels, "
               "each used before it is placed and placed twice\n", instrs, names,
               length, data, functions + plain);
  return 0;
}

// A whole decimal argument from 1 to limit, or -1.
long count(const char* s, long limit) {
  char* end = nullptr;
  long n = std::strtol(s, &end, 10);
  return *s != '\0' && *end == '\0' && n >= 1 && n <= limit ? n : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::array<long, 3> n{};
  for (int i = 2; i < argc && i < 5; ++i) n[static_cast<std::size_t>(i - 2)] = count(argv[i], 1000000);
  const bool good = std::all_of(n.begin(), n.begin() + std::max(argc - 2, 0), [](long v) { return v > 0; });
  if (good && mode == "pelk" && argc == 3) return pelk(n[0]);
  if (good && mode == "pelk-names" && argc == 5)
    return pelkNames(n[0], static_cast<int>(n[1]), static_cast<int>(n[2]));
  if (good && mode == "pelk-warnings" && argc == 3) return pelkWarnings(n[0]);
  if (good && mode == "pelk-undeclared" && argc == 3) return pelkUndeclared(n[0]);
  if (good && mode == "kiv" && argc == 4)
    return kiv(static_cast<int>(n[0]), static_cast<int>(n[1]));
  if (good && mode == "kiv-names" && argc == 5)
    return kivNames(static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]));
  std::fprintf(stderr, "usage: gen pelk BYTES | gen pelk-names BYTES NAMES LENGTH | "
               "gen pelk-warnings BYTES | gen pelk-undeclared BYTES | gen kiv INSTRS NAMES | gen kiv-names INSTRS NAMES LENGTH\n");
  return 2;
}
