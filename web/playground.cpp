// The playground's module: the whole chain, run in memory on the page's source, with everything it
// gives handed back to the page as one JSON text: each stage's exit status, standard output and
// standard error, a.obj, a.lis, every message as data, and what each output came from (the three
// traces). The page asks once, at start, for the facts it shares with the programs: the file
// names, the definition word and the keywords, the opcodes and the instruction set, so that it
// repeats none of them.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/instructions.h"
#include "common/contract.h"
#include "common/data.h"
#include "driver/chain.h"

namespace {

// A JSON text, written value by value; commas come by themselves.
class JsonWriter {
 public:
  JsonWriter& beginObject() { return open('{'); }
  JsonWriter& endObject() { return close('}'); }
  JsonWriter& beginArray() { return open('['); }
  JsonWriter& endArray() { return close(']'); }
  // The name of the next value of an object.
  JsonWriter& key(std::string_view name) {
    separate();
    quote(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
  }
  JsonWriter& string(std::string_view s) {
    startValue();
    quote(s);
    return *this;
  }
  JsonWriter& number(long long n) {
    startValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text_.append(digits, end);
    return *this;
  }
  JsonWriter& boolean(bool b) {
    startValue();
    text_ += b ? "true" : "false";
    return *this;
  }
  JsonWriter& null() {
    startValue();
    text_ += "null";
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  JsonWriter& open(char c) {
    startValue();
    text_ += c;
    first_.push_back(true);
    return *this;
  }
  JsonWriter& close(char c) {
    text_ += c;
    first_.pop_back();
    return *this;
  }
  void startValue() {
    if (afterKey_) afterKey_ = false;
    else separate();
  }
  void separate() {
    if (first_.empty()) return;
    if (!first_.back()) text_ += ',';
    first_.back() = false;
  }
  // Bytes of 0x80 and above go out as they are: the page decodes the text as UTF-8, as it would
  // decode the files themselves. The bytes between two that need escaping go out in one piece:
  // the outputs are most of the answer, and they have little to escape.
  void quote(std::string_view s) {
    text_ += '"';
    std::size_t plain = 0;  // the first byte not yet written
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && c != '"' && c != '\\') continue;
      text_.append(s.substr(plain, i - plain));
      plain = i + 1;
      if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += c;
      } else if (c == '\n') {
        text_ += "\\n";
      } else if (c == '\t') {
        text_ += "\\t";
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        text_ += escaped;
      }
    }
    text_.append(s.substr(plain));
    text_ += '"';
  }

  std::string text_;
  std::vector<bool> first_;
  bool afterKey_ = false;
};

// A message in gcc's text form, as the Reporter writes it on a stage's standard error.
std::string rendered(const char* program, const pelk::Diagnostic& d) {
  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* stream = open_memstream(&buffer, &length);
  if (!stream) return {};
  pelk::renderText(stream, program, d, false);
  std::fclose(stream);
  std::string text(buffer ? buffer : "", length);
  std::free(buffer);
  return text;
}

// One message without its notes: its place, its words and its text as rendered.
void writeMessage(JsonWriter& json, const char* program, const pelk::Diagnostic& d) {
  pelk::Diagnostic alone = d;
  alone.notes = {};
  json.key("severity").string(pelk::severityName(d.severity));
  json.key("file").string(d.file ? d.file : "");
  json.key("line").number(d.at.line);
  json.key("column").number(d.at.column);
  json.key("length").number(d.at.length);
  json.key("text").string(d.text);
  json.key("fix").string(d.fix);
  json.key("rendered").string(rendered(program, alone));
}

void writeMessages(JsonWriter& json, const pelk::DiagnosticList& list) {
  json.beginArray();
  std::vector<pelk::Diagnostic> notes;
  for (const pelk::StoredDiagnostic& stored : list.items) {
    const pelk::Diagnostic d = pelk::viewOf(stored, notes);
    json.beginObject().key("program").string(stored.program);
    writeMessage(json, stored.program.c_str(), d);
    json.key("notes").beginArray();
    for (const pelk::Diagnostic& note : d.notes) {
      json.beginObject();
      writeMessage(json, stored.program.c_str(), note);
      json.endObject();
    }
    json.endArray().endObject();
  }
  json.endArray();
}

void writeNumbers(JsonWriter& json, const std::vector<int>& numbers) {
  json.beginArray();
  for (const int n : numbers) json.number(n);
  json.endArray();
}

void writeTraces(JsonWriter& json, const pelk::ChainResult& result) {
  json.key("frontEnd").beginObject().key("pairs").beginArray();
  for (const pelkc::SourceRange& r : result.frontEnd.pairs)
    json.beginArray().number(r.line).number(r.column).number(r.endLine).number(r.endColumn).endArray();
  json.endArray().key("printed").beginArray();
  for (const pelkc::Trace::PrintedList& printed : result.frontEnd.printed) {
    json.beginObject().key("line").number(printed.line).key("lists").beginArray();
    for (const pelkc::Trace::SubList& list : printed.lists)
      json.beginArray().number(list.pair).number(list.begin).number(list.end).endArray();
    json.endArray().endObject();
  }
  json.endArray().endObject();
  json.key("generator").beginObject().key("linePairs");
  writeNumbers(json, result.generator.linePairs);
  json.endObject();
  json.key("assembler").beginObject().key("lineAddresses");
  writeNumbers(json, result.assembler.lineAddresses);
  json.key("recordLines").beginArray();
  for (const kivasm::Trace::Lines& lines : result.assembler.recordLines)
    json.beginArray().number(lines.first).number(lines.last).endArray();
  json.endArray().endObject();
}

