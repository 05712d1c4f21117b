// Compiling help source into topics: what each source gives (topics, their
// records, titles and backgrounds, the contents, index and section tables,
// compile errors), texts compiled in place, and the compile's start and end.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qx/help/nqf_compile.h"
#include "qx/system/path_text.h"
#include "tests/help/nqf_compile_support.h"
#include "tests/support/scratch_folder.h"

namespace {

// Compiles short help sources and checks what the document holds afterwards: topics with their
// records, the entry tables, and the errors with their places. Most tests build a CompiledSource,
// call compile once and read the records back as text, so an expected topic is a plain string. The
// load tests write their files to a scratch folder that is the current directory while they run.
// The later tests nest or repeat texts until the compiler's limits stop them. The last one checks
// that the compile handlers stand in the shared command table only during a compile.
struct SourceCase {
  const char* name;
  const char* source;
  bool ok;
  std::vector<std::string> topics;  // records_text of each topic
};

// Only an empty topic at the very end is dropped; empty ones before it stay, which is why the row
// with const and two topic commands expects "", "" and "get:x". The topics given for a row that
// fails are not compared. Links must balance within each text, so a link opened outside a parse
// literal cannot be closed inside it.
const SourceCase source_cases[] = {
    {"no topic command: topic 0 only", "A\r\nB", true, {"get:A para get:B"}},
    {"topic ends the preamble", "A\\topic B", true, {"get:A", "get:B"}},
    {"source ending after topic drops the empty topic", "A\\topic", true, {"get:A"}},
    {"empty source gives no topic", "", true, {}},
    {"two toc entries are stored", "\\toc\"One\" \\toc\"Two\" x", true, {"toc:One toc:Two get:x"}},
    {"const is not stored and its name reads as the value", "\\const@v,\"C\" \\get@v", true, {"get:C"}},
    {"topic and const never in a stream", "\\const@v,1 \\topic\"jy=1\" \\topic x", true, {"", "", "get:x"}},
    {"parse literal compiled in place", "\\parse\"\\b+ y\" z", true, {"b:1 get:y get:z"}},
    {"parse of a symbol is stored", "\\parse@t \\@u", true, {"parse:@t parse:@u"}},
    {"index, toc, section, link are stored", "\\index\"K\" \\section\"S\" \\link\"L\" t\\link \\section",
     true, {"index:K section:S link:L get:t link section"}},
    {"load of a symbol is stored", "\\load@f", true, {"load:@f"}},
    {"bitmap with a symbol encoding is left alone", "\\bitmap1,2,@e,\"x\"", true, {"bitmap:1,2,@e,x"}},
    {"bitmap with a symbol file name is left alone", "\\bitmap1,2,4,@f", true, {"bitmap:1,2,4,@f"}},
    {"bitmap of an unknown encoding is left alone", "\\bitmap1,2,9,\"x\"", true, {"bitmap:1,2,9,x"}},
    {"topic inside a parse literal starts a topic", "a\\parse\"\\topic b\"", true, {"get:a", "get:b"}},
    {"closing link with none open fails", "x\\link", false, {"get:x"}},
    {"open link at the end fails", "\\link\"t\" x", false, {"link:t get:x"}},
    {"links balance within a parse literal", "\\link\"t\" \\parse\"\\link\"", false, {"link:t"}},
    {"open link inside a parse literal fails", "\\parse\"\\link\"\"t\"\" x\" \\link", false, {"link:t get:x"}},
};

class CompileSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(CompileSources, GiveTheseTopics) {
  const SourceCase& c = GetParam();
  CompiledSource s(c.source);
  EXPECT_EQ(s.compile(), c.ok);
  if (!c.ok) return;  // what a failed compile leaves is not looked at
  // A fatal check, since the loop below reads one topic for each expected string.
  ASSERT_EQ(s.doc.topics.count, int(c.topics.size()));
  for (size_t i = 0; i < c.topics.size(); ++i) EXPECT_EQ(records_text(s.doc, int(i)), c.topics[i]) << "topic " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, CompileSources, ::testing::ValuesIn(source_cases),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                           std::string n;
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so other characters become underscores; two rows must not
                           // differ in punctuation alone. The cast keeps isalnum away from
                           // negative char values, for which its behaviour is undefined.
                           for (const char* p = info.param.name; *p; ++p) n += isalnum(uint8_t(*p)) ? *p : '_';
                           return n;
                         });

