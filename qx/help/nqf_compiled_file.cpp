// Reading and writing compiled help documents (see nqf_compiled_file.h).
#include "qx/help/nqf_compiled_file.h"

#include "qx/core/byte_stream.h"
#include "qx/help/nqf_compile.h"
#include "qx/help/nqf_document.h"

namespace {

// Reads little-endian fields, never past the end measured at the start.
struct CompiledReader {
  ByteStream& in;
  // Absolute stream position where reading must stop; -1 when the stream cannot tell its size, and
  // then every field is refused because left() stays negative.
  int64_t end = 0;

  explicit CompiledReader(ByteStream& stream) : in(stream) {
    int left = in.bytes_left();
    end = left < 0 ? -1 : int64_t(in.tell()) + left;
  }

  int64_t left() const { return end < 0 ? -1 : end - in.tell(); }

  // `size` is 1, 2 or 4. Bytes not read stay zero, so a short field widens without a sign: 34 12
  // hex with size 2 gives 0x1234.
  bool number(uint32_t& out, int size) {
    uint8_t b[4] = {0, 0, 0, 0};
    if (left() < size || !in.read_exact(b, size)) return false;
    out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  }

  // A length of `size` bytes, then that many bytes; a length beyond the
  // bytes left (or negative, for 32-bit lengths) is refused before anything
  // is allocated.
  bool text(String& out, int size) {
    uint32_t n = 0;
    if (!number(n, size)) return false;
    // A 32-bit length of 0x80000000 or more would turn negative in the int cast of read_into
    // below.
    if (size == 4 && int32_t(n) < 0) return false;
    if (int64_t(n) > left()) return false;
    if (n == 0) {
      out.clear();
      return true;
    }
    return in.read_into(out, int(n));
  }

  // A list count within its limit and what the bytes left can hold.
  bool count(uint32_t& n) {
    // The limit is tested first, then the space: 100 entries need at least 600 bytes left. The
    // texts can still run short, which entry() notices.
    return number(n, 4) && n <= nqf_compiled_entries_max &&
           int64_t(n) * nqf_compiled_entry_min_bytes <= left();
  }

