// The source reader driven through small source texts and checked by
// decoding the records it writes: one table of sources and their records,
// one of malformed sources and their numbered problems (code, message,
// position), the progress callback, and the record form itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qx/core/string_stream.h"
#include "qx/help/nqf_command_call.h"
#include "qx/help/nqf_document.h"

namespace nqf_reader_tests {
namespace {

// Renders one parameter so that the kind of a value shows as well as its content. A symbol
// reference is tested first and prints as @name. Text is quoted, Booleans print as + or -, and
// reals carry an r, so \setx1. gives r1 where the integer 1 would give a plain 1.
std::string value_text(NQFParameter& p) {
  if (p.is_symbol()) return "@" + std::string(p.symbol.c_str());
  Var& v = p.value;
  char buf[64];
  switch (v.type) {
    case VAR_NULL: return "null";
    case VAR_BOOL: return v.to_bool() ? "+" : "-";
    case VAR_INT: return std::to_string(v.to_int());
    case VAR_DOUBLE: snprintf(buf, sizeof buf, "r%g", v.to_double()); return buf;
    // The string is built from pointer and length rather than up to a terminator, and null data is
    // replaced by an empty literal before it reaches std::string.
    case VAR_STRING: return "\"" + std::string(v.str.data ? v.str.data : "", v.str.length) + "\"";
    default: return std::string("type") + std::to_string(v.type) + ":" + v.c_str();
  }
}

// The records of a stream as "name p1,p2; name; ...".
std::string records_text(StringStream& stream) {
  // Decoding has to begin at the first byte, wherever the cursor was left.
  stream.cursor = 0;
  std::string out;
  NQFCommandCall call;
  while (stream.more()) {
    // Decoding stops at the first record that cannot be read. The marker is added to what was
    // decoded so far, so a comparison with expected records fails and the prefix test can search
    // for it.
    if (!nqf_record_read(stream, call)) return out + "<bad record>";
    if (!out.empty()) out += "; ";
    NQFCommandInfo* info = nqf_command_by_id(call.id);
    // A command whose table row has an empty name prints as the fixed text #85, whatever its id.
    // An id without a row prints as ? and the number.
    out += info ? (info->name.is_empty() ? "#85" : info->name.c_str()) : "?" + std::to_string(call.id);
    for (int i = 0; i < call.count(); ++i) out += (i ? "," : " ") + value_text(*call.param(i));
  }
  return out;
}

// The outcome of one reading. The records are filled in even when ok is false, so a failure can be
// checked for what was written before it.
struct Reading {
  bool ok = false;
  std::string records;
};

// Runs one source through the reader and decodes the output. The caller supplies the document, so
// it can define constants or topics beforehand and look at the errors afterwards. The source is
// passed with its length instead of relying on a terminator.
Reading read_source(NQFDocument& doc, const std::string& source) {
  StringStream text;
  text.text.assign(source.data(), static_cast<int>(source.size()));
  StringStream out;
  doc.current_stream = &out;
  Reading r;
  r.ok = doc.body_read(text, false);
  // The output stream is local to this function while the document belongs to the caller, so the
  // pointer is cleared before the stream goes away.
  doc.current_stream = nullptr;
  r.records = records_text(out);
  return r;
}

struct ReadCase {
  const char* source;
  const char* records;
  const char* constant;  // name of a constant defined first (integer 3, or
                         // the text "c" for a name starting with 't'), or null
};

// Each row gives a source and the exact records it must produce. Line breaks: \r\n, \n\r, \r and
// \n each count as one paragraph, while \n\n counts as two. After a command one space, tab or line
// break is swallowed, so "\b  word" keeps its second space and "\b\r\n\r\nX" still yields one
// para.
TEST(NQFReader, SourcesAndTheRecordsWritten) {
  // A parameter must touch the command: \fs12 has the parameter 12, but "\fs 12" has none and 12
  // becomes text. Integers outside 32 bits are clamped, so 99999999999 becomes 2147483647 and
  // -99999999999 becomes -2147483648. A doubled quote inside a literal stands for one quote, and a
  // trailing comma as in "\pushxy1," adds no parameter.
  const ReadCase cases[] = {
      {"", "", nullptr},
      {"A\r\nB", "get \"A\"; para; get \"B\"", nullptr},
      {"A\n\rB", "get \"A\"; para; get \"B\"", nullptr},
      {"A\rB", "get \"A\"; para; get \"B\"", nullptr},
      {"A\nB", "get \"A\"; para; get \"B\"", nullptr},
      {"A\r\n\r\nB", "get \"A\"; para; para; get \"B\"", nullptr},
      {"A\n\nB", "get \"A\"; para; para; get \"B\"", nullptr},
      {"a\tb", "get \"a\"; tab; get \"b\"", nullptr},
      {"a\\\\b", "get \"a\\b\"", nullptr},
      {"\\\\*x", "get \"\\*x\"", nullptr},
      {"\\* c *\\z", "get \"z\"", nullptr},
      // A comment inside a word leaves the word whole.
      {"a\\* c\r\n *\\b", "get \"ab\"", nullptr},
      {"a\\*b", "get \"ab\"", nullptr},
      {"hel\\* note *\\lo world\\* end *\\", "get \"hello world\"", nullptr},
      {"a\\* c *\\\\\\b", "get \"a\\b\"", nullptr},
      {"\\b  word", "b; get \" word\"", nullptr},
      {"\\b word", "b; get \"word\"", nullptr},
      {"\\b\tword", "b; get \"word\"", nullptr},
      {"\\fs12", "fs 12", nullptr},
      {"\\fs 12", "fs; get \"12\"", nullptr},
      {"\\b\r\nX", "b; get \"X\"", nullptr},
      {"\\b\n\rX", "b; get \"X\"", nullptr},
      {"\\b\r\n\r\nX", "b; para; get \"X\"", nullptr},
      {"\\b\\it x", "b; it; get \"x\"", nullptr},
      {"\\@name", "parse @name", nullptr},
      {"\\@tname", "parse \"c\"", "tname"},
      {"\\b+", "b +", nullptr},
      {"\\b-", "b -", nullptr},
      {"\\b+ x", "b +; get \"x\"", nullptr},
      {"\\setx-5", "setx -5", nullptr},
      {"\\setx+5", "setx 5", nullptr},
      {"\\setx-.5", "setx r-0.5", nullptr},
      {"\\setx1.", "setx r1", nullptr},
      {"\\setx2.25", "setx r2.25", nullptr},
      {"\\setx2147483647", "setx 2147483647", nullptr},
      {"\\setx99999999999", "setx 2147483647", nullptr},
      {"\\setx-2147483648", "setx -2147483648", nullptr},
      {"\\setx-99999999999", "setx -2147483648", nullptr},
      {"\\setx@x", "setx @x", nullptr},
      {"\\setx@x", "setx 3", "x"},
      {"\\fs@x_1 t", "fs @x_1; get \"t\"", nullptr},
      {"\\face\"A\"\"B\"", "face \"A\"B\"", nullptr},
      {"\\face\"a\r\nb, \\c\"", "face \"a\r\nb, \\c\"", nullptr},
      {"\\face\"\"", "face \"\"", nullptr},
      {"\\ifeq1,2 x", "ifeq 1,2; get \"x\"", nullptr},
      {"\\table\"a\",\"b\",3,+", "table \"a\",\"b\",3,+", nullptr},
      {"\\var@v,\"t\"", "var @v,\"t\"", nullptr},
      {"\\fontsel@v,\"A\",\"B\",\"C\"", "fontsel @v,\"A\",\"B\",\"C\"", nullptr},
      {"\\pushxy1,", "pushxy 1", nullptr},
      {"\\get", "get", nullptr},
      {"x\\para", "get \"x\"; para", nullptr},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.source);
    // A new document per row keeps constants and errors of one row from affecting the next.
    NQFDocument doc;
    // A defined constant is replaced by its value while reading: with x set to 3, \setx@x writes
    // "setx 3", and without it the same source writes "setx @x".
    if (c.constant) doc.constant_set(String(c.constant), c.constant[0] == 't' ? Var(String("c")) : Var(3));
    Reading r = read_source(doc, c.source);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.records, c.records);
    // A reading can return true and still have recorded a problem, as an unknown signature letter
    // shows further down, so the count is checked separately.
    EXPECT_EQ(doc.compile_errors.count, 0);
  }
}

