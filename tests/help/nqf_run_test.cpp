// Running help topics: documents compiled from small sources on a 96-dpi
// bitmap canvas, run, and checked through their rendition (item codes,
// rectangles, texts with the error markers), the state variables, anchors
// and links. Tables: conditions, attribute and font-size values, shapes,
// bitmaps, variable commands. Damaged streams (cut at every offset, ids 0
// and 88, an unknown value tag) run to a clean stop; `parse` that parses
// itself again stops at the nesting limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/help/nqf_run.h"
#include "qx/window/dib_image.h"
#include "tests/help/nqf_compile_support.h"

namespace nqf_run_tests {
namespace {

// With both indents at 0 this is the width percentages refer to: \block-50 is 50 % of 600, so 300
// pixels wide.
constexpr int page_width = 600;

// Exactly n bytes (zeros included).
String bytes_of(const char* p, int n) {
  // Record streams hold zero bytes, at which a plain C string would end, so the length is given
  // and not searched for.
  String s;
  s.assign_exact(p, n);
  return s;
}

// An error reaches the page as ordinary text in this form. The tables build their expected texts
// with it, so the wording around a message stands in one place.
std::string marker(const std::string& message) { return "<--- NQF ERROR: " + message + " --->"; }

// A document compiled from source, ready to run on a memory canvas.
struct RunDoc : CompiledSource {
  // Both must be set before a run: the canvas to measure on and a width, since topic_run refuses a
  // width of 0. Nothing is compiled yet; tests that write their records by hand pass "" and go
  // straight to the document.
  explicit RunDoc(const std::string& text) : CompiledSource(text) {
    canvas.memory_dc_create();
    doc.available_width = page_width;
  }
  // Compiles first and runs only if that worked. Tests that need what an earlier run left behind
  // call doc.topic_run for the second run.
  bool run(int t = 0, bool printing = false) { return compile() && doc.topic_run(t, printing); }

