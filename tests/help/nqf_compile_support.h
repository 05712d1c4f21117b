// Helpers of the compiler tests: a document compiled from a source text on a
// bitmap canvas, and the records of a topic stream read back.
#pragma once

#include <string>
#include <vector>

#include "qx/core/string_stream.h"
#include "qx/help/nqf_command_call.h"
#include "qx/help/nqf_commands.h"
#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"

// A document with its canvas and source text; compile() runs the compiler.
struct CompiledSource {
  NQFDocument doc;
  BitmapCanvas canvas;
  StringStream source;

  explicit CompiledSource(const std::string& text) {
    source.text.assign(text.data(), int(text.size()));
    doc.canvas_set(&canvas);
    doc.source = &source;
  }
  bool compile() { return doc.compile(); }
};

// One record of a topic stream as the tests look at it.
struct SeenRecord {
  int id = 0;
  std::vector<NQFParameter> params;

  // Parameter i as text ("" when absent), and its symbol name.
  std::string text(size_t i) const {
    if (i >= params.size()) return "";
    String s = params[i].value.to_string();
    return std::string(s.data ? s.data : "", size_t(s.length));
  }
  std::string symbol(size_t i) const {
    if (i >= params.size()) return "";
    const String& s = params[i].symbol;
    return std::string(s.data ? s.data : "", size_t(s.length));
  }
  int number(size_t i) const { return i < params.size() ? params[i].value.to_int() : 0; }
};

// Every record of a stream (read from its start; the cursor is restored).
inline std::vector<SeenRecord> records_of(StringStream& stream) {
  std::vector<SeenRecord> out;
  StringStream copy;
  copy.text = stream.text;
  NQFCommandCall call;
  while (copy.more()) {
    call.clear();
    if (!nqf_record_read(copy, call)) {
      out.push_back(SeenRecord{-1, {}});  // an unreadable record
      break;
    }
    SeenRecord r;
    r.id = call.id;
    for (int i = 0; i < call.count(); ++i) r.params.push_back(*call.param(i));
    out.push_back(r);
  }
  return out;
}

inline std::vector<SeenRecord> records_of_topic(NQFDocument& doc, int topic) {
  StringStream* s = doc.topic_stream(topic);
  return s ? records_of(*s) : std::vector<SeenRecord>{};
}

inline std::string std_text(const String& s) { return std::string(s.data ? s.data : "", size_t(s.length)); }

// The records of a topic as short text: command names with their parameters
// ("get:A para toc:T"), joined by blanks; a symbol parameter as "@name".
inline std::string records_text(NQFDocument& doc, int topic) {
  std::string out;
  for (const SeenRecord& r : records_of_topic(doc, topic)) {
    if (!out.empty()) out += ' ';
    NQFCommandInfo* info = nqf_command_by_id(r.id);
    out += info ? std_text(info->name) : "?" + std::to_string(r.id);
    for (size_t i = 0; i < r.params.size(); ++i) {
      out += i == 0 ? ':' : ',';
      out += r.params[i].is_symbol() ? "@" + r.symbol(i) : r.text(i);
    }
  }
  return out;
}