// Position records go before text runs only, not before b or para. In this source a is at 0, the
// backslash of \b at 2 and the swallowed space at 4, so the second run starts at 5. The line break
// takes 7 and 8, which puts the escaped backslash at 9.
TEST(NQFReader, SourcePositionsPrecedeEachRun) {
  NQFDocument doc;
  doc.source_positions = true;
  Reading r = read_source(doc, "ab\\b cd\r\n\\\\e");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.records, "#85 0; get \"ab\"; b; #85 5; get \"cd\"; para; #85 9; get \"\\e\"");
}

// One malformed source and the single problem it must raise. The position is where the input stood
// when the problem was noticed, which is often just past the character at fault.
struct ErrorCase {
  const char* source;
  int code;
  const char* message;
  int position;
  const char* records;  // what was written before the failure
};

// In \face"a"x the x is at 8 and has been consumed, so the position is 9, whereas \setx@1 stops at
// the digit itself, 6. After an unknown name the following space is already swallowed: "A\bold x"
// reports 7, not 6. Command names are case-sensitive, so \B is unknown though \b exists. The last
// row shows that a symbol is accepted where a Boolean is wanted, since only parameter 2 is
// refused, and that the earlier ifeq record stays while the failing command writes none.
TEST(NQFReader, MalformedSourcesGiveNumberedProblems) {
  const ErrorCase cases[] = {
      {"\\1", 1, "Command expected after backslash.", 2, ""},
      {"\\", 1, "Command expected after backslash.", 1, ""},
      {"A\\bold x", 2, "Unknown command: bold", 7, "get \"A\""},
      {"\\B", 2, "Unknown command: B", 2, ""},
      {"\\face\"a\"x", 3, "Comma or whitespace expected after parameter.", 9, ""},
      {"\\setx@1", 4, "Symbol name expected after '@' symbol.", 6, ""},
      {"\\setx@", 4, "Symbol name expected after '@' symbol.", 6, ""},
      {"\\face\"abc", 5, "Unterminated string literal.", 9, ""},
      {"\\face\"a\",x", 6,
       "Illegal character 'x' (ASCII code 120), expecting a whitepsace or command parameter.", 10, ""},
      {"\\setxy1, 2", 6,
       "Illegal character ' ' (ASCII code 32), expecting a whitepsace or command parameter.", 9, ""},
      {"\\setx", 7, "The command \"setx\" requires 1 parameter.", 5, ""},
      {"\\adjxy1", 7, "The command \"adjxy\" requires 2 parameters.", 7, ""},
      {"\\b+,-", 7, "The command \"b\" received 2 parameters, but only 1 are allowed.", 5, ""},
      {"\\para1", 7, "The command \"para\" received 1 parameters, but only 0 are allowed.", 6, ""},
      {"\\fs\"x\"", 8, "Parameter #1 of command \"fs\" must be numeric.", 6, ""},
      {"\\face1", 9, "Parameter #1 of command \"face\" must be a string.", 6, ""},
      {"\\b1", 10, "Parameter #1 of command \"b\" must be Boolean.", 3, ""},
      {"\\set5", 12, "Parameter #1 of command \"set\" must be a variable.", 5, ""},
      {"\\ifeq1,2\\and@v,3", 10, "Parameter #2 of command \"and\" must be Boolean.", 16, "ifeq 1,2"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    NQFDocument doc;
    Reading r = read_source(doc, c.source);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.records, c.records);
    // A fatal assertion, because the first entry is dereferenced right after it.
    ASSERT_EQ(doc.compile_errors.count, 1);
    NQFCompilerWarning* w = doc.compile_errors.at(0);
    EXPECT_EQ(w->code, c.code);
    EXPECT_STREQ(w->message.c_str(), c.message);
    EXPECT_EQ(w->position, c.position);
    // The topic is the index of the latest topic, the count less one, so a document without topics
    // reports -1.
    EXPECT_EQ(w->topic, -1);
  }
}