  // The topic pointer is used unchecked, so the topic must exist: compile or add it first.
  DrawList& list(int t = 0) { return doc.topic_get(t)->rendition; }
  // Every laid-out text of the topic, joined.
  std::string visible(int t = 0) {
    // Texts are joined with nothing between them, so breaks and gaps don't show: paragraphs A and
    // E give "AE". Error markers are text items and are included.
    std::string out;
    for (DrawCommand& item : list(t).items)
      if (item.is_text()) out += std_text(item.text);
    return out;
  }
  // The text runs one by one.
  std::vector<std::string> runs(int t = 0) {
    // Shows where the text was cut into runs, which visible() hides: "x", "yz", "w" instead of
    // "xyzw".
    std::vector<std::string> out;
    for (DrawCommand& item : list(t).items)
      if (item.is_text()) out.push_back(std_text(item.text));
    return out;
  }
  std::vector<int> codes(int t = 0) {
    std::vector<int> out;
    for (DrawCommand& item : list(t).items) out.push_back(item.code);
    return out;
  }
  // Null when the topic has no item with this code; the bitmap tests read that as nothing drawn.
  DrawCommand* last_of(int code, int t = 0) { return list(t).command_find(code); }
  // Null for an unknown name.
  Var* var(const char* name) { return doc.variables.value_find(String(name)); }
  std::string var_text(const char* name) {
    Var* v = var(name);
    return v ? std_text(v->to_string()) : "<none>";
  }
  // The state's variables come into being with the first run, so this is for use after one.
  int cx() { return doc.state.cx->to_int(); }
};

// ---- conditions ----

struct VisibleCase {
  const char* name;
  const char* source;
  std::string visible;
};

// Must stay above condition_cases, which copies it: objects at namespace scope in one file are
// built in the order of their definition, and a table placed earlier would copy a string not yet
// built.
const std::string unexpected_endif =
    marker("Unexpected \\endif tag encountered.  No matching \\if statement was found.");
// Comes after the topic's text, as an open \if is only known at the end, and once however many are
// open.
const std::string unclosed_if =
    marker("Error: unclosed \\if command.  There must be one \\endif tag for every \\if tag.");

// The space after a command ends it and is not text. In "\if- \if+ A\else B\endif C\endif D" the
// inner \else must not switch text on while the outer branch is off, and the inner \endif closes
// only its own \if, so C stays away and D shows. The left value decides how a comparison is made:
// "9" against 10 compares texts, and "9" sorts after "1"; 9 against "10" compares numbers, and 9
// is not greater. A false branch drops text and error markers but still runs \set and \setx, while
// \hide+ lets markers through.
const VisibleCase condition_cases[] = {
    {"if false shows the else branch", "\\if- A\\else B\\endif", "B"},
    {"if true hides elseif and else", "\\if+ A\\elseif+ B\\else C\\endif", "A"},
    {"the first true elseif only", "\\if- A\\elseif- B\\elseif+ C\\else D\\endif", "C"},
    {"a later true elseif stays off", "\\if- A\\elseif- B\\elseif+ C\\elseif+ E\\else D\\endif", "C"},
    {"inner if inside a false branch shows nothing", "\\if- \\if+ A\\else B\\endif C\\endif D", "D"},
    {"else after the outer false branch", "\\if- A\\else \\if+ B\\else C\\endif\\endif", "B"},
    {"ifeq with one parameter is false, its endif silent", "\\ifeq1 A\\endif B", "B"},
    {"ifeq equal", "\\ifeq1,1 A\\endif", "A"},
    {"ifne", "\\ifne1,2 A\\endif", "A"},
    {"ifle", "\\ifle2,2 A\\endif", "A"},
    {"ifge false", "\\ifge1,2 A\\endif", ""},
    {"iflt", "\\iflt1,2 A\\endif", "A"},
    {"ifgt false", "\\ifgt1,2 A\\endif", ""},
    {"text compares as text", "\\ifgt\"9\",10 A\\endif", "A"},
    {"a number compares as a number", "\\ifgt9,\"10\" A\\endif", ""},
    {"endif without if", "\\endif A", unexpected_endif + "A"},
    {"else without if",
     "\\else A", marker("Unexpected \\else tag encountered.  No matching \\if statement was found.") + "A"},
    {"elseif without if",
     "\\elseif+ A", marker("Unexpected \\elseif tag encountered.  No matching \\if statement was found.") + "A"},
    {"two open ifs are reported once", "\\if+ \\if+ A", "A" + unclosed_if},
    {"an error in a false branch is not drawn", "\\var@n,1\\if- \\set@n,\"s\"\\endif A", "A"},
    {"set runs in a false branch", "\\var@n,1\\if- \\set@n,5\\endif\\get@n", "5"},
    {"setx runs in a false branch", "\\if- \\setx200\\endif\\get@cx", "200"},
    {"hidden text", "A\\hide+ B\\hide- C", "AC"},
    {"error shown through hidden text", "\\var@n,1\\hide+ \\set@n,+ B",
     marker("Only integer values can be assigned to the variable \"n\", not boolean values.")},
    {"kill of a name never created stops the topic", "\\kill@nope A", marker("Unknown variable: nope")},
    {"unknown variable stops the topic", "A\\get@nope B", "A" + marker("Unknown variable: nope")},
    {"var creates a new name", "\\var@x,5\\get@x", "5"},
    {"var replaces an integer with a string", "\\var@x,5\\var@x,\"t\"\\get@x", "t"},
    {"set of a name never created", "\\set@n,1 A", marker("Unknown variable: n")},
    {"set of a string into an integer", "\\var@n,1\\set@n,\"s\"\\get@n",
     marker("Only integer values can be assigned to the variable \"n\", not string values.") + "1"},
    {"killing a built-in keeps it", "\\setx7\\kill@cx\\get@cx", "7"},
    {"get without parameter stops the topic", "A\\get B", "A"},
};

class Conditions : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(Conditions, ShowOnlyTheSelectedText) {
  const VisibleCase& c = GetParam();
  RunDoc d(c.source);
  // True also for the rows whose topic stops at an error: the result tells that the topic was run,
  // not that it reached its end.
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.visible(), c.visible) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Table, Conditions, ::testing::ValuesIn(condition_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RunConditions, ParagraphMarksFollowTheSuppression) {
  // The source has five line ends. Those of B and C lie in the false branch and that of D in
  // hidden text, so three of them must leave no break item.
  RunDoc d("A\r\n\\if- B\r\nC\r\n\\endif\\hide+ D\r\n\\hide- E\r\n");
  ASSERT_TRUE(d.run());
  int breaks = 0;
  for (DrawCommand& item : d.list().items)
    if (item.code == draw_marker_break) ++breaks;
  EXPECT_EQ(breaks, 2);  // after A and after E
  EXPECT_EQ(d.visible(), "AE");
}

// ---- attributes ----

struct AttributeCase {
  // The source is a whole document; the variable is read after its run has ended.
  const char* source;
  const char* variable;
  double number;       // checked when text is null
  const char* text;
};

const AttributeCase attribute_cases[] = {
    {"\\fs0", "fs", 200, nullptr},
    {"\\fs20", "fs", 40, nullptr},
    {"\\fs99999", "fs", 4000, nullptr},
    {"\\fs300", "fs", 300, nullptr},
    {"\\fsp12", "fs", 240, nullptr},
    {"\\fsr50", "fs", 100, nullptr},
    {"\\fsr5000", "fs", 4000, nullptr},
    {"\\fs100\\fsr0", "fs", 200, nullptr},
    {"\\ls-1", "ls", 1.0, nullptr},
    {"\\ls2", "ls", 2.0, nullptr},
    {"\\face\"\"", "face", 0, "Arial"},
    {"\\face\"   \"", "face", 0, "Arial"},
    {"\\face\"Tahoma\"", "face", 0, "Tahoma"},
    {"\\face\"ARIAL\"", "face", 0, "Arial"},
    {"\\colorb\"\"", "colorb", -1, nullptr},
    {"\\colorb\"255,0,0\"\\colorb\" \"", "colorb", -1, nullptr},
    {"\\colorb\"255,0,0\"\\colorf\"255,0,0\"", "colorf", 255, nullptr},
    {"\\cellb\"\"", "cellb", -1, nullptr},
    {"\\cellb\"0,0,255\"", "cellb", 0xFF0000, nullptr},
    {"\\linkcolor\"255,0,0\"\\linkcolor", "linkcolor", 0x8000, nullptr},
    {"\\linkcolor\"255,0,0\"", "linkcolor", 255, nullptr},
    {"\\il5\\il", "il", 30, nullptr},
    {"\\ir7", "ir", 7, nullptr},
    {"\\ir7\\ir", "ir", 30, nullptr},
    {"\\ih12", "ih", 12, nullptr},
    {"\\j2", "j", 2, nullptr},
    {"\\aligny1", "aligny", 1, nullptr},
    {"\\charset2", "charset", 2, nullptr},
    {"\\setx200", "cx", 200, nullptr},
    {"\\setxy10,20\\adjxy5,6", "cy", 26, nullptr},
    {"\\setxy10,20\\adjx5\\adjy-4", "cx", 15, nullptr},
    {"\\sety9", "cy", 9, nullptr},
    {"\\var@n,7\\add@n,3", "n", 10, nullptr},
    {"\\var@n,7\\sub@n,3", "n", 4, nullptr},
    {"\\var@n,7\\mul@n,3", "n", 21, nullptr},
    {"\\var@n,7\\div@n,0", "n", 7, nullptr},
    {"\\var@n,7\\div@n,2", "n", 3, nullptr},
    {"\\var@n,7\\neg@n", "n", -7, nullptr},
    {"\\var@n,7\\num@n\\div@n,2", "n", 3.5, nullptr},
    {"\\var@n,7\\str@n\\add@n,\"x\"", "n", 0, "7x"},
    {"\\var@s,\"ab\"\\add@s,\"c\"", "s", 0, "abc"},
    {"\\var@f,+\\neg@f", "f", 0, nullptr},
    {"\\var@f,+\\and@f,-", "f", 0, nullptr},
    {"\\var@f,-\\or@f,+", "f", 1, nullptr},
    {"\\var@f,+\\xor@f,+", "f", 0, nullptr},
    {"\\var@n,1\\hide+\\set@n,+", "hide", 1, nullptr},
    {"\\if- \\tab\\endif", "cx", 0, nullptr},
    {"\\il0\\tab", "tabi", 1, nullptr},
};

class Attributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(Attributes, SetTheirVariable) {
  const AttributeCase& c = GetParam();
  RunDoc d(c.source);
  ASSERT_TRUE(d.run());
  // Fatal, because the pointer is followed below.
  ASSERT_NE(d.var(c.variable), nullptr) << c.source;
  if (c.text) {
    EXPECT_EQ(d.var_text(c.variable), c.text) << c.source;
  } else {
    // Integers, fractions and booleans are all compared as doubles, with true as 1. A colour is
    // one integer with red in its lowest byte: "255,0,0" is 255 and "0,0,255" is 0xFF0000. The
    // background colours use -1 for none, which an empty or blank text selects.
    EXPECT_DOUBLE_EQ(d.var(c.variable)->to_double(), c.number) << c.source;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Attributes, ::testing::ValuesIn(attribute_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RunAttributes, EqualValueFlushesNothing) {
  // The first \b+ changes bold and so ends the run "x". The second finds bold already on and must
  // not cut, which keeps y and z in one run until \b- changes the value.
  RunDoc d("x\\b+ y\\b+ z\\b- w");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.runs(), (std::vector<std::string>{"x", "yz", "w"}));
}

TEST(RunAttributes, AddMovesADateByDays) {
  RunDoc d("\\add@d,2");
  ASSERT_TRUE(d.run());  // the first run creates the state; d is unknown
  Var date;
  // 2024 is a leap year, so two days after 28 February is 1 March, by way of the 29th; in a common
  // year it would be 2 March.
  date.date_set(2024, 2, 28);
  d.doc.variable_define(String("d"), date);
  // Runs the compiled stream a second time without compiling, now with d defined when \add looks
  // it up.
  ASSERT_TRUE(d.doc.topic_run(0, false));
  EXPECT_EQ(d.var("d")->to_date().month, 3);
  EXPECT_EQ(d.var("d")->to_date().day, 1);
}

// ---- shapes ----

struct ShapeCase {
  const char* source;  // run after "\il0\ir0"
  int code;            // 0: nothing drawn
  // Both edges belong to the shape: 50 pixels from 0 end at 49. Shapes given by absolute
  // coordinates keep the numbers as written.
  Rect rect;
  // The text position afterwards. A shape in the flow moves it by its width; an absolute one, or
  // one that is not drawn, leaves it.
  int cx;
};

// The number of parameters chooses the form. \circle10 stands in the flow, 20 wide from its
// radius, and moves cx to 20; \circle50,50,10 is absolute, reaches from 40 to 60 and leaves cx at
// 0. A negative size is a percentage: -50 of 600 gives 300, while -150 draws nothing. With three
// parameters \block is already absolute and its last coordinate counts as 0. After \setx7 a block
// of 20 covers 7 to 26 and cx becomes 27.
const ShapeCase shape_cases[] = {
    {"\\block50,10", draw_box, Rect(0, 0, 49, 9), 50},
    {"\\block-50,10", draw_box, Rect(0, 0, 299, 9), 300},
    {"\\block-150,10", 0, Rect(), 0},
    {"\\block50,0", 0, Rect(), 0},
    {"\\block0,10", 0, Rect(), 0},
    {"\\circle10", draw_circle, Rect(0, 0, 19, 19), 20},
    {"\\disk5", draw_disc, Rect(0, 0, 9, 9), 10},
    {"\\rect5,6", draw_frame, Rect(0, 0, 4, 5), 5},
    {"\\line5,6", draw_line, Rect(0, 0, 4, 5), 5},
    {"\\rect0,0,100,100", draw_frame, Rect(0, 0, 100, 100), 0},
    {"\\circle50,50,10", draw_circle, Rect(40, 40, 60, 60), 0},
    {"\\disk50,50,10", draw_disc, Rect(40, 40, 60, 60), 0},
    {"\\oval1,2,3,4", draw_disc, Rect(1, 2, 3, 4), 0},
    {"\\ellipse1,2,3,4", draw_circle, Rect(1, 2, 3, 4), 0},
    {"\\block1,2,3", draw_box, Rect(1, 2, 3, 0), 0},
    {"\\setx7\\block20,5", draw_box, Rect(7, 0, 26, 4), 27},
    {"\\if- \\block20,5\\endif", 0, Rect(), 0},
    {"\\hide+ \\rect1,2,3,4", 0, Rect(), 0},
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, AreRecordedInTheirBox) {
  const ShapeCase& c = GetParam();
  // The left indent is 30 by default; without this prefix the shapes would not start at 0.
  RunDoc d(std::string("\\il0\\ir0") + c.source);
  ASSERT_TRUE(d.run());
  DrawCommand* shape = nullptr;
  // Relies on the order of the item codes: the shapes lie after draw_picture and up to draw_disc.
  // A shape code added outside that range would go unnoticed here.
  for (DrawCommand& item : d.list().items)
    if (item.code > draw_picture && item.code <= draw_disc) shape = &item;
  if (c.code == 0) {
    EXPECT_EQ(shape, nullptr) << c.source;
  } else {
    ASSERT_NE(shape, nullptr) << c.source;
    EXPECT_EQ(shape->code, c.code) << c.source;
    EXPECT_EQ(shape->rect, c.rect) << c.source;
  }
  // Checked for undrawn shapes too: a refused or suppressed one must not move the text that
  // follows.
  EXPECT_EQ(d.cx(), c.cx) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Table, Shapes, ::testing::ValuesIn(shape_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RunShapes, AbsoluteShapeLeavesThePendingText) {
  // An absolute shape doesn't end the current run. "ab" is still waiting when the frame is
  // recorded, so the frame becomes the first item and the text follows in one piece as "abcd".
  RunDoc d("\\il0\\ir0 ab\\rect0,0,100,100 cd");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.runs(), (std::vector<std::string>{"abcd"}));
  EXPECT_EQ(d.codes().front(), draw_frame);
}

TEST(RunShapes, InFlowShapeCountsAsOneCharacter) {
  RunDoc d("\\il0\\ir0\\block5,5\\block5,5");
  ASSERT_TRUE(d.run());
  // The topic has no text at all, so the count of 2 comes from the two blocks alone.
  EXPECT_EQ(d.var("topicchar")->to_int(), 2);
}

TEST(RunShapes, PenBrushAndKeepItems) {
  // The source gives the pen as width, colour, style, while the item keeps style, colour, width in
  // value1 to value3. \brush without a number means kind 1. The three commands in the false branch
  // must add nothing, which leaves five items.
  RunDoc d("\\pen2,255,1\\brush\\brush3,\"9,0,0\"\\keep+\\keep-\\if- \\pen1\\brush\\keep+\\endif");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.codes(), (std::vector<int>{draw_pen, draw_brush, draw_brush, draw_state_on, draw_state_off}));
  DrawCommand* pen = d.list().at(0);
  EXPECT_EQ(pen->value1, 1);    // style
  EXPECT_EQ(pen->value2, 255);  // colour
  EXPECT_EQ(pen->value3, 2);    // width
  EXPECT_EQ(d.list().items.at(1)->brush_kind, 1);
  EXPECT_EQ(d.list().items.at(2)->brush_kind, 3);
  EXPECT_EQ(d.list().items.at(2)->brush_colour, 9u);
}

TEST(RunShapes, PatternBrushIsDecoded) {
  RunDoc d("\\brush2,\"QUJD\"");  // "ABC"
  ASSERT_TRUE(d.run());
  ASSERT_EQ(d.codes(), (std::vector<int>{draw_brush}));
  // The parameter is base64; the item holds the decoded bytes, so drawing needs no further
  // decoding.
  EXPECT_EQ(std_text(d.list().items.at(0)->data), "ABC");
}

// ---- bitmaps ----

// A 10 x 20 pixel 24-bit packed DIB.
String small_dib() {
  DIB_Image image;
  // EXPECT and not ASSERT, because a fatal check can only stand in a function that returns void.
  EXPECT_TRUE(image.create(10, 20, 24));
  return image.packed;
}

// The bytes as a zlib stream of one stored block.
String zlib_stored(const String& data) {
  // The two-byte zlib header; the next byte marks the final block and its type as stored, so the
  // data follows uncompressed.
  std::string out = "\x78\x01";
  out += '\x01';
  // The length field has 16 bits, so this helper serves data up to 65535 bytes; more would need
  // several blocks.
  const unsigned n = unsigned(data.length);
  out += char(n & 0xFF);
  out += char(n >> 8);
  // The length is followed by its complement, both low byte first. A length of 0x0280 is written
  // as 80 02 7F FD; a decoder rejects the block if the two don't match.
  out += char(~n & 0xFF);
  out += char((~n >> 8) & 0xFF);
  out.append(data.data, size_t(data.length));
  // The Adler-32 checksum of the uncompressed data: a sums the bytes starting from 1, b sums the
  // values of a. For the single byte 97 both become 98, giving 0x00620062.
  uint32_t a = 1, b = 0;
  for (int i = 0; i < data.length; ++i) {
    // Without the cast, bytes from 0x80 up would count as negative where char is signed, and the
    // checksum would be wrong.
    a = (a + static_cast<unsigned char>(data.data[i])) % 65521;
    b = (b + a) % 65521;
  }
  const uint32_t adler = (b << 16) | a;
  // The checksum goes out high byte first, the opposite of the length above.
  for (int shift = 24; shift >= 0; shift -= 8) out += char((adler >> shift) & 0xFF);
  return bytes_of(out.data(), int(out.size()));
}

// Taken by value because the encoding is done in place; the caller's data stays as it is.
String base64_of(String s) {
  s.base64_encode();
  return s;
}

struct BitmapCase {
  const char* name;
  // A negative w or h asks for that size to be worked out from the image. The encoding is what the
  // record claims about its data, kept apart from data_kind so that the two can disagree, as with
  // encoding 2 over garbage.
  int w, h, encoding;
  int data_kind;  // 0 plain DIB, 1 base64, 2 zlib, 3 base64 of zlib, 4 garbage
  bool drawn;
  int drawn_w, drawn_h;
};

// One negative size follows from the other through the image's 10 : 20 proportions: height 100
// gives width 100 * 10 / 20 = 50, and width 30 gives height 30 * 20 / 10 = 60. The bad data rows
// expect no picture, but the run itself still succeeds.
const BitmapCase bitmap_cases[] = {
    {"both negative scale the pixels", -1, -1, 1, 1, true, 78, 156},
    {"negative width keeps the proportions", -1, 100, 1, 1, true, 50, 100},
    {"negative height keeps the proportions", 30, -1, 1, 1, true, 30, 60},
    {"given size", 40, 30, 1, 1, true, 40, 30},
    {"zero height draws nothing", 40, 0, 1, 1, false, 0, 0},
    {"deflated", 5, 6, 2, 2, true, 5, 6},
    {"base64 of deflated", 5, 6, 3, 3, true, 5, 6},
    {"unknown encoding draws nothing", 5, 6, 9, 0, false, 0, 0},
    {"header that does not parse", 5, 6, 0, 4, false, 0, 0},
    {"garbage image file", 5, 6, 6, 4, false, 0, 0},
    {"deflate of garbage", 5, 6, 2, 4, false, 0, 0},
};

class Bitmaps : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(Bitmaps, AreSizedFromTheirImage) {
  const BitmapCase& c = GetParam();
  String data;
  switch (c.data_kind) {
    case 0: data = small_dib(); break;
    case 1: data = base64_of(small_dib()); break;
    case 2: data = zlib_stored(small_dib()); break;
    case 3: data = base64_of(zlib_stored(small_dib())); break;
    default: data = String("\x01\x02\x03garbage"); break;
  }
  // The stream is written directly: the compiler would convert the data.
  RunDoc d("");
  // The document was never compiled and has no topics, so this one is topic 0.
  NQFTopic* topic = d.doc.topics.add_new();
  NQFCommandCall call;
  call.id = nqf_cmd_il;
  // An indent of 0 puts the picture's left edge at 0, as the expected rectangle needs.
  call.param_add()->value.int_set(0);
  ASSERT_TRUE(nqf_record_write(topic->code, call));
  // The call is used again; without clearing it, the indent's 0 would stay as the first parameter
  // and shift the bitmap's four.
  call.clear();
  call.id = nqf_cmd_bitmap;
  // The order is fixed: width, height, encoding, data.
  call.param_add()->value.int_set(c.w);
  call.param_add()->value.int_set(c.h);
  call.param_add()->value.int_set(c.encoding);
  call.param_add()->value.string_set(data);
  ASSERT_TRUE(nqf_record_write(topic->code, call));
  ASSERT_TRUE(d.doc.topic_run(0, false));
  DrawCommand* picture = d.last_of(draw_picture);
  if (!c.drawn) {
    EXPECT_EQ(picture, nullptr);
    return;
  }
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->rect, Rect(0, 0, c.drawn_w - 1, c.drawn_h - 1));
  EXPECT_EQ(d.cx(), c.drawn_w);
}

INSTANTIATE_TEST_SUITE_P(Table, Bitmaps, ::testing::ValuesIn(bitmap_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });


// The width follows from the height: 100 * 60000 / 2 = 3000000, far wider than the page and not
// cut to it. No indent is set, since only the size is checked.
TEST(RunBitmaps, WideImageSizesDoNotOverflow) {
  DIB_Image image;
  ASSERT_TRUE(image.create(60000, 2, 24));
  RunDoc d("");
  NQFTopic* topic = d.doc.topics.add_new();
  NQFCommandCall call;
  call.id = nqf_cmd_bitmap;
  call.param_add()->value.int_set(-1);
  call.param_add()->value.int_set(100);
  call.param_add()->value.int_set(0);
  call.param_add()->value.string_set(image.packed);
  ASSERT_TRUE(nqf_record_write(topic->code, call));
  ASSERT_TRUE(d.doc.topic_run(0, false));
  DrawCommand* picture = d.last_of(draw_picture);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->rect.width(), 3000000);
  EXPECT_EQ(picture->rect.height(), 100);
}

