// The edit box's text services: reading aloud through the speech seam, the
// character maps and printing through the tool hooks (the print itself on
// the test printer), and error messages at the box.
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/controls/control_error_box.h"
#include "qx/stdcontrols/editbox_print.h"
#include "qx/stdcontrols/editbox_speech.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/system/vendor_info.h"
#include "qx/window/keyboard_input.h"
#include "tests/window/fake_printer.h"

namespace {

// What the seams and hooks were asked, in order.
struct ServiceLog {
  static inline std::vector<std::wstring> calls;
  // What the speech functions report back to the box.
  static inline bool answer = true;

  static void add(const std::wstring& s) { calls.push_back(s); }
  // The "w:" and "a:" marks record whether the text came as UTF-16 or as 8-bit text, so a test can
  // tell which function the box picked.
  static bool speak_w(const wchar_t* text) {
    add(L"w:" + std::wstring(text));
    return answer;
  }
  static bool speak_ansi(const char* text) {
    std::string s(text);
    add(L"a:" + std::wstring(s.begin(), s.end()));
    return answer;
  }
};

// Installs the logging speech functions and an empty hook table around each test. A derived
// fixture must run this SetUp first and then add its hooks, because the whole table is replaced
// here. TearDown also clears the error box hook that a test may set.
class EditboxServicesTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    ServiceLog::calls.clear();
    ServiceLog::answer = true;
    EditboxSpeech speech;
    speech.speak_w = ServiceLog::speak_w;
    speech.speak_ansi = ServiceLog::speak_ansi;
    editbox_speech_set(&speech);
    editbox_tool_hooks = EditboxToolHooks{};
  }
  void TearDown() override {
    editbox_speech_set(nullptr);
    editbox_tool_hooks = EditboxToolHooks{};
    control_error_box_hooks.run = nullptr;
    EditboxTest::TearDown();
  }
  // A shown box in an open window with the text (UTF-16 when wide).
  void place(FormWindow& w, EditboxControl& box, const wchar_t* text, bool wide) {
    open(w);
    host(w, box, Rect(10, 10, 309, 109));
    // Multi-line comes before the text, so that a text with line feeds is set into a box that
    // already accepts several lines.
    box.multi_line_set(true);
    if (wide) {
      // The box is switched to UTF-16 before it gets wide text.
      box.unicode_set();
      box.text_set_w(text);
    } else {
      // Each character is cut to one byte, so a text placed with wide false must be plain ASCII to
      // arrive unchanged.
      std::wstring t(text);
      box.text_set(std::string(t.begin(), t.end()).c_str());
    }
  }
};

// ---- speech ----

struct SpeakCase {
  // With an anchor of 0 or more, the selection runs from anchor to caret, and an anchor behind the
  // caret position makes it a backward one.
  const char* name;
  bool wide;
  int anchor;  // -1: no selection
  int caret;
  uint32_t options2;
  bool password;
  const wchar_t* spoken;  // null: nothing
};

// In "Hello world" the caret at 6 leaves "world" to read. At 11 nothing is left after the caret,
// so the whole text is read instead. A selection goes before the caret rule, in either direction.
const SpeakCase speak_cases[] = {
    {"from the caret to the end", false, -1, 6, 0, false, L"a:world"},
    {"caret at the end: all of it", false, -1, 11, 0, false, L"a:Hello world"},
    {"the selection", false, 0, 5, 0, false, L"a:Hello"},
    {"a backward selection", false, 5, 0, 0, false, L"a:Hello"},
    {"UTF-16 text", true, -1, 6, 0, false, L"w:world"},
    {"speech key off", false, -1, 0, editbox2_no_speech_key, false, nullptr},
    {"a password", false, -1, 0, 0, true, nullptr},
};