// error_position is separate from the position stored with the problem. The opening quote is at 7,
// so error_position is 8, the start of the literal, while the recorded problem for an unterminated
// literal carries the end of the input.
TEST(NQFReader, UnterminatedLiteralRecordsThePositionAfterTheQuote) {
  NQFDocument doc;
  EXPECT_FALSE(read_source(doc, "ab\\face\"xyz").ok);
  EXPECT_EQ(doc.error_position, 8);
}

// The constant is substituted before the parameters are checked against the signature. \set
// therefore receives the integer 1 in place of a symbol and refuses it as its variable.
TEST(NQFReader, ConstantInAVariablePositionIsNoVariable) {
  NQFDocument doc;
  doc.constant_set(String("x"), Var(1));
  EXPECT_FALSE(read_source(doc, "\\set@x,2").ok);
  ASSERT_EQ(doc.compile_errors.count, 1);
  EXPECT_EQ(doc.compile_errors.at(0)->code, nqf_err_not_variable);
  // A constant's name is found exactly: another case is a symbol reference.
  NQFDocument other;
  other.constant_set(String("x"), Var(1));
  EXPECT_EQ(read_source(other, "\\set@X,2").records, "set @X,2");
}

TEST(NQFReader, ErrorsCountTheTopicsReadSoFar) {
  NQFDocument doc;
  doc.topics.add_new();
  read_source(doc, "\\nope");
  ASSERT_EQ(doc.compile_errors.count, 1);
  EXPECT_EQ(doc.compile_errors.at(0)->topic, 0);
  // Without input the position is -1.
  NQFDocument idle;
  idle.compile_error(nqf_err_bitmap_open, "Unable to open bitmap \"%s\".", "x.bmp");
  EXPECT_EQ(idle.compile_errors.at(0)->position, -1);
}