// ---- the command table ----

TEST(RunHandlers, EveryRunningCommandHasItsHandler) {
  // No document is run in this test, so the table is filled here and the result doesn't depend on
  // other tests having run before.
  nqf_run_handlers_install();
  // The compiler's own commands and the table cell markers.
  const int without[] = {nqf_cmd_topic, nqf_cmd_tc,    nqf_cmd_tr,    nqf_cmd_tend,
                         nqf_cmd_th,    nqf_cmd_tf,    nqf_cmd_const, nqf_cmd_load};
  // Ids start at 1; 0 is no command, and a stream holding it is damaged.
  for (int id = 1; id <= nqf_command_count; ++id) {
    bool expected = true;
    for (int w : without) expected = expected && w != id;
    // Works both ways: a command added without a handler fails, and so does a handler given to one
    // of the listed commands.
    EXPECT_EQ(nqf_command_by_id(id)->handler != nullptr, expected) << id;
  }
}

// ---- marks and links ----

TEST(RunMarks, IndexTocAndSectionAnchors) {
  // Each mark takes the vertical position at which it runs. Anchor names are stored in lower case
  // behind a prefix for their kind, so "Printing" is found as "i:printing". \section without a
  // name closes the open section, which sets its end to 90.
  RunDoc d("\\sety40\\index\"Printing\"\\sety50\\toc\"Start\"\\sety60\\section\"Intro\" x\\sety90\\section");
  ASSERT_TRUE(d.run());
  NQFTopic* t = d.doc.topic_get(0);
  ASSERT_NE(t->anchor_find(String("i:printing")), nullptr);
  EXPECT_EQ(*t->anchor_find(String("i:printing")), 40);
  EXPECT_EQ(*t->anchor_find(String("toc:start")), 50);
  EXPECT_EQ(*t->anchor_find(String("s:intro")), 60);
  EXPECT_EQ(d.doc.index_keyword_find(String("PRINTING"))->position, 40);
  EXPECT_EQ(d.doc.section_find(String("intro"))->start_position, 60);
  EXPECT_EQ(d.doc.section_find(String("intro"))->end_position, 90);
}

