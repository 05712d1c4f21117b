// The CSV window's document bar under real button messages (the close icon
// closes the current file, a tab selects its document), what closing a
// document stores first (the history texts of the window's controls), the
// export of a file without column names, and the shared table picture as a
// drag image.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/csv_table_picture.h"
#include "qx/composite/bar_drawer.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/combo_window_hooks.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/forms/table_export_dialogs.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/window/input_hooks.h"
#include "qx/window/ole_drag_drop.h"
#include "tests/editor/csv_window_fixture.h"

namespace {

// A CSV window without data files that records the commands it runs and,
// when a closing document's cell mode is left, the history of a watched box.
class BarMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  bool on_command(int id, LPARAM source) override {
    commands.push_back(id);
    return CSV_MainWindow::on_command(id, source);
  }
  void mode_leave() override {
    if (watched) history_at_mode_leave.push_back(watched->list.count());
  }
  std::vector<int> commands;
  HistoryComboboxControl* watched = nullptr;
  std::vector<int> history_at_mode_leave;
};

// Message times of the button messages: a press and its release 10 ms
// apart make a click; presses 2 s apart never make a double click.
struct BarClock {
  static inline uint32_t now = 50000;
  static uint32_t get() { return now; }
};

class CsvDocumentBarTest : public CsvWindowTest<BarMainWindow> {
 protected:
  CsvDocumentBarTest() {
    strict_boxes = true;
    show_window = true;
  }
  void SetUp() override {
    InputSources sources;
    sources.message_time = BarClock::get;
    previous_sources_ = input_sources_set(&sources);
    CsvWindowTest<BarMainWindow>::SetUp();
  }
  void TearDown() override {
    CsvWindowTest<BarMainWindow>::TearDown();
    input_sources_set(&previous_sources_);
  }

  // A press and a release of the left button at a client point, then the
  // posted messages.
  void click_at(const Point& p) {
    BarClock::now += 2000;
    LPARAM at = MAKELPARAM(p.x, p.y);
    SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    BarClock::now += 10;
    SendMessageW(w.hwnd, WM_LBUTTONUP, 0, at);
    pump();
  }
  static Point centre(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  bool ran(int command) const {
    for (int c : w.commands)
      if (c == command) return true;
    return false;
  }

 private:
  InputSources previous_sources_{};
};

// ---- the bar under the mouse ----

TEST_F(CsvDocumentBarTest, ButtonMessagesOnTheCloseIconCloseAndOnATabSelect) {
  w.document_new();
  w.document_new();
  pump();
  ASSERT_EQ(w.document_count(), 2);
  ASSERT_EQ(w.current_index(), 1);
  BarDrawerControl& bar = *w.document_bar;
  ASSERT_TRUE(bar.layout_valid);
  BarDrawerIcon* icon = w.document_bar_close_icon();
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->is_visible());
  // The icon sits inside the bar's tab row, right of the tabs.
  Point on_icon = centre(icon->rect);
  ASSERT_TRUE(bar.tab_row_rect().contains(on_icon));
  EXPECT_LT(bar.folder_at(1)->tab_rect.right, icon->rect.left);