// Signature letters that no row uses today: date/time and an unknown letter.
TEST(NQFReader, DateAndUnknownSignatureLetters) {
  NQFCommandInfo* row = nqf_command_by_id(nqf_cmd_aligny);
  // The row is the one the reader consults, so changing its signature affects every document until
  // the saved pointer is written back.
  const char* saved = row->signature;
  {
    row->signature = "d";
    NQFDocument doc;
    EXPECT_FALSE(read_source(doc, "\\aligny5").ok);
    ASSERT_EQ(doc.compile_errors.count, 1);
    EXPECT_EQ(doc.compile_errors.at(0)->code, nqf_err_not_datetime);
    EXPECT_STREQ(doc.compile_errors.at(0)->message.c_str(), "Parameter #1 of command \"aligny\" must be a date/time.");
  }
  {
    // An unknown letter is recorded as a problem but does not stop the reading: both parameters
    // are written, n still accepts the 2, and the text after the command follows.
    row->signature = "xn";
    NQFDocument doc;
    Reading r = read_source(doc, "\\aligny1,2 t");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.records, "aligny 1,2; get \"t\"");
    ASSERT_EQ(doc.compile_errors.count, 1);
    EXPECT_EQ(doc.compile_errors.at(0)->code, nqf_err_signature_letter);
    EXPECT_STREQ(doc.compile_errors.at(0)->message.c_str(), "Illegal parameter control code: x (120)");
  }
  row->signature = saved;
}