TEST(RunMarks, HiddenTextSkipsIndexButNotSection) {
  // The marks differ in what suppresses them: hidden text drops the index entry but keeps the
  // section, and a \toc in a false branch still sets its anchor.
  RunDoc d("\\hide+\\index\"K\"\\section\"S\"\\hide-\\if-\\toc\"T\"\\endif");
  ASSERT_TRUE(d.run());
  NQFTopic* t = d.doc.topic_get(0);
  EXPECT_EQ(t->anchor_find(String("i:k")), nullptr);
  EXPECT_NE(t->anchor_find(String("s:s")), nullptr);
  EXPECT_NE(t->anchor_find(String("toc:t")), nullptr);
}

TEST(RunLinks, LinkRecordsItsItemsAndRestoresTheAttributes) {
  RunDoc d("\\il0 a \\link\"topic:1\" go there\\link  b");
  ASSERT_TRUE(d.run());
  NQFTopic* t = d.doc.topic_get(0);
  ASSERT_EQ(t->links.count, 1);
  NQFLink* link = t->links.at(0);
  EXPECT_EQ(std_text(link->target), "topic:1");
  ASSERT_GE(link->last_item, link->first_item);
  DrawCommand* text = nullptr;
  // Both item numbers belong to the link. The items between them are not all text, as changes of
  // attributes are recorded too, so the text has to be searched for.
  for (int i = link->first_item; i <= link->last_item; ++i)
    if (d.list().at(i)->is_text()) text = d.list().at(i);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std_text(text->text), "go there");
  const Point inside((text->rect.left + text->rect.right) / 2, (text->rect.top + text->rect.bottom) / 2);
  EXPECT_EQ(d.doc.link_at(0, inside), link);
  // One pixel left of the text is already outside the link.
  EXPECT_EQ(d.doc.link_at(0, Point(text->rect.left - 1, inside.y)), nullptr);
  // The closing \link must put back the underline and colour from before the link, or the " b"
  // after it would look like a link.
  EXPECT_FALSE(d.doc.state.ul->to_bool());
  EXPECT_EQ(d.doc.state.colorf->to_int(), 0);
  // The link text was drawn in the link colour.
  bool coloured = false;
  for (DrawCommand& item : d.list().items)
    if (item.code == draw_text_color && item.value2 == nqf_link_color_default) coloured = true;
  EXPECT_TRUE(coloured);
}

