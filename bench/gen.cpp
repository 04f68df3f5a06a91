// Generates the benchmark's inputs on standard output.
//
//   gen pelk BYTES        a Pelk source of exactly BYTES bytes: global declarations, then one
//                         function after another (each calls the one before), main last, and a
//                         comment that pads the source to its size
//   gen kiv INSTRS NAMES  Kiv assembly text in the shape the code generator prints: NAMES names
//                         (data names and labels, every one defined) and INSTRS instructions
//
// A line on standard error says what was generated.
//
// The output depends on the arguments alone, so every run of the benchmark times the same bytes.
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

// A whole decimal argument from 1 to limit, or -1.
long count(const char* s, long limit) {
  char* end = nullptr;
  long n = std::strtol(s, &end, 10);
  return *s != '\0' && *end == '\0' && n >= 1 && n <= limit ? n : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "pelk") == 0 && count(argv[2], 1000000) > 0)
    return pelk(count(argv[2], 1000000));
  if (argc == 4 && std::strcmp(argv[1], "kiv") == 0 && count(argv[2], 100000) > 0 &&
      count(argv[3], 100000) > 0)
    return kiv(static_cast<int>(count(argv[2], 100000)), static_cast<int>(count(argv[3], 100000)));
  std::fprintf(stderr, "usage: gen pelk BYTES | gen kiv INSTRS NAMES\n");
  return 2;
}
