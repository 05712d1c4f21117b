// The start page: shown exactly while no document is open, its list of
// recent files, and the commands on a listed file.
#include "tests/editor/document_window_fixture.h"

#include "editor/product_identity.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"
#include "qx/window/recent_files.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Drives the start page on a real document window: a test fills the recent-files history, makes
// one entry current, sends a command or key, and checks the list, the history, the recorded
// message boxes and the files on disk. The history is the source and the page's list is rebuilt
// from it on refresh, so the tests of removing and renaming look at both. Message boxes take their
// replies from box_answers, which must be set before the command that asks. The later tests paint
// the window and read pixels back, or take posted commands out of the message queue.
class StartPageTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    product_identity_set();
    window.start_page_create(-1, L"CSV file", L"CSV File", L"CSV file", L"CSV File");
    window.start_page_refresh();
    pump();
  }
  // Dereferences the window's page without a check, so it may only be used once SetUp has created
  // it.
  RecentFilesPanel& page() { return *window.start_page; }
  // Replaces the whole history and rebuilds the list at once. Unless sort is set, the paths keep
  // the order given here, so choose(0) means the first one.
  void history(std::initializer_list<std::wstring> paths) {
    window.recent_files.clear();
    for (const std::wstring& p : paths) window.recent_files.add(path_text(p));
    page().refresh(true);
  }
  // The labels as shown, which may be a bare file name or a full path; the path behind an entry is
  // in its entry_data.
  std::vector<std::wstring> texts() {
    std::vector<std::wstring> out;
    for (int i = 0; i < page().list.count(); ++i) out.push_back(wide_string(page().list.entry_text_w(i)));
    return out;
  }
  // Makes an entry current without a click or key; the commands on a listed file act on this
  // entry.
  void choose(int index) { page().list.current_entry_set(index, 0); }
};

}  // namespace

TEST_F(StartPageTest, ShownExactlyWhileNoDocumentIsOpen) {
  EXPECT_TRUE(window.start_page_showing());
  EXPECT_FALSE(window.document_bar->is_shown());
  EXPECT_EQ(page().title.text, L"Tabrelle 16.0");
  EXPECT_EQ(page().heading.text, L"Recent CSV Files");
  ASSERT_EQ(open(L"a.csv"), 0);
  pump();
  EXPECT_FALSE(window.start_page_showing());
  EXPECT_TRUE(window.document_bar->is_shown());
  EXPECT_FALSE(page().list.is_shown());
  window.on_command(command_document_close_silent, 0);
  pump();
  EXPECT_TRUE(window.start_page_showing());
  EXPECT_TRUE(page().list.is_shown());
  // The closed file heads the list.
  ASSERT_GE(page().list.count(), 1);
  EXPECT_EQ(texts()[0], L"a.csv");
}