TEST(RunLinks, IndexLinkCollectsItsText) {
  RunDoc d("\\link\"i\" Printing\\link");
  ASSERT_TRUE(d.run());
  ASSERT_EQ(d.doc.topic_get(0)->links.count, 1);
  EXPECT_EQ(std_text(d.doc.topic_get(0)->links.at(0)->text), "Printing");
}

TEST(RunLinks, PrintingLeavesUnderlineAndColour) {
  RunDoc d("\\link\"t\" \\get@ul\\get@colorf\\link");
  ASSERT_TRUE(d.run(0, true));
  // Underline 0 and colour 0: when printing, a link changes neither.
  EXPECT_EQ(d.visible(), "00");
  RunDoc shown("\\link\"t\" \\get@ul\\get@colorf\\link");
  ASSERT_TRUE(shown.run(0, false));
  // Read as "1" and "32768": underlined, in the default link colour 0x8000.
  EXPECT_EQ(shown.visible(), "132768");
}

TEST(RunLinks, SuppressedEndRecordsNothing) {
  // The link opens in shown text and only its end is hidden; that alone keeps it out of the
  // topic's links.
  RunDoc d("\\link\"t\" x\\hide+\\link\\hide-");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.doc.topic_get(0)->links.count, 0);
}

TEST(RunLinks, GapBetweenWordsOfALinkIsNoHit) {
  // \adjx40 parts the two words into separate text items. A hit is tested against each item's
  // rectangle and not one around the whole link, so 5 pixels past "a" lies in the gap and finds
  // nothing.
  RunDoc d("\\il0\\link\"t\" a\\adjx40 b\\link");
  ASSERT_TRUE(d.run());
  NQFLink* link = d.doc.topic_get(0)->links.at(0);
  std::vector<Rect> rects;
  for (int i = link->first_item; i <= link->last_item; ++i)
    if (d.list().at(i)->is_text()) rects.push_back(d.list().at(i)->rect);
  // Fatal, as the checks below index both rectangles.
  ASSERT_EQ(rects.size(), 2u);
  const int y = rects[0].top;
  EXPECT_EQ(d.doc.link_at(0, Point(rects[0].right + 5, y)), nullptr);
  EXPECT_EQ(d.doc.link_at(0, Point(rects[1].left, y)), link);
}

