// The edit box's command dispatcher: every command it answers runs through
// menu_command, a false result sounds the error (not for UTF-7 and UTF-8),
// unknown commands reach the control's own handling; the modes, the
// Unicode switch as one undo step, the date and time through the prompt's
// seam; the encoding conversions in both text modes; randomizing with a
// fixed seed.
#include "editbox_fixture.h"
#include "qx/core/clock.h"
#include "qx/core/date.h"
#include "qx/core/random.h"
#include "qx/stdcontrols/editbox_commands.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/system/busy_state.h"
#include "qx/system/sound.h"
#include "tests/support/taskbar_list_stand_in.h"

namespace {

// The sound recorder and the date prompt are lambdas without captures, so whatever they record or
// answer has to live in statics. Statics outlive a test, which is why SetUp puts all four back to
// their starting values.
struct CommandLog {
  static inline std::vector<std::string> sounds;
  static inline std::vector<std::string> calls;
  static inline std::string format = "yy-mm-dd";
  static inline bool answer = true;
};

// A box recording the tool windows its commands open.
class ToolRecordingEditbox : public EditboxControl {
 public:
  // The two operations that have a result report success, so a false answer cannot blur what the
  // test looks at; the other three return nothing.
  bool calculator_open() override {
    CommandLog::calls.push_back("calculator");
    return true;
  }
  bool calendar_open() override {
    CommandLog::calls.push_back("calendar");
    return true;
  }
  void character_map_open() override { CommandLog::calls.push_back("character map"); }
  void macro_manager_open() override { CommandLog::calls.push_back("macro manager"); }
  void statistics_run() override { CommandLog::calls.push_back("statistics"); }
};

// Month, day, minute and second have one digit each, so the expected "2024-03-09 14:05:07" also
// shows the padding with zeros. The fields not set here stay zero from the initializer.
void fixed_clock(SYSTEMTIME* out) {
  SYSTEMTIME t{};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 9;
  t.wHour = 14;
  t.wMinute = 5;
  t.wSecond = 7;
  *out = t;
}

class EditboxCommandsTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    taskbar_list_use(&taskbar_);
    CommandLog::sounds.clear();
    CommandLog::calls.clear();
    CommandLog::format = "yy-mm-dd";
    CommandLog::answer = true;
    previous_recorder_ = sound_event_recorder_set([](const char* e) { CommandLog::sounds.push_back(e); });
    // The whole set of hooks is copied, since a test may replace one of them and the set is shared
    // by all boxes.
    saved_hooks_ = editbox_tool_hooks;
    saved_mode_ = editbox_insert_mode;
    clock_set(fixed_clock, nullptr);
  }
  void TearDown() override {
    // The steps of SetUp are undone in exactly the reverse order, the base's last, so that nothing
    // installed here outlasts what it was laid over.
    clock_set(nullptr, nullptr);
    editbox_insert_mode = saved_mode_;
    editbox_tool_hooks = saved_hooks_;
    sound_event_recorder_set(previous_recorder_);
    taskbar_list_release();
    EditboxTest::TearDown();
  }
  TaskbarListStandIn taskbar_;
  SoundEventRecorder previous_recorder_ = nullptr;
  EditboxToolHooks saved_hooks_;
  bool saved_mode_ = true;
};

TEST_F(EditboxCommandsTest, FalseResultsSoundButStayHandled) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("x-9y");
  // Position 3 lies between the 9 and the y. The minus counts as the sign, so one step up takes -9
  // to -8; read as a plain 9 the text would become "x-10y".
  box.caret_set(3, false);
  EXPECT_TRUE(box.menu_command(editbox_command_integer_up));
  EXPECT_EQ("x-8y", narrow(box.text()));
  EXPECT_TRUE(CommandLog::sounds.empty());
  // Nothing to step, nothing to redo, a case change that changes nothing.
  box.text_set("abc");
  for (int command : {editbox_command_integer_down, editbox_command_redo, editbox_command_lower}) {
    CommandLog::sounds.clear();
    // The return value says only that the command was taken here, not that it had an effect.
    // Failure shows in the sound alone, so both are checked, with the log cleared for each
    // command.
    EXPECT_TRUE(box.menu_command(command)) << command;
    EXPECT_EQ(1u, CommandLog::sounds.size()) << command;
  }
  // UTF-7 and UTF-8 fail silently.
  box.text_set("\xC3");
  CommandLog::sounds.clear();
  // The byte C3 opens a two-byte UTF-8 sequence and nothing follows it, so the decoding fails and
  // has to leave the byte as it was.
  EXPECT_TRUE(box.menu_command(editbox_command_utf8_decode));
  EXPECT_EQ("\xC3", narrow(box.text()));
  EXPECT_TRUE(CommandLog::sounds.empty());
  // Unknown commands are the control's: not handled here.
  EXPECT_FALSE(box.menu_command(17999));
}

