// The clipboard inspector over scripted clipboard contents (put on the
// system clipboard by the test's owner window): the format it prefers, the
// view and text of each format (the locale report, two file paths, CSV
// into the table, a DIB whose header claims more than its data as a hex
// dump), the empty clipboard, the refresh one second after a clipboard
// notification, the zoom limits and the Interface menu's entry.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/clipboard_inspector.h"
#include "qx/system/clipboard.h"
#include "qx/window/interface_commands.h"
#include "qx/window/key_tables.h"
#include "qx/window/dib_image.h"

namespace {

// One clipboard entry as raw bytes. A plain literal ends at its first zero byte, so blocks that
// contain zeros must be built with an explicit length, as the locale and drop cases below do.
struct Put {
  UINT format;
  std::string bytes;
};

// The terminating zero is left out: "hello" gives 10 bytes, not 12. Callers that need terminators
// add them, as drop_bytes does.
std::string wide_bytes(const wchar_t* text) {
  return std::string(reinterpret_cast<const char*>(text), wcslen(text) * sizeof(wchar_t));
}

// A packed 24-bit DIB of w x h pixels of one colour (0x00BBGGRR).
std::string dib_bytes(int w, int h, uint32_t color) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = 24;
  // DIB rows are padded to a multiple of 4 bytes: w = 2 gives (6 + 3) & ~3 = 8, w = 4 gives (12 +
  // 3) & ~3 = 12. Without the padding, readers would find later rows at the wrong offsets.
  int stride = (w * 3 + 3) & ~3;
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  std::string row(stride, '\0');
  for (int x = 0; x < w; ++x) {
    // A 24-bit DIB stores blue, green, red, while the colour has red in its lowest byte, so the
    // highest byte goes first: 0x0000FF is written as 00 00 FF, pure red.
    row[x * 3] = static_cast<char>((color >> 16) & 0xFF);
    row[x * 3 + 1] = static_cast<char>((color >> 8) & 0xFF);
    row[x * 3 + 2] = static_cast<char>(color & 0xFF);
  }
  // A positive biHeight means the rows run bottom-up, but they are all the same here, so their
  // order doesn't matter.
  for (int y = 0; y < h; ++y) out += row;
  return out;
}

// A CF_HDROP block of UTF-16 paths.
std::string drop_bytes(const std::vector<std::wstring>& paths) {
  DROPFILES header{};
  // pFiles is the offset from the start of the block to the first path, and the paths follow the
  // header directly.
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  // Each path gets its own UTF-16 zero (two bytes). The extra one after the loop makes the double
  // zero that ends the list.
  for (const std::wstring& p : paths) out += wide_bytes(p.c_str()) + std::string(2, '\0');
  out += std::string(2, '\0');
  return out;
}

// Replaces the clipboard's contents with the items, in the order given. The clipboard is cleared
// once, and each set then keeps what is there, so that several formats stand side by side. A
// failed ASSERT leaves only this helper: the calling test goes on.
void clipboard_put(const std::vector<Put>& items) {
  ASSERT_TRUE(clipboard_clear());
  for (const Put& p : items) {
    String s;
    s.append(p.bytes.data(), static_cast<int>(p.bytes.size()));
    ASSERT_TRUE(clipboard_set(s, p.format, CLIPBOARD_KEEP_CONTENT)) << p.format;
  }
}

std::wstring text_shown(ClipboardInspector& c) {
  String w = c.text_view.text_w();
  return w.length ? std::wstring(w.c_str_w()) : std::wstring();
}

// Gives each test a freshly opened inspector. If SetUp fails, the test body is skipped but
// TearDown still runs, and deleting a null inspector does nothing.
class ClipboardInspectorTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    inspector = new ClipboardInspector();
    ASSERT_TRUE(inspector->tool_open(nullptr, 59));
  }
  void TearDown() override {
    delete inspector;
    clipboard_clear();
    FormTest::TearDown();
  }
  ClipboardInspector* inspector = nullptr;
};