// ---- topics ----

TEST(RunTopics, FirstRunStartsFromThePreamble) {
  RunDoc d("\\il50\\b+\\topic\\get@doctopic\\get@il\\get@b");
  ASSERT_TRUE(d.compile());
  ASSERT_TRUE(d.doc.topic_run(1, false));
  // Read as doctopic 0, il 50, b 1. The text before \topic is topic 0, and the first run of topic
  // 1 starts with what it set.
  EXPECT_EQ(d.visible(1), "0501");
  EXPECT_EQ(d.doc.default_left_indent, 50);
  ASSERT_TRUE(d.doc.topic_run(1, false));
  // Read as doctopic 1, il 50, b 0. On the second run the indent is still 50, as the document
  // keeps it as its default, but the preamble's bold is gone.
  EXPECT_EQ(d.visible(1), "1500");
}

TEST(RunTopics, RefusedWithoutWidthOrTopic) {
  RunDoc d("A");
  ASSERT_TRUE(d.compile());
  // The only topic is 0, so 1 is just past the end.
  EXPECT_FALSE(d.doc.topic_run(1, false));
  EXPECT_FALSE(d.doc.topic_run(-1, false));
  d.doc.available_width = 0;
  EXPECT_FALSE(d.doc.topic_run(0, false));
  d.doc.available_width = page_width;
  EXPECT_TRUE(d.doc.topic_run(0, false));
  // After a run the document no longer points to a running topic or its rendition.
  EXPECT_EQ(d.doc.running_topic, -1);
  EXPECT_EQ(d.doc.rendition, nullptr);
}

