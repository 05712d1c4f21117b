// The compile-time handlers of the commands that describe a document as a
// whole: topic, toc, index, section, link, parse, bitmap, const and load.
// Each runs while the source is read; `store` decides whether the command
// is also written into the topic stream.
#include "qx/core/name_value_list.h"
#include "qx/help/nqf_bitmap_convert.h"
#include "qx/help/nqf_compile.h"
#include "qx/help/nqf_document.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_transform.h"

namespace {

// The topic being filled: the last one.
int32_t current_topic(NQFDocument& doc) { return doc.topics.count - 1; }

// The literal text of parameter i; null when it is absent or a symbol
// reference (its text is not known before the topic runs).
const String* literal_text(NQFCommandCall& call, int i) {
  NQFParameter* p = call.param(i);
  if (!p || p->is_symbol()) return nullptr;
  return &p->value.text();
}

// Ends the current topic (its property text applied) and starts the next.
bool compile_topic(NQFDocument& doc, NQFCommandCall& call, bool& store) {
  store = false;
  NQFTopic* ending = doc.topics.last();
  if (doc.compiling_scratch || !ending) return true;
  const String* text = literal_text(call, 0);
  String properties = text ? *text : String();
  ending->properties.clear();
  ending->properties.write_string(properties);
  ending->properties.cursor = 0;
  String marked;
  if (nqf_topic_properties_read(*ending, properties, &marked) != NAME_VALUE_OK)
    doc.compile_error(nqf_err_topic_properties, "Illegal property specification for the \\%s command:\r\n\r\n%s",
                      "topic", marked.c_str());
  if (doc.current_stream) doc.current_stream->truncate_at_cursor();
  NQFTopic* next = doc.topics.add_new();
  doc.current_stream = &next->code;
  return true;
}

bool compile_toc(NQFDocument& doc, NQFCommandCall& call, bool&) {
  const String* text = literal_text(call, 0);
  if (!text || doc.compiling_scratch) return true;
  doc.toc_entry_add(*text, current_topic(doc));
  NQFTopic* topic = doc.topics.last();
  if (topic && topic->title.is_empty()) topic->title = *text;
  return true;
}

bool compile_index(NQFDocument& doc, NQFCommandCall& call, bool&) {
  const String* text = literal_text(call, 0);
  if (text && !doc.compiling_scratch) doc.index_keyword_add(*text, current_topic(doc));
  return true;
}

// A name starts a section in the current topic; no name (or an empty one)
// ends the last section added there.
bool compile_section(NQFDocument& doc, NQFCommandCall& call, bool&) {
  if (doc.compiling_scratch) return true;
  NQFParameter* p = call.param(0);
  if (p && p->is_symbol()) return true;
  const String* name = literal_text(call, 0);
  if (name && name->length > 0) {
    doc.last_section = doc.section_add(*name, current_topic(doc));
  } else if (doc.last_section) {
    doc.last_section->last_topic = current_topic(doc);
  }
  return true;
}

// Links must be balanced within each compiled text; the reader checks what
// is still open at the end of the text.
bool compile_link(NQFDocument& doc, NQFCommandCall& call, bool&) {
  if (!doc.compile_links) return true;
  if (call.count() > 0) {
    doc.compile_links->add(doc.input ? doc.input->cursor : -1);
    return true;
  }
  if (doc.compile_links->count == 0) {
    doc.compile_error(nqf_err_link_termination, "Unexpected \\%s termination.", "link");
    return false;
  }
  doc.compile_links->remove_last();
  return true;
}

bool compile_parse(NQFDocument& doc, NQFCommandCall& call, bool& store) {
  const String* text = literal_text(call, 0);
  if (!text) return true;
  store = false;
  String copy(*text);
  // The literal's lines are those of the text around it; a constant's text
  // counts from the command that uses it.
  const int32_t at = doc.command_literal_position >= 0 ? doc.command_literal_position : doc.command_position;
  return doc.compile_text_at(copy, doc.input_file, doc.input_line_at(at));
}

// The file named by a literal, ".nqf" added when it has no extension and a
// relative name taken from the current folder; a file that cannot be read
// adds nothing.
bool compile_load(NQFDocument& doc, NQFCommandCall& call, bool& store) {
  const String* text = literal_text(call, 0);
  if (!text) return true;
  store = false;
  String name(*text);
  path_add_default_extension(name, "nqf");
  path_make_absolute_in_current_folder(name);
  String content;
  if (file_load(name, content) != 0) return true;
  return doc.compile_text_at(content, name, 1);
}

bool compile_const(NQFDocument& doc, NQFCommandCall& call, bool& store) {
  store = false;
  NQFParameter* name = call.param(0);
  if (!name || !name->is_symbol()) return true;
  NQFParameter* value = call.param(1);
  doc.constant_set(name->symbol, value && !value->is_symbol() ? value->value : Var());
  return true;
}

// Image data converted to what the topic draws at once; the parameters are
// left alone while the encoding or the data is a symbol reference.
bool compile_bitmap(NQFDocument& doc, NQFCommandCall& call, bool&) {
  NQFParameter* encoding_param = call.param(2);
  NQFParameter* data_param = call.param(3);
  if (!encoding_param || !data_param || encoding_param->is_symbol() || data_param->is_symbol()) return true;
  int encoding = encoding_param->value.to_int();
  String data = data_param->value.text();
  String name = data;
  Var* path = doc.constant_find(String("path"));
  String folders = path ? path->text() : String();
  int result = nqf_bitmap_convert(encoding, data, path ? &folders : nullptr);
  if (result == NQF_BITMAP_NOT_OPENED) {
    doc.compile_error(nqf_err_bitmap_open, "Unable to open bitmap \"%s\".", name.c_str());
    return true;
  }
  call.param_set(2, Var(int32_t(encoding)));
  Var bytes;
  bytes.take_string(data);
  call.param_set(3, bytes);
  if (result == NQF_BITMAP_NOT_CONVERTED)
    doc.compile_error(nqf_err_bitmap_convert, "Unable to convert bitmap \"%s\" to PNG.", name.c_str());
  return true;
}

}  // namespace

namespace {

struct HandlerRow {
  uint8_t id;
  NQFCompileHandler handler;
};

const HandlerRow handler_rows[] = {
    {nqf_cmd_topic, compile_topic}, {nqf_cmd_toc, compile_toc},     {nqf_cmd_index, compile_index},
    {nqf_cmd_section, compile_section}, {nqf_cmd_link, compile_link}, {nqf_cmd_parse, compile_parse},
    {nqf_cmd_load, compile_load},   {nqf_cmd_const, compile_const}, {nqf_cmd_bitmap, compile_bitmap},
};
static_assert(sizeof(handler_rows) / sizeof(handler_rows[0]) == nqf_compile_handler_count);

}  // namespace

NQFCompileHandler nqf_compile_handler(int id) {
  for (const HandlerRow& row : handler_rows)
    if (row.id == id) return row.handler;
  return nullptr;
}

NQFCompileHandlersInForce::NQFCompileHandlersInForce() {
  int i = 0;
  for (const HandlerRow& row : handler_rows) {
    NQFCommandInfo* info = nqf_command_by_id(row.id);
    saved[i++] = info->compile_handler;
    info->compile_handler = row.handler;
  }
}

NQFCompileHandlersInForce::~NQFCompileHandlersInForce() {
  int i = 0;
  for (const HandlerRow& row : handler_rows) nqf_command_by_id(row.id)->compile_handler = saved[i++];
}
