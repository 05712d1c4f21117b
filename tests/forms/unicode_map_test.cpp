// The Unicode character map: its candidates and block filter, the grid's
// hit tests and key moves as cell numbers, double click and the
// right-click menu, the favourites file and the "Filter" value in a
// scratch settings folder, opening at a character, and the edit box's map
// end to end.
#include <set>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/core/charset_names.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/unicode_map.h"
#include "qx/system/sound.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/menu.h"
#include "tests/forms/window_watchdog.h"

namespace {

// The log lives in a function static because the recorder is handed over as a plain function with
// no state of its own. It outlasts a single test, so SetUp clears it before counting starts.
std::vector<std::string>& map_sounds() {
  static std::vector<std::string> list;
  return list;
}
// A null event is logged as an empty string, so the size of the list still counts each call.
void map_record_sound(const char* event) { map_sounds().push_back(event ? event : ""); }

// The number returned indexes both the block table and the selection vectors, so the name must be
// spelled exactly as in the table. An unknown name gives -1, which is no valid index.
int map_block_named(const char* name) {
  for (int b = 0; b < UNICODE_BLOCK_COUNT; ++b)
    if (std::string(unicode_block_entry(b)->name) == name) return b;
  return -1;
}

// The length is passed along with the pointer, so a zero unit inside the text would not cut the
// comparison short.
std::wstring map_wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// Gives each test a fresh start: no settings file, no favourites file and an empty sound log. The
// test seams are static pointers shared by all windows, so whatever a test sets there is cleared
// again in TearDown.
class UnicodeMapTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    map_sounds().clear();
    previous_recorder_ = sound_event_recorder_set(map_record_sound);
    // Both files go only after the base SetUp and before a map is built. A filter or favourites
    // left by an earlier test would otherwise change the counts and cell numbers expected below.
    DeleteFileW(file_w(L"htmledit.ini").c_str());
    DeleteFileW(path_w(unicode_favorites_path()).c_str());
    watchdog_.start(15000);
  }
  void TearDown() override {
    watchdog_.stop();
    sound_event_recorder_set(previous_recorder_);
    // These seams outlive the test that set them. One left in place would run its script or feed
    // its font ranges to the next test's windows.
    ToolWindow::opened_script = nullptr;
    UnicodeCharacterMap::menu_answer = nullptr;
    UnicodeGrid::ranges_source = nullptr;
    FormTest::TearDown();
  }
  // Each byte becomes the wide unit of the same value. The cast to unsigned char comes first
  // because a signed char would be sign-extended: byte 0xE9 has to become 0x00E9, not 0xFFE9.
  static std::wstring path_w(const String& path) {
    std::wstring out;
    for (const char* p = path.c_str(); *p; ++p) out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return out;
  }
  std::string htmledit() {
    // A call with section, key and value all null makes Windows write out its cached profile data.
    // Without it the raw bytes read next could miss the latest settings.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file_w(L"htmledit.ini").c_str());
    return bytes(L"htmledit.ini");
  }
  void favorites_file_set(const std::string& content) {
    // CREATE_ALWAYS cuts an existing file to nothing, so no tail of a longer earlier case remains.
    // With empty content the file still exists at length zero, which the reader treats differently
    // from a missing file.
    HANDLE h = CreateFileW(path_w(unicode_favorites_path()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (!content.empty()) WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(h);
  }
  // An open map with its layout done (the caller closes it).
  static void open_map(UnicodeCharacterMap& map, int character = 0) {
    map.setup(nullptr, character);
    // A fixed outer size gives the grids room for several rows and columns whatever the default or
    // stored size is. SWP_NOMOVE makes the two zeros for the position irrelevant. The layout has
    // to follow before a test reads columns, rows or the inner rectangle.
    SetWindowPos(map.hwnd, nullptr, 0, 0, 700, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    map.arrange();
    pump();
  }

  SoundEventRecorder previous_recorder_ = nullptr;
  WindowWatchdog watchdog_;
};

// ---- candidates and filter ----

TEST_F(UnicodeMapTest, CandidatesSkipSurrogatesAndControlCodes) {
  std::vector<uint16_t> all;
  // With null ranges the full candidate set is built. It leaves out the private use area E000 to
  // F8FF as well as the surrogates, and ends at FFFD. A font's own ranges are treated more
  // loosely, as the second half shows.
  unicode_candidates_build(nullptr, all);
  ASSERT_EQ(static_cast<int>(all.size()), unicode_candidate_count_all);
  EXPECT_EQ(all.front(), 32);
  EXPECT_EQ(all.back(), 0xFFFD);
  for (uint16_t c : all) ASSERT_FALSE(c >= 0xD800 && c <= 0xF8FF) << c;
  // A font's ranges in their own order, clipped at both ends.
  Throng<Point> ranges;
  // A point holds the first code and the number of codes. 0x1E with 3 covers 1E, 1F and 20, of
  // which only 20 is kept; 0xD7FE with 4 loses D800 and D801; 0xFFFE with 5 stops at FFFF instead
  // of wrapping round to 0. The result is not sorted, so 3B1 stays in front of 20.
  ranges.add(Point(0x3B1, 2));
  ranges.add(Point(0x1E, 3));
  ranges.add(Point(0xD7FE, 4));
  ranges.add(Point(0xFFFE, 5));
  std::vector<uint16_t> present;
  unicode_candidates_build(&ranges, present);
  EXPECT_EQ(present, (std::vector<uint16_t>{0x3B1, 0x3B2, 0x20, 0xD7FE, 0xD7FF, 0xFFFE, 0xFFFF}));
}

TEST_F(UnicodeMapTest, FilterKeepsSelectedBlocksInBlockOrder) {
  std::vector<uint16_t> chars;
  unicode_candidates_build(nullptr, chars);
  int ascii = map_block_named("ASCII"), cyrillic = map_block_named("Cyrillic");
  ASSERT_GE(ascii, 0);
  ASSERT_GE(cyrillic, 0);
  struct Case {
    std::vector<int> blocks;
    int count;
    int first, last;
  };
  const int cyrillic_size = unicode_block_entry(cyrillic)->last - unicode_block_entry(cyrillic)->first + 1;
  // ASCII gives 0x7F - 0x20 + 1 = 96 characters, since the codes below 32 are no candidates. The
  // second case names Cyrillic first and still expects to start at 32, so the order of selecting
  // does not matter. The -1 values of the empty case are not compared.
  const Case cases[] = {
      {{ascii}, 96, 32, 0x7F},
      {{cyrillic, ascii}, 96 + cyrillic_size, 32, unicode_block_entry(cyrillic)->last},
      {{}, 0, -1, -1},
  };
  for (const Case& c : cases) {
    std::vector<bool> selected(UNICODE_BLOCK_COUNT, false);
    for (int b : c.blocks) selected[b] = true;
    std::vector<int> visible;
    // The filter returns positions in the candidate list, not character codes, which is why the
    // checks below look each one up through chars.
    unicode_filter_apply(chars, &selected, visible);
    ASSERT_EQ(static_cast<int>(visible.size()), c.count);
    // front and back on an empty vector are undefined, so the empty case has to stop here.
    if (c.count == 0) continue;
    EXPECT_EQ(chars[visible.front()], c.first);
    EXPECT_EQ(chars[visible.back()], c.last);
  }
  std::vector<int> visible;
  // A null selection means no filter at all, unlike a vector with every entry false, which leaves
  // nothing visible.
  unicode_filter_apply(chars, nullptr, visible);
  EXPECT_EQ(static_cast<int>(visible.size()), unicode_candidate_count_all);
  EXPECT_STREQ(unicode_block_text(ascii).c_str(), "ASCII (0-7F)");
  EXPECT_EQ(unicode_block_of(0x416), cyrillic);
}

TEST_F(UnicodeMapTest, FilterValueListsDeselectedFirstCodes) {
  std::vector<bool> selected(UNICODE_BLOCK_COUNT, true);
  EXPECT_STREQ(unicode_filter_text(selected).c_str(), "");
  int cyrillic = map_block_named("Cyrillic");
  selected[0] = false;
  selected[cyrillic] = false;
  // The value names what is switched off, by the first code of each block in decimal. If the
  // second block starts at 0x400, the text is "0,1024". An empty value therefore means that all
  // blocks are shown.
  std::string expected = "0," + std::to_string(unicode_block_entry(cyrillic)->first);
  EXPECT_EQ(std::string(unicode_filter_text(selected).c_str()), expected);
  // Values that start no block are ignored; blanks and junk as well.
  std::vector<bool> read;
  // Code 1 lies inside the first block but does not start it, and 99999 is beyond 16 bits. The x
  // and the blank after the last comma must not be read as the number 0, because 0 is the first
  // block's code and would deselect it.
  unicode_filter_read(("1, 99999,x," + std::to_string(unicode_block_entry(cyrillic)->first) + ",").c_str(), read);
  for (int b = 0; b < UNICODE_BLOCK_COUNT; ++b) EXPECT_EQ(read[b], b != cyrillic) << b;
}

// The answer depends on whether a mark takes room of its own, not on whether it is a vowel sign or
// accent: 0x0941 and 0x093F are both Devanagari vowel signs, but only the first is nonspacing.
// 0x2007 is the figure space itself.
TEST_F(UnicodeMapTest, CombiningCharactersAreKnown) {
  struct Case {
    wchar_t c;
    bool combining;
  };
  // Precomposed letters (U+00C0 on) carry a diacritic but take their own
  // room: no figure space in front of them.
  for (const Case& c : {Case{0x0301, true}, Case{0x0360, true}, Case{0x20D7, true}, Case{0x0941, true},
                        Case{0x3099, true}, Case{0x0041, false}, Case{0x3B1, false}, Case{0x2007, false},
                        Case{0x00C0, false}, Case{0x00C1, false}, Case{0x00E9, false}, Case{0x1E00, false},
                        Case{0x093F, false}})
    EXPECT_EQ(unicode_is_combining(c.c), c.combining) << static_cast<int>(c.c);
}

// ---- the favourites file ----

TEST_F(UnicodeMapTest, FavouritesFileIsReadAsOutsideInput) {
  struct Case {
    const char* name;
    std::string bytes;
    std::set<uint16_t> read;
  };
  // The file is a bare run of 16-bit codes, low byte first. The ten bytes of the last case are
  // 0041, 0041, 0009, D800 and 03B1, which leaves two entries. The lengths are given explicitly
  // because the zero bytes would otherwise end the strings early.
  const Case cases[] = {
      {"empty", std::string(), {}},
      {"odd last byte", std::string("A\0B", 3), {0x41}},
      {"duplicates, control code, surrogate",
       std::string("A\0A\0\x09\0\x00\xD8\xB1\x03", 10), {0x41, 0x3B1}},
  };
  for (const Case& c : cases) {
    favorites_file_set(c.bytes);
    std::set<uint16_t> read;
    EXPECT_TRUE(unicode_favorites_read(unicode_favorites_path(), read)) << c.name;
    EXPECT_EQ(read, c.read) << c.name;
  }
  std::set<uint16_t> written{0x41, 0x3B1, 0x20AC};
  ASSERT_TRUE(unicode_favorites_write(unicode_favorites_path(), written));
  std::set<uint16_t> back;
  ASSERT_TRUE(unicode_favorites_read(unicode_favorites_path(), back));
  EXPECT_EQ(back, written);
  DeleteFileW(path_w(unicode_favorites_path()).c_str());
  // The set still holds three entries from the read before, so this also shows that a failed read
  // empties its output instead of leaving old favourites in it.
  EXPECT_FALSE(unicode_favorites_read(unicode_favorites_path(), back));
  EXPECT_TRUE(back.empty());
}

// ---- the window ----

TEST_F(UnicodeMapTest, WindowHasItsFoldersListsAndOptions) {
  UnicodeCharacterMap map;
  open_map(map);
  EXPECT_STREQ(map.caption.c_str(), "Unicode Character Map");
  ASSERT_EQ(map.drawer.folder_count(), 4);
  const char* names[] = {"Characters", "Favorites", "Filter", "Options"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(map.drawer.folder_at(i)->name.c_str(), names[i]);
  ASSERT_EQ(map.filter_list.count(), UNICODE_BLOCK_COUNT);
  EXPECT_EQ(map.filter_list.selected_count(), UNICODE_BLOCK_COUNT);
  // All blocks are selected here, and a character outside every block would be hidden, as the
  // present-only test shows. The full count thus also proves that each default candidate belongs
  // to some block.
  EXPECT_EQ(map.chars_grid.visible_count(), unicode_candidate_count_all);
  EXPECT_TRUE(map.hex_box.is_checked());
  EXPECT_TRUE(map.decimal_box.is_checked());
  EXPECT_FALSE(map.present_box.is_checked());
  EXPECT_STREQ(map.present_box.name.c_str(), "ShowPresent");
  EXPECT_STREQ(map.chars_edit.placeholder.c_str(), unicode_map_edit_placeholder);
  EXPECT_NE(map.chars_edit.feature_button_get(0), nullptr);
  EXPECT_NE(map.favorites_edit.feature_button_get(0), nullptr);
  // No favourites file: an empty Favorites grid with its hint.
  EXPECT_EQ(map.favorites_grid.visible_count(), 0);
  EXPECT_STREQ(map.favorites_grid.empty_text.c_str(), unicode_map_favorites_hint);
  // The Interface menu's map has no insert target.
  EXPECT_TRUE(map.insert_button.flags & control_disabled);
  // Deselecting every block empties the grid.
  map.filter_list.deselect_all(true);
  map.filter_changed();
  EXPECT_EQ(map.chars_grid.visible_count(), 0);
  close(map);
}

TEST_F(UnicodeMapTest, PresentOnlyTakesTheFontsRangesWithoutSurrogates) {
  // Stands in for the font. The ranges give 41 to 43, then DFFF, E000 and E001, then 10 and 11.
  // The surrogate DFFF and the two control codes are dropped, which leaves the five characters
  // expected below, private use ones included.
  UnicodeGrid::ranges_source = [](UnicodeGrid&, Throng<Point>& out) {
    out.clear();
    out.add(Point(0x41, 3));
    out.add(Point(0xDFFF, 3));
    out.add(Point(0x10, 2));
    return true;
  };
  UnicodeCharacterMap map;
  open_map(map);
  map.present_box.check_set(true, 0);
  map.options_apply();
  EXPECT_EQ(map.chars_grid.chars, (std::vector<uint16_t>{0x41, 0x42, 0x43, 0xE000, 0xE001}));
  // Private use lies in no block of the filter.
  ASSERT_EQ(map.chars_grid.visible_count(), 3);
  EXPECT_EQ(map.chars_grid.cell_char(2), 0x43);
  close(map);
}

// The grid drawn into a bitmap: focus and hover cells in their colours,
// the cell height by the code lines shown, the empty grid's hint.
TEST_F(UnicodeMapTest, DrawingShowsFocusHoverCodesAndHint) {
  UnicodeCharacterMap map;
  open_map(map);
  UnicodeGrid& g = map.chars_grid;
  // Focus and hover are put on neighbouring cells directly, so no mouse or keyboard input is
  // needed and the third cell stays plain for comparison.
  g.focus_number_set(0);
  g.hover_col = 1;
  g.hover_row = 0;
  BitmapCanvas canvas;
  // The bitmap reaches from the window's origin to the grid's far corner, because the grid draws
  // at its own window coordinates.
  ASSERT_NE(canvas.dib_select(Size(g.rect.right + 1, g.rect.bottom + 1), 32, nullptr), nullptr);
  g.draw(canvas);
  // The step is rounded down, yet the sample points still land inside their cells: twice the
  // rounded step plus 2 is always beyond twice the exact column width. Sampling close to the top
  // left corner keeps clear of the character drawn in the cell.
  const int step = g.inner.width() / g.columns;
  EXPECT_EQ(GetPixel(canvas.hdc, g.inner.left + 2, g.inner.top + 2), unicode_grid_focus_color);
  EXPECT_EQ(GetPixel(canvas.hdc, g.inner.left + step + 2, g.inner.top + 2), unicode_grid_hover_color);
  EXPECT_EQ(GetPixel(canvas.hdc, g.inner.left + 2 * step + 2, g.inner.top + 2), 0xFFFFFFu);
  // Two code lines under the character, one, none.
  const int both = g.cell_height;
  // The cell height changes as soon as the box is unchecked, with no separate apply call. The
  // two-line height was therefore saved before this step.
  map.hex_box.check_set(false, 0);
  EXPECT_EQ(g.cell_height, g.char_line_height + g.code_line_height);
  map.decimal_box.check_set(false, 0);
  EXPECT_EQ(g.cell_height, g.char_line_height);
  EXPECT_EQ(both, g.char_line_height + 2 * g.code_line_height);
  // The empty Favorites grid draws its hint.
  UnicodeGrid& f = map.favorites_grid;
  // The Favorites grid borrows the other grid's inner area, so its hint falls at a known place
  // inside a canvas sized from that same grid.
  f.inner = g.inner;
  BitmapCanvas hint;
  ASSERT_NE(hint.dib_select(Size(g.rect.right + 1, g.rect.bottom + 1), 32, nullptr), nullptr);
  f.draw(hint);
  // Counts the pixels that are not white in a band about two text lines high. The threshold asks
  // for real text rather than a few stray dots, without depending on exact glyph shapes.
  int ink = 0;
  for (int y = f.inner.top; y < f.inner.top + 2 * g.char_line_height + 8; ++y)
    for (int x = f.inner.left; x < f.inner.right; ++x)
      if (GetPixel(hint.hdc, x, y) != 0xFFFFFF) ++ink;
  EXPECT_GT(ink, 100);
  close(map);
}

// Without the seam: the ranges of the font the system gives for the face.
TEST_F(UnicodeMapTest, PresentOnlyAsksTheSystemForTheFontsRanges) {
  UnicodeCharacterMap map;
  open_map(map);
  map.present_box.check_set(true, 0);
  EXPECT_FALSE(map.chars_grid.ranges.count == 0);
  EXPECT_GT(map.chars_grid.visible_count(), 0);
  // The exact ranges depend on the installed font, so only relations are checked: some characters
  // are present, fewer than the full set, and none of a forbidden code.
  EXPECT_LT(map.chars_grid.visible_count(), unicode_candidate_count_all);
  for (uint16_t c : map.chars_grid.chars) ASSERT_TRUE(unicode_candidate_allowed(c)) << c;
  close(map);
}

TEST_F(UnicodeMapTest, HitTestsAndKeyMovesAsCellNumbers) {
  UnicodeCharacterMap map;
  open_map(map);
  UnicodeGrid& g = map.chars_grid;
  ASSERT_GE(g.columns, 2);
  ASSERT_GE(g.rows_visible, 2);
  const int cols = g.columns;
  // Scrolling down first makes sure that hit tests return absolute cell numbers and not positions
  // in the visible part. With 10 columns the top left cell is 30, and the last cell of the next
  // row is 49.
  g.first_row_set(3);
  struct Hit {
    int dx, dy;  // from the inner corner, in cells
    int cell;
  };
  for (const Hit& h : {Hit{0, 0, 3 * cols}, Hit{1, 0, 3 * cols + 1}, Hit{0, 1, 4 * cols},
                       Hit{cols - 1, 1, 5 * cols - 1}}) {
    // Multiplying before dividing spreads the rounding over the columns. For a width of 335 and 16
    // columns, column 15 starts at 5025 / 16 = 314; using a rounded width of 20 would give 300,
    // which is still in column 14. The added pixel steps inside the cell.
    int x = g.inner.left + h.dx * g.inner.width() / cols + 1;
    int y = g.inner.top + h.dy * g.cell_height + 1;
    EXPECT_EQ(g.hit_test(x, y), h.cell) << h.dx << "," << h.dy;
  }
  EXPECT_EQ(g.hit_test(g.inner.left - 1, g.inner.top), -1);
  EXPECT_EQ(g.hit_test(g.inner.right + 1, g.inner.top), -1);
  g.focus_number_set(5 * cols);
  struct Move {
    int key, modifiers, cell;
  };
  const int start = 5 * cols;
  // key_target only works out a cell and leaves the focus alone, so every case counts from the
  // same start. Page up from row 5 would pass the top and stops at cell 0. With Shift or Ctrl the
  // result is -1, meaning the grid makes no move.
  for (const Move& m : {Move{key_arrow_right, 0, start + 1}, Move{key_arrow_left, 0, start - 1},
                        Move{key_arrow_down, 0, start + cols}, Move{key_arrow_up, 0, start - cols},
                        Move{key_page_down, 0, start + g.rows_visible * cols},
                        Move{key_page_up, 0, 0}, Move{key_arrow_right, input_shift, -1},
                        Move{key_arrow_down, input_ctrl, -1}}) {
    EXPECT_EQ(g.key_target(m.key, m.modifiers), m.cell) << m.key << "/" << m.modifiers;
  }
  // Left wraps to the end of the row before.
  EXPECT_TRUE(g.key_down(key_arrow_left, 0));
  EXPECT_EQ(g.focus_col, cols - 1);
  EXPECT_EQ(g.focus_row, 4);
  EXPECT_FALSE(g.key_down(key_arrow_left, input_alt));
  close(map);
}

TEST_F(UnicodeMapTest, DoubleClickInsertsAndRightClickTogglesFavourites) {
  UnicodeCharacterMap map;
  open_map(map);
  UnicodeGrid& g = map.chars_grid;
  int x = g.inner.left + 2, y = g.inner.top + 2;
  int first = g.cell_char(g.hit_test(x, y));
  ASSERT_EQ(first, 32);
  // The window hands a double click on to the grid, as a user's mouse
  // gives it.
  const int double_click = input_release | input_click | input_double_click;
  // One column to the right of the space is code 33, the exclamation mark. It is used because an
  // inserted space would be hard to tell apart in a failure message.
  EXPECT_TRUE(map.mouse_button_dispatch(x + g.inner.width() / g.columns, y, double_click));
  EXPECT_EQ(map_wide(map.chars_edit.text_w()), L"!");
  // With Ctrl held the click still counts as handled, but nothing is inserted. The two double
  // clicks together leave a single sound in the log.
  EXPECT_TRUE(map.mouse_button_dispatch(x, y, double_click | input_ctrl));
  EXPECT_EQ(map_wide(map.chars_edit.text_w()), L"!");
  EXPECT_EQ(map_sounds().size(), 1u);
  // The right-click menu: its entries, then each answer.
  static std::vector<std::string> texts;
  // These are static because the callback below captures nothing and can only reach variables with
  // static storage.
  static std::vector<bool> checked;
  static int answer = 0;
  // Takes the user's place at the menu: it copies the entries while the menu still exists, then
  // returns the command that counts as chosen.
  UnicodeCharacterMap::menu_answer = [](Menu& menu) {
    texts.clear();
    checked.clear();
    for (int i = 0; i < menu.count(); ++i) {
      texts.push_back(menu.option_at(i)->text.c_str());
      checked.push_back(menu.option_at(i)->is_checked());
    }
    return answer;
  };
  answer = unicode_map_command_favorite;
  EXPECT_TRUE(g.mouse_right_click(x, y, 0));
  EXPECT_EQ(texts, (std::vector<std::string>{"Insert character\tDbl Click", "Favorite"}));
  EXPECT_FALSE(checked[1]);
  EXPECT_EQ(map.favorites_grid.visible_count(), 1);
  EXPECT_EQ(map.favorites_grid.cell_char(0), 32);
  EXPECT_TRUE(map.favorites_dirty);
  answer = unicode_map_command_insert_char;
  EXPECT_TRUE(g.mouse_right_click(x, y, 0));
  // The check mark reflects the state before the answer is carried out. It was off when the first
  // click added the favourite, and is on now that the character is in the list.
  EXPECT_TRUE(checked[1]);
  EXPECT_EQ(map_wide(map.chars_edit.text_w()), L"! ");
  answer = unicode_map_command_favorite;
  EXPECT_TRUE(g.mouse_right_click(x, y, 0));
  EXPECT_EQ(map.favorites_grid.visible_count(), 0);
  // Outside the grid nothing happens.
  EXPECT_FALSE(g.mouse_right_click(g.inner.right + 5, y, 0));
  close(map);
}

TEST_F(UnicodeMapTest, SettingsKeepFilterOptionsAndFavourites) {
  int cyrillic = map_block_named("Cyrillic");
  {
    // The first map lives in its own scope, so it is closed and destroyed before the files are
    // examined and before the second map reads them.
    UnicodeCharacterMap map;
    open_map(map);
    map.filter_list.select(0, false);
    map.filter_list.select(cyrillic, false);
    map.filter_changed();
    map.hex_box.check_set(false, 0);
    // The favourites are added with the higher code first. The file is expected to hold 41 00 B1
    // 03, so they are written in ascending order.
    map.favorite_toggle(0x3B1);
    map.favorite_toggle(0x41);
    close(map);
    pump();
  }
  std::string ini = htmledit();
  EXPECT_NE(ini.find("[CharMapUnicode]"), std::string::npos) << ini;
  // Including the line end in the search makes sure that no further block follows the two
  // deselected ones.
  EXPECT_NE(ini.find("Filter=0," + std::to_string(unicode_block_entry(cyrillic)->first) + "\r\n"), std::string::npos)
      << ini;
  EXPECT_NE(ini.find("ShowHex=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("WindowPosition="), std::string::npos) << ini;
  // The helper takes a name relative to the user folder, so the folder's length plus one for the
  // separator is cut off the full path.
  EXPECT_EQ(bytes(path_w(unicode_favorites_path()).substr(user_w().size() + 1)), std::string("A\0\xB1\x03", 4));
  {
    UnicodeCharacterMap map;
    open_map(map);
    EXPECT_FALSE(map.filter_list.is_entry_selected(0));
    EXPECT_FALSE(map.filter_list.is_entry_selected(cyrillic));
    EXPECT_TRUE(map.filter_list.is_entry_selected(1));
    EXPECT_FALSE(map.chars_grid.show_hex);
    EXPECT_FALSE(map.favorites_grid.show_hex);
    EXPECT_TRUE(map.chars_grid.show_decimal);
    EXPECT_EQ(map.chars_grid.first_row, 0);
    // The letter A is gone from the main grid because its block is deselected, yet it still counts
    // as one of the two favourites checked next.
    EXPECT_EQ(map.chars_grid.char_cell(0x41), -1);
    EXPECT_EQ(map.favorites_grid.visible_count(), 2);  // whatever the filter
    EXPECT_FALSE(map.favorites_dirty);
    // Unchanged favourites are not written again.
    DeleteFileW(path_w(unicode_favorites_path()).c_str());
    close(map);
    pump();
  }
  // The file was deleted while the second map was open, so any write on closing would have brought
  // it back.
  EXPECT_EQ(GetFileAttributesW(path_w(unicode_favorites_path()).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UnicodeMapTest, OpeningAtACharacterSelectsItsBlock) {
  int cyrillic = map_block_named("Cyrillic");
  // Stores Cyrillic as a deselected block, so that opening at one of its letters has to override
  // the saved filter. The null call that follows flushes the value before the map reads its
  // settings.
  WritePrivateProfileStringW(L"CharMapUnicode", L"Filter",
                             std::to_wstring(unicode_block_entry(cyrillic)->first).c_str(),
                             file_w(L"htmledit.ini").c_str());
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file_w(L"htmledit.ini").c_str());
  UnicodeCharacterMap map;
  // The bit above the 16-bit code is not part of the character: the focused cell is expected to
  // hold plain 0x416.
  open_map(map, 0x10000 | 0x416);
  EXPECT_TRUE(map.filter_list.is_entry_selected(cyrillic));
  int n = map.chars_grid.focus_number();
  EXPECT_EQ(map.chars_grid.cell_char(n), 0x416);
  // Focusing the cell is not enough. These two checks make sure the grid has also scrolled so that
  // its row is in view.
  EXPECT_GE(map.chars_grid.focus_row, map.chars_grid.first_row);
  EXPECT_LT(map.chars_grid.focus_row, map.chars_grid.first_row + map.chars_grid.rows_visible);
  close(map);
}

TEST_F(UnicodeMapTest, GoToJumpsToTheChosenBlocksFirstCharacter) {
  int greek = map_block_named("Greek and Coptic");
  ASSERT_GE(greek, 0);
  UnicodeCharacterMap map;
  open_map(map);
  // Starts from the Filter folder with the block as the current entry, since the command takes its
  // target from there. It then has to switch back to the first folder, where the focused cell is
  // visible.
  map.drawer.current_folder_set(2, drawer_open_no_slide);
  map.filter_list.current_entry_set(greek, 0);
  EXPECT_TRUE(map.on_command(unicode_map_command_go_to, 0));
  EXPECT_EQ(map.drawer.current_folder(), 0);
  int n = map.chars_grid.focus_number();
  EXPECT_EQ(map.chars_grid.cell_char(n), 0x370);
  EXPECT_GE(map.chars_grid.focus_row, map.chars_grid.first_row);
  EXPECT_LT(map.chars_grid.focus_row, map.chars_grid.first_row + map.chars_grid.rows_visible);
  close(map);
}

// ---- the edit box's map ----

struct MapBoxScript {
  // The results are kept in static members because the script runs as a callback inside the map,
  // and the test reads them after the map has closed.
  static inline std::wstring collected;
  static inline bool insert_enabled = false;
  static void play(ToolWindow& w) {
    // Casting to a reference throws if another kind of window opens, so the script cannot carry on
    // with the wrong type.
    auto& map = dynamic_cast<UnicodeCharacterMap&>(w);
    insert_enabled = !(map.insert_button.flags & control_disabled);
    // Reads the cell the map focused by itself on opening. The test expects it to be the character
    // behind the caret in the box.
    int n = map.chars_grid.focus_number();
    map.char_insert(map.chars_edit, map.chars_grid.cell_char(n));
    map.char_insert(map.chars_edit, 0x3B1);
    collected = map_wide(map.chars_edit.text_w());
    map.command_post(unicode_map_command_insert);
  }
};

TEST_F(UnicodeMapTest, EditboxMapInsertsIntoTheBoxAndCloses) {
  forms_hooks_install();
  EXPECT_EQ(editbox_tool_hooks.unicode_character_map_run, &unicode_map_editbox_run);
  ToolWindow::opened_script = MapBoxScript::play;
  FormWindow w;
  EditboxControl box;
  box.unicode_set();
  box.window_set(&w);
  open(w);
  box.rect_set(Rect(10, 10, 200, 40));
  box.shown_set(true);
  box.text_set_w(L"x\x416");
  // Puts the caret between x and 0x416. The map opens at the character after it, and the collected
  // text goes in at the same place, giving x, 0x416, 0x3B1 and then the old 0x416.
  box.selection_set(1, 1);
  box.focus_set(true);
  w.key_first('M', input_ctrl);
  pump();
  EXPECT_TRUE(MapBoxScript::insert_enabled);
  EXPECT_EQ(MapBoxScript::collected, L"\x416\x3B1");
  EXPECT_EQ(map_wide(box.text_w()), L"x\x416\x3B1\x416");
  // Once the map has ended, the box must no longer be linked to a window that is gone.
  EXPECT_EQ(unicode_map_of_box(&box), nullptr);
  // Nothing open: the end does nothing.
  unicode_map_editbox_end(&box, 1);
  close(w);
}

TEST_F(UnicodeMapTest, BoxGoneWhileTheMapRunsIsNotTouched) {
  forms_hooks_install();
  static EditboxControl* doomed = nullptr;
  static bool closed_by_insert = false;
  ToolWindow::opened_script = [](ToolWindow& w) {
    auto& map = dynamic_cast<UnicodeCharacterMap&>(w);
    map.char_insert(map.chars_edit, 0x41);
    // The box is destroyed while its map is still running. Text was put in the map beforehand, so
    // the insert command really has something to deliver and must notice that its target is gone.
    delete doomed;
    map.on_command(unicode_map_command_insert, 0);
    // The window may be on its way out or already without a handle at this point, and either one
    // counts as closed.
    closed_by_insert = map.state_has(state_closing) || !map.hwnd;
  };
  FormWindow w;
  open(w);
  doomed = new EditboxControl();
  doomed->unicode_set();
  doomed->window_set(&w);
  doomed->rect_set(Rect(10, 10, 200, 40));
  doomed->shown_set(true);
  // The pointer dangles once this call returns, because the script has deleted the box. Nothing
  // after this line may use it.
  unicode_map_editbox_run(doomed, Rect(10, 10, 200, 40), String(), 0);
  EXPECT_TRUE(closed_by_insert);
  close(w);
}

TEST_F(UnicodeMapTest, InterfaceCommandOpensTheMap) {
  forms_hooks_install();
  static bool opened = false;
  ToolWindow::opened_script = [](ToolWindow& w) {
    opened = dynamic_cast<UnicodeCharacterMap*>(&w) != nullptr;
    // The script has to close the window itself, since the command runs the map before it returns.
    // That is also why the flag can be checked straight afterwards without pumping messages.
    w.close(close_no_ask);
  };
  FormWindow w;
  open(w);
  EXPECT_TRUE(interface_command_handler(&w, command_unicode_map));
  EXPECT_TRUE(opened);
  close(w);
}

}  // namespace
