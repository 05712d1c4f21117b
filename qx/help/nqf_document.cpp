// NQFDocument: construction, reset, topics, keyword tables and constants.
#include "qx/help/nqf_document.h"

const char* const nqf_default_face = "Arial";

namespace {

// Gives a keyword table its compile-time buckets when it has none.
template <class V>
void buckets_ensure(HashTable<V, String>& table) {
  // clear drops the entries, so a table that already has buckets is left alone.
  if (table.bucket_count() == 0) table.clear(nqf_keyword_buckets);
}

// The record of a keyword table under its text (A-Z lower-cased), made
// when missing; `made` tells a new record. Null when the table cannot grow.
template <class V>
V* keyed_record_find_or_add(HashTable<V, String>& table, const String& text, bool& made) {
  // Callers pass `made` uninitialised, so it is set before any return. It stays false when null is
  // returned, which lets them write to the record after testing `made` alone.
  made = false;
  buckets_ensure(table);
  String key = nqf_key_lower(text);
  if (V* found = table.value_find(key)) return found;
  auto* entry = table.bucket_find_or_add(key);
  if (!entry) return nullptr;
  made = true;
  return &entry->value;
}

}  // namespace

NQFDocument::NQFDocument() {
  reset();
  nqf_tables_register();
}

// The references point into `variables`, which is destroyed after this body.
NQFDocument::~NQFDocument() { state_refs_drop(); }

// Leaves canvas, rendition, progress callback, compile errors and available width as they are; a
// caller that needs those cleared must do it itself.
void NQFDocument::reset() {
  empty = true;
  source = nullptr;
  current_stream = nullptr;
  default_left_indent = nqf_default_indent;
  default_right_indent = nqf_default_indent;
  default_font = FontSpec(nqf_default_face, nqf_default_font_size);
  topics.clear();
  last_section = nullptr;
  index_keywords.clear();
  toc_entries.clear();
  sections.clear();
  link_stack.clear();
  // Must come before variables.clear(), or the references would point at removed values.
  state_refs_drop();
  variables.clear();
  constants.clear();
}

// ---- topics ----

StringStream* NQFDocument::topic_stream(int i) {
  NQFTopic* t = topic_get(i);
  return t ? &t->code : nullptr;
}

Deque<NQFLink>* NQFDocument::topic_links(int i) {
  NQFTopic* t = topic_get(i);
  return t ? &t->links : nullptr;
}

// running_topic is -1 while nothing runs, which topic_get turns into null.
bool NQFDocument::topic_anchor_add(const char* prefix, const String& text, int32_t y) {
  NQFTopic* t = topic_get(running_topic);
  if (!t) return false;
  t->anchor_add(prefix, text, y);
  return true;
}

// ---- keyword, contents and section tables ----

NQFIndexKeyword* NQFDocument::index_keyword_find(const String& keyword) {
  return index_keywords.value_find(nqf_key_lower(keyword));
}

NQFTOCKeyword* NQFDocument::toc_entry_find(const String& text) { return toc_entries.value_find(nqf_key_lower(text)); }

NQFSection* NQFDocument::section_find(const String& name) { return sections.value_find(nqf_key_lower(name)); }

// The first addition wins: "Setup" for topic 2, then "SETUP" for topic 5, gives back the record
// that still says "Setup" and topic 2. The null case skips the block because `made` is then false.
NQFIndexKeyword* NQFDocument::index_keyword_add(const String& keyword, int32_t topic) {
  bool made;
  NQFIndexKeyword* record = keyed_record_find_or_add(index_keywords, keyword, made);
  if (made) {
    record->keyword = keyword;
    record->topic = topic;
  }
  return record;
}

// A repeated contents text likewise keeps pointing at its first topic.
NQFTOCKeyword* NQFDocument::toc_entry_add(const String& text, int32_t topic) {
  bool made;
  NQFTOCKeyword* record = keyed_record_find_or_add(toc_entries, text, made);
  if (made) {
    record->text = text;
    record->topic = topic;
  }
  return record;
}

// Sets only the start; the end is filled in later by an unnamed `section` command or by
// lists_read. A known name returns its old record, so compile_section makes that one current again
// and the next unnamed `section` moves its end.
NQFSection* NQFDocument::section_add(const String& name, int32_t first_topic) {
  bool made;
  NQFSection* record = keyed_record_find_or_add(sections, name, made);
  if (made) {
    record->name = name;
    record->first_topic = first_topic;
  }
  return record;
}

void NQFDocument::keyword_tables_prepare() {
  // Cleared first because it points at a record of the section table emptied below.
  last_section = nullptr;
  index_keywords.clear(nqf_keyword_buckets);
  toc_entries.clear(nqf_keyword_buckets);
  sections.clear(nqf_keyword_buckets);
}

// ---- constants ----

Var* NQFDocument::constant_find(const String& name) { return constants.value_find(name); }

// Names are not lower-cased here, unlike the keyword tables: a constant "Path" is not the "path"
// that compile_bitmap looks up.
void NQFDocument::constant_set(const String& name, const Var& value) {
  if (constants.bucket_count() == 0) constants.clear(nqf_constant_buckets);
  constants.set(name, value);
}