TEST_F(ClipboardInspectorTest, PrefersTheFormatsInItsOrder) {
  const UINT csv = register_clipboard_format_csv();
  const UINT html = register_clipboard_format_html();
  const std::string text = wide_bytes(L"hello");
  // In the cases with two items the expected format is put second, so an inspector that just took
  // the first entry would fail them.
  struct Case {
    const char* name;
    std::vector<Put> items;
    UINT expected;
  } cases[] = {
      {"unicode text before the converted ones", {{CF_UNICODETEXT, text}}, CF_UNICODETEXT},
      {"Csv first", {{CF_UNICODETEXT, text}, {csv, "a,b\r\n1,2\r\n"}}, csv},
      {"files before rich formats", {{html, "<b>x</b>"}, {CF_HDROP, drop_bytes({L"C:\\a.txt"})}}, CF_HDROP},
      {"HTML before an image", {{CF_DIB, dib_bytes(2, 2, 0xFF)}, {html, "<b>x</b>"}}, html},
      {"an image before text", {{CF_UNICODETEXT, text}, {CF_DIB, dib_bytes(2, 2, 0xFF)}}, CF_DIB},
      {"otherwise the first entry", {{CF_WAVE, "RIFF"}}, CF_WAVE},
  };
  for (const Case& c : cases) {
    // Forget the previous case's choice: a format shown before stays chosen while it is still
    // there, which would hide the order of preference.
    inspector->last_format = 0;
    inspector->formats.all_delete();
    clipboard_put(c.items);
    inspector->refresh();
    EXPECT_EQ(static_cast<UINT>(inspector->formats.selected_value()), c.expected) << c.name;
  }
  // The format shown before stays chosen while it is still there.
  clipboard_put({{CF_UNICODETEXT, text}, {csv, "a\r\n"}});
  inspector->refresh();
  // Choose the text by hand although Csv comes first by preference. The next refresh must keep the
  // choice rather than apply the preference again.
  inspector->formats.value_selected_set(CF_UNICODETEXT);
  inspector->refresh();
  EXPECT_EQ(static_cast<UINT>(inspector->formats.selected_value()), static_cast<UINT>(CF_UNICODETEXT));
  // The list is sorted by name and valued by format.
  for (int i = 1; i < inspector->formats.count(); ++i)
    EXPECT_LE(_stricmp(inspector->formats.entry_text(i - 1).c_str(), inspector->formats.entry_text(i).c_str()), 0);
  EXPECT_NE(inspector->formats.entry_by_value(csv), nullptr);
  EXPECT_STREQ(inspector->formats.text_by_value(csv).c_str(), "Csv");
}