TEST_F(EditboxServicesTest, SpeakTable) {
  for (const SpeakCase& c : speak_cases) {
    SCOPED_TRACE(c.name);
    // The log is static and would otherwise carry the calls of the row before.
    ServiceLog::calls.clear();
    FormWindow w;
    EditboxControl box;
    place(w, box, L"Hello world", c.wide);
    box.options2 |= c.options2;
    if (c.password) box.layout.password = true;
    if (c.anchor >= 0)
      box.selection_set(c.anchor, c.caret);
    else
      box.caret_set(c.caret, false);
    // The result must agree with the log: true when something was spoken, false when the box
    // refused.
    EXPECT_EQ(c.spoken != nullptr, box.speak());
    std::vector<std::wstring> expected;
    if (c.spoken) expected.push_back(c.spoken);
    EXPECT_EQ(expected, ServiceLog::calls);
    // Each row makes its own window, so the box is hidden and the window closed without a question
    // before the next one opens.
    box.shown_set(false);
    w.close(close_no_ask);
  }
}

TEST_F(EditboxServicesTest, SpeakNeedsAWindowAndText) {
  // Has text but no window, which is enough to refuse. The placed box below has a window but no
  // text.
  EditboxControl alone;
  alone.text_set("text");
  EXPECT_FALSE(alone.speak());
  FormWindow w;
  EditboxControl box;
  place(w, box, L"", false);
  EXPECT_FALSE(box.speak());
  EXPECT_TRUE(ServiceLog::calls.empty());
  // Alt+Shift+S reads from the caret.
  box.text_set("one two");
  box.caret_set(4, false);
  EXPECT_TRUE(box.key_down('S', input_alt | input_shift));
  EXPECT_EQ(std::vector<std::wstring>{L"a:two"}, ServiceLog::calls);
  box.shown_set(false);
  w.close(close_no_ask);
}

// ---- character maps ----

struct MapLog {
  // The two map hooks write their arguments into one list, so a test checks the kind of map, its
  // starting character and the order of calls with a single comparison.
  static inline std::vector<std::wstring> calls;
  static inline Rect place;
  static inline EditboxControl* box = nullptr;
  // Text that the Unicode map inserts while it is still running, as a user picking characters
  // would. When empty, the map just logs its call.
  static inline std::wstring insert_on_run;
  static void run(EditboxControl* b, const Rect& r, int first_code, int character, int charset) {
    box = b;
    place = r;
    calls.push_back(L"8-bit " + std::to_wstring(first_code) + L" " + std::to_wstring(character) + L" " +
                    std::to_wstring(charset));
  }
  static void run_unicode(EditboxControl* b, const Rect& r, const String& face, int character) {
    box = b;
    place = r;
    calls.push_back(L"unicode " + std::wstring(face.c_str(), face.c_str() + face.length) + L" " +
                    std::to_wstring(character));
    // Inserting from inside the run makes the box end the map, so the "end" entry follows the
    // "unicode" entry in the log.
    if (!insert_on_run.empty()) b->character_map_insert(wide_string(insert_on_run.c_str()));
  }
  static void end(EditboxControl* b, int result) { calls.push_back(L"end " + std::to_wstring(result)); }
};

class EditboxCharacterMapTest : public EditboxServicesTest {
 protected:
  void SetUp() override {
    EditboxServicesTest::SetUp();
    MapLog::calls.clear();
    MapLog::insert_on_run.clear();
    MapLog::box = nullptr;
    // Set after the base SetUp, which empties the table.
    editbox_tool_hooks.character_map_run = MapLog::run;
    editbox_tool_hooks.unicode_character_map_run = MapLog::run_unicode;
    editbox_tool_hooks.unicode_character_map_end = MapLog::end;
  }
};

// In "abc" the caret at 1 gives "b" (98). The selection from 2 to 3 gives "c" (99), although the
// caret then stands at the end with nothing after it. The selection from 0 to 2 is too long to
// use, so the character at the caret counts, again "c".
TEST_F(EditboxCharacterMapTest, StartsOnTheSelectedCharacterOrTheOneAtTheCaret) {
  FormWindow w;
  EditboxControl box;
  place(w, box, L"abc", false);
  // The font's charset is handed to the 8-bit map and comes back as the last number of each entry.
  box.font.charset = 238;
  box.caret_set(1, false);
  box.character_map_open();
  box.selection_set(2, 3);
  box.character_map_open();
  box.selection_set(0, 2);  // two characters: the one at the caret
  box.character_map_open();
  // A password box passes 0 instead of the character, so the map does not give away a part of the
  // text.
  box.layout.password = true;
  box.character_map_open();
  EXPECT_EQ((std::vector<std::wstring>{L"8-bit 32 98 238", L"8-bit 32 99 238", L"8-bit 32 99 238", L"8-bit 32 0 238"}),
            MapLog::calls);
  EXPECT_EQ(&box, MapLog::box);
  // The map is given the box's rectangle as window_rect_get returns it.
  Rect outer;
  box.window_rect_get(outer);
  EXPECT_EQ(outer, MapLog::place);
  box.shown_set(false);
  w.close(close_no_ask);
}

