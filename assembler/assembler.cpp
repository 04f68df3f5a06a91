// The driver: the listing, the predefined symbols, pass 1, pass 2, and where messages go.
#include "assembler/assembler.h"

#include <cstring>
#include <memory>
#include <new>

namespace kivasm {

Assembler::Assembler(const pelk::Run& r, Trace* trace)
    : out_(r.out),
      inputName_(r.inputName ? r.inputName : pelk::STDIN_NAME),
      outputName_(r.outputName),
      listingName_(r.listingName ? r.listingName : pelk::LISTING_FILE),
      listingStream_(r.listingStream),
      reporter_(PROGRAM_NAME, r.err, r.messages, r.collect),
      trace_(trace),
      reader_(r.in, location_) {
  if (trace_) {
    trace_->lineAddresses.clear();
    trace_->recordLines.clear();
    reader_.recordAddressesIn(&trace_->lineAddresses);
  }
}

// The listing is written on every run, up to the line where an error stops it; the object code
// only after a run without error, and without a warning that -Werror makes one.
int Assembler::assemble() {
  bool failed = false;
  const auto stopped = [&](const Error& e) {
    report(e);
    commitListingAfterError();
    failed = true;
  };
  try {
    openListing();
    enterPredefinedNames();
    try {
      readProgram();
    } catch (const SymbolTable::Full& full) {
      throw tableFull(full);
    }
    commitListing();
    checkUndefined();
    if (reporter_.warningsFailed())
      failed = true;
    else
      writeObjectCode();
  } catch (const Error& e) {
    stopped(e);
  } catch (const std::bad_alloc&) {  // only a trace or a collecting sink allocates
    stopped(outOfMemory());
  }
  if (!wroteStandardOutput()) failed = true;
  reporter_.finish();
  return failed ? 1 : 0;
}

// The predefined names go into the symbol table, and each short one's entry into its home; a
// mnemonic's entry is kept for its row (the names given are the rows' own texts).
void Assembler::enterPredefinedNames() {
  enterPredefinedSymbols(symbols_, [&](const char* text, int32_t value, int entry) {
    if (const uint32_t name = packedText(text); name != 0)
      shortNames_[shortNameHome(name, SHORT_NAME_MULTIPLIER)] = {name, entry};
    if (value < INSTRUCTION_COUNT) {
      const Instruction& row = INSTRUCTIONS[value];
      if (text == row.mnemonic) mnemonicEntries_[value][0] = entry;
      if (text == row.secondMnemonic) mnemonicEntries_[value][1] = entry;
    }
  });
}

void Assembler::openListing() {
  if (listingStream_) {
    listing_.setFile(listingStream_);
  } else {
    if (!listingFile_.open(listingName_))
      throw fileError("cannot create", listingName_, listingFile_.reason());
    listing_.setFile(listingFile_.file());
  }
  listingOpen_ = true;
  reader_.listTo(listing_);
}

namespace {

// Flushes the listing and closes its file; false when it was not written in full, and *reason
// then says why.
bool closeListing(pelk::Out& listing, pelk::OutputFile& file, std::FILE* stream,
                  const char** reason) {
  listing.flush();
  int error = listing.error();
  listing.setFile(nullptr);
  if (stream) {
    if (error == 0) error = pelk::flushError(stream);
    *reason = error != 0 ? std::strerror(error) : "";
    return error == 0;
  }
  const bool written = file.commit(error);
  *reason = file.reason();
  return written;
}

}  // namespace

void Assembler::commitListing() {
  listingOpen_ = false;
  const char* reason = "";
  if (!closeListing(listing_, listingFile_, listingStream_, &reason))
    throw fileError("cannot write", listingName_, reason);
}

// A listing that cannot be written in full is reported after the error that stopped the run.
void Assembler::commitListingAfterError() {
  if (!listingOpen_) return;
  listingOpen_ = false;
  const char* reason = "";
  if (!closeListing(listing_, listingFile_, listingStream_, &reason))
    report(fileError("cannot write", listingName_, reason));
}

// Every error: its line on standard output, its message on standard error.
// The line on standard output comes first where both streams meet (2>&1).
void Assembler::report(const Error& e) {
  e.print(out_);
  std::fflush(out_);
  reporter_.report(e.diagnostic);
}

bool Assembler::wroteStandardOutput() {
  int error = codeToStandardOutput_ ? code_.error() : 0;
  if (error == 0) error = pelk::flushError(out_);
  if (error == 0) return true;
  setText("cannot write standard output: %s", std::strerror(error));
  pelk::Diagnostic d;
  d.text = text_.data();
  reporter_.report(d);
  return false;
}

int run(const pelk::Run& r) { return run(r, nullptr); }

int run(const pelk::Run& r, Trace* trace) {
  std::unique_ptr<Assembler> assembler;
  try {
    assembler.reset(new Assembler(r, trace));
  } catch (const std::bad_alloc&) {
    pelk::Reporter reporter(PROGRAM_NAME, r.err, r.messages, r.collect);
    pelk::Diagnostic d;
    d.text = "out of memory";
    reporter.report(d);
    return 1;
  }
  return assembler->assemble();
}

}  // namespace kivasm