  enum Target { tab_0, tab_1, close_icon };
  const char* const target_names[] = {"tab 0", "tab 1", "close icon"};
  struct Step {
    Target target;
    int documents;
    int current;
    bool closed;  // command 11376 ran
  };
  const Step steps[] = {
      {tab_0, 2, 0, false},
      {tab_1, 2, 1, false},
      {close_icon, 1, 0, true},
      {close_icon, 0, -1, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(target_names[s.target]);
    w.commands.clear();
    Point p = s.target == close_icon ? centre(w.document_bar_close_icon()->rect)
                                     : centre(bar.folder_at(s.target == tab_0 ? 0 : 1)->tab_rect);
    click_at(p);
    EXPECT_EQ(w.document_count(), s.documents);
    EXPECT_EQ(w.current_index(), s.current);
    EXPECT_EQ(ran(command_document_close), s.closed);
  }
  EXPECT_TRUE(w.start_page_showing());
}

// ---- closing a document ----

// The window's history boxes store their texts before the document's mode
// is left; without a document nothing is closed and nothing stored.
TEST_F(CsvDocumentBarTest, ClosingADocumentStoresTheHistoryTextsFirst) {
  ComboWindowHooks before = combo_window_hooks();
  combobox_window_hooks_install();
  HistoryComboboxControl box;
  box.window_set(&w);
  box.rect_set(Rect(10, 400, 200, 425));
  box.shown_set(true);
  w.watched = &box;
  w.document_new();
  pump();
  box.text_set("kept");
  EXPECT_EQ(box.list.count(), 0);
  w.history_at_mode_leave.clear();
  w.document_close();
  EXPECT_EQ(w.document_count(), 0);
  ASSERT_EQ(box.list.count(), 1);
  EXPECT_STREQ(box.list.entry_text(0).c_str(), "kept");
  EXPECT_EQ(w.history_at_mode_leave, std::vector<int>{1});

  box.text_set("not kept");
  w.document_close();
  EXPECT_EQ(box.list.count(), 1);
  w.watched = nullptr;
  box.shown_set(false);
  combo_window_hooks_set(before);
}

// ---- the export of a file without column names ----

TEST_F(CsvDocumentBarTest, ExportOffersNoNameLineForAFileWithoutColumnNames) {
  CSV_TableControl& t = table_with(1, 1);
  CSV_Instance& d = *w.current_document();
  struct Case {
    int no_names;
    uint32_t flags_in;
    uint32_t flags_out;
  };
  const uint32_t offered = TABLE_EXPORT_NAMES_OFFERED;
  const uint32_t unchecked = TABLE_EXPORT_NAMES_UNCHECKED;
  const Case cases[] = {
      {0, offered, offered},
      {1, offered, offered | unchecked},
      {2, offered, offered | unchecked},
      {2, TABLE_EXPORT_NO_NAMES, TABLE_EXPORT_NO_NAMES | unchecked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "no_names " << c.no_names << " flags " << c.flags_in);
    d.options.no_names = c.no_names;
    uint32_t flags = c.flags_in;
    t.export_header_hook(0, flags);
    EXPECT_EQ(flags, c.flags_out);
  }
}

// The export dialog itself starts with its names box unchecked.
class NamesSeenExportDialog : public TableCsvExportDialog {
 public:
  void on_modal_start() override {
    names_box_seen = names_box != nullptr;
    names_checked = names_box && names_box->is_checked();
    command_post(form_command_cancel);
  }
  bool names_box_seen = false;
  bool names_checked = true;
};

TEST_F(CsvDocumentBarTest, ExportDialogOfAFileWithoutColumnNamesStartsWithoutTheNameLine) {
  CSV_TableControl& t = table_with(1, 1);
  w.current_document()->options.no_names = 2;
  TableCsvExportChoice choice;
  choice.names_w.push_back(t.column_name_w(1));
  choice.columns.push_back(1);
  choice.checked.push_back(1);
  choice.export_flags = TABLE_EXPORT_DIALOG_FLAGS;
  NamesSeenExportDialog dialog;
  EXPECT_FALSE(dialog.run_export(t, choice));
  EXPECT_TRUE(dialog.names_box_seen);
  EXPECT_FALSE(dialog.names_checked);
}

}  // namespace

// ---- the shared table picture as a drag image ----

// The shell keys the drag image by its own colour: the picture's
// see-through pixels must reach it in that colour, or they show as a pink
// fringe. The picture itself keeps its own key.
TEST(TablePictureDragImageTest, SeeThroughPixelsComeInTheShellsKeyColour) {
  DIB_Image source;
  ASSERT_TRUE(source.create(20, 10, 32));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) source.pixel_set(x, y, x < 10 ? 0x00000000 : 0xFF102030);
  DIB_Image picture;
  ASSERT_TRUE(table_picture_make(source, 10, picture));
  const uint32_t picture_key = Color(242, 23, 203).value;
  const uint32_t shell_key = Color(drag_image_shell_key_color).value;
  ASSERT_NE(picture_key, shell_key);
  DIB_Image drag;
  ASSERT_TRUE(table_picture_drag_image(picture, drag));
  HBITMAP bitmap = drag.dib_section_create();
  ASSERT_NE(bitmap, nullptr);
  const int width = picture.width(), height = picture.height();
  std::vector<uint32_t> seen = csv_bitmap_colors(bitmap, width, height);
  DeleteObject(bitmap);
  ASSERT_FALSE(seen.empty());
  int keyed = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t was = picture.pixel_color_get(x, y).value;
      if (was == picture_key) ++keyed;
      EXPECT_EQ(seen[static_cast<size_t>(y) * width + x], was == picture_key ? shell_key : was) << x << "," << y;
    }
  EXPECT_GT(keyed, 0);
  EXPECT_EQ(picture.pixel_color_get(1, 2).value, picture_key);
  DIB_Image empty;
  EXPECT_FALSE(table_picture_drag_image(empty, drag));
}