TEST(RunTopics, ErrorRemembersTheMessage) {
  RunDoc d("\\kill@q");
  ASSERT_TRUE(d.run());
  // The message is kept bare; the marker around it belongs to the drawn text only.
  EXPECT_EQ(std_text(d.doc.last_runtime_error), "Unknown variable: q");
  EXPECT_EQ(d.doc.last_runtime_error_position, 0);
}

TEST(RunTopics, ParseRunsItsTextAtRunTime) {
  RunDoc d("\\var@s,\"\\b+ bold\"\\@s");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.visible(), "bold");
  // The parsed text works on the topic's own state: bold switched on inside it stays on
  // afterwards.
  EXPECT_TRUE(d.doc.state.b->to_bool());
}

TEST(RunTopics, ParseOfItselfStopsAtTheNestingLimit) {
  RunDoc d("\\var@s,\"x\\@s\"\\@s");
  ASSERT_TRUE(d.run());
  const std::string seen = d.visible();
  // Each level draws one x and then parses s again. The topic itself takes the first level, so a
  // limit of 4 would give three x. The message appears once, not again on each level left.
  EXPECT_EQ(seen, std::string(nqf_stream_depth_max - 1, 'x') + marker("Commands are nested too deeply."));
}

// ---- fontsel ----

bool only_tahoma(const char* name) { return std::string(name) == "Tahoma"; }
bool none_installed(const char*) { return false; }

// The names are tried from left to right. The last one is taken even if it isn't installed, so the
// variable always gets a face.
TEST(RunFontsel, FirstInstalledElseTheLast) {
  struct Case {
    bool (*installed)(const char*);
    const char* source;
    const char* expected;
  } cases[] = {
      {only_tahoma, "\\fontsel@v,\"NoSuchFace\",\"Tahoma\",\"Last\"", "Tahoma"},
      {none_installed, "\\fontsel@v,\"NoSuchFace\",\"Tahoma\",\"Last\"", "Last"},
      {none_installed, "\\fontsel@v,\"Only\"", "Only"},
      {only_tahoma, "\\fontsel@v,\"Last\",\"Tahoma\"", "Tahoma"},
      {only_tahoma, "\\fontsel@v,\"Tahoma\",\"NoSuchFace\"", "Tahoma"},
  };
  for (const Case& c : cases) {
    RunDoc d(c.source);
    // Must be set before the run, as \fontsel asks while running.
    d.doc.face_installed = c.installed;
    ASSERT_TRUE(d.run());
    EXPECT_EQ(d.var_text("v"), c.expected) << c.source;
  }
}

// ---- records written by hand ----

// A topic 0 holding the records; each is an id and its parameters (a text
// starting with '@' is a symbol reference).
struct Rec {
  int id;
  // Written after the symbol, so beside a reference the first value is the command's second
  // parameter.
  std::vector<Var> values;
  std::string symbol;  // first parameter as a reference when not empty
};

void topic_write(NQFDocument& doc, const std::vector<Rec>& recs) {
  NQFTopic* topic = doc.topics.add_new();
  for (const Rec& r : recs) {
    NQFCommandCall call;
    call.id = uint8_t(r.id);
    // Setting the symbol instead of the value makes the parameter a reference by name.
    if (!r.symbol.empty()) call.param_add()->symbol = bytes_of(r.symbol.data(), int(r.symbol.size()));
    for (const Var& v : r.values) call.param_add()->value = v;
    // A failed write leaves this function only; the calling test goes on with the records written
    // so far.
    ASSERT_TRUE(nqf_record_write(topic->code, call));
  }
}

TEST(RunRecords, LinkErrors) {
  RunDoc closing("");
  // Without parameters \link is the closing one, with a text it opens. A \get given a text draws
  // it, which serves as visible text here and shows that the topic goes on after the error.
  topic_write(closing.doc, {{nqf_cmd_link, {}, ""}, {nqf_cmd_get, {Var(String("A"))}, ""}});
  ASSERT_TRUE(closing.doc.topic_run(0, false));
  EXPECT_EQ(closing.visible(), marker("Unexpected closing \\link command encountered.") + "A");
  RunDoc open("");
  topic_write(open.doc, {{nqf_cmd_link, {Var(String("t"))}, ""}, {nqf_cmd_get, {Var(String("A"))}, ""}});
  ASSERT_TRUE(open.doc.topic_run(0, false));
  // An unclosed link is reported at the end of the topic, so the marker follows the text.
  EXPECT_EQ(open.visible(), "A" + marker("Unclosed \\link command."));
}

