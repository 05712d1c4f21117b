// A topic's text rebuilt from its compiled stream, for the full-text search
// and for reading the topic aloud, and the document's search (nqf_document.h).
#include "qx/core/search_terms.h"
#include "qx/core/string_stream.h"
#include "qx/help/nqf_document.h"
#include "qx/system/path_checks.h"

namespace {

// What the search evaluates to when a text satisfies the expression.
constexpr int search_answer_true = 2;
constexpr const char* search_result_prefix = "toc:";

// Commands that end a line of the spoken text.
bool command_ends_spoken_line(uint8_t id) {
  switch (id) {
    case nqf_cmd_cr:
    case nqf_cmd_ff:
    case nqf_cmd_lb:
    case nqf_cmd_tab:
    case nqf_cmd_para:
    case nqf_cmd_tc:
    case nqf_cmd_li:
      return true;
    default:
      return false;
  }
}

// Reads the stream from its start, calling step for every record, and puts
// its cursor back. The reading ends at the first record that cannot be
// read: what came before it stays.
template <typename Step>
void topic_records_walk(StringStream& code, Step step) {
  const int32_t kept_cursor = code.cursor;
  code.cursor = 0;
  NQFCommandCall call;
  while (code.more()) {
    call.clear();
    if (!nqf_record_read(code, call)) break;
    step(call);
  }
  code.cursor = kept_cursor;
}

// The string a text-output record carries; null for any other parameter
// (a symbol reference or a value of another kind).
const String* output_string(NQFCommandCall& call) {
  if (call.id != nqf_cmd_get) return nullptr;
  NQFParameter* p = call.param(0);
  if (!p || p->is_symbol() || !p->is_string()) return nullptr;
  return &p->value.str;
}

}  // namespace

String NQFDocument::topic_search_text(int32_t t) {
  String text;
  NQFTopic* topic = topic_get(t);
  if (!topic) return text;
  topic_records_walk(topic->code, [&](NQFCommandCall& call) {
    if (const String* s = output_string(call)) {
      text.append(*s);
      text += '\n';
    }
  });
  return text;
}

String NQFDocument::topic_plain_text(int32_t t) {
  String text;
  NQFTopic* topic = topic_get(t);
  if (!topic) return text;
  topic_records_walk(topic->code, [&](NQFCommandCall& call) {
    if (const String* s = output_string(call))
      text.append(*s);
    else if (command_ends_spoken_line(call.id))
      text.append("\r\n");
  });
  return text;
}

int32_t NQFDocument::search(const String& expression, Deque<String>& results) {
  if (topics.count == 0 && !compile()) return 0;
  SearchTerm terms;
  StringStream reader;
  reader.text = expression;
  if (!parse_search_terms(terms, reader)) return 0;
  int32_t added = 0;
  for (int32_t t = 0; t < topics.count; ++t) {
    NQFTopic* topic = topics.get(t);
    if (text_is_blank(topic->title)) continue;
    String text = topic_search_text(t);
    if (terms.evaluate(text.data ? text.data : "", text.length) != search_answer_true) continue;
    String result(search_result_prefix);
    result.append(topic->title);
    results.add(result);
    ++added;
  }
  return added;
}
