// NQFDocument: construction, reset, topics, keyword tables and constants.
#include "qx/help/nqf_document.h"

const char* const nqf_default_face = "Arial";

namespace {

// Gives a keyword table its compile-time buckets when it has none.
template <class V>
void buckets_ensure(HashTable<V, String>& table) {
  if (table.bucket_count() == 0) table.clear(nqf_keyword_buckets);
}

}  // namespace

NQFDocument::NQFDocument() {
  reset();
  nqf_tables_register();
}

NQFDocument::~NQFDocument() { state_refs_drop(); }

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

NQFIndexKeyword* NQFDocument::index_keyword_add(const String& keyword, int32_t topic) {
  buckets_ensure(index_keywords);
  String key = nqf_key_lower(keyword);
  if (NQFIndexKeyword* found = index_keywords.value_find(key)) return found;
  auto* entry = index_keywords.bucket_find_or_add(key);
  if (!entry) return nullptr;
  entry->value.keyword = keyword;
  entry->value.topic = topic;
  return &entry->value;
}

NQFTOCKeyword* NQFDocument::toc_entry_add(const String& text, int32_t topic) {
  buckets_ensure(toc_entries);
  String key = nqf_key_lower(text);
  if (NQFTOCKeyword* found = toc_entries.value_find(key)) return found;
  auto* entry = toc_entries.bucket_find_or_add(key);
  if (!entry) return nullptr;
  entry->value.text = text;
  entry->value.topic = topic;
  return &entry->value;
}

NQFSection* NQFDocument::section_add(const String& name, int32_t first_topic) {
  buckets_ensure(sections);
  String key = nqf_key_lower(name);
  if (NQFSection* found = sections.value_find(key)) return found;
  auto* entry = sections.bucket_find_or_add(key);
  if (!entry) return nullptr;
  entry->value.name = name;
  entry->value.first_topic = first_topic;
  return &entry->value;
}

void NQFDocument::keyword_tables_prepare() {
  last_section = nullptr;
  index_keywords.clear(nqf_keyword_buckets);
  toc_entries.clear(nqf_keyword_buckets);
  sections.clear(nqf_keyword_buckets);
}

// ---- constants ----

Var* NQFDocument::constant_find(const String& name) { return constants.value_find(name); }

void NQFDocument::constant_set(const String& name, const Var& value) {
  if (constants.bucket_count() == 0) constants.clear(nqf_constant_buckets);
  constants.set(name, value);
}
