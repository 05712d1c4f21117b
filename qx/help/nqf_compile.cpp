// Compiling a document's source into topics (NQFDocument::compile), texts
// compiled in place or into a scratch stream (NQFDocument::compile_text) and
// reading topic property texts.
#include "qx/help/nqf_compile.h"

#include "qx/core/name_value_list.h"
#include "qx/help/nqf_document.h"

namespace {

// Topic 0 (the preamble) alone, its stream current with room for the
// source; empty keyword tables, constants and compile errors.
void compile_prepare(NQFDocument& doc) {
  doc.topics.clear();
  NQFTopic* preamble = doc.topics.add_new();
  preamble->code.text.reserve_empty(doc.source->text.length);
  doc.current_stream = &preamble->code;
  doc.constants.clear(nqf_constant_buckets);
  doc.keyword_tables_prepare();
  doc.compile_errors.clear();
  doc.input_file.clear();
  doc.input_first_line = 1;
  doc.compile_depth = 0;
  doc.compile_texts = 0;
  doc.compiling_scratch = false;
}

// The current stream cut at its write position, an empty last topic
// removed, every rendition cleared, the progress callback dropped.
void compile_finish(NQFDocument& doc) {
  doc.input = nullptr;
  if (doc.current_stream) doc.current_stream->truncate_at_cursor();
  doc.current_stream = nullptr;
  if (NQFTopic* last = doc.topics.last()) {
    if (last->code.text.length == 0) doc.topics.remove_last();
  }
  for (NQFTopic& topic : doc.topics) {
    topic.rendition.clear();
    // The room given to the preamble and the growth steps of the others
    // are handed back.
    if (topic.code.text.length > 0) topic.code.text.compact();
  }
  doc.progress = nullptr;
  doc.progress_user = nullptr;
}

}  // namespace

bool NQFDocument::compile() {
  if (!canvas || !source) return true;
  NQFCompileHandlersInForce handlers;
  aborted = false;
  last_command_id = -1;
  compile_prepare(*this);
  source->cursor = 0;
  compile_depth = 1;
  bool ok = body_read(*source, true);
  compile_depth = 0;
  compile_finish(*this);
  if (aborted) {
    topics.clear();
    return false;
  }
  return ok;
}

bool NQFDocument::compile_text(const String& text, StringStream* scratch) {
  if (compile_depth == 0) compile_texts = 0;
  if (compile_depth >= nqf_compile_depth_max) {
    compile_error(nqf_err_nesting, "Texts are nested more than %d deep.", nqf_compile_depth_max);
    return false;
  }
  if (compile_depth > 0 && ++compile_texts > nqf_compile_texts_max) {
    compile_error(nqf_err_nesting, "More than %d texts are compiled inside one another.", nqf_compile_texts_max);
    return false;
  }
  NQFCompileHandlersInForce handlers;
  StringStream in;
  in.text = text;
  StringStream* saved_stream = current_stream;
  bool saved_scratch = compiling_scratch;
  if (scratch) {
    current_stream = scratch;
    compiling_scratch = true;
  }
  ++compile_depth;
  bool ok = body_read(in, false);
  --compile_depth;
  if (scratch) {
    scratch->truncate_at_cursor();
    current_stream = saved_stream;
    compiling_scratch = saved_scratch;
  }
  return ok;
}

bool NQFDocument::compile_text_at(const String& text, const String& file, int32_t first_line) {
  String saved_file = input_file;
  const int32_t saved_line = input_first_line;
  input_file = file;
  input_first_line = first_line;
  bool ok = compile_text(text);
  input_file = saved_file;
  input_first_line = saved_line;
  return ok;
}

int nqf_topic_properties_read(NQFTopic& topic, const String& text, String* marked) {
  NameValueList list;
  StringStream reader;
  reader.text = text;
  int result = list.parse(reader);
  nqf_topic_properties_apply(topic, list);
  if (result != NAME_VALUE_OK && marked) {
    *marked = text;
    String note(" <-- ");
    note.append(name_value_error_text(result));
    note.append(" --> ");
    int at = reader.cursor < 0 ? 0 : reader.cursor > text.length ? text.length : reader.cursor;
    marked->insert_str(note, at);
  }
  return result;
}