  // One entry: a topic number below the topic count and a text.
  bool entry(uint32_t topics, int32_t& topic, String& text) {
    // `topic` is set only once the text has been read too. With no topics in the file every entry
    // fails, so such a file must have three empty lists.
    uint32_t t = 0;
    if (!number(t, 4) || t >= topics || !this->text(text, 2)) return false;
    topic = int32_t(t);
    return true;
  }
};

// A quarter more buckets than entries, and never a request for none: 0 entries ask for 1 bucket,
// 100 for 126 (101 x 1.25, cut).
int32_t buckets_for(uint32_t count) { return int32_t((double(count) + 1.0) * 1.25); }

// Appends n topics in file order, so the list entries' topic numbers index them directly. A topic
// that fails halfway stays in the list; compiled_load clears it through reset.
bool topics_read(NQFDocument& doc, CompiledReader& r, uint32_t n) {
  String properties;
  for (uint32_t i = 0; i < n; ++i) {
    NQFTopic* topic = doc.topics.add_new();
    if (!r.text(topic->title, 1) || !r.text(properties, 2) || !r.text(topic->code.text, 4)) return false;
    topic->code.cursor = 0;
    topic->properties.clear();
    topic->properties.write_string(properties);
    topic->properties.cursor = 0;
    // The result is ignored on purpose of leniency: a syntax error in a property text does not
    // refuse the file, and the names before it still apply.
    nqf_topic_properties_read(*topic, properties, nullptr);
  }
  return true;
}

// The three lists must be read in the order compiled_write puts them. Each table is emptied even
// when its count is 0, so no entry of an earlier document survives a successful read.
bool lists_read(NQFDocument& doc, CompiledReader& r, uint32_t topics) {
  uint32_t n = 0;
  int32_t topic = 0;
  String text;
  if (!r.count(n)) return false;
  doc.toc_entries.clear(buckets_for(n));
  for (uint32_t i = 0; i < n; ++i) {
    if (!r.entry(topics, topic, text)) return false;
    doc.toc_entry_add(text, topic);
  }
  if (!r.count(n)) return false;
  doc.index_keywords.clear(buckets_for(n));
  for (uint32_t i = 0; i < n; ++i) {
    if (!r.entry(topics, topic, text)) return false;
    doc.index_keyword_add(text, topic);
  }
  if (!r.count(n)) return false;
  doc.sections.clear(buckets_for(n));
  for (uint32_t i = 0; i < n; ++i) {
    if (!r.entry(topics, topic, text)) return false;
    // The layout stores one topic per section, so both ends get it: a section written from topics
    // 3 to 7 comes back as 3 to 3. A repeated name moves the existing section to the later topic.
    if (NQFSection* s = doc.section_add(text, topic)) s->first_topic = s->last_topic = topic;
  }
  return true;
}

// ---- writing ----

bool u32_write(ByteSink& out, uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  return out.write(b, 4);
}

bool text_fits(const String& s) { return s.length <= nqf_compiled_text_max; }

// Every entry names an existing topic and has a text the layout can hold.
template <class Entry, class Text, class Topic>
bool list_writable(HashTable<Entry, String>& table, int32_t topics, Text text_of, Topic topic_of) {
  // Checks the whole table without writing, so that list_write can cast topics to unsigned and
  // lengths to 16 bits without losing anything.
  if (uint32_t(table.count) > nqf_compiled_entries_max) return false;
  for (auto& e : table.entries()) {
    int32_t t = topic_of(e.value);
    if (!text_fits(text_of(e.value)) || t < 0 || t >= topics) return false;
  }
  return true;
}

// Entries go out in the table's own order, not the order they were added. Must follow a successful
// list_writable on the same table.
template <class Entry, class Text, class Topic>
bool list_write(ByteSink& out, HashTable<Entry, String>& table, Text text_of, Topic topic_of) {
  if (!u32_write(out, uint32_t(table.count))) return false;
  for (auto& e : table.entries()) {
    const String& text = text_of(e.value);
    if (!u32_write(out, uint32_t(topic_of(e.value))) || !out.write_string16(text.data, text.length)) return false;
  }
  return true;
}

const String& toc_text(const NQFTOCKeyword& k) { return k.text; }
int32_t toc_topic(const NQFTOCKeyword& k) { return k.topic; }
const String& index_text(const NQFIndexKeyword& k) { return k.keyword; }
int32_t index_topic(const NQFIndexKeyword& k) { return k.topic; }
const String& section_text(const NQFSection& s) { return s.name; }
// Only the first topic is written; last_topic is not kept in the file.
int32_t section_topic(const NQFSection& s) { return s.first_topic; }

// Titles are not tested because they are cut when written, and compiled streams are not because
// their length field has 32 bits.
bool document_writable(NQFDocument& doc) {
  int32_t n = doc.topics.count;
  if (uint32_t(n) > nqf_compiled_topics_max) return false;
  for (NQFTopic& topic : doc.topics)
    if (!text_fits(topic.properties.text)) return false;
  return list_writable(doc.toc_entries, n, toc_text, toc_topic) &&
         list_writable(doc.index_keywords, n, index_text, index_topic) &&
         list_writable(doc.sections, n, section_text, section_topic);
}

}  // namespace

// A wrong version or an impossible topic count returns before the document is touched. Past that
// point the old topics are gone, and a failure leaves a partly filled document.
bool NQFDocument::compiled_read(ByteStream& in) {
  if (!in.seek(0)) return false;
  CompiledReader r(in);
  uint32_t version = 0, n = 0;
  if (!r.number(version, 4) || version != nqf_compiled_version) return false;
  if (!r.number(n, 4) || n > nqf_compiled_topics_max) return false;
  // 1000 topics need at least 7000 bytes, so a small file cannot make topics_read create a million
  // topics.
  if (int64_t(n) * nqf_compiled_topic_min_bytes > r.left()) return false;
  topics.clear();
  // It points into the section table, which lists_read empties.
  last_section = nullptr;
  return topics_read(*this, r, n) && lists_read(*this, r, n);
}

// Failure resets the whole document, also when compiled_read refused the header and changed
// nothing, so whatever was loaded before is lost.
bool NQFDocument::compiled_load(ByteStream& in) {
  if (compiled_read(in)) {
    empty = false;
    return true;
  }
  reset();
  return false;
}

// All limits are tested before the first byte, so a later false means the sink failed and may hold
// part of a file. The field order here and in compiled_read must change together.
bool NQFDocument::compiled_write(ByteSink& out) {
  if (!document_writable(*this)) return false;
  if (!u32_write(out, nqf_compiled_version) || !u32_write(out, uint32_t(topics.count))) return false;
  for (NQFTopic& topic : topics) {
    const String& props = topic.properties.text;
    const String& code = topic.code.text;
    // Titles are cut to the 255 bytes the layout holds.
    if (!out.write_string8(topic.title.data, topic.title.length) || !out.write_string16(props.data, props.length) ||
        !out.write_string32(code.data, code.length))
      return false;
  }
  return list_write(out, toc_entries, toc_text, toc_topic) &&
         list_write(out, index_keywords, index_text, index_topic) &&
         list_write(out, sections, section_text, section_topic);
}
