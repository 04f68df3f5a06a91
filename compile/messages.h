// The front end's messages, as the Reporter takes them: each warning written from its event, with
// its place, what the compiler does with the construct, a fix where one is plain and notes that
// point at related places; and the error that ends a run.
#pragma once

#include <span>

#include "common/diagnostic.h"
#include "compile/definitions.h"
#include "compile/error.h"
#include "compile/events.h"
#include "compile/reader.h"
#include "compile/symtab.h"

namespace pelkc {

class Messages {
 public:
  Messages(const Reader& reader, const SymbolTable& names, const Definitions& definitions)
      : reader_(reader), names_(names), definitions_(definitions) {}

  // The messages of this run go to `reporter`; `file` names the source in them.
  void start(pelk::Reporter& reporter, const char* file) {
    reporter_ = &reporter;
    file_ = file;
  }

  // Reports the warning of each event that turns out to need one, in the order met, and counts
  // those of the events the log only counted. `finished`: the whole source was read, so what
  // comes later in it is known (a definition after main, no main at all), and the warning about
  // main is judged too.
  void reportWarnings(const EventLog& log, bool finished);
  void reportError(const Error& e);

 private:
  struct Note {
    Spot at;
    char text[512];
  };

  // Each writes the warning for its event and says whether there is one.
  bool write(const event::CarriageReturn& e);
  bool write(const event::NulByte& e);
  bool write(const event::EndByte& e);
  bool write(const event::Undeclared& e);
  bool write(const event::BracketAsName& e);
  bool write(const event::NumberAtHead& e);
  bool write(const event::ForeignLocal& e);
  bool write(const event::KeywordAsOperand& e);
  bool write(const event::NotAVariable& e);
  bool write(const event::NumberOutOfRange& e);
  bool write(const event::LoneMinus& e);
  bool write(const event::NotATrapNumber& e);
  bool write(const event::OperandCount& e);
  bool write(const event::ArgumentCount& e);
  bool write(const event::VariableAtHead& e);
  bool write(const event::WrongCloser& e);
  bool write(const event::DefinedAgain& e);
  bool write(const event::GlobalMadeFunction& e);
  bool write(const event::KeywordMadeFunction& e);
  bool write(const event::VariableTakesOver& e);
  bool write(const event::DefinedAfterMain& e);
  bool afterMain(const event::DefinedAfterMain& e) const;
  bool writeAboutMain();

  // The parts of the message being written.
  void text(const Spot& at, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void fix(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void note(const Spot& at, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void send(pelk::Severity severity);

  int similarName(int symbol, Use use, int definition) const;
  const char* functionOf(int definition) const;
  pelk::Diagnostic placed(pelk::Severity severity, const Spot& at, std::string_view text) const;

  const Reader& reader_;
  const SymbolTable& names_;
  const Definitions& definitions_;
  pelk::Reporter* reporter_ = nullptr;
  const char* file_ = nullptr;

  Spot at_{};
  char text_[1024];
  char fix_[512];
  static constexpr int MAX_NOTES = 2;
  Note notes_[MAX_NOTES];
  int noteCount_ = 0;
};

}  // namespace pelkc
