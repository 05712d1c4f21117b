// Compiled help documents: what the writer writes byte for byte, the round
// trip through the reader, and damaged files refused without a crash or a
// large allocation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/help/nqf_compiled_file.h"
#include "tests/help/nqf_compile_support.h"

namespace {

// Collects what compiled_write sends to an in-memory stream. The bytes come back even when the
// write fails, so the refusal tests can check that nothing was sent.
std::string written(NQFDocument& doc, bool* ok = nullptr) {
  StringStream out;
  bool result = doc.compiled_write(out);
  if (ok) *ok = result;
  return std_text(out.text);
}

// Reads bytes into a fresh document through compiled_load.
struct Loaded {
  NQFDocument doc;
  bool ok = false;
  explicit Loaded(const std::string& bytes) {
    StringStream in;
    in.text.assign(bytes.data(), int(bytes.size()));
    // With the cursor at the end, a reader that started from there would find no bytes, so each
    // load made here also depends on the rewind.
    in.cursor = int(bytes.size());  // the reader rewinds
    ok = doc.compiled_load(in);
  }
};

// Gives four bytes, low byte first: 1,000,001 is 0x000F4241 and becomes 41 42 0F 00. The brace
// form keeps zero bytes, so u32(0) is four bytes long and not an empty string.
std::string u32(uint32_t v) {
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string u16(uint32_t v) { return std::string{char(v), char(v >> 8)}; }

// The source of the small two-topic document and its bytes written by hand.
const char* small_source = "\\toc\"T\" A\\topic\"jy=1\" B";
// The properties of a \topic command go to the topic it closes: jy=1 stands before B but is stored
// with topic 0. A topic is a length byte and title, a 16-bit length and property text, then a
// 32-bit length and stream. Topic 0's 10 stream bytes are two records of 5. The literal before A
// is split because \x01A would be one hex escape. The total is 8 + 22 + 12 + 19 = 61 bytes.
std::string small_bytes() {
  return u32(0) + u32(2) +
         // topic 0: title "T", properties "jy=1", toc "T" and get "A"
         "\x01T" + u16(4) + "jy=1" + u32(10) + "\x23\x01\x01\x01T" + "\x2B\x01\x01\x01" "A" +
         // topic 1: no title, no properties, get "B"
         std::string("\x00", 1) + u16(0) + u32(5) + "\x2B\x01\x01\x01" "B" +
         // one TOC entry, no index keyword, no section
         u32(1) + u32(0) + u16(1) + "T" + u32(0) + u32(0);
}

TEST(CompiledFile, SmallDocumentIsWrittenByteForByte) {
  CompiledSource s(small_source);
  ASSERT_TRUE(s.compile());
  bool ok = false;
  EXPECT_EQ(written(s.doc, &ok), small_bytes());
  EXPECT_TRUE(ok);
}

// These bytes owe nothing to the writer, so a mistake made alike in writer and reader cannot
// cancel out. The file holds only the text jy=1, so the number must come from parsing the
// properties again on load.
TEST(CompiledFile, HandWrittenBytesRead) {
  Loaded l(small_bytes() + "trailing bytes are not read");
  ASSERT_TRUE(l.ok);
  EXPECT_FALSE(l.doc.empty);
  ASSERT_EQ(l.doc.topics.count, 2);
  EXPECT_EQ(std_text(l.doc.topics.get(0)->title), "T");
  EXPECT_EQ(l.doc.topics.get(0)->jy, 1);
  EXPECT_EQ(records_text(l.doc, 0), "toc:T get:A");
  EXPECT_EQ(records_text(l.doc, 1), "get:B");
  EXPECT_EQ(l.doc.toc_entry_find(String("t"))->topic, 0);
}

// Yields topics 0 to 3; the closing \topic adds no fifth one. S1 opens in topic 1 and is ended by
// the bare \section in topic 2, while S2 in topic 3 is never ended.
const char* round_trip_source =
    "pre\\topic\"bgcolor=255;noprint;jy=2\" \\toc\"First\" \\index\"alpha\" \\section\"S1\" one "
    "\\topic\"ofptoc;suppress\" \\toc\"Second\" \\toc\"Extra\" \\index\"beta\" \\index\"Gamma\" \\b+ two "
    "\\section \\topic \\section\"S2\" \\link\"x\" three\\link \\topic";

TEST(CompiledFile, WriteThenReadGivesTheSameDocument) {
  CompiledSource s(round_trip_source);
  ASSERT_TRUE(s.compile());
  ASSERT_EQ(s.doc.topics.count, 4);
  Loaded l(written(s.doc));
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.doc.topics.count, s.doc.topics.count);
  for (int i = 0; i < s.doc.topics.count; ++i) {
    SCOPED_TRACE(i);
    NQFTopic* a = s.doc.topics.get(i);
    NQFTopic* b = l.doc.topics.get(i);
    EXPECT_EQ(std_text(b->title), std_text(a->title));
    EXPECT_EQ(std_text(b->properties.text), std_text(a->properties.text));
    EXPECT_EQ(std_text(b->code.text), std_text(a->code.text));
    EXPECT_EQ(b->bgcolor, a->bgcolor);
    EXPECT_EQ(b->jy, a->jy);
    EXPECT_EQ(b->noprint, a->noprint);
    EXPECT_EQ(b->ofptoc, a->ofptoc);
    EXPECT_EQ(b->suppress, a->suppress);
  }
  EXPECT_EQ(l.doc.topics.get(0)->bgcolor, 255);
  EXPECT_TRUE(l.doc.topics.get(1)->suppress);
  auto toc = [](NQFDocument& d) {
    std::string out;
    for (auto& e : d.toc_entries.entries()) out += std_text(e.value.text) + "@" + std::to_string(e.value.topic) + " ";
    return out;
  };
  auto index = [](NQFDocument& d) {
    std::string out;
    for (auto& e : d.index_keywords.entries())
      out += std_text(e.value.keyword) + "@" + std::to_string(e.value.topic) + " ";
    return out;
  };
  auto sections = [](NQFDocument& d) {
    std::string out;
    for (auto& e : d.sections.entries())
      out += std_text(e.value.name) + "@" + std::to_string(e.value.first_topic) + "-" +
             std::to_string(e.value.last_topic) + " ";
    return out;
  };
  EXPECT_EQ(toc(l.doc), "First@1 Second@2 Extra@2 ");
  EXPECT_EQ(toc(l.doc), toc(s.doc));
  EXPECT_EQ(index(l.doc), "alpha@1 beta@2 Gamma@2 ");
  EXPECT_EQ(index(l.doc), index(s.doc));
  // A section read back spans only its first topic.
  EXPECT_EQ(sections(s.doc), "S1@1-2 S2@3-2147483647 ");
  // A stored section entry is a topic number and a name with no last topic, so S1's 1-2 comes back
  // as 1-1 and the open end of S2, 2147483647, as 3.
  EXPECT_EQ(sections(l.doc), "S1@1-1 S2@3-3 ");
  EXPECT_EQ(l.doc.toc_entries.bucket_count(), int((3 + 1) * 1.25));
  // Written again, the document read back gives the same bytes.
  EXPECT_EQ(written(l.doc), written(s.doc));
}

// The title's length is one byte, so of 300 characters 255 are kept and 45 dropped without failing
// the write. The contents entry it was taken from has a 16-bit length and keeps its full text.
TEST(CompiledFile, TitlesAreCutTo255Bytes) {
  std::string long_title(300, 't');
  CompiledSource s("\\toc\"" + long_title + "\" x");
  ASSERT_TRUE(s.compile());
  Loaded l(written(s.doc));
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(std_text(l.doc.topics.get(0)->title), long_title.substr(0, 255));
  EXPECT_EQ(std_text(l.doc.toc_entries.first()->text), long_title);
}

TEST(CompiledFile, WriterRefusesTextsTheLayoutCannotHold) {
  std::string too_long(nqf_compiled_text_max + 1, 'k');
  std::string fits(nqf_compiled_text_max, 'k');
  struct Case {
    std::string source;
    bool ok;
  } cases[] = {
      {"\\toc\"" + fits + "\" \\index\"" + fits + "\" \\section\"" + fits + "\" x", true},
      {"\\toc\"" + too_long + "\" x", false},
      {"\\index\"" + too_long + "\" x", false},
      {"\\section\"" + too_long + "\" x", false},
      {"x\\topic\"jy=1;" + too_long + "\" y", false},
  };
  for (const Case& c : cases) {
    CompiledSource s(c.source);
    ASSERT_TRUE(s.compile());
    bool ok = !c.ok;
    std::string bytes = written(s.doc, &ok);
    EXPECT_EQ(ok, c.ok) << c.source.substr(0, 12);
    if (!c.ok) {
      // A refusal has to come before the first byte is sent, so the lengths must be checked ahead
      // of the output and not while writing it.
      EXPECT_TRUE(bytes.empty());
    }
  }
}

TEST(CompiledFile, WriterRefusesAnEntryForAMissingTopic) {
  CompiledSource s(small_source);
  ASSERT_TRUE(s.compile());
  s.doc.index_keyword_add(String("stray"), 7);
  bool ok = true;
  EXPECT_EQ(written(s.doc, &ok), "");
  EXPECT_FALSE(ok);
}

TEST(CompiledFile, AFailingWriteIsReported) {
  // A sink that takes the first `room` bytes and refuses the rest.
  struct ShortSink : ByteSink {
    int room;
    explicit ShortSink(int n) : room(n) {}
    bool write(const void*, int n) override {
      // A write that does not fit is refused whole and leaves room as it was, so a later, shorter
      // write could still succeed. The writer must therefore remember a failure and not judge by
      // its last write.
      if (n > room) return false;
      room -= n;
      return true;
    }
  };
  CompiledSource s(small_source);
  ASSERT_TRUE(s.compile());
  const int size = int(small_bytes().size());
  // These limits fall before the version, after it, after the first title's length byte and before
  // the final byte.
  for (int room : {0, 4, 9, size - 1}) {
    ShortSink sink(room);
    EXPECT_FALSE(s.doc.compiled_write(sink)) << room;
  }
  ShortSink enough(size);
  EXPECT_TRUE(s.doc.compiled_write(enough));
}

TEST(CompiledFile, ADocumentWithoutTopicsReadsBack) {
  CompiledSource s("");
  ASSERT_TRUE(s.compile());
  const std::string bytes = written(s.doc);
  EXPECT_EQ(bytes, u32(0) + u32(0) + u32(0) + u32(0) + u32(0));
  Loaded l(bytes);
  EXPECT_TRUE(l.ok);
  EXPECT_EQ(l.doc.topics.count, 0);
}

// ---- damaged files ----

struct DamageCase {
  const char* name;
  std::string bytes;
};

std::vector<DamageCase> damage_cases() {
  // An empty topic takes 1 + 2 + 4 = 7 bytes, so the 7,000,007 zeros further down are enough for
  // 1,000,001 topics: that file is refused for its count, not for missing bytes.
  const std::string empty_topic = std::string(1, '\0') + u16(0) + u32(0);
  const std::string ends = u32(0) + u32(0) + u32(0);
  return {
      {"version 1", u32(1) + u32(0) + ends},
      {"1,000,001 topics", u32(0) + u32(1000001) + std::string(7000007, '\0') + ends},
      {"a million topics in a short file", u32(0) + u32(1000000) + ends},
      {"TOC entry for topic N", u32(0) + u32(1) + empty_topic + u32(1) + u32(1) + u16(0) + u32(0) + u32(0)},
      {"index entry for topic N", u32(0) + u32(1) + empty_topic + u32(0) + u32(1) + u32(1) + u16(0) + u32(0)},
      {"section entry for topic N", u32(0) + u32(1) + empty_topic + u32(0) + u32(0) + u32(1) + u32(1) + u16(0)},
      {"index count 0 without the section count", u32(0) + u32(1) + empty_topic + u32(0) + u32(0)},
      {"TOC count above 100,000", u32(0) + u32(0) + u32(100001) + std::string(700000, '\0')},
      {"TOC count beyond the bytes", u32(0) + u32(0) + u32(1000) + ends},
      {"negative stream length", u32(0) + u32(1) + std::string("\x00", 1) + u16(0) + u32(0x80000000u) + ends},
      {"stream length 0x7FFFFFFF in 200 bytes",
       u32(0) + u32(1) + std::string("\x00", 1) + u16(0) + u32(0x7FFFFFFF) + std::string(189, '\0')},
      {"title beyond the end", u32(0) + u32(1) + "\xFF" + u16(0) + u32(0) + ends},
      {"property text beyond the end", u32(0) + u32(1) + std::string("\x00", 1) + u16(0xFFFF) + u32(0) + ends},
      {"entry text beyond the end", u32(0) + u32(1) + empty_topic + u32(1) + u32(0) + u16(500) + u32(0) + u32(0)},
      {"empty file", ""},
  };
}

// In the index and section cases a good topic stands before the bad entry, so a count of 0 shows
// that the reader also throws away what it had already read.
TEST(CompiledFile, DamagedFilesAreRefusedAndLeaveAnEmptyDocument) {
  for (const DamageCase& c : damage_cases()) {
    SCOPED_TRACE(c.name);
    Loaded l(c.bytes);
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(l.doc.empty);
    EXPECT_EQ(l.doc.topics.count, 0);
    EXPECT_EQ(l.doc.toc_entries.count, 0);
  }
}

TEST(CompiledFile, LoadResetsADocumentThatHeldTopics) {
  CompiledSource s(small_source);
  ASSERT_TRUE(s.compile());
  // The flag is set by hand so that the check below can only pass if the load itself puts it back.
  s.doc.empty = false;
  StringStream bad;
  bad.text = String("\x01");
  EXPECT_FALSE(s.doc.compiled_load(bad));
  EXPECT_TRUE(s.doc.empty);
  EXPECT_EQ(s.doc.topics.count, 0);
  EXPECT_EQ(s.doc.toc_entries.count, 0);
}

TEST(CompiledFile, EveryCutOfASmallFileIsRefused) {
  CompiledSource s(round_trip_source);
  ASSERT_TRUE(s.compile());
  const std::string whole = written(s.doc);
  ASSERT_TRUE(Loaded(whole).ok);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    Loaded l(whole.substr(0, cut));
    EXPECT_FALSE(l.ok) << "cut at " << cut;
    EXPECT_EQ(l.doc.topics.count, 0) << "cut at " << cut;
  }
}

TEST(CompiledFile, EveryDamagedByteIsReadOrRefusedSafely) {
  // Each byte of a small file in turn set to 0xFF and to 0x80: the reader
  // either takes the file (a damaged text or stream byte) or refuses it.
  const std::string whole = small_bytes();
  int refused = 0;
  for (size_t at = 0; at < whole.size(); ++at) {
    // In the top byte of a 32-bit length either value makes the number negative; in a title's
    // length byte they claim 255 and 128 bytes, more than the file's 61.
    for (char value : {'\xFF', '\x80'}) {
      std::string damaged = whole;
      damaged[at] = value;
      Loaded l(damaged);
      if (!l.ok) {
        ++refused;
        EXPECT_EQ(l.doc.topics.count, 0);
      }
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
