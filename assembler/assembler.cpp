// The driver: listing, predefined symbols, pass 1, pass 2, and the error routine.
#include "assembler/assembler.h"

#include <memory>

namespace kivasm {

Assembler::Assembler(std::FILE* in, std::FILE* out, std::FILE* listing)
    : out_(out), fl_(listing), reader_(in, listing, loc_) {}

Assembler::~Assembler() {
  if (fl_) std::fclose(fl_);
}

int Assembler::assemble() {
  int status = 0;
  try {
    syms_.initsymbol();
    pass1();
    closeListing();
    checkUndefined();
    pass2();
  } catch (const Stop&) {
    status = 1;
  } catch (const TableFull&) {
    std::fprintf(out_, "too many symbols. increase table size\n");
    status = 1;
  }
  if (fl_) std::fclose(fl_);
  fl_ = nullptr;
  if (std::fflush(out_) != 0 || std::ferror(out_)) status = 1;
  return status;
}

void Assembler::closeListing() {
  bool written = !std::ferror(fl_);
  if (std::fclose(fl_) != 0) written = false;
  fl_ = nullptr;
  if (!written) {
    std::fprintf(out_, "cannot write a.lis\n");
    throw Stop{};
  }
}

// Names the message, the token taken last and the line read last, as written.
void Assembler::error(const char* s) {
  std::fprintf(out_, "line %d error : %s symbol %s\n", reader_.lineno(), s, w_.data());
  std::fwrite(reader_.ebuf(), 1, reader_.elen(), out_);
  throw Stop{};
}

int run(const pelk::Run& r) {
  std::FILE* in = r.in;
  std::FILE* out = r.out;
  std::FILE* listing = std::fopen(r.listingName, "w");
  if (!listing) {
    std::fprintf(out, "cannot create a.lis\n");
    std::fflush(out);
    return 1;
  }
  auto assembler = std::make_unique<Assembler>(in, out, listing);
  return assembler->assemble();
}

}  // namespace kivasm