TEST_F(EditboxCommandsTest, ToolWindowCommandsReachTheirOperations) {
  ToolRecordingEditbox box;
  box.text_set("abc");
  for (int command : {editbox_command_calculator, editbox_command_calendar, editbox_command_character_map,
                      editbox_command_macro_manager, editbox_command_statistics})
    EXPECT_TRUE(box.menu_command(command)) << command;
  // Comparing the whole list in loop order shows that each command reached its own operation once,
  // and no other one.
  const std::vector<std::string> expected = {"calculator", "calendar", "character map",
                                             "macro manager", "statistics"};
  EXPECT_EQ(expected, CommandLog::calls);
}

TEST_F(EditboxCommandsTest, ModesToggle) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("text");
  // The insert mode is one global for all boxes, and SetUp saves it without setting it, so the
  // starting value has to be fixed here.
  editbox_insert_mode = true;
  EXPECT_TRUE(box.menu_command(editbox_command_insert_mode));
  EXPECT_FALSE(editbox_insert_mode);
  EXPECT_TRUE(box.menu_command(editbox_command_insert_mode));
  EXPECT_TRUE(editbox_insert_mode);
  // The test takes the state the box starts with and expects its opposite, so it does not depend
  // on the default. Word wrap below is handled the same way.
  bool pitch = (box.flags2 & control2_fixed_pitch) != 0;
  EXPECT_TRUE(box.menu_command(editbox_command_fixed_pitch));
  EXPECT_EQ(!pitch, (box.flags2 & control2_fixed_pitch) != 0);
  bool wrap = box.layout.wrap;
  EXPECT_TRUE(box.menu_command(editbox_command_word_wrap));
  EXPECT_EQ(!wrap, box.layout.wrap);
  uint32_t before = box.options2;
  EXPECT_TRUE(box.menu_command(editbox_command_word_mode));
  // The whole option word is compared, not just the one bit: the command may flip the word mode
  // and must leave the other options alone.
  EXPECT_EQ(before ^ editbox2_alternative_words, box.options2);
  EXPECT_TRUE(box.menu_command(editbox_command_word_mode));
  EXPECT_EQ(before, box.options2);
}

TEST_F(EditboxCommandsTest, UnicodeSwitchIsOneUndoStep) {
  EditboxControl box;
  // The accented e has a place in the 8-bit code page and becomes E9; the Cyrillic letter has none
  // and becomes a question mark. The switch therefore loses text, and converting back could not
  // restore it.
  box.text_set_w(L"caf\u00E9 \u0416");
  box.text_mode_set(editbox_mode_utf16);
  EXPECT_TRUE(box.menu_command(editbox_command_unicode));
  EXPECT_EQ(editbox_mode_8bit, box.text_mode());
  EXPECT_EQ("caf\xE9 ?", narrow(box.text()));
  // A single undo has to bring back both the text mode and the wide text, including the letter
  // that was lost.
  EXPECT_TRUE(box.menu_command(editbox_command_undo));
  EXPECT_EQ(editbox_mode_utf16, box.text_mode());
  EXPECT_EQ(std::wstring(L"caf\u00E9 \u0416"), wide(box.text_w()));
}