TEST_F(EditboxCharacterMapTest, OnlyVisibleEnabledBoxesAndTheKey) {
  FormWindow w;
  EditboxControl box;
  place(w, box, L"x", false);
  box.enable(false);
  box.character_map_open();
  // Enabled again before it is hidden, so that each state is shown to block the map by itself.
  box.enable(true);
  box.hidden_set(true);
  box.character_map_open();
  box.hidden_set(false);
  EXPECT_TRUE(MapLog::calls.empty());
  // Ctrl+M opens it unless the box has no character map.
  box.caret_set(0, false);
  EXPECT_TRUE(box.key_down('M', input_ctrl));
  EXPECT_EQ(1u, MapLog::calls.size());
  box.options |= editbox_no_character_map;
  // The log alone is checked here: with the option set, the key must not open a map.
  box.key_down('M', input_ctrl);
  EXPECT_EQ(1u, MapLog::calls.size());
  // An empty table opens nothing.
  box.options &= ~editbox_no_character_map;
  editbox_tool_hooks = EditboxToolHooks{};
  box.character_map_open();
  EXPECT_EQ(1u, MapLog::calls.size());
  box.shown_set(false);
  w.close(close_no_ask);
}

// The box holds UTF-16 text, so the Unicode map is opened, with the font's face and the character
// at the caret, U+0416 (1046). The two inserted characters go in at 1 and move the caret to 3, as
// a single undo step.
TEST_F(EditboxCharacterMapTest, TheUnicodeMapInsertsUtf16AndCloses) {
  FormWindow w;
  EditboxControl box;
  place(w, box, L"a\u0416c", true);
  box.font.face.assign("Courier New");
  box.caret_set(1, false);
  MapLog::insert_on_run = L"\u20AC\u00E9";
  box.character_map_open();
  EXPECT_EQ((std::vector<std::wstring>{L"unicode Courier New 1046", L"end 1"}), MapLog::calls);
  EXPECT_EQ(L"a\u20AC\u00E9\u0416c", wide(box.text_w()));
  EXPECT_EQ(3, box.caret);
  EXPECT_EQ(1, box.undo_list.count);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(L"a\u0416c", wide(box.text_w()));
  box.shown_set(false);
  w.close(close_no_ask);
}

// ---- printing ----

struct PrintLog {
  static inline std::vector<std::wstring> calls;
  // The next three are the answers a test prepares: whether the dialog is confirmed, whether it
  // asks for a preview, and whether the preview goes on to print.
  static inline bool confirm = true;
  static inline bool choose_preview = false;
  static inline bool preview_prints = true;
  static inline std::wstring title;
  static inline int kind = 0;
  static inline intptr_t value = 0;
  static inline bool fixed_pitch = false;
  static inline int encoding = 0;
  static inline WindowBase* owner = nullptr;
  static inline std::wstring preview_text;
  // The printer DC the dialog chose, kept past the job for reading.
  static inline HDC printer_dc = nullptr;