TEST(Compile, PropertiesBelongToTheTopicBeingEnded) {
  // The quoted properties belong to the topic that the command closes, not to the one it opens:
  // topic 0 gets the colour and topic 1 keeps white.
  CompiledSource s("A\\topic\"bgcolor=255\" B");
  ASSERT_TRUE(s.compile());
  ASSERT_EQ(s.doc.topics.count, 2);
  EXPECT_EQ(s.doc.topics.get(0)->bgcolor, 255);
  EXPECT_EQ(std_text(s.doc.topics.get(0)->properties.text), "bgcolor=255");
  EXPECT_EQ(s.doc.topics.get(1)->bgcolor, 0xFFFFFF);
  EXPECT_EQ(std_text(s.doc.topics.get(1)->properties.text), "");
}

TEST(Compile, TitleIsTheFirstTocAndEntriesNameTheirTopic) {
  // The text before the first topic command is topic 0, so both toc entries and the keyword stand
  // in topic 1. The second toc adds an entry but leaves the title as it is.
  CompiledSource s("pre\\topic \\toc\"One\" \\toc\"Two\" \\index\"Key\" x");
  ASSERT_TRUE(s.compile());
  ASSERT_EQ(s.doc.topics.count, 2);
  EXPECT_EQ(std_text(s.doc.topics.get(0)->title), "");
  EXPECT_EQ(std_text(s.doc.topics.get(1)->title), "One");
  ASSERT_EQ(s.doc.toc_entries.count, 2);
  ASSERT_NE(s.doc.toc_entry_find(String("two")), nullptr);
  // Look-ups of toc entries and keywords ignore case, unlike the look-up of command names.
  EXPECT_EQ(s.doc.toc_entry_find(String("ONE"))->topic, 1);
  EXPECT_EQ(s.doc.toc_entry_find(String("Two"))->topic, 1);
  ASSERT_NE(s.doc.index_keyword_find(String("key")), nullptr);
  EXPECT_EQ(s.doc.index_keyword_find(String("key"))->topic, 1);
}