TEST_F(ClipboardInspectorTest, EachFormatInItsView) {
  const UINT csv = register_clipboard_format_csv();
  // A DIB whose header claims 50 x 50 pixels with the rows of 2 x 2.
  std::string truncated = dib_bytes(2, 2, 0xFF);
  // The header lies at the front of the block, so it can be changed in place. 50 x 50 pixels would
  // need 50 rows of 152 bytes, 7600 in all, but only 2 rows of 8 bytes follow.
  reinterpret_cast<BITMAPINFOHEADER*>(&truncated[0])->biWidth = 50;
  reinterpret_cast<BITMAPINFOHEADER*>(&truncated[0])->biHeight = 50;
  // A locale block is a 4-byte identifier: 0x0409 is 1033 in decimal, the number in the report's
  // language line. The two-byte block among the cases holds the same low bytes but is too short.
  uint32_t us_english = 0x0409;
  struct Case {
    const char* name;
    Put item;
    int view;
    std::wstring text;  // the text view's, when it is shown
  } cases[] = {
      {"locale report",
       {CF_LOCALE, std::string(reinterpret_cast<const char*>(&us_english), 4)},
       clipboard_view_text,
       L"Locale ID: 0x00000409\r\nCode page: 1252\r\nLanguage: 1033 - "},
      {"a short locale block is a hex dump", {CF_LOCALE, std::string("\x09\x04", 2)}, clipboard_view_hex, L""},
      {"two files, one a line",
       {CF_HDROP, drop_bytes({L"C:\\data\\one.csv", L"C:\\data\\two.csv"})},
       clipboard_view_text,
       L"C:\\data\\one.csv\r\nC:\\data\\two.csv"},
      {"a truncated drop block is a hex dump", {CF_HDROP, std::string("\x14\x00\x00", 3)}, clipboard_view_hex, L""},
      {"csv into the table", {csv, "Name,Count\r\napple,3\r\npear,5\r\n"}, clipboard_view_table, L""},
      {"a truncated DIB is a hex dump", {CF_DIB, truncated}, clipboard_view_hex, L""},
      {"a whole DIB is an image", {CF_DIB, dib_bytes(4, 3, 0x0000FF)}, clipboard_view_image, L""},
      {"unknown formats are a hex dump", {CF_WAVE, "RIFF...."}, clipboard_view_hex, L""},
  };
  for (const Case& c : cases) {
    clipboard_put({c.item});
    // Name the case's format as the one shown last, so that refresh picks it even if the system
    // offers converted formats next to it.
    inspector->last_format = c.item.format;
    inspector->refresh();
    ASSERT_EQ(static_cast<UINT>(inspector->formats.selected_value()), c.item.format) << c.name;
    EXPECT_EQ(inspector->view_visible(), c.view) << c.name;
    // Goes over all five views: the one the case expects must be visible and the other four
    // hidden, so a view left over from the previous case is caught too.
    for (Control* v : {static_cast<Control*>(&inspector->text_view), static_cast<Control*>(&inspector->rich_view),
                       static_cast<Control*>(&inspector->image_view), static_cast<Control*>(&inspector->table_view),
                       static_cast<Control*>(&inspector->hex_view)})
      EXPECT_EQ(v->is_hidden(), v != (c.view == clipboard_view_text    ? static_cast<Control*>(&inspector->text_view)
                                      : c.view == clipboard_view_hex   ? static_cast<Control*>(&inspector->hex_view)
                                      : c.view == clipboard_view_table ? static_cast<Control*>(&inspector->table_view)
                                      : c.view == clipboard_view_image ? static_cast<Control*>(&inspector->image_view)
                                                                       : static_cast<Control*>(&inspector->rich_view)))
          << c.name;
    if (c.view == clipboard_view_text) {
      // Only the start is compared, because the report goes on after the case's text, with the
      // language's name and the sort lines.
      EXPECT_EQ(text_shown(*inspector).substr(0, c.text.size()), c.text) << c.name;
    }
    if (c.view == clipboard_view_hex) {
      // The dump must hold the whole block: for the truncated DIB 40 bytes of header and 16 of
      // rows, 56, whatever size its header claims.
      EXPECT_EQ(inspector->hex_view.text_length_get(), static_cast<int>(c.item.bytes.size())) << c.name;
    }
  }
  // The locale report's lines.
  clipboard_put({{CF_LOCALE, std::string(reinterpret_cast<const char*>(&us_english), 4)}});
  inspector->last_format = CF_LOCALE;
  inspector->refresh();
  std::wstring report = text_shown(*inspector);
  // The sort ID and version sit in the bits above the 16-bit language number. 0x00000409 has none
  // of them set, so both are 0.
  EXPECT_NE(report.find(L"Sort ID: 0\r\nSort version: 0\r\n"), std::wstring::npos) << std::string(report.begin(), report.end());
  // The CSV's table: its columns from the first line, its rows below.
  clipboard_put({{csv, "Name,Count\r\napple,3\r\npear,5\r\n"}});
  inspector->last_format = csv;
  inspector->refresh();
  // Three lines give two rows, as the first one names the columns.
  EXPECT_EQ(inspector->table_view.row_count(), 2);
  EXPECT_GE(inspector->table_view.column_count(), 2);
}

TEST_F(ClipboardInspectorTest, ChoosingAFormatInTheListShowsIt) {
  // The user moves through the list (as the arrow keys and clicks do): each
  // choice shows its own content.
  uint32_t us_english = 0x0409;
  clipboard_put({{CF_UNICODETEXT, wide_bytes(L"hello")},
                 {CF_LOCALE, std::string(reinterpret_cast<const char*>(&us_english), 4)},
                 {CF_WAVE, "RIFF"}});
  inspector->last_format = 0;
  inspector->refresh();
  ASSERT_EQ(text_shown(*inspector), L"hello");
  // The steps go from text to text, from text to the hex dump and back to text, so both a change
  // of content within one view and a change of view are covered.
  struct Case {
    UINT format;
    int code;
    int view;
    std::wstring text;  // the text view's start, when it is shown
  } cases[] = {
      {CF_LOCALE, list_change_keyboard, clipboard_view_text, L"Locale ID: 0x00000409\r\n"},
      {CF_UNICODETEXT, list_change_left_mouse, clipboard_view_text, L"hello"},
      {CF_WAVE, list_change_keyboard, clipboard_view_hex, L""},
      {CF_LOCALE, list_change_left_mouse, clipboard_view_text, L"Locale ID: 0x00000409\r\n"},
  };
  for (const Case& c : cases) {
    // The list is sorted by name, so the position has to be looked up by format; the order in
    // which the items were put says nothing about it.
    int index = inspector->formats.find_value(static_cast<int32_t>(c.format));
    ASSERT_GE(index, 0) << c.format;
    // No refresh is called here: the change of entry, with its keyboard or mouse code, must itself
    // bring up the new content.
    ASSERT_TRUE(inspector->formats.current_entry_set(index, c.code)) << c.format;
    EXPECT_EQ(inspector->view_visible(), c.view) << c.format;
    if (c.view == clipboard_view_text) {
      EXPECT_EQ(text_shown(*inspector).substr(0, c.text.size()), c.text) << c.format;
    }
  }
}