  // Puts the answers back to a plain confirmed print. The request fields such as title and kind
  // are not reset, because options writes them anew on each call; a test must not read them if the
  // dialog did not run.
  static void reset() {
    calls.clear();
    confirm = true;
    choose_preview = false;
    preview_prints = true;
    preview_text.clear();
    printer_dc = nullptr;
  }
  // Plays the print dialog: copies the request's facts for the test, then writes the prepared
  // answers back into the same request.
  static bool options(EditboxControl* box, EditboxPrintRequest& r) {
    calls.push_back(L"options");
    title.assign(r.title.c_str_w(), r.title.length_w());
    kind = r.kind;
    value = r.value;
    fixed_pitch = r.fixed_pitch;
    encoding = r.job.encoding;
    owner = r.job.owner;
    r.preview = choose_preview;
    // The printer is attached only when the dialog is confirmed, so a cancelled print reaches no
    // printer at all.
    if (confirm && r.job.printer.printer_attach(nullptr, printer_use_default, nullptr, nullptr)) {
      printer_dc = r.job.printer.hdc;
      // The job's canvas no longer counts the DC as its own, so the DC outlives the job. From here
      // the test must release it, either by reading it through printed() or by closing and
      // deleting the metafile.
      r.job.printer.dc_kind = Canvas::dc_kind_none;
    }
    return confirm;
  }
  // Keeps the text of the layout it is given, which shows that the preview gets the box's own
  // text. The answer decides whether the pages are printed.
  static bool preview(EditboxControl* box, TextBox& layout, PrintJob& job) {
    calls.push_back(L"preview");
    preview_text.assign(layout.text.c_str(), layout.text.c_str() + layout.text.length);
    return preview_prints;
  }
};

// A box whose derived class cancels printing.
class CancellingEditbox : public EditboxControl {
 public:
  // True stops the box's own printing. The log entry shows that the question comes before the
  // dialog.
  bool print_override(ControlArg job) override {
    PrintLog::calls.push_back(L"override");
    return true;
  }
};

// Adds the print hooks to the empty table that the base fixture leaves. The tests that print also
// need a FakePrinter, which records the printer calls and the message boxes.
class EditboxPrintTest : public EditboxServicesTest {
 protected:
  void SetUp() override {
    EditboxServicesTest::SetUp();
    PrintLog::reset();
    editbox_tool_hooks.print_options_run = PrintLog::options;
    editbox_tool_hooks.print_preview_run = PrintLog::preview;
  }
  // The texts printed on the chosen printer, each followed by "|".
  static std::wstring printed(FakePrinter& fake) {
    if (!PrintLog::printer_dc) return L"(no printer)";
    PrinterCanvas reader;
    // The reader takes over the DC that options kept, and the fake printer reads the pages back
    // through it.
    reader.dc_attach(PrintLog::printer_dc);
    std::wstring s;
    for (const auto& page : fake.pages(reader))
      for (const std::wstring& t : FakePrinter::texts(page)) s += t + L"|";
    // Forgotten after reading, so the DC is not used a second time; another call returns "(no
    // printer)".
    PrintLog::printer_dc = nullptr;
    return s;
  }
};

TEST_F(EditboxPrintTest, AnEmptyTextHasNothingToPrint) {
  FakePrinter fake;
  FormWindow w;
  EditboxControl box;
  place(w, box, L"", false);
  // Refused before the dialog opens: the user gets a message box, the call returns false and the
  // log stays empty.
  EXPECT_FALSE(box.print(editbox_print_with_preview_option, 0, nullptr));
  ASSERT_EQ(1u, fake.boxes.size());
  EXPECT_EQ(L"There is nothing to print.", fake.boxes[0].text);
  EXPECT_EQ(L"Error", fake.boxes[0].caption);
  EXPECT_TRUE(PrintLog::calls.empty());
  box.shown_set(false);
  w.close(close_no_ask);
}

TEST_F(EditboxPrintTest, TheRequestCarriesTheBoxsFacts) {
  FakePrinter fake;
  FormWindow w;
  EditboxControl box;
  place(w, box, L"first line\nsecond", true);
  box.fixed_pitch_set(true);
  PrintLog::confirm = false;  // Cancel in the dialog: nothing printed, no error
  // Cancelling still returns true, since false is kept for a print that could not be offered.
  EXPECT_TRUE(box.print(editbox_print_with_preview_option, 42, L"My title"));
  EXPECT_EQ(std::vector<std::wstring>{L"options"}, PrintLog::calls);
  EXPECT_EQ(L"My title", PrintLog::title);
  EXPECT_EQ(editbox_print_with_preview_option, PrintLog::kind);
  EXPECT_EQ(42, PrintLog::value);
  EXPECT_TRUE(PrintLog::fixed_pitch);
  // The encoding follows from the box having been placed as UTF-16.
  EXPECT_EQ(print_encoding_utf16, PrintLog::encoding);
  EXPECT_EQ(&w, PrintLog::owner);
  EXPECT_TRUE(fake.calls.empty());
  // Without a title, the product's name.
  box.print(editbox_print_with_preview_option, 0, nullptr);
  std::string product = vendor_product_name_text();
  EXPECT_EQ(std::wstring(product.begin(), product.end()), PrintLog::title);
  box.shown_set(false);
  w.close(close_no_ask);
}

