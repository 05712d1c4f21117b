// The fixture of the editor program's drives on a real display: starts
// tabrellex.exe on a file of the test (typed.csv of a scratch folder),
// waits until its window shows the file in front, active, focused and idle,
// reads the saved bytes back, and at the end leaves the screen of a failed
// drive beside the test program and ends the program without saving.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "tests/editor/programs/program_driver.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/user_drive.h"

namespace user_drive {

inline constexpr wchar_t program_file[] = L"tabrellex.exe";
inline constexpr wchar_t main_class[] = L"Tabrelle Window Class";

// The user's application-data folder (where the programs keep their
// settings).
inline std::wstring appdata_folder() {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, folder);
  return folder;
}

// Writes search options (name, value) to the framework's settings, where
// the search windows take the options they start with; false when one could
// not be written.
inline bool search_options_write(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> options) {
  const std::wstring folder = appdata_folder() + L"\\Quillox";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring settings = folder + L"\\globals.ini";
  for (const auto& [name, value] : options)
    if (!WritePrivateProfileStringW(L"Search", name, value, settings.c_str())) return false;
  return true;
}

class UserInputFixture : public ::testing::Test {
 protected:
  void SetUp() override { program_driver::settings_file_ensure(); }

  void TearDown() override {
    if (HasFailure()) {
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = test ? test->name() : "drive";
      screen_save(own_folder() + L"failed_" + std::wstring(name.begin(), name.end()) + L".bmp");
    }
    end();
  }

  // Starts the program on a file of these bytes and waits until its window
  // shows the file, in front, active with the focus, and idle.
  bool start(const std::string& bytes) {
    end();
    path = files.file(L"typed.csv");
    if (!ScratchFolder::write(path, bytes)) return failed("the file could not be written");
    editor = std::make_unique<Program>(program_file, L"\"" + path + L"\"");
    if (!editor->started()) return failed("the program did not start");
    window = editor->window_wait(main_class);
    if (!window) return failed("the window did not show");
    if (!wait_until([&] { return window_title(window).find(L"typed.csv") != std::wstring::npos; }))
      return failed("the window did not open the file");
    if (!bring_to_front(window)) return failed("the window did not come to the front");
    if (!active_and_focused_wait(window)) return failed("the window is not active with the focus");
    return idle_wait(window) || failed("the program did not become idle");
  }

  // The program ended without saving: a question it asks is left unanswered
  // and the process ended hard.
  void end() {
    if (window && IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
    if (editor && editor->wait_exit(3000) == STILL_ACTIVE) editor.reset();
    editor.reset();
    window = nullptr;
  }

  static bool failed(const char* what) {
    ADD_FAILURE() << what;
    return false;
  }

  // The bytes of `file` once `wanted` holds for them; the last bytes read
  // when it did not within the limit.
  template <class Wanted>
  static std::string saved_when(const std::wstring& file, Wanted wanted, DWORD limit_ms = wait_limit_ms) {
    std::string now;
    wait_until(
        [&] {
          now = ScratchFolder::read(file);
          return wanted(now);
        },
        limit_ms);
    return now;
  }
  // The test file's bytes once they are these.
  std::string saved_wait(const std::string& bytes, DWORD limit_ms = wait_limit_ms) const {
    return saved_when(path, [&](const std::string& now) { return now == bytes; }, limit_ms);
  }

  // A point given from the window's top left corner, on the screen.
  POINT on_window(POINT from_corner) const {
    RECT r = window_rect(window);
    return POINT{r.left + from_corner.x, r.top + from_corner.y};
  }

  // Where the table shows its data rows, read from the cell editor's caret
  // (the program's own answer, whatever the font, the bars and the rows
  // above the table): a click at `guess` (on a data row of a column)
  // opens an editor there, Up walks it to the first row and Down one row
  // further, and the caret's band on each gives the first row's middle and
  // the distance between rows; Up and Escape leave the first row's cell
  // current and no editor open.
  // How long Up may take to move the cell editor before it counts as on
  // the first row.
  static constexpr DWORD up_limit_ms = 1500;
  struct TableRows {
    int x = 0;             // the column's point across
    int first_middle = 0;  // the first data row's middle, on the screen
    int pitch = 0;         // the distance between rows
    POINT cell(int row) const { return POINT{x, first_middle + (row - 1) * pitch}; }
  };
  bool rows_locate(POINT guess, TableRows& out) const {
    click_at(guess);
    RECT band{};
    if (!wait_until([&] { return caret_band(band); })) return failed("no cell editor after a click on the table");
    // The caret moves a little after the thread is idle again (the key
    // comes after the message that tells idleness), so a move is waited
    // for; the first row is where Up no longer moves it.
    for (int step = 0; step < 100; ++step) {
      key(VK_UP);
      RECT above{};
      if (!wait_until([&] { return caret_band(above) && above.top != band.top; }, up_limit_ms)) break;
      band = above;
    }
    key(VK_DOWN);
    RECT second{};
    if (!wait_until([&] { return caret_band(second) && second.top != band.top; }))
      return failed("Down did not move the cell editor");
    // Back on the first row, so that the rows below show as they were.
    key(VK_UP);
    RECT back{};
    if (!wait_until([&] { return caret_band(back) && back.top == band.top; }))
      return failed("Up did not bring the cell editor back");
    key(VK_ESCAPE);
    idle_wait(window);
    out.x = guess.x;
    out.first_middle = (band.top + band.bottom) / 2;
    out.pitch = second.top - band.top;
    return out.pitch > 0 || failed("the second row is not below the first");
  }
  // The test files' rows as the program shows them (see rows_locate): a
  // first click lands on a row of the first data column below the header.
  bool rows_find() {
    const RECT client = client_rect_on_screen(window);
    return rows_locate(POINT{client.left + 196, client.top + 127}, rows);
  }
  // Whether the cell editor's caret comes to stand across the screen line
  // y within the limit; its band on the screen in `caret`.
  bool caret_across_wait(int y, RECT& caret, DWORD limit_ms = wait_limit_ms) const {
    return wait_until([&] { return caret_band(caret) && caret.top <= y && caret.bottom >= y; }, limit_ms);
  }
  // True once the cell editor's caret shows on the row (its band in
  // `caret`) and the window's thread is back in its loop (the command that
  // moved it has ended: the message that tells idleness comes after it).
  bool caret_on_row_wait(int row, RECT& caret) const {
    return caret_across_wait(rows.cell(row).y, caret) && idle_wait(window);
  }
  bool caret_on_row_wait(int row) const {
    RECT caret{};
    return caret_on_row_wait(row, caret);
  }
  // The band of the caret of the window's thread on the screen; false when
  // it shows none.
  bool caret_band(RECT& out) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndCaret) return false;
    if (info.rcCaret.bottom <= info.rcCaret.top) return false;
    out = info.rcCaret;
    MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&out), 2);
    return true;
  }

  // A window of the program other than the main one, once one shows.
  HWND other_window_wait(DWORD limit_ms) const {
    HWND found = nullptr;
    wait_until(
        [&] {
          for (HWND w : windows_of(editor->id())) {
            if (w != window) found = w;
          }
          return found != nullptr;
        },
        limit_ms);
    return found;
  }

  ScratchFolder files;
  std::wstring path;
  std::unique_ptr<Program> editor;
  HWND window = nullptr;
  // The table's rows once rows_find has located them.
  TableRows rows;
};

}  // namespace user_drive