TEST(NQFReader, RecordLimitsAreRefusedWhileReading) {
  // The literal and 255 further values make 256 parameters, one more than the single count byte of
  // a record can hold.
  std::string many = "\\table\"s\"";
  for (int i = 0; i < 255; ++i) many += ",1";
  {
    NQFDocument doc;
    EXPECT_FALSE(read_source(doc, many).ok);
    ASSERT_EQ(doc.compile_errors.count, 1);
    EXPECT_STREQ(doc.compile_errors.at(0)->message.c_str(),
                 "The command \"table\" received 256 parameters, but only 255 are allowed.");
  }
  {
    // 255 parameters still fit one record.
    NQFDocument doc;
    // Cutting two characters removes the last ",1" and leaves 255 parameters.
    Reading r = read_source(doc, many.substr(0, many.size() - 2));
    EXPECT_TRUE(r.ok);
  }
  {
    NQFDocument doc;
    // Symbol names have the same limit of 255 characters. A longer name is refused as a missing
    // symbol name, under the same code as \setx@1.
    EXPECT_FALSE(read_source(doc, "\\fs@" + std::string(256, 'a')).ok);
    ASSERT_EQ(doc.compile_errors.count, 1);
    EXPECT_EQ(doc.compile_errors.at(0)->code, nqf_err_symbol_expected);
    NQFDocument fits;
    EXPECT_TRUE(read_source(fits, "\\fs@" + std::string(255, 'a')).ok);
  }
}

TEST(NQFReader, NoCrashOnAnyPrefixOfAMixedSource) {
  // Every cut of a source that uses each construct reads or fails cleanly.
  const std::string source =
      "Text \\b+ bold\\b-\r\n\\face\"Courier \"\"New\"\"\",x\\* note *\\\t\\\\\\fs-1.5 \\@v \\setxy@a,+\n";
  // The bound is inclusive, so both the empty text and the whole source are read.
  for (size_t n = 0; n <= source.size(); ++n) {
    NQFDocument doc;
    Reading r = read_source(doc, source.substr(0, n));
    if (!r.ok) {
      // A failed reading must leave exactly one problem, neither none nor a chain of follow-up
      // errors.
      EXPECT_EQ(doc.compile_errors.count, 1) << n;
    }
    // Whatever was written before a failure has to consist of complete records.
    EXPECT_EQ(r.records.find("<bad record>"), std::string::npos) << n;
  }
}

// ---- progress ----

struct ProgressLog {
  std::vector<int> positions;
  int total = 0;
  int abort_at = -1;
};

// Returning true asks the reader to abort, false lets it go on.
bool progress_log(void* user, int32_t position, int32_t total) {
  auto* log = static_cast<ProgressLog*>(user);
  log->positions.push_back(position);
  log->total = total;
  return position == log->abort_at;
}

TEST(NQFReader, ProgressIsAskedEvery64Bytes) {
  NQFDocument doc;
  ProgressLog log;
  doc.progress = progress_log;
  doc.progress_user = &log;
  StringStream text;
  std::string source(130, 'x');
  // Eight characters replace eight, so the length stays 130. The second command begins exactly at
  // 64, which checks that the callback is still asked there when the input switches from text to
  // commands.
  source.replace(60, 8, "\\b+ \\b- ");
  text.text.assign(source.data(), static_cast<int>(source.size()));
  StringStream out;
  doc.current_stream = &out;
  EXPECT_TRUE(doc.body_read(text, true));
  EXPECT_EQ(log.positions, (std::vector<int>{0, 64, 128}));
  EXPECT_EQ(log.total, 130);
  EXPECT_FALSE(doc.aborted);
}

TEST(NQFReader, ProgressAbortDropsTheTopics) {
  NQFDocument doc;
  ProgressLog log;
  log.abort_at = 64;
  doc.progress = progress_log;
  doc.progress_user = &log;
  NQFTopic* topic = doc.topics.add_new();
  // The output goes into the topic's own stream. Dropping the topics on abort destroys that
  // stream, so the reader must also clear current_stream, as the last check demands.
  doc.current_stream = &topic->code;
  StringStream text;
  std::string source(200, 'x');
  text.text.assign(source.data(), static_cast<int>(source.size()));
  EXPECT_FALSE(doc.body_read(text, true));
  EXPECT_TRUE(doc.aborted);
  EXPECT_EQ(doc.topics.count, 0);
  EXPECT_EQ(doc.current_stream, nullptr);
}

// ---- the open-link check at the end of a text ----

bool link_compile(NQFDocument& doc, NQFCommandCall& call, bool&) {
  if (call.count() > 0)
    doc.compile_links->add(doc.input->cursor);
  else if (doc.compile_links->count > 0)
    doc.compile_links->remove_last();
  return true;
}