TEST_F(ClipboardInspectorTest, ImageOverlayAndZoom) {
  clipboard_put({{CF_DIB, dib_bytes(4, 3, 0x0000FF)}});
  inspector->refresh();
  ASSERT_EQ(inspector->view_visible(), clipboard_view_image);
  String size_line, color_line;
  ASSERT_TRUE(inspector->image_overlay_lines(size_line, color_line));
  EXPECT_STREQ(size_line.c_str(), "Size: 4 x 3");
  // 0x0000FF has its red in the lowest byte, so the line reads 255,0,0 in the order red, green,
  // blue.
  EXPECT_STREQ(color_line.c_str(), "Average color: 255,0,0");
  EXPECT_EQ(inspector->image_view.width, 4);
  // A notch is worth 0.1, so ten of them take the zoom from 1.0 to 2.0 and the 4 pixel wide image
  // to 8.
  inspector->zoom_by(10);
  EXPECT_DOUBLE_EQ(inspector->zoom, 2.0);
  EXPECT_EQ(inspector->image_view.width, 8);
  // Five notches down from 0.5 stop at 0.1.
  inspector->zoom = 0.5;
  for (int i = 0; i < 5; ++i) inspector->zoom_by(-1);
  EXPECT_DOUBLE_EQ(inspector->zoom, 0.1);
  // The zoom stays within 0.1 and 100: 0.1 less three notches would be -0.2 and is held at 0.1,
  // and 99.95 plus one would be 100.05 and is cut to 100.
  struct Zoom {
    double from, notches, to;
  } zooms[] = {{1.0, 1, 1.1}, {1.0, -1, 0.9}, {0.1, -3, 0.1}, {99.95, 1, 100}, {100, 1, 100}};
  for (const Zoom& z : zooms) EXPECT_DOUBLE_EQ(clipboard_zoom_after(z.from, z.notches), z.to) << z.from;
  // 30000 x 100 would be 3,000,000 pixels and is cut to the limit; a width of 0 still gives 1, so
  // the view never gets an empty width.
  EXPECT_EQ(clipboard_zoomed_width(30000, 100), static_cast<int>(clipboard_image_width_limit));
  EXPECT_EQ(clipboard_zoomed_width(0, 2), 1);
  // Showing another image sets the zoom back to 1.
  inspector->zoom = 3.0;
  inspector->refresh();
  EXPECT_DOUBLE_EQ(inspector->zoom, 1.0);
}

TEST_F(ClipboardInspectorTest, EmptyClipboardGivesEmptyListAndText) {
  // Show some text first, so that text left standing after the clipboard is cleared would be
  // noticed.
  clipboard_put({{CF_UNICODETEXT, wide_bytes(L"something")}});
  inspector->refresh();
  ASSERT_EQ(text_shown(*inspector), L"something");
  clipboard_clear();
  inspector->refresh();
  EXPECT_EQ(inspector->formats.count(), 0);
  EXPECT_EQ(inspector->view_visible(), clipboard_view_text);
  EXPECT_EQ(text_shown(*inspector), L"");
}

TEST_F(ClipboardInspectorTest, RefreshesOneSecondAfterTheLastNotification) {
  clipboard_put({{CF_UNICODETEXT, wide_bytes(L"first")}});
  inspector->refresh();
  int before = inspector->refresh_count;
  clipboard_put({{CF_UNICODETEXT, wide_bytes(L"second")}});
  PostMessageW(inspector->hwnd, WM_CLIPBOARDUPDATE, 0, 0);
  // Taken before pump handles the message, so the measured time can't come out shorter than the
  // timer's own delay, apart from the tick count's coarse steps. The check below allows for those
  // with 900 instead of 1000.
  DWORD start = GetTickCount();
  pump();
  // Not at once.
  EXPECT_EQ(inspector->refresh_count, before);
  // The unsigned difference stays right when the tick count wraps. The 3000 ms bound ends the loop
  // if the refresh never comes, and the check after it then fails.
  while (inspector->refresh_count == before && GetTickCount() - start < 3000) {
    // Waits on no handles, only for messages, timers included, and for 50 ms at most, so the loop
    // doesn't spin.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    pump();
  }
  EXPECT_EQ(inspector->refresh_count, before + 1);
  EXPECT_GE(GetTickCount() - start, 900u);
  EXPECT_EQ(text_shown(*inspector), L"second");
  // The timer killed itself: no second refresh.
  Sleep(1200);
  pump();
  EXPECT_EQ(inspector->refresh_count, before + 1);
}