void writeResult(JsonWriter& json, const pelk::ChainResult& result) {
  json.beginObject().key("stages").beginArray();
  for (const pelk::StageResult& stage : result.stages) {
    json.beginObject().key("ran").boolean(stage.ran).key("status").number(stage.status);
    json.key("out").string(stage.out).key("err").string(stage.err).endObject();
  }
  json.endArray();
  json.key("succeeded").number(result.succeeded);
  json.key("object").string(result.object);
  json.key("listing").string(result.listing);
  json.key("messages");
  writeMessages(json, result.messages);
  writeTraces(json, result);
  json.endObject();
}

const char* atomFormName(pelk::AtomForm form) {
  switch (form) {
    case pelk::AtomForm::Name: return "name";
    case pelk::AtomForm::NameAndValue: return "nameAndValue";
    case pelk::AtomForm::Function: return "function";
    case pelk::AtomForm::Sys: return "sys";
  }
  return "";
}

// The assembler's addressing modes as the page names them, by AddressingMode.
constexpr const char* ADDRESSING_MODE_NAMES[kivasm::ADDRESSING_MODES] = {
    "absolute", "displacement", "index", "immediate", "registers", "registerImmediate", "plain"};
constexpr const char* OPERAND_FORM_NAMES[] = {"plain", "memory", "registerOrImmediate"};

void writeInstruction(JsonWriter& json, const kivasm::Instruction& instruction) {
  json.beginObject().key("mnemonic").string(instruction.mnemonic).key("second");
  if (instruction.secondMnemonic) json.string(instruction.secondMnemonic);
  else json.null();
  json.key("number").number(instruction.number).key("reads").beginArray();
  for (int k = 0; k < instruction.shape.count; ++k) {
    const kivasm::OperandRead read = instruction.shape.reads[k];
    json.beginObject().key("form").string(OPERAND_FORM_NAMES[static_cast<int>(read.form())]);
    json.key("operand").number(read.operand).endObject();
  }
  json.endArray().key("records").beginObject();
  for (int mode = 0; mode < kivasm::ADDRESSING_MODES; ++mode) {
    const kivasm::RecordForm& record = instruction.records[mode];
    if (!record.exists()) continue;
    json.key(ADDRESSING_MODE_NAMES[mode]).beginObject();
    json.key("letter").string(std::string_view(&record.letter, 1));
    json.key("opcode").number(record.opcode).key("fields").beginArray();
    for (int f = 0; f < record.fieldCount; ++f) {
      const kivasm::Field field = record.fields[f];
      json.beginObject().key(field.isOperand ? "operand" : "number").number(field.value).endObject();
    }
    json.endArray().endObject();
  }
  json.endObject().endObject();
}

template <class Names>
void writeNames(JsonWriter& json, const Names& names) {
  json.beginArray();
  for (const char* name : names) json.string(name);
  json.endArray();
}

void writeFacts(JsonWriter& json) {
  json.beginObject().key("files").beginObject();
  json.key("source").string(pelk::SOURCE_FILE).key("object").string(pelk::OBJECT_FILE);
  json.key("assembly").string(pelk::ASSEMBLY_FILE).key("objectCode").string(pelk::OBJECT_CODE_FILE);
  json.key("listing").string(pelk::LISTING_FILE).endObject();
  json.key("programs");
  writeNames(json, pelk::STAGE_PROGRAMS);
  json.key("definitionWord").string(pelk::DEFINITION_WORD);
  json.key("keywords").beginArray();
  for (const pelk::Keyword& keyword : pelk::KEYWORDS) json.string(keyword.name);
  json.endArray().key("opcodes").beginArray();
  for (const pelk::OpcodeInfo& info : pelk::OPCODES) {
    json.beginObject().key("number").number(pelk::number(info.op)).key("name").string(info.name);
    json.key("form").string(atomFormName(info.form)).endObject();
  }
  json.endArray().key("symbolTypes").beginObject();
  json.key("function").number(pelk::number(pelk::SymbolType::Function));
  json.key("global").number(pelk::number(pelk::SymbolType::Global)).endObject();
  json.key("registers").number(kivasm::REGISTERS);
  json.key("returnAddressRegister").number(pelk::RETURN_ADDRESS_REGISTER);
  json.key("stackPointerRegister").number(pelk::STACK_POINTER_REGISTER);
  json.key("returnValueRegister").number(pelk::RETURN_VALUE_REGISTER);
  json.key("extendedOpcode").number(kivasm::EXTENDED_OPCODE);
  json.key("instructions").beginArray();
  for (const kivasm::Instruction& instruction : kivasm::INSTRUCTIONS) writeInstruction(json, instruction);
  json.endArray().key("conditions");
  writeNames(json, kivasm::CONDITIONS);
  json.key("traps");
  writeNames(json, kivasm::TRAPS);
  json.endObject();
}

}  // namespace

// The facts, as one JSON object (see writeFacts); its bytes stay valid for the module's life.
extern "C" EMSCRIPTEN_KEEPALIVE const char* playgroundFacts() {
  static const std::string facts = [] {
    JsonWriter json;
    writeFacts(json);
    return json.text();
  }();
  return facts.c_str();
}

// Runs the chain on the `length` bytes at `source`, recording the traces, and returns the JSON of
// the result (see writeResult): `*resultLength` bytes the caller frees, or nullptr when there is no
// memory for them.
extern "C" EMSCRIPTEN_KEEPALIVE char* playgroundRun(const char* source, int length,
                                                   int* resultLength) {
  pelk::ChainOptions options;
  options.trace = true;
  const pelk::ChainResult result =
      pelk::runChain(std::string_view(source, static_cast<std::size_t>(length)), options);
  JsonWriter json;
  writeResult(json, result);
  const std::string& text = json.text();
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  *resultLength = static_cast<int>(text.size());
  return copy;
}