// The picture and the texts draw over the window's background, so none of
// them may keep the background from going under it.
TEST_F(StartPageTest, PictureAndTextsLetTheWindowBackgroundThrough) {
  for (Control* c : {static_cast<Control*>(&page().icon), static_cast<Control*>(&page().title),
                     static_cast<Control*>(&page().heading)}) {
    // Starts as an empty region, so NULLREGION afterwards proves that the control added no area of
    // its own.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    c->opaque_region_add(region);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
    DeleteObject(region);
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  page().list.opaque_region_add(region);
  RECT box{};
  EXPECT_NE(GetRgnBox(region, &box), NULLREGION) << "the list paints its own ground";
  DeleteObject(region);
}

// A right click on the program picture offers to save it.
TEST_F(StartPageTest, PictureMenuOffersSaveImageAs) {
  Picture picture;
  DIB_Image dib;
  ASSERT_TRUE(dib.create(8, 8, 24));
  picture.image_set(dib);
  page().icon.image_set(&picture);
  EXPECT_EQ(page().icon.picture_held(), &picture);
  Menu& menu = page().icon.menu;
  // The menu may already hold entries, so the new one is looked up at the old count and only what
  // was added is taken out again.
  int before = menu.count();
  EXPECT_TRUE(page().icon.context_menu_entries_add(&page().icon, 0, 0));
  ASSERT_GT(menu.count(), before);
  MenuOption* save = menu.option_at(before);
  EXPECT_EQ(std::string(save->text.c_str(), save->text.length), "Save image as");
  EXPECT_EQ(save->command, 11101);
  while (menu.count() > before) menu.option_remove(menu.count() - 1);
  // The icon keeps a pointer to the picture, which is a local of this test, so it is detached
  // before the picture is destroyed.
  page().icon.image_set(nullptr);
}

TEST_F(StartPageTest, EqualNamesShowTheEarlierWithItsFullPath) {
  history({L"C:\\d1\\a.csv", L"C:\\d2\\a.csv", L"C:\\d\\b.csv"});
  std::vector<std::wstring> expected = {L"C:\\d1\\a.csv", L"a.csv", L"b.csv"};
  EXPECT_EQ(texts(), expected);
  // The short label does not lose the folder: entry 1 reads a.csv but still carries the path in
  // d2.
  EXPECT_EQ(path_wide(page().list.entry_data(1)), L"C:\\d2\\a.csv");
  // Setting the flag alone does not reorder the list; the refresh inside the next history call
  // applies it, turning c, b into b, c.
  page().sort = true;
  history({L"C:\\d\\c.csv", L"C:\\d\\b.csv"});
  expected = {L"b.csv", L"c.csv"};
  EXPECT_EQ(texts(), expected);
}

TEST_F(StartPageTest, CommandsWithoutEntryAskForOne) {
  history({});
  // One answer for each of the two boxes expected.
  box_answers = {0, 0};
  window.on_command(start_command_delete, 0);
  window.on_command(start_command_rename, 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"Please select a CSV file first.");
  EXPECT_EQ(boxes[0].title, L"Delete CSV File?");
  EXPECT_EQ(boxes[1].title, L"Rename CSV File");
}

TEST_F(StartPageTest, RemoveTakesTheFileOffHistoryAndList) {
  history({file(L"a.csv"), file(L"b.csv")});
  choose(0);
  window.on_command(start_command_remove, 0);
  std::vector<std::wstring> expected = {L"b.csv"};
  EXPECT_EQ(texts(), expected);
  ASSERT_EQ(window.recent_files.count, 1);
  EXPECT_EQ(path_wide(*window.recent_files.at(0)), file(L"b.csv"));
}

TEST_F(StartPageTest, DeletingAVanishedFileOnlyUnlistsIt) {
  // The file is listed but never made on disk, so the delete has nothing to ask about and just
  // drops the entry.
  history({file(L"gone.csv")});
  choose(0);
  window.on_command(start_command_delete, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(page().list.count(), 0);
}

TEST_F(StartPageTest, DeleteAsksAndCancelKeepsTheFile) {
  make(L"a.csv");
  history({file(L"a.csv")});
  choose(0);
  // An answer is the button's index counted from 0: with "Delete" and "Cancel", 1 is Cancel and 0
  // is Delete.
  box_answers = {1};
  window.on_command(start_command_delete, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, L"Delete CSV File?");
  EXPECT_EQ(boxes[0].text, L"Are you sure you want to delete the CSV file \"" + file(L"a.csv") + L"\"?");
  EXPECT_EQ(boxes[0].buttons, L"Delete\nCancel");
  EXPECT_EQ(page().list.count(), 1);
  // The "x" is the content make writes when none is given.
  EXPECT_EQ(ScratchFolder::read(file(L"a.csv")), "x");
}

TEST_F(StartPageTest, DeleteSendsTheFileToTheRecycleBin) {
  wchar_t xdg[MAX_PATH] = {};
  // The delete really moves a file to the trash, so the test runs only where the environment
  // points the trash at the test's own folder.
  if (!GetEnvironmentVariableW(L"XDG_DATA_HOME", xdg, MAX_PATH) || !wcsstr(xdg, L"editor_trash"))
    GTEST_SKIP() << "XDG_DATA_HOME does not point at the test's trash folder";
  make(L"a.csv");
  history({file(L"a.csv")});
  choose(0);
  box_answers = {0};
  window.on_command(start_command_delete, 0);
  EXPECT_EQ(GetFileAttributesW(file(L"a.csv").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(page().list.count(), 0);
}

TEST_F(StartPageTest, RenameKeepsFolderAndExtension) {
  make(L"a.csv");
  history({file(L"a.csv")});
  choose(0);
  // Only the bare name is passed; the folder and ".csv" come from the current entry, and the
  // history, the entry's path and its label must all follow.
  EXPECT_TRUE(page().rename_current_to(L"x"));
  EXPECT_EQ(ScratchFolder::read(file(L"x.csv")), "x");
  EXPECT_EQ(path_wide(*window.recent_files.at(0)), file(L"x.csv"));
  EXPECT_EQ(path_wide(page().list.entry_data(0)), file(L"x.csv"));
  EXPECT_EQ(texts()[0], L"x.csv");
}

TEST_F(StartPageTest, RenameOntoAnExistingFileRefusesAndKeepsBoth) {
  // Different contents show afterwards that neither file was overwritten by the other.
  make(L"a.csv", "a");
  make(L"x.csv", "x");
  history({file(L"a.csv")});
  choose(0);
  box_answers = {0};
  EXPECT_FALSE(page().rename_current_to(L"x"));
  ASSERT_EQ(boxes.size(), 1u);
  // The first 18 characters are the fixed part, 14 of text and 4 of line breaks; the reason that
  // follows is not compared.
  EXPECT_EQ(boxes[0].text.substr(0, 18), L"Rename failed.\r\n\r\n");
  EXPECT_EQ(ScratchFolder::read(file(L"a.csv")), "a");
  EXPECT_EQ(ScratchFolder::read(file(L"x.csv")), "x");
  EXPECT_EQ(texts()[0], L"a.csv");
}

TEST_F(StartPageTest, RenamingAVanishedFileUnlistsIt) {
  history({file(L"gone.csv")});
  choose(0);
  box_answers = {0};
  window.on_command(start_command_rename, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"The CSV file does not exist.  It will be removed from the list.");
  EXPECT_EQ(page().list.count(), 0);
}

TEST_F(StartPageTest, OpeningTheSelection) {
  make(L"a.csv");
  history({file(L"a.csv"), file(L"gone.csv")});
  // Failure: the error with "Remove"; answered Remove.
  choose(1);
  // Index 1 is the second button, Remove, which also takes the file out of the history.
  box_answers = {1};
  EXPECT_EQ(window.open_start_page_selection(), start_open_failed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, L"Error");
  EXPECT_EQ(boxes[0].text, L"The CSV file \"" + file(L"gone.csv") + L"\" does not exist.");
  EXPECT_EQ(boxes[0].buttons, L"OK\nRemove~!~Remove the CSV file from the list.");
  EXPECT_EQ(window.recent_file_index(path_text(file(L"gone.csv"))), -1);
  // No selection: the open dialog, cancelled.
  page().list.current = -1;
  // A cancelled dialog gives the same result as a failed open; the recorded dialog tells the two
  // cases apart.
  EXPECT_EQ(window.open_start_page_selection(), start_open_failed);
  EXPECT_EQ(dialogs.size(), 1u);
  // The selected file opens silently.
  choose(0);
  EXPECT_EQ(window.open_start_page_selection(), start_open_opened);
  EXPECT_EQ(window.calls.back().substr(window.calls.back().size() - 2), L" 1");
  pump();
  // The document opened above has hidden the page, so the same call now reports that there is no
  // page to choose from.
  EXPECT_EQ(window.open_start_page_selection(), start_open_not_showing);
}

TEST_F(StartPageTest, FailedOpenOfAnExistingFileSaysWhy) {
  make(L"a.csv");
  history({file(L"a.csv")});
  choose(0);
  // Makes the open fail although the file is there, which leads to the other message and, unlike a
  // missing file, leaves the entry in the list.
  window.fail_open = true;
  box_answers = {0};
  EXPECT_EQ(window.open_start_page_selection(), start_open_failed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            L"Failed to open the CSV file.  It is either locked, corrupt, or not a valid CSV file.");
  EXPECT_EQ(page().list.count(), 1);
}

TEST_F(StartPageTest, UpOrDownWithoutCurrentEntrySelectsTheFirst) {
  history({file(L"a.csv"), file(L"b.csv")});
  page().list.current = -1;
  EXPECT_TRUE(window.on_key(key_code_base + 0x8, 0));
  EXPECT_EQ(page().list.selection_index_get(), 0);
  // With Shift the key may be handled or not, but if it is handled the selection must still be on
  // the first entry.
  EXPECT_FALSE(window.on_key(key_code_base + 0x8, input_shift) && page().list.selection_index_get() != 0);
}

namespace {

// The colour the window shows at a logical point once it painted over a
// magenta client (what it leaves unpainted stays magenta).
COLORREF pixel_at(FormWindow& w, int x, int y) {
  HDC own = GetDC(w.hwnd);
  RECT client{};
  GetClientRect(w.hwnd, &client);
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(own, &client, magenta);
  DeleteObject(magenta);
  ReleaseDC(w.hwnd, own);
  // FALSE asks for no background erase, so the magenta survives wherever the window does not
  // paint.
  InvalidateRect(w.hwnd, nullptr, FALSE);
  // Paints at once instead of waiting for the message loop, so the pixel read below is the
  // finished one.
  UpdateWindow(w.hwnd);
  Point p(x, y);
  w.point_logical_to_client(p);
  HDC dc = GetDC(w.hwnd);
  COLORREF c = GetPixel(dc, p.x, p.y) & 0xFFFFFF;
  ReleaseDC(w.hwnd, dc);
  return c;
}

}  // namespace

TEST_F(StartPageTest, BarPaintedWithDocumentsAndGoneWithTheStartPage) {
  ShowWindow(window.hwnd, SW_SHOWNA);
  SetWindowPos(window.hwnd, nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"b.csv"), 0);
  pump();
  window.arrange();
  // Plain colours of the bar's row and open tab, put back at the end.
  const std::pair<int, uint32_t> colours[] = {{element_bar_open_tab, 0x30A0F0}, {element_bar_background, 0xF5DFC3}};
  std::vector<std::pair<int, Surface>> saved;
  for (const auto& c : colours) {
    // A copy of the surface is kept before its colour is changed, because the skin's surfaces are
    // shared by whatever draws with them.
    saved.push_back({c.first, *skin_element_surface(c.first)});
    skin_element_surface(c.first)->color_set(c.second);
  }
  BarDrawerControl& bar = *window.document_bar;
  ASSERT_TRUE(bar.layout_valid);
  // The tab rectangles are taken while the documents are open, so that the same point can be read
  // again after the bar has gone.
  Rect first = bar.folder_at(0)->tab_rect;
  Rect second = bar.folder_at(1)->tab_rect;
  int y = (second.top + second.bottom) / 2;
  // A point 20 to the right of the last tab shows the bare row; the check below makes sure it
  // still lies within the bar.
  int free_x = second.right + 20;
  ASSERT_LT(free_x, bar.tabs_view().right);
  COLORREF background = pixel_at(window, free_x, y);
  EXPECT_NE(background, 0xFF00FFu) << "the bar paints its row";
  // b.csv was opened last, so the second tab is the current one and must differ from the row.
  COLORREF open_tab = pixel_at(window, second.right - 3, y);
  EXPECT_NE(open_tab, background) << "the current tab";
  EXPECT_EQ(pixel_at(window, first.right - 3, y), background) << "the other tab";
  window.close_all();
  pump();
  EXPECT_TRUE(window.start_page_showing());
  EXPECT_FALSE(bar.is_visible());
  EXPECT_NE(pixel_at(window, second.right - 3, y), open_tab) << "no tab over the start page";
  for (auto& s : saved) *skin_element_surface(s.first) = s.second;
}

TEST_F(StartPageTest, ListMenuKeysAndDoubleClick) {
  history({file(L"a.csv")});
  choose(0);
  // Emptied first so that the comparison sees only the entries added by the call below.
  page().list.menu.options.clear();
  ASSERT_TRUE(page().list.context_menu_entries_add(&page().list, 0, 0));
  std::vector<std::wstring> items;
  for (MenuOption& o : page().list.menu.options)
    items.push_back(o.is_separator() ? L"-" : wide_string(o.text_w));
  std::vector<std::wstring> expected = {L"-", L"Delete CSV File", L"Open containing folder",
                                        L"Remove CSV file from list", L"Rename CSV File\tF2"};
  EXPECT_EQ(items, expected);
  struct Case {
    int key;
    int command;
  } cases[] = {{0xD, start_command_open}, {key_code_base + 0xC, start_command_rename}};
  for (const Case& c : cases) {
    MSG msg;
    // Drains commands still waiting, so the one found after the key can only come from that key.
    while (PeekMessageW(&msg, window.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    // The list posts its command rather than running it, so it is read from the queue and nothing
    // is opened or renamed here.
    page().list.key_down(c.key, 0);
    ASSERT_TRUE(PeekMessageW(&msg, window.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), c.command);
  }
}

TEST_F(StartPageTest, RenameInPlaceEndsThroughTheWindow) {
  make(L"a.csv");
  history({file(L"a.csv")});
  choose(0);
  bool cancel = false;
  String text;
  text.assign_w(L"y");
  // The typed "y" lacks the extension while the entry must read y.csv, so the query cancels the
  // list's own change after the file has been renamed.
  EXPECT_FALSE(window.entry_rename_end_query(&page().list, 0, text, true, cancel));
  EXPECT_TRUE(cancel) << "the page set the entry's text itself";
  EXPECT_EQ(ScratchFolder::read(file(L"y.csv")), "x");
  EXPECT_EQ(texts()[0], L"y.csv");
}

TEST_F(StartPageTest, ResortRebuildsTheListInItsOrder) {
  // Filled directly and not through history(), which would refresh the list itself; here the
  // resort command has to do the rebuilding.
  window.recent_files.clear();
  for (const wchar_t* p : {L"C:\\d\\c.csv", L"C:\\d\\a.csv", L"C:\\d\\b.csv"}) window.recent_files.add(path_text(p));
  page().sort = true;
  window.on_command(command_start_page_resort, 0);
  std::vector<std::wstring> expected = {L"a.csv", L"b.csv", L"c.csv"};
  EXPECT_EQ(texts(), expected);
}

TEST_F(StartPageTest, NoClipFlagFollowsTheBackgroundAndIsRestored) {
  ASSERT_EQ(open(L"a.csv"), 0);
  pump();
  // Set while a document is open: the start page switches the flag off for its own time, and
  // opening b.csv must bring this value back.
  window.no_clip_set(true);
  window.close_all();
  pump();
  EXPECT_FALSE(window.no_clip()) << "no background picture";
  ASSERT_EQ(open(L"b.csv"), 0);
  pump();
  EXPECT_TRUE(window.no_clip()) << "restored";
}