TEST(NQFReader, LinkStillOpenAtTheEndFails) {
  nqf_command_compile_handler_set(nqf_cmd_link, link_compile);
  {
    NQFDocument doc;
    // The first link is closed by the bare \link, the second is not. Its entry was pushed once the
    // space after "b" at 27 had been swallowed, hence position 28 rather than the end of the
    // input, 29. The check comes after the last record, so the records are complete although the
    // reading fails.
    Reading r = read_source(doc, "\\link\"a\" x \\link y \\link\"b\" z");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(doc.compile_errors.count, 1);
    EXPECT_EQ(doc.compile_errors.at(0)->code, nqf_err_link_open);
    EXPECT_STREQ(doc.compile_errors.at(0)->message.c_str(), "Unexpected \\link command.");
    EXPECT_EQ(doc.compile_errors.at(0)->position, 28);
    EXPECT_EQ(r.records, "link \"a\"; get \"x \"; link; get \"y \"; link \"b\"; get \"z\"");
  }
  {
    NQFDocument doc;
    EXPECT_TRUE(read_source(doc, "\\link\"a\" x\\link").ok);
  }
  // The handler is registered per command and not per document, so it is removed here to keep it
  // from running in later readings.
  nqf_command_compile_handler_set(nqf_cmd_link, nullptr);
}

// ---- accessors and colours ----

TEST(NQFCommandCall, AccessorsTolerateMissingPositions) {
  NQFCommandCall call;
  EXPECT_EQ(call.param(0), nullptr);
  EXPECT_FALSE(call.param_bool(0));
  EXPECT_EQ(call.param_int(3), 0);
  EXPECT_EQ(call.param_double(1), 0.0);
  EXPECT_STREQ(call.param_cstr(0), "");
  EXPECT_EQ(call.param_text(0), nullptr);
  EXPECT_STREQ(call.param_symbol(0), "");
  EXPECT_EQ(call.param_color(0, 77), 77);
  call.param_set(0, Var(5));  // nothing to overwrite
  EXPECT_EQ(call.count(), 0);
  call.param_add()->value.double_set(7.9);
  call.param_add()->value.cstr_set("42");
  NQFParameter* sym = call.param_add();
  sym->symbol.assign("v");
  // Reading as an integer converts the value: 7.9 is cut to 7 and the text "42" is parsed.
  EXPECT_EQ(call.param_int(0), 7);
  EXPECT_EQ(call.param_int(1), 42);
  EXPECT_STREQ(call.param_cstr(1), "42");
  EXPECT_STREQ(call.param_symbol(2), "v");
  EXPECT_STREQ(call.param_symbol(0), "");
  // The rectangle takes parameters 0 to 3 as left, top, right and bottom. Here the third is a
  // symbol without a value and the fourth is missing, so both give 0.
  Rect r = call.param_rect();
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.top, 42);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
  call.param_set(0, Var(9));
  EXPECT_EQ(call.param_int(0), 9);
}

// Two results must be kept apart: -1 for a number or text that names no colour, and the caller's
// default, 99 here, for Booleans, dates and null. Colours hold red in the low byte, so "255,0,0"
// and "#FF0000" both give 0x0000FF. Short hex text is filled with zeros on the left, so "FF" means
// blue and gives 0xFF0000. Integers are accepted up to 0xFFFFFF.
TEST(NQFCommandCall, ColorFromValue) {
  struct Case {
    Var value;
    int32_t want;
  };
  auto text = [](const char* s) {
    Var v;
    v.cstr_set(s);
    return v;
  };
  auto real = [](double d) {
    Var v;
    v.double_set(d);
    return v;
  };
  Var flag;
  flag.bool_set(true);
  Var date;
  date.date_set(2020, 1, 2);
  const Case cases[] = {
      {Var(0x123456), 0x123456}, {Var(0xFFFFFF), 0xFFFFFF}, {Var(0x1000000), -1},
      {real(255.0), 255},         {real(1e9), -1},           {text(""), -1},
      {text("  "), -1},           {text("255,0,0"), 0x0000FF}, {text("#FF0000"), 0x0000FF},
      {text("FF"), 0xFF0000},     {text("purple haze"), -1}, {flag, 99},
      {date, 99},                 {Var(), 99},
  };
  for (const Case& c : cases) {
    Var v = c.value;
    EXPECT_EQ(color_from_value(v, 99), c.want) << v.c_str();
  }
}

