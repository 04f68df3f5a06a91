// The driver: the listing, the predefined symbols, pass 1, pass 2, and where messages are printed.
#include "assembler/assembler.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

namespace kivasm {

Assembler::Assembler(const pelk::Run& r)
    : out_(r.out),
      err_(r.err),
      inputName_(r.inputName ? r.inputName : pelk::STDIN_NAME),
      outputName_(r.outputName),
      listingName_(r.listingName ? r.listingName : pelk::LISTING_FILE),
      listingStream_(r.listingStream),
      warnings_(r.messages.warnings),
      reader_(r.in, location_) {}

// The listing is written on every run, up to the line where an error stops it; the object code
// only after a run without error.
int Assembler::assemble() {
  bool failed = false;
  try {
    openListing();
    enterPredefinedSymbols(symbols_);
    findRegisters();
    readProgram();
    commitListing();
    checkUndefined();
    writeObjectCode();
  } catch (const Error& e) {
    report(e);
    commitListingAfterError();
    failed = true;
  }
  if (!wroteStandardOutput()) failed = true;
  return failed ? 1 : 0;
}

void Assembler::findRegisters() {
  char name[NAME_FIELD];
  for (int r = 0; r < REGISTERS; r++) {
    std::snprintf(name, sizeof name, "R%d", r);
    registerSlots_[r] = symbols_.find(name);
  }
}

void Assembler::openListing() {
  if (listingStream_) {
    listing_.sendTo(listingStream_);
  } else {
    if (!listingFile_.open(listingName_)) throw Error::aboutFile("cannot create", listingName_);
    listing_.sendTo(listingFile_.file());
  }
  listingOpen_ = true;
  reader_.listTo(listing_);
}

void Assembler::commitListing() {
  listing_.flush();
  listingOpen_ = false;
  if (!listingStream_ && !listingFile_.commit())
    throw Error::aboutFile("cannot write", listingName_);
}

// A listing that cannot be written in full is reported after the error that stopped the run.
void Assembler::commitListingAfterError() {
  if (!listingOpen_) return;
  listing_.flush();
  listingOpen_ = false;
  if (!listingStream_ && !listingFile_.commit())
    report(Error::aboutFile("cannot write", listingName_));
}

// Every message of the assembler is printed here.
void Assembler::report(const Error& e) const { e.print(out_); }

// Names the message, the token taken last and the line read last, as written.
void Assembler::error(const char* message) const {
  throw Error::atLine(message, reader_.lineNumber(), reader_.lastToken(), reader_.lineText(),
                      reader_.lineLength());
}

bool Assembler::wroteStandardOutput() const {
  const int error = pelk::flushError(out_);
  if (error == 0) return true;
  std::fprintf(err_, "%s: cannot write standard output: %s\n", PROGRAM_NAME, std::strerror(error));
  return false;
}

void Assembler::warn(int32_t line, const char* format, ...) const {
  if (!warnings_) return;
  std::fprintf(err_, "%s:%d: warning: ", inputName_, line);
  va_list args;
  va_start(args, format);
  std::vfprintf(err_, format, args);
  va_end(args);
  std::fputc('\n', err_);
}

int run(const pelk::Run& r) { return run(r, nullptr); }

int run(const pelk::Run& r, Trace* /*trace*/) {
  try {
    const std::unique_ptr<Assembler> assembler(new Assembler(r));
    return assembler->assemble();
  } catch (const std::bad_alloc&) {
    std::fprintf(r.err, "%s: out of memory\n", PROGRAM_NAME);
    return 1;
  }
}

}  // namespace kivasm