TEST(RunRecords, NamesAreNeverFormatsAgain) {
  RunDoc d("");
  // A name holding format directives must reach the message as an argument, never as the format:
  // %s would read an argument that isn't there, and %n would write to memory.
  topic_write(d.doc, {{nqf_cmd_set, {Var(1)}, "%s%n"}});
  ASSERT_TRUE(d.doc.topic_run(0, false));
  EXPECT_EQ(d.visible(), marker("Unknown variable: %s%n"));
  d.doc.variable_kill(String("%s"));
  // A direct variable_kill has its own wording, unlike the "Unknown variable" of the \kill
  // command.
  EXPECT_EQ(std_text(d.doc.last_runtime_error), "Unable to kill nonexistent variable \"%s\"");
}

TEST(RunRecords, VarWithoutValueStopsTheTopic) {
  RunDoc d("");
  topic_write(d.doc, {{nqf_cmd_get, {Var(String("A"))}, ""},
                      {nqf_cmd_var, {}, "v"},
                      {nqf_cmd_get, {Var(String("B"))}, ""}});
  ASSERT_TRUE(d.doc.topic_run(0, false));
  // The topic stops without a marker: what came before stays drawn and B is never reached.
  EXPECT_EQ(d.visible(), "A");
  EXPECT_EQ(d.var("v"), nullptr);
}

TEST(RunRecords, BitmapWithFewerThanFourParametersStopsTheTopic) {
  RunDoc d("");
  topic_write(d.doc, {{nqf_cmd_get, {Var(String("A"))}, ""},
                      {nqf_cmd_bitmap, {Var(1), Var(2), Var(3)}, ""},
                      {nqf_cmd_get, {Var(String("B"))}, ""}});
  ASSERT_TRUE(d.doc.topic_run(0, false));
  // Three numbers and no data: nothing is drawn for the bitmap and the topic ends there.
  EXPECT_EQ(d.visible(), "A");
}

TEST(RunRecords, CommandsWithoutHandlerDoNothing) {
  RunDoc d("");
  topic_write(d.doc, {{nqf_cmd_tr, {}, ""},
                      {nqf_cmd_const, {Var(1), Var(2)}, ""},
                      {nqf_cmd_get, {Var(String("A"))}, ""}});
  ASSERT_TRUE(d.doc.topic_run(0, false));
  // A known command without a handler is passed over and the next record runs, unlike an id
  // outside the table, which ends the topic.
  EXPECT_EQ(d.visible(), "A");
}

TEST(RunRecords, SourceOffsetCommand) {
  RunDoc d("");
  topic_write(d.doc, {{nqf_cmd_source_offset, {Var(123)}, ""}});
  ASSERT_TRUE(d.doc.topic_run(0, false));
  EXPECT_EQ(d.doc.source_offset, 123);
}

// ---- damaged streams ----

// A topic stream with one text run, a link, shapes and variables.
String sample_stream() {
  RunDoc d("\\var@n,5\\b+ A\\link\"t\" x\\link\\block5,5\\pen1,2,3\\if+ B\\endif\\get@n");
  EXPECT_TRUE(d.compile());
  // The bytes are copied out, as the document that holds them ends with this function.
  return d.doc.topic_stream(0)->text;
}

void run_stream(const String& bytes) {
  RunDoc d("");
  NQFTopic* topic = d.doc.topics.add_new();
  topic->code.text = bytes;
  // What is drawn depends on where the damage lies, so only this is asked: the run comes back and
  // reports success.
  EXPECT_TRUE(d.doc.topic_run(0, false));
}

TEST(RunDamaged, CutAtEveryOffset) {
  const String full = sample_stream();
  ASSERT_GT(full.length, 20);
  // Includes both ends: the empty stream and the whole one.
  for (int n = 0; n <= full.length; ++n) run_stream(bytes_of(full.data, n));
}

TEST(RunDamaged, BadIdsAndTagsStopCleanly) {
  // A record is an id, a count of parameters, then the parameters, each with a tag in front. In 2b
  // 01 ff 09 61 62 a \get has one parameter, a name announced as 9 bytes long with 2 there. "ab"
  // is a literal of its own because a and b are hex digits and would otherwise become part of the
  // escape before them.
  const char* const streams[] = {
      "\x00\x00",                // id 0
      "\x58\x00",                // id 88
      "\x2b\x01\x63",            // get with tag 99
      "\x2b\x01\xff\x09" "ab",   // a name running past the end
      "\x2b\x05\x0b\x01\x00",    // five parameters, one there
      "\x43\x09",                // block with nine parameters missing
  };
  for (const char* s : streams) {
    const int length = s[0] == 0 ? 2 : int(std::string(s).size());
    run_stream(bytes_of(s, length));
  }
  // A number where text is expected gives its text form.
  NQFCommandCall call;
  call.id = nqf_cmd_face;
  call.param_add()->value.int_set(12);
  StringStream bytes;
  ASSERT_TRUE(nqf_record_write(bytes, call));
  RunDoc d("");
  d.doc.topics.add_new()->code.text = bytes.text;
  ASSERT_TRUE(d.doc.topic_run(0, false));
  EXPECT_EQ(d.var_text("face"), "12");
}

TEST(RunDamaged, StreamsStopAtAnIdOutsideTheTable) {
  RunDoc d("A B");
  ASSERT_TRUE(d.compile());
  StringStream& code = *d.doc.topic_stream(0);
  String text = code.text;
  text.append(bytes_of("\x58\x00", 2));
  text.append(text);
  code.text = text;
  ASSERT_TRUE(d.doc.topic_run(0, false));
  // The stream goes on with a second copy of the text after the bad id. Skipping that record would
  // give "A BA B"; a single "A B" shows that the run ended there.
  EXPECT_EQ(d.visible(), "A B");
}

}  // namespace
}  // namespace nqf_run_tests