TEST(Compile, SectionSpansFromItsNameToTheNamelessEnd) {
  // Five topic commands make six topics, 0 to 5. Two of them stand before the section's name, so
  // it starts at 2, and three more before the nameless command, so it ends at 5.
  CompiledSource s("\\topic \\topic \\section\"x\" \\topic \\topic \\topic \\section");
  ASSERT_TRUE(s.compile());
  ASSERT_EQ(s.doc.topics.count, 6);
  NQFSection* x = s.doc.section_find(String("X"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->first_topic, 2);
  EXPECT_EQ(x->last_topic, 5);
}

TEST(Compile, SymbolMarksAddNoEntriesAndCloseNoSection) {
  // A symbol in place of a literal gives the compiler no name to enter, so these commands are only
  // stored as records of topic 1.
  CompiledSource s("\\section\"x\" \\topic \\index@k \\toc@t \\section@s");
  ASSERT_TRUE(s.compile());
  EXPECT_EQ(s.doc.index_keywords.count, 0);
  EXPECT_EQ(s.doc.toc_entries.count, 0);
  EXPECT_EQ(s.doc.sections.count, 1);
  // INT_MAX marks a section that is still open: the section command with a symbol has not ended x.
  EXPECT_EQ(s.doc.section_find(String("x"))->last_topic, INT_MAX);
  EXPECT_EQ(records_text(s.doc, 1), "index:@k toc:@t section:@s");
  EXPECT_EQ(std_text(s.doc.topics.get(1)->title), "");
}

TEST(Compile, ConstReplacesAnOlderConstant) {
  // The reader refuses a second `const` of a name that is a constant by
  // then, so the handler is called as a document built elsewhere would.
  CompiledSource s("\\const@v,1");
  ASSERT_TRUE(s.compile());
  ASSERT_NE(s.doc.constant_find(String("v")), nullptr);
  EXPECT_EQ(s.doc.constant_find(String("v"))->to_int(), 1);
  NQFCommandCall call;
  call.id = nqf_cmd_const;
  // The handler takes the name from the symbol of the first parameter and the new value from the
  // second.
  call.param_add()->symbol = String("v");
  call.param_add()->value.int_set(2);
  // Starts as true, so that false afterwards proves the handler cleared it; this is what keeps
  // const out of the topic's stream.
  bool store = true;
  ASSERT_TRUE(nqf_compile_handler(nqf_cmd_const)(s.doc, call, store));
  EXPECT_FALSE(store);
  EXPECT_EQ(s.doc.constant_find(String("v"))->to_int(), 2);
}

struct ErrorCase {
  const char* source;
  bool ok;
  int code;
  int position;
  const char* message;
};

// A position is the offset just past the command, including one blank after it: in the second
// source 2 letters, 5 for \link, 3 for the quoted t and 1 blank make 11. The third source still
// compiles, because a faulty property text is reported without failing the compile.
const ErrorCase error_cases[] = {
    {"x\\link", false, 15, 6, "Unexpected \\link termination."},
    {"ab\\link\"t\" x", false, 16, 11, "Unexpected \\link command."},
    {"A\\topic\"bgcolor=255 jy\" B", true, 14, 24,
     "Illegal property specification for the \\topic command:\r\n\r\nbgcolor=255  <-- Separator expected after "
     "value --> jy"},
};

TEST(Compile, ErrorsCarryCodePositionAndMessage) {
  for (const ErrorCase& c : error_cases) {
    SCOPED_TRACE(c.source);
    CompiledSource s(c.source);
    EXPECT_EQ(s.compile(), c.ok);
    // Exactly one entry is expected, so a problem must not be reported a second time on the way
    // out.
    ASSERT_EQ(s.doc.compile_errors.count, 1);
    NQFCompilerWarning* w = s.doc.compile_errors.get(0);
    EXPECT_EQ(w->code, c.code);
    EXPECT_EQ(w->position, c.position);
    EXPECT_EQ(std_text(w->message), c.message);
  }
}

TEST(Compile, PropertiesBeforeASyntaxErrorAreApplied) {
  // The text breaks off at jy, where a separator is expected; bgcolor was read before that point
  // and still reaches topic 0.
  CompiledSource s("A\\topic\"bgcolor=255 jy\" B");
  ASSERT_TRUE(s.compile());
  ASSERT_EQ(s.doc.topics.count, 2);
  EXPECT_EQ(s.doc.topics.get(0)->bgcolor, 255);
  EXPECT_EQ(records_text(s.doc, 1), "get:B");
}

TEST(Compile, WithoutCanvasOrSourceNothingHappens) {
  NQFDocument doc;
  StringStream source;
  source.text = String("A\\topic B");
  doc.source = &source;
  // Having nothing to compile counts as success: the call returns true and adds no topic.
  EXPECT_TRUE(doc.compile());
  EXPECT_EQ(doc.topics.count, 0);
  BitmapCanvas canvas;
  // The source is taken away before the canvas is set, so the second call lacks only the source.
  doc.source = nullptr;
  doc.canvas_set(&canvas);
  EXPECT_TRUE(doc.compile());
  EXPECT_EQ(doc.topics.count, 0);
}

TEST(Compile, StartsAfreshAndEndsClean) {
  CompiledSource s("A\\toc\"T\" \\topic B");
  ASSERT_TRUE(s.compile());
  // Plants leftovers of every kind the next compile has to clear: an error, a constant, the abort
  // flag and a progress callback. The toc entry of the first compile is a further one.
  s.doc.compile_errors.add_new()->code = 99;
  s.doc.constant_set(String("old"), Var(1));
  s.doc.aborted = true;
  s.doc.progress = [](void*, int32_t, int32_t) { return false; };
  s.source.text = String("C");
  ASSERT_TRUE(s.compile());
  EXPECT_FALSE(s.doc.aborted);
  EXPECT_EQ(s.doc.topics.count, 1);
  EXPECT_EQ(records_text(s.doc, 0), "get:C");
  EXPECT_EQ(s.doc.compile_errors.count, 0);
  EXPECT_EQ(s.doc.constant_find(String("old")), nullptr);
  EXPECT_EQ(s.doc.toc_entries.count, 0);
  // The tables are emptied but must keep their bucket counts.
  EXPECT_EQ(s.doc.constants.bucket_count(), nqf_constant_buckets);
  EXPECT_EQ(s.doc.toc_entries.bucket_count(), nqf_keyword_buckets);
  EXPECT_EQ(s.doc.progress, nullptr);
  EXPECT_EQ(s.doc.current_stream, nullptr);
  EXPECT_EQ(s.doc.last_command_id, nqf_cmd_get);
  // The stream was cut at its write position and keeps none of the room
  // it was given.
  EXPECT_EQ(s.doc.topics.get(0)->code.text.length, 5);
  EXPECT_LE(s.doc.topics.get(0)->code.text.capacity, 5 + 2);
}

TEST(Compile, ProgressCallbackAborts) {
  // The 300 letters make the text long enough for the callback to be called at several positions
  // before the topic command is reached.
  CompiledSource s(std::string(300, 'x') + "\\topic y");
  struct Seen {
    int calls = 0;
  } seen;
  s.doc.progress_user = &seen;
  // The lambda captures nothing, so it can serve as a plain function pointer; its counter comes in
  // through progress_user.
  s.doc.progress = [](void* user, int32_t position, int32_t) {
    Seen* p = static_cast<Seen*>(user);
    ++p->calls;
    // Returning true asks for the abort. Three calls in all mean that two came before position 128
    // and that none followed the one that stopped the compile.
    return position >= 128;
  };
  EXPECT_FALSE(s.compile());
  EXPECT_TRUE(s.doc.aborted);
  // Text read before the abort leaves no partly built topic behind.
  EXPECT_EQ(s.doc.topics.count, 0);
  EXPECT_EQ(seen.calls, 3);
  EXPECT_EQ(s.doc.progress, nullptr);
}

TEST(Compile, CompileTextIntoAScratchStreamLeavesTheDocumentAlone) {
  CompiledSource s("A\\topic B");
  ASSERT_TRUE(s.compile());
  StringStream scratch;
  ASSERT_TRUE(s.doc.compile_text(String("x\\topic \\toc\"T\" y"), &scratch));
  // The three records are x, the toc and y. The topic command neither splits the scratch stream
  // nor adds a topic to the document, and the toc makes no entry.
  EXPECT_EQ(records_of(scratch).size(), 3u);
  EXPECT_EQ(s.doc.topics.count, 2);
  EXPECT_EQ(s.doc.toc_entries.count, 0);
  EXPECT_EQ(s.doc.current_stream, nullptr);
  // The balance of links is checked for a scratch text as well.
  EXPECT_FALSE(s.doc.compile_text(String("\\link\"t\" x"), &scratch));
}

// ---- load ----

class CompileLoad : public ::testing::Test {
 protected:
  ScratchFolder folder;
  // Holds the current directory from before the test. That directory belongs to the whole process,
  // so it has to be restored for the tests that follow.
  wchar_t saved[MAX_PATH] = {};
  void SetUp() override {
    GetCurrentDirectoryW(MAX_PATH, saved);
    SetCurrentDirectoryW(folder.path().c_str());
  }
  // Runs before the members are destroyed, so the scratch folder is no longer the current
  // directory when its own clean-up comes.
  void TearDown() override { SetCurrentDirectoryW(saved); }
  void file(const std::wstring& name, const std::string& text) { ScratchFolder::write(folder.file(name), text); }
};

TEST_F(CompileLoad, ReadsTheFileWithItsDefaultExtensionInPlace) {
  // Both part.nqf and part exist, so the word "wrong" would show up if the name were tried without
  // the default extension first. A name with its own extension, such as notes.txt, is used as it
  // stands.
  file(L"part.nqf", "in\\toc\"P\" ");
  file(L"part", "wrong");
  file(L"notes.txt", "txt");
  CompiledSource s("a\\load\"part\" b\\load\"notes.txt\"");
  ASSERT_TRUE(s.compile());
  EXPECT_EQ(records_text(s.doc, 0), "get:a get:in toc:P get:b get:txt");
  // A toc inside a loaded file makes an entry in the document that loads it.
  EXPECT_EQ(s.doc.toc_entries.count, 1);
}

TEST_F(CompileLoad, AFileThatCannotBeReadAddsNothing) {
  CompiledSource s("a\\load\"missing\" b");
  // Unlike an unknown command, a file that cannot be read neither fails the compile nor leaves an
  // error.
  ASSERT_TRUE(s.compile());
  EXPECT_EQ(records_text(s.doc, 0), "get:a get:b");
  EXPECT_EQ(s.doc.compile_errors.count, 0);
}

// A reading problem names the file and line where it stands: in the
// document, in a loaded file (its own lines), in a `parse` literal (the
// lines of the text holding it), and in a literal inside a loaded file.
TEST_F(CompileLoad, ProblemsNameTheirFileAndLine) {
  file(L"inc.nqf", "first\r\nsecond\r\nthird \\nosuch");
  file(L"lit.nqf", "one\ntwo \\parse\"x\r\n\\nosuch\"");
  struct Row {
    const char* source;
    const wchar_t* file;  // null: the document
    int line;
  } rows[] = {
      {"a\r\nb\rc \\nosuch", nullptr, 3},
      {"a\n\r\n\\nosuch", nullptr, 3},
      {"a\r\n\\load\"inc\"\r\nb", L"inc.nqf", 3},
      {"a\nb\n\\parse\"x\n\ny \\nosuch\"", nullptr, 5},
      {"a\n\\load\"lit\"", L"lit.nqf", 3},
  };
  for (const Row& r : rows) {
    CompiledSource s(r.source);
    EXPECT_FALSE(s.compile()) << r.source;
    ASSERT_EQ(s.doc.compile_errors.count, 1) << r.source;
    NQFCompilerWarning* w = s.doc.compile_errors.get(0);
    EXPECT_EQ(w->code, 2) << r.source;
    EXPECT_EQ(w->line, r.line) << r.source;
    // Stays empty when the problem stands in the document itself.
    String expected;
    if (r.file) {
      String name;
      name.assign_w(folder.file(r.file).c_str());
      // The source names the file briefly, as in "inc", but the error must carry the full path
      // with the extension.
      expected = path_from_wide(name);
    }
    EXPECT_STREQ(w->file.c_str(), expected.c_str()) << r.source;
  }
}

TEST_F(CompileLoad, LinksBalanceWithinTheLoadedFile) {
  file(L"open.nqf", "\\link\"t\" x");
  // The file leaves its link open, which is an error as soon as its own text ends; the \link after
  // the load comes too late to close it.
  CompiledSource s("\\load\"open\" \\link");
  EXPECT_FALSE(s.compile());
  ASSERT_GE(s.doc.compile_errors.count, 1);
  EXPECT_EQ(s.doc.compile_errors.get(0)->code, 16);
}

// Texts past the nesting limit fail the compile with error 19 at once, so
// self-loading and self-parsing sources end quickly, however many times
// each level repeats itself (a "true, nothing added" end took k^16
// compiles for k loads per level).
TEST_F(CompileLoad, NestingPastTheLimitFailsTheCompileAtOnce) {
  // Cases that use no file pass an empty text, which is still written to self.nqf and replaces
  // what the case before left there.
  struct Case {
    const char* name;
    const char* file;  // self.nqf
    const char* source;
  } cases[] = {
      {"a file loading itself", "x\\load\"self\"", "\\load\"self\""},
      {"a file loading itself twice", "\\load\"self\"\\load\"self\"", "\\load\"self\"\\load\"self\""},
      {"a file loading itself eight times", "\\load\"self\"\\load\"self\"\\load\"self\"\\load\"self\"\\load\"self\""
       "\\load\"self\"\\load\"self\"\\load\"self\"", "\\load\"self\""},
      {"parse literals inside a loaded file", "\\parse\"\\load\"\"self\"\"\" y", "\\load\"self\""},
      {"a constant parsing itself four times", "", "\\const@c,\"\\@c\\@c\\@c\\@c\"\\@c"},
      {"a parse literal of itself", "", "\\const@p,\"x\\@p\"\\@p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file(L"self.nqf", c.file);
    CompiledSource s(c.source);
    EXPECT_FALSE(s.compile());
    // One error only, although up to 16 levels are left on the way out and most of these texts ask
    // for several further ones.
    ASSERT_EQ(s.doc.compile_errors.count, 1);
    EXPECT_EQ(s.doc.compile_errors.get(0)->code, nqf_err_nesting);
    EXPECT_STREQ(s.doc.compile_errors.get(0)->message.c_str(), "Texts are nested more than 16 deep.");
  }
}

// Fifteen files each loading the next stay within the limit: the document
// and fifteen loaded texts.
TEST_F(CompileLoad, FifteenNestedLoadsCompile) {
  // Writes f1 to f16, each holding an x and a load of the next; f16 has no load and ends the
  // chain.
  for (int level = 1; level <= 16; ++level) {
    const std::string next = level < 16 ? "\\load\"f" + std::to_string(level + 1) + "\"" : std::string();
    file(L"f" + std::to_wstring(level) + L".nqf", "x" + next);
  }
  file(L"f16.nqf", "x");
  // Starting at f2 gives fifteen loaded texts, which with the document make 16, the most allowed.
  // Starting at f1 adds a seventeenth.
  CompiledSource within("\\load\"f2\"");
  EXPECT_TRUE(within.compile());
  EXPECT_EQ(within.doc.compile_errors.count, 0);
  // One x from each of the fifteen files; the load commands themselves leave no record.
  EXPECT_EQ(records_of_topic(within.doc, 0).size(), 15u);
  CompiledSource past("\\load\"f1\"");
  EXPECT_FALSE(past.compile());
  ASSERT_EQ(past.doc.compile_errors.count, 1);
  EXPECT_EQ(past.doc.compile_errors.get(0)->code, nqf_err_nesting);
}

// Texts that fan out without going deep: the number compiled inside one
// document is bounded too.
TEST(CompileLimits, TextsCompiledInsideOneDocumentAreBounded) {
  // c0 is a text; each next constant parses the one before four times:
  // c7 stands for 21,845 texts compiled inside the document, c8 for 87,381.
  std::string source = "\\const@c0,\"x\"";
  // Each constant costs one text plus four times the cost of the one before: 1, 5, 21, 85 and so
  // on. The nesting grows by only one level a step, so it is the number of texts that stops c8,
  // not the depth.
  for (int k = 1; k <= 8; ++k) {
    const std::string ref = "\\@c" + std::to_string(k - 1);
    source += "\\const@c" + std::to_string(k) + ",\"" + ref + ref + ref + ref + "\"";
  }
  CompiledSource within(source + "\\@c7");
  EXPECT_TRUE(within.compile());
  EXPECT_EQ(within.doc.compile_errors.count, 0);
  CompiledSource past(source + "\\@c8");
  EXPECT_FALSE(past.compile());
  ASSERT_EQ(past.doc.compile_errors.count, 1);
  EXPECT_EQ(past.doc.compile_errors.get(0)->code, nqf_err_nesting);
  // The count may stand one above the maximum, because the text that goes over the limit is
  // counted as well.
  EXPECT_LE(past.doc.compile_texts, nqf_compile_texts_max + 1);
}

// Generated sources (fixed seed) of constants, parse literals and loads of
// a few files that refer to one another and to themselves: every compile
// ends, within the bounds, and a failed one reports why.
TEST_F(CompileLoad, GeneratedNestingSourcesEndWithinTheBounds) {
  // A fixed seed, so that a failing round comes up again on the next run.
  std::mt19937 random(173);
  auto piece = [&random]() -> std::string {
    switch (random() % 6) {
      case 0: return "x";
      case 1: return "\\load\"g" + std::to_string(random() % 3) + "\"";
      case 2: return "\\@k" + std::to_string(random() % 3);
      // The value names a random constant, possibly the one being defined, so chains and loops of
      // constants arise.
      case 3: return "\\const@k" + std::to_string(random() % 3) + ",\"y\\@k" + std::to_string(random() % 3) + "\"";
      // Quotes are doubled inside a literal, so this is a parse whose text is a complete load
      // command.
      case 4: return "\\parse\"\\load\"\"g" + std::to_string(random() % 3) + "\"\"\"";
      default: return " ";
    }
  };
  auto text = [&]() {
    std::string t;
    const int n = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < n; ++i) t += piece();
    return t;
  };
  for (int round = 0; round < 60; ++round) {
    // The files are written anew each round and may load one another or themselves; the source
    // adds two to eight pieces of its own.
    for (int f = 0; f < 3; ++f) file(L"g" + std::to_wstring(f) + L".nqf", text());
    const std::string source = text() + text();
    SCOPED_TRACE(source);
    CompiledSource s(source);
    // Either result is fine for a random source. What must hold is that the compile ends, keeps
    // within the bound on texts and gives a reason when it fails.
    const bool ok = s.compile();
    EXPECT_LE(s.doc.compile_texts, nqf_compile_texts_max + 1);
    if (!ok) {
      EXPECT_GE(s.doc.compile_errors.count, 1);
    }
  }
}

TEST(CompileHandlers, AreInForceOnlyWhileACompileRuns) {
  const int ids[] = {nqf_cmd_topic, nqf_cmd_toc,   nqf_cmd_index, nqf_cmd_section, nqf_cmd_link,
                     nqf_cmd_parse, nqf_cmd_bitmap, nqf_cmd_const, nqf_cmd_load};
  for (int id : ids) EXPECT_NE(nqf_compile_handler(id), nullptr) << id;
  EXPECT_EQ(nqf_compile_handler(nqf_cmd_get), nullptr);
  // The reader on its own writes `parse` with a literal as a record.
  NQFDocument doc;
  StringStream stream;
  // body_read writes its records to current_stream, so a stream has to be set before the call.
  doc.current_stream = &stream;
  StringStream text;
  text.text = String("\\parse\"x\"");
  ASSERT_TRUE(doc.body_read(text, false));
  // With no compile handler in the table, the literal is not compiled in place but stays one parse
  // record.
  EXPECT_EQ(records_of(stream).size(), 1u);
  {
    // The handlers are in the table for the lifetime of this object and are taken out again at the
    // closing brace.
    NQFCompileHandlersInForce in_force;
    for (int id : ids) EXPECT_EQ(nqf_command_by_id(id)->compile_handler, nqf_compile_handler(id)) << id;
  }
  CompiledSource s("\\parse\"x\"");
  ASSERT_TRUE(s.compile());
  // The same source now gives the text's own record, because compile puts the handlers in force by
  // itself.
  EXPECT_EQ(records_text(s.doc, 0), "get:x");
  // The table is shared, so a handler left behind would change how every later document is read.
  for (int id : ids) EXPECT_EQ(nqf_command_by_id(id)->compile_handler, nullptr) << id;
}

}  // namespace