TEST_F(EditboxCommandsTest, ClearCopyCutAndDeselect) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("one\ntwo");
  // Copy without a selection copies all, with line breaks as CR LF.
  EXPECT_TRUE(box.menu_command(editbox_command_copy));
  String clip;
  ASSERT_TRUE(clipboard_get_text_w(clip));
  EXPECT_EQ(std::wstring(L"one\r\ntwo"), wide(clip));
  // In the box a line break is one character, so "one" and its break fill positions 0 to 3 and
  // "two" is 4 to 7. The CR LF form exists only on the clipboard.
  box.selection_set(4, 7);
  EXPECT_TRUE(box.menu_command(editbox_command_copy));
  ASSERT_TRUE(clipboard_get_text_w(clip));
  EXPECT_EQ(std::wstring(L"two"), wide(clip));
  EXPECT_TRUE(box.menu_command(editbox_command_deselect));
  EXPECT_FALSE(box.has_selection());
  // Cut without a selection takes the caret's line.
  box.caret_set(1, false);
  // With the caret at 1 the line "one" goes together with its break; were the break left behind,
  // the text would start with an empty line.
  EXPECT_TRUE(box.menu_command(editbox_command_cut));
  EXPECT_EQ("two", narrow(box.text()));
  EXPECT_TRUE(box.menu_command(editbox_command_clear));
  EXPECT_EQ("", narrow(box.text()));
  EXPECT_TRUE(box.undo());
  EXPECT_EQ("two", narrow(box.text()));
  CommandLog::sounds.clear();
  // A password box must not give its text to the clipboard: the copy is refused with the error
  // sound, yet the command still counts as handled.
  box.password_set();
  EXPECT_TRUE(box.menu_command(editbox_command_copy));
  EXPECT_EQ(1u, CommandLog::sounds.size());
}

TEST_F(EditboxCommandsTest, InsertDateTimeThroughThePrompt) {
  EditboxControl box;
  box.text_set("at ");
  box.caret_set(3, false);
  // Without a prompt the command answers false.
  EXPECT_TRUE(box.menu_command(editbox_command_insert_date_time));
  // The log was emptied by SetUp, so this one sound belongs to the missing prompt. As with other
  // failed commands, menu_command itself still answers true.
  EXPECT_EQ(1u, CommandLog::sounds.size());
  // The prompt gets the format by reference and may replace it; its result decides whether
  // anything is inserted. Writing down the time it was given proves that the box read the fixed
  // clock. Minutes are "ii" here, because "mm" is the month.
  editbox_tool_hooks.insert_date_time = [](EditboxControl*, String& format, const DateTime& now) {
    CommandLog::calls.push_back(narrow(now.format("yy-mm-dd HH:ii:ss")));
    format.assign(CommandLog::format.c_str());
    return CommandLog::answer;
  };
  EXPECT_TRUE(box.menu_command(editbox_command_insert_date_time));
  // The prompt left the format "yy-mm-dd", in which "yy" gives all four digits of the year, so
  // 2024-03-09 lands at the caret behind "at ".
  EXPECT_EQ("at 2024-03-09", narrow(box.text()));
  ASSERT_EQ(1u, CommandLog::calls.size());
  EXPECT_EQ("2024-03-09 14:05:07", CommandLog::calls[0]);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ("at ", narrow(box.text()));
  // Cancelled, or read-only: nothing.
  CommandLog::answer = false;
  EXPECT_TRUE(box.menu_command(editbox_command_insert_date_time));
  EXPECT_EQ("at ", narrow(box.text()));
  CommandLog::answer = true;
  // The prompt would now answer true, so only the read-only option can stop the command. The log
  // is cleared because the cancelled run left an entry, and it must stay empty: the prompt is not
  // even asked.
  box.options |= editbox_read_only;
  CommandLog::calls.clear();
  EXPECT_TRUE(box.menu_command(editbox_command_insert_date_time));
  EXPECT_TRUE(CommandLog::calls.empty());
}

// Text before and after one command. The table of failing conversions leaves the result null, as
// there the given text has to stay.
struct ConversionCase {
  int command;
  const wchar_t* given;
  const wchar_t* result;
};