TEST_F(ClipboardInspectorTest, F5AndTheRefreshButtonRebuildTheList) {
  clipboard_put({{CF_UNICODETEXT, wide_bytes(L"one")}});
  int before = inspector->refresh_count;
  SendMessageW(inspector->hwnd, WM_KEYDOWN, VK_F5, 1);
  // The two top bits of lParam mark the key as having been down and now being released; the low
  // word is the repeat count of 1.
  SendMessageW(inspector->hwnd, WM_KEYUP, VK_F5, 0xC0000001);
  pump();
  EXPECT_EQ(inspector->refresh_count, before + 1);
  ASSERT_EQ(inspector->formats.feature_buttons.count, 1);
  ButtonControl* refresh = inspector->formats.feature_buttons.at(0)->button;
  EXPECT_EQ(refresh->command_plain, clipboard_command_refresh);
  // The command is posted, so it takes effect only in the following pump. The button itself isn't
  // pressed: the check above ties it to this same command.
  inspector->command_post(clipboard_command_refresh);
  pump();
  EXPECT_EQ(inspector->refresh_count, before + 2);
  EXPECT_EQ(text_shown(*inspector), L"one");
}

// Opening from inside a running inspector closes that one (its loop ends,
// its opener frees it) and runs the new one; nothing is freed under a
// running loop.
struct Nested {
  static inline int opened = 0;
  static inline std::vector<ClipboardInspector*> seen;
  static inline bool first_closing_when_second_opened = false;
  // Runs once for each inspector that opens. The first run opens the second inspector and returns,
  // and the second run makes the checks and closes its own window.
  static void script(ToolWindow& w) {
    auto* inspector = dynamic_cast<ClipboardInspector*>(&w);
    ASSERT_NE(inspector, nullptr);
    seen.push_back(inspector);
    EXPECT_EQ(clipboard_inspector_current(), inspector);
    if (++opened == 1) {
      clipboard_inspector_show(nullptr);
      return;
    }
    // The first inspector must still exist for this read: its window is either gone already or
    // marked as closing.
    first_closing_when_second_opened = !seen[0]->hwnd || seen[0]->state_has(state_closing);
    inspector->command_post(11022);
    // The second inspector has to be closed from here, or its loop would keep the test waiting.
    inspector->close(close_no_ask);
  }
};

TEST_F(ClipboardInspectorTest, OpeningAgainClosesTheOneThereIs) {
  Nested::opened = 0;
  Nested::seen.clear();
  // The script is shared by all tool windows, so it is taken away again right after the call;
  // otherwise it would run for windows opened later.
  ToolWindow::opened_script = Nested::script;
  clipboard_inspector_show(nullptr);
  ToolWindow::opened_script = nullptr;
  EXPECT_EQ(Nested::opened, 2);
  EXPECT_TRUE(Nested::first_closing_when_second_opened);
  EXPECT_EQ(clipboard_inspector_current(), nullptr);
}

TEST_F(ClipboardInspectorTest, FixedPitchAndSplitterKeptInItsSection) {
  inspector->text_view.fixed_pitch_set(true);
  inspector->splitter.value_set(0.4);
  // Closing writes the settings, so both values must be set before it. The new inspector below can
  // get them only from the saved section.
  inspector->close(close_no_ask | close_no_animation);
  pump();
  EXPECT_EQ(inspector->settings_saves, 1);
  delete inspector;
  // Stored in the fixture's field again, so that TearDown frees the second inspector and not the
  // one already deleted.
  inspector = new ClipboardInspector();
  ASSERT_TRUE(inspector->tool_open(nullptr, 59));
  EXPECT_NE(inspector->text_view.flags2 & control2_fixed_pitch, 0u);
  EXPECT_NEAR(inspector->splitter.value, 0.4, 0.001) << bytes(L"globals.ini");
  std::string ini = bytes(L"globals.ini");
  EXPECT_NE(ini.find("[ClipboardInspector]"), std::string::npos);
  EXPECT_NE(ini.find("FixedPitch"), std::string::npos);
  EXPECT_NE(ini.find("Splitter"), std::string::npos);
}

// Needs no window or clipboard, so it does without the fixture. One byte is less than a 4-byte
// identifier and gives "Error"; in the inspector a short block appears as a hex dump instead.
TEST(ClipboardInspectorLocale, ReportOfShortOrUnknownBlocks) {
  EXPECT_STREQ(clipboard_locale_report(String("\x09")).c_str(), "Error");
}

}  // namespace