TEST(NQFRecords, WriteAndReadBackEveryValueForm) {
  NQFCommandCall call;
  call.id = nqf_cmd_table;
  call.param_add()->value.bool_set(true);
  call.param_add()->value.bool_set(false);
  call.param_add()->value.int_set(-7);
  call.param_add()->value.double_set(0.25);
  call.param_add()->value.cstr_set("text");
  // A length of 300 does not fit one byte, which forces the string form with a 16-bit length.
  call.param_add()->value.string_set(String(std::string(300, 'y').c_str()));
  call.param_add()->value.date_set(2021, 3, 4);
  call.param_add()->value.datetime_set(2021, 3, 4, 5, 6, 7);
  call.param_add();  // null
  call.param_add()->symbol.assign("name");
  StringStream out;
  ASSERT_TRUE(nqf_record_write(out, call));
  // The offsets follow from the sizes: id and count take bytes 0 and 1, each Boolean is a tag
  // alone, the integer is a tag and 4 bytes (4 to 8), the real a tag and 8 bytes (9 to 17). The
  // short string has a tag, a length byte and 4 characters, so the next tag is at 24.
  const uint8_t* b = reinterpret_cast<const uint8_t*>(out.text.data);
  EXPECT_EQ(b[0], nqf_cmd_table);
  EXPECT_EQ(b[1], 10);
  EXPECT_EQ(b[2], 6);   // true
  EXPECT_EQ(b[3], 5);   // false
  EXPECT_EQ(b[4], 11);  // integer
  EXPECT_EQ(b[9], 16);  // real
  EXPECT_EQ(b[18], 1);  // short string
  EXPECT_EQ(b[18 + 2 + 4], 2);  // 16-bit length string
  out.cursor = 0;
  NQFCommandCall back;
  ASSERT_TRUE(nqf_record_read(out, back));
  EXPECT_FALSE(out.more());
  ASSERT_EQ(back.count(), 10);
  EXPECT_TRUE(back.param_bool(0));
  EXPECT_FALSE(back.param_bool(1));
  EXPECT_EQ(back.param_int(2), -7);
  EXPECT_EQ(back.param_double(3), 0.25);
  EXPECT_STREQ(back.param_cstr(4), "text");
  EXPECT_EQ(back.param(5)->value.str.length, 300);
  EXPECT_EQ(back.param(6)->value.type, VAR_DATE);
  EXPECT_EQ(back.param(7)->value.type, VAR_DATETIME);
  EXPECT_EQ(back.param(8)->value.type, VAR_NULL);
  EXPECT_STREQ(back.param_symbol(9), "name");
  // A cut record is refused, not read past its end.
  for (int n = 1; n < out.text.length; ++n) {
    StringStream cut;
    cut.text.assign(out.text.data, n);
    EXPECT_FALSE(nqf_record_read(cut, back)) << n;
  }
}

// The limits are checked before the first byte goes out, so a refused call leaves the stream empty
// instead of holding part of a record. Both cases exceed a one-byte size by one: 256 parameters,
// then a name of 256 characters.
TEST(NQFRecords, OversizedCallsAreNotWritten) {
  NQFCommandCall call;
  call.id = nqf_cmd_table;
  for (int i = 0; i < 256; ++i) call.param_add()->value.int_set(i);
  StringStream out;
  EXPECT_FALSE(nqf_record_write(out, call));
  EXPECT_EQ(out.text.length, 0);
  NQFCommandCall named;
  named.id = nqf_cmd_set;
  named.param_add()->symbol.assign(std::string(256, 'n').c_str());
  EXPECT_FALSE(nqf_record_write(out, named));
  EXPECT_EQ(out.text.length, 0);
}

}  // namespace
}  // namespace nqf_reader_tests