TEST_F(EditboxCommandsTest, EncodingConversionsInBothModes) {
  // Encoded bytes appear as characters of their own: U+00E9 is C3 A9 in UTF-8, so one letter
  // becomes two. In UTF-7 its 16 bits are cut into groups of six, 0, 14 and 36 after padding,
  // which are the BASE64 letters A, O and k.
  const ConversionCase cases[] = {
      {editbox_command_utf8_encode, L"caf\u00E9", L"caf\u00C3\u00A9"},
      {editbox_command_utf8_decode, L"caf\u00C3\u00A9", L"caf\u00E9"},
      {editbox_command_utf7_encode, L"a\u00E9", L"a+AOk-"},
      {editbox_command_utf7_decode, L"a+AOk-", L"a\u00E9"},
      {editbox_command_html_encode, L"<\u00E9>", L"&lt;&eacute;&gt;"},
      {editbox_command_html_decode, L"&lt;&eacute;&#65;", L"<\u00E9A"},
      {editbox_command_mime_encode, L"Zo\u00EB", L"=?utf-8?B?Wm/Dqw==?="},
      {editbox_command_mime_decode, L"=?ISO-8859-1?Q?caf=E9?=", L"caf\u00E9"},
      {editbox_command_quoted_printable_encode, L"a=b", L"a=3Db"},
      {editbox_command_url_encode, L"a b", L"a%20b"},
      {editbox_command_hex_encode, L"AB", L"4142"},
  };
  for (const ConversionCase& c : cases) {
    for (bool utf16 : {false, true}) {
      SCOPED_TRACE(std::to_string(c.command) + (utf16 ? " UTF-16" : " 8-bit"));
      EditboxControl box;
      box.text_set_w(c.given);
      // The text goes in wide and is then brought to the mode under test, so one table serves both
      // modes.
      box.text_mode_set(utf16 ? editbox_mode_utf16 : editbox_mode_8bit);
      CommandLog::sounds.clear();
      EXPECT_TRUE(box.menu_command(c.command));
      EXPECT_TRUE(CommandLog::sounds.empty());
      // One expected text holds for both modes except for hex, where "AB" is stored low byte first
      // as 41 00 42 00.
      std::wstring expected = c.result;
      // Hex shows the stored bytes: two per character in a UTF-16 box.
      if (c.command == editbox_command_hex_encode && utf16) expected = L"41004200";
      EXPECT_EQ(expected, wide(box.text_w()));
      EXPECT_EQ(1, box.undo_list.count);
    }
  }
}

TEST_F(EditboxCommandsTest, RoundTripsRestoreTheText) {
  const int pairs[][2] = {
      {editbox_command_base64_encode, editbox_command_base64_decode},
      {editbox_command_hex_encode, editbox_command_hex_decode},
      {editbox_command_utf8_encode, editbox_command_utf8_decode},
      {editbox_command_utf7_encode, editbox_command_utf7_decode},
      {editbox_command_html_encode, editbox_command_html_decode},
      {editbox_command_mime_encode, editbox_command_mime_decode},
      {editbox_command_uuencode, editbox_command_uudecode},
  };
  for (const auto& p : pairs) {
    for (bool utf16 : {false, true}) {
      SCOPED_TRACE(std::to_string(p[0]) + (utf16 ? " UTF-16" : " 8-bit"));
      EditboxControl box;
      box.multi_line_set(true);
      // The two letters outside ASCII and the characters &, < and > give each of the encoders
      // something to change; with plain letters some would return the text as it is and the
      // inequality below would fail.
      box.text_set_w(L"Gr\u00FC\u00DFe & <tags>");
      box.text_mode_set(utf16 ? editbox_mode_utf16 : editbox_mode_8bit);
      EXPECT_TRUE(box.menu_command(p[0]));
      EXPECT_NE(std::wstring(L"Gr\u00FC\u00DFe & <tags>"), wide(box.text_w()));
      EXPECT_TRUE(box.menu_command(p[1]));
      EXPECT_EQ(std::wstring(L"Gr\u00FC\u00DFe & <tags>"), wide(box.text_w()));
      // Encoding and decoding are one undo step each, even though the text ends where it began.
      EXPECT_EQ(2, box.undo_list.count);
    }
  }
}

TEST_F(EditboxCommandsTest, FailedConversionsChangeNothing) {
  // A malformed UUENCODE line, a BASE64 text already decoded, a MIME text
  // that already holds a word: unchanged, one error sound each.
  const ConversionCase cases[] = {
      {editbox_command_uudecode, L"not uuencoded", nullptr},
      {editbox_command_mime_decode, L"no words", nullptr},
      {editbox_command_mime_encode, L"=?utf-8?Q?a?=", nullptr},
      {editbox_command_hex_decode, L"4G", nullptr},
  };
  // The null results are not read, since the given text is also the expected one. "no words" holds
  // no encoded word to decode, and in "4G" the G is not a hex digit.
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.command);
    EditboxControl box;
    box.text_set_w(c.given);
    box.text_mode_set(editbox_mode_8bit);
    CommandLog::sounds.clear();
    EXPECT_TRUE(box.menu_command(c.command));
    EXPECT_EQ(std::wstring(c.given), wide(box.text_w()));
    EXPECT_EQ(1u, CommandLog::sounds.size());
    // A failed conversion must not leave an undo step either, or the user's next undo would appear
    // to do nothing.
    EXPECT_EQ(0, box.undo_list.count);
  }
  // Quoted-Printable counts an unchanged result as success: no sound.
  EditboxControl plain;
  plain.text_set("plain");
  CommandLog::sounds.clear();
  EXPECT_TRUE(plain.menu_command(editbox_command_quoted_printable_encode));
  EXPECT_TRUE(CommandLog::sounds.empty());
}