TEST_F(EditboxPrintTest, PrintingHandsTheLayoutToThePages) {
  FakePrinter fake;
  FormWindow w;
  EditboxControl box;
  place(w, box, L"alpha\nbeta", false);
  box.caret_set(3, false);
  // Brings the layout up to date first, so that the canvas and wrap width noted below are the ones
  // the box really uses.
  box.layout_run();
  Canvas* canvas_before = box.layout.canvas;
  int32_t wrap_before = box.layout.wrap_width;
  EXPECT_TRUE(box.print(editbox_print_with_preview_option, 0, L"doc"));
  EXPECT_EQ(std::vector<std::wstring>{L"options"}, PrintLog::calls);
  // Both lines fit on one page, so there is one start and one end of a page within the document.
  EXPECT_EQ((std::vector<std::string>{"StartDocW:doc", "StartPage", "EndPage", "EndDoc"}), fake.calls);
  EXPECT_EQ(L"alpha|beta|", printed(fake));
  // The layout is the box's again, measured anew.
  EXPECT_EQ(canvas_before, box.layout.canvas);
  // Printing borrows the box's layout for the page, so the canvas and wrap width must be put back
  // or the box would go on measuring for the printer.
  EXPECT_EQ(wrap_before, box.layout.wrap_width);
  EXPECT_EQ(-1, box.layout.last_line);
  EXPECT_EQ(3, box.caret);
  box.shown_set(false);
  w.close(close_no_ask);
}

// The preview comes for kind 2, or for kind 1 when the dialog chose it;
// its answer decides whether the pages follow.
struct PreviewCase {
  // Kind, chosen and preview_prints are what goes in; previewed and printed are what must come
  // out.
  int kind;
  bool chosen;
  bool preview_prints;
  bool previewed;
  bool printed;
};

// In the first row the preview's refusal does not matter, because no preview is asked for and the
// page prints. In the third the dialog chose a preview which then declines, so it is shown but no
// page follows. The last two rows get the preview without the dialog choosing it.
const PreviewCase preview_cases[] = {
    {editbox_print_with_preview_option, false, false, false, true},
    {editbox_print_with_preview_option, true, true, true, true},
    {editbox_print_with_preview_option, true, false, true, false},
    {editbox_print_preview, false, true, true, true},
    {editbox_print_preview, false, false, true, false},
};

TEST_F(EditboxPrintTest, PreviewTable) {
  for (const PreviewCase& c : preview_cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.chosen ? " chosen" : "") + (c.preview_prints ? " prints" : ""));
    FakePrinter fake;
    // The answers and the log are static, so each row starts from the defaults before it sets its
    // own.
    PrintLog::reset();
    PrintLog::choose_preview = c.chosen;
    PrintLog::preview_prints = c.preview_prints;
    FormWindow w;
    EditboxControl box;
    place(w, box, L"page text", false);
    EXPECT_TRUE(box.print(c.kind, 0, L"t"));
    std::vector<std::wstring> expected{L"options"};
    if (c.previewed) expected.push_back(L"preview");
    EXPECT_EQ(expected, PrintLog::calls);
    EXPECT_EQ(c.previewed ? L"page text" : L"", PrintLog::preview_text);
    // One printed page makes four calls: start of document, start of page, end of page, end of
    // document.
    EXPECT_EQ(c.printed ? 4u : 0u, fake.calls.size());
    if (c.printed) {
      EXPECT_EQ(L"page text|", printed(fake));
    } else if (PrintLog::printer_dc) {
      // The DC was chosen but nothing read it, so the metafile behind it is closed and deleted
      // here. In the printed rows, printed() takes care of the DC.
      DeleteEnhMetaFile(CloseEnhMetaFile(PrintLog::printer_dc));
    }
    box.shown_set(false);
    w.close(close_no_ask);
  }
}