TEST_F(EditboxCommandsTest, RandomizeIsRepeatableWithTheSeed) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    // The call returns the previous seed as one 64-bit value, first argument in the low half and
    // second in the high half. It is put back in that order below, so the fixed seed does not leak
    // into other tests.
    uint64_t saved = random_seed(1234, 5678);
    EditboxControl box;
    box.multi_line_set(true);
    box.text_set("1\n2\n3\n4\n5\n6\n7\n8");
    EXPECT_TRUE(box.menu_command(editbox_command_randomize_paragraphs));
    std::string shuffled = narrow(box.text());
    random_seed(static_cast<uint32_t>(saved), static_cast<uint32_t>(saved >> 32));
    // The given text has eight digits and seven breaks, 15 characters. The last paragraph has no
    // break of its own and gets one so that it can stand anywhere, which makes 16 and leaves a
    // break at the end.
    EXPECT_EQ(16u, shuffled.size());
    EXPECT_EQ('\n', shuffled.back());
    if (run == 0)
      first = shuffled;
    else
      EXPECT_EQ(first, shuffled);
  }
  // The unshuffled text is written with that added break; without it the two would differ by
  // length alone and the check would say nothing about the order.
  EXPECT_NE("1\n2\n3\n4\n5\n6\n7\n8\n", first);
}

TEST_F(EditboxCommandsTest, ReverseCharactersKeepsCombiningMarksInOrder) {
  EditboxControl box;
  // The acute accent U+0301 belongs to the e before it. Turning round the single code units would
  // give z, accent, e, a and put the accent on the z; the mark has to travel with its letter.
  box.text_set_w(L"ae\u0301z");
  EXPECT_TRUE(box.menu_command(editbox_command_reverse_characters));
  EXPECT_EQ(std::wstring(L"ze\u0301a"), wide(box.text_w()));
}

TEST_F(EditboxCommandsTest, CaseInTheBoxCodePage) {
  // A Cyrillic box (code page 1251) upper-cases its own letters.
  EditboxControl box;
  // The code page follows from the font's character set and is not set directly. The assertion
  // below stops the test if that link fails, as the bytes would then stand for other letters.
  box.font.charset = RUSSIAN_CHARSET;
  box.text_set("\xE0\xE1\xE2");  // а б в in 1251
  ASSERT_EQ(1251, box.code_page_get());
  EXPECT_TRUE(box.menu_command(editbox_command_upper));
  EXPECT_EQ("\xC0\xC1\xC2", narrow(box.text()));
}

TEST_F(EditboxCommandsTest, ColumnSelectionIsConvertedLineByLine) {
  FormWindow w;
  open(w);
  EditboxControl box;
  // The corners of a column selection are pixels measured with the layout, so this box is put into
  // a real window first.
  host(w, box, Rect(10, 10, 300, 200));
  box.multi_line_set(true);
  // Equal lines: the column covers the same characters on each.
  box.text_set("abcd\nabcd\nabcd");
  box.caret_set(0, true);
  int lh = box.layout.line_height();
  // With a line height of zero both corners would fall on the first line and the test would cover
  // one line instead of three.
  ASSERT_GT(lh, 0);
  box.deselect();
  box.selection_state = editbox_selection_block;
  // The column runs from the left edge of character 1 to that of character 3, which takes in "bc".
  // Its lower corner is at twice the line height, the top of the third line, so all three lines
  // take part.
  box.block_start = Point(box.layout.char_x(1, 0), 0);
  box.block_end = Point(box.layout.char_x(3, 0), 2 * lh);
  EXPECT_TRUE(box.menu_command(editbox_command_upper));
  EXPECT_EQ("aBCd\naBCd\naBCd", narrow(box.text()));
  // Three separate pieces of text change, but the user gave one command and gets one undo step.
  EXPECT_EQ(1, box.undo_list.count);
  EXPECT_FALSE(box.has_selection());
  EXPECT_TRUE(CommandLog::sounds.empty());
  box.shown_set(false);
}

}  // namespace