TEST_F(EditboxPrintTest, OverrideAndMissingWindowsRefuse) {
  FakePrinter fake;
  FormWindow w;
  CancellingEditbox cancelling;
  place(w, cancelling, L"text", false);
  // A print stopped by the override counts as dealt with, so the result is true, and the dialog
  // does not run.
  EXPECT_TRUE(cancelling.print(editbox_print_with_preview_option, 0, nullptr));
  EXPECT_EQ(std::vector<std::wstring>{L"override"}, PrintLog::calls);
  cancelling.shown_set(false);
  // No options dialog: nothing printed, false; a wanted preview without its
  // window likewise.
  EditboxControl box;
  place(w, box, L"text", false);
  PrintLog::calls.clear();
  editbox_tool_hooks.print_preview_run = nullptr;
  // The dialog comes first and is logged; the print fails only when the preview is wanted and has
  // no hook to run.
  EXPECT_FALSE(box.print(editbox_print_preview, 0, nullptr));
  EXPECT_EQ(std::vector<std::wstring>{L"options"}, PrintLog::calls);
  // The dialog had already attached a printer, and no job or reader is left to release its DC.
  if (PrintLog::printer_dc) DeleteEnhMetaFile(CloseEnhMetaFile(PrintLog::printer_dc));
  editbox_tool_hooks.print_options_run = nullptr;
  EXPECT_FALSE(box.print(editbox_print_with_preview_option, 0, nullptr));
  EXPECT_TRUE(fake.calls.empty());
  box.shown_set(false);
  w.close(close_no_ask);
}

// The text control reaches the same print path from its key: the dialog runs once, with the kind
// that leaves the preview to the user.
TEST_F(EditboxPrintTest, TextControlPrintsOnCtrlShiftP) {
  FakePrinter fake;
  FormWindow w;
  open(w);
  TextControl text;
  host(w, text, Rect(10, 10, 309, 109));
  text.text_set("shown text");
  EXPECT_TRUE(text.key_down('P', input_ctrl | input_shift));
  EXPECT_EQ(std::vector<std::wstring>{L"options"}, PrintLog::calls);
  EXPECT_EQ(editbox_print_with_preview_option, PrintLog::kind);
  EXPECT_EQ(L"shown text|", printed(fake));
  text.shown_set(false);
  w.close(close_no_ask);
}

// ---- error messages ----

struct ErrorLog {
  static inline std::vector<std::wstring> messages;
  static inline std::vector<std::wstring> details;
  // The control of the latest message, to check that the box names itself as the source.
  static inline Control* control = nullptr;
  // Takes the place of the error box and returns at once, so no window waits for an answer. Texts
  // are logged as UTF-16 whichever error call they came from.
  static int run(WindowBase*, Control* c, const String& title, const String& message, const String& detail, Picture*,
                 uint32_t) {
    control = c;
    messages.emplace_back(message.c_str_w(), message.length_w());
    details.emplace_back(detail.c_str_w(), detail.length_w());
    return 0;
  }
};

TEST_F(EditboxServicesTest, ErrorsGoToTheWindowsControlErrorBox) {
  ErrorLog::messages.clear();
  ErrorLog::details.clear();
  // The base fixture's TearDown clears this hook again.
  control_error_box_hooks.run = ErrorLog::run;
  EditboxControl alone;
  // A box without a window shows nothing, so the log below holds three messages and not four.
  alone.error_show("Caption", "nobody sees this");
  FormWindow w;
  EditboxControl box;
  place(w, box, L"x", false);
  // The 8-bit byte \xE9 must arrive as U+00E9, which shows that the message is converted on its
  // way to the hook.
  box.error_show("Caption", "Caf\xE9 closed");
  box.error_show_w(L"Caption", L"\u0416 wide");
  box.error_show_format_w(L"Caption", L"%d items in \"%ls\"", 3, L"list");
  EXPECT_EQ((std::vector<std::wstring>{L"Caf\u00E9 closed", L"\u0416 wide", L"3 items in \"list\""}),
            ErrorLog::messages);
  // These calls give no detail text, and the hook gets an empty one each time.
  EXPECT_EQ((std::vector<std::wstring>{L"", L"", L""}), ErrorLog::details);
  EXPECT_EQ(&box, ErrorLog::control);
  box.shown_set(false);
  w.close(close_no_ask);
}

}  // namespace
