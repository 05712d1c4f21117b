// A control's image: the grab from the window's DC, its size and pixels,
// ClearType off from memory, and the clipboard, printer and file.
#include <string>
#include <vector>

#include "tests/support/window_pixel.h"
#include "control_fixture.h"
#include "qx/controls/control_image_capture.h"
#include "qx/controls/developer_hooks.h"
#include "qx/system/main_thread.h"
#include "qx/system/path_text.h"
#include "qx/system/image_library.h"
#include "qx/window/picture.h"
#include "qx/window/print_job.h"
#include "qx/window/print_window.h"

namespace {

// In the order draw uses them: top left, top right, bottom left, bottom right.
constexpr COLORREF quadrant_colors[4] = {RGB(200, 10, 10), RGB(10, 200, 10), RGB(10, 10, 200), RGB(250, 250, 0)};

// Draws four coloured quadrants and notes the font quality setting while
// it is grabbed.
class PatternControl : public Control {
 public:
  // Starts at a value that no row stores, so a grab that skipped the hook would show.
  int quality_before = -1;
  int grabs = 0;
  void draw(Canvas& canvas) override {
    // Far edges are inclusive, so the second half starts one past the middle: for 20 to 120 the
    // middle is 70, and the halves are 20..70 and 71..120, with no gap or overlap.
    int mx = (rect.left + rect.right) / 2, my = (rect.top + rect.bottom) / 2;
    canvas.rect_fill(Rect(rect.left, rect.top, mx, my), quadrant_colors[0]);
    canvas.rect_fill(Rect(mx + 1, rect.top, rect.right, my), quadrant_colors[1]);
    canvas.rect_fill(Rect(rect.left, my + 1, mx, rect.bottom), quadrant_colors[2]);
    canvas.rect_fill(Rect(mx + 1, my + 1, rect.right, rect.bottom), quadrant_colors[3]);
  }
  // Runs inside the grab, which makes it the place where a quality forced for that time can be
  // seen.
  void image_grab_before() override {
    ++grabs;
    quality_before = window_setting_int(image_font_quality_setting);
  }
};

// Stands in for the print dialog, the file report and the message box. The hooks are plain
// functions without an object, so what they note is static and has to be cleared before each test.
struct CaptureLog {
  static inline std::vector<std::string> log;
  static inline std::vector<std::wstring> boxes;
  static bool print_dialog(WindowBase*, PicturePrintJob& job, const char* title, int kind, const char*) {
    log.push_back(std::string("print ") + title + " " + std::to_string(kind) + " " +
                  std::to_string(job.picture.image.width()));
    // Answers as if the dialog had been accepted, so image_print succeeds without showing
    // anything.
    return true;
  }
  static void created(WindowBase*, const String& path, const String& message, const String& caption) {
    log.push_back("created");
  }
  static int box(const MessageBoxRequest& r) {
    boxes.emplace_back(r.text.c_str_w());
    return 0;
  }
};

// Adds the image tests' hooks to the fixture. Each hook's previous value is kept in a member and
// put back in TearDown, so that no other test meets the recording versions.
class ControlImageCaptureTest : public ControlTest {
 protected:
  void SetUp() override {
    // The base goes first because it installs the settings table that the grabs read.
    ControlTest::SetUp();
    CaptureLog::log.clear();
    CaptureLog::boxes.clear();
    previous_thread_ = main_thread_id;
    main_thread_id_record();
    image_library_start();
    PrintWindowHooks print;
    print.picture_print_dialog = CaptureLog::print_dialog;
    old_print_ = print_window_hooks_set(&print);
    DeveloperHooks hooks;
    hooks.file_created_report = CaptureLog::created;
    old_hooks_ = developer_hooks_set(&hooks);
    // Replaces the fixture's hook, which fails a test on any box, because a failed save is
    // expected to show one here.
    old_box_ = message_box_hook_set(CaptureLog::box);
  }
  void TearDown() override {
    message_box_hook_set(old_box_);
    developer_hooks_set(&old_hooks_);
    print_window_hooks_set(&old_print_);
    main_thread_id = previous_thread_;
    // The base comes last: it handles the messages still waiting, and by then the earlier box hook
    // is back.
    ControlTest::TearDown();
  }
  // The control shown at the rectangle in a painted window.
  static void show_at(FormWindow& w, PatternControl& c, const Rect& r) {
    c.window_set(&w);
    c.rect_set(r);
    c.shown_set(true);
    // UpdateWindow paints only if there is an update area, so the whole client area is invalidated
    // first; the pixels are then on the window when this returns.
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateWindow(w.hwnd);
  }
  // One client pixel read back through a DIB section, as 0x00BBGGRR.
  static uint32_t pixel(FormWindow& w, int x, int y) { return window_client_pixel(w.hwnd, x, y); }
  static std::wstring temp_path(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
  }
  static String path_text(const std::wstring& path_w) {
    String w;
    w.assign_w(path_w.c_str());
    return path_from_wide(w);
  }

 private:
  PrintWindowHooks old_print_;
  DeveloperHooks old_hooks_;
  MessageBoxRunner old_box_ = nullptr;
  uint32_t previous_thread_ = 0;
};

TEST_F(ControlImageCaptureTest, AHiddenControlFailsAtOnce) {
  FormWindow w;
  open(w);
  PatternControl c;
  c.window_set(&w);
  // The control has a window and an area but was never shown, and that alone must make all four
  // operations fail.
  c.rect = Rect(10, 10, 50, 50);
  Picture picture;
  EXPECT_FALSE(c.image_grab(picture, 0, 1.0));
  EXPECT_FALSE(c.image_clipboard_copy(0, 1.0));
  EXPECT_FALSE(c.image_print(print_kind_print, nullptr));
  EXPECT_FALSE(c.image_save(path_text(temp_path(L"qx_hidden.bmp")), image_no_failure_box, 100, 1.0));
  // The refusal comes before the hook is called, so nothing has been prepared or changed by then.
  EXPECT_EQ(c.grabs, 0);
  EXPECT_TRUE(CaptureLog::log.empty());
  EXPECT_TRUE(CaptureLog::boxes.empty());
  EXPECT_EQ(GetFileAttributesW(temp_path(L"qx_hidden.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
  c.detach_window();
  w.close(close_no_ask);
}

TEST_F(ControlImageCaptureTest, PixelsAreWhatTheControlDrewAndTheFactorScales) {
  FormWindow w;
  open(w);
  PatternControl c;
  // Inclusive edges: 120 - 20 + 1 = 101 and 70 - 30 + 1 = 41.
  show_at(w, c, Rect(20, 30, 120, 70));  // 101 x 41
  Picture picture;
  ASSERT_TRUE(c.image_grab(picture, 0, 1.0));
  ASSERT_EQ(picture.image.width(), 101);
  ASSERT_EQ(picture.image.height(), 41);
  EXPECT_EQ(picture.image.bits(), 24);
  // Samples the picture on a grid and compares it with the window, where the control's corner lies
  // at (20, 30).
  for (int y = 0; y < 41; y += 5)
    for (int x = 0; x < 101; x += 7)
      ASSERT_EQ(picture.image.pixel_color_get(x, y).value, pixel(w, 20 + x, 30 + y)) << x << "," << y;
  // The grid would also match if both sides were blank, so two corners are checked against the
  // colours drawn.
  EXPECT_EQ(picture.image.pixel_color_get(0, 0).value, quadrant_colors[0]);
  EXPECT_EQ(picture.image.pixel_color_get(100, 40).value, quadrant_colors[3]);
  ASSERT_TRUE(c.image_grab(picture, 0, 0.5));
  // Half of 101 is 50.5 and half of 41 is 20.5; both are rounded up.
  EXPECT_EQ(picture.image.width(), 51);
  EXPECT_EQ(picture.image.height(), 21);
  c.detach_window();
  w.close(close_no_ask);
}

TEST_F(ControlImageCaptureTest, WithoutClearTypeTheQualityIsForcedOnlyDuringTheGrab) {
  FormWindow w;
  open(w);
  PatternControl c;
  show_at(w, c, Rect(0, 0, 40, 40));
  // One of the stored values is 4 itself, the value forced during the grab, so the setting must
  // also survive when there is nothing to change.
  for (int stored : {255, 4, 5}) {
    TestSettings::values[image_font_quality_setting] = stored;
    Picture picture;
    ASSERT_TRUE(c.image_grab(picture, image_no_cleartype, 1.0));
    EXPECT_EQ(c.quality_before, 4) << stored;
    // Forcing the quality is temporary: the stored value must be back as soon as the grab returns.
    EXPECT_EQ(window_setting_int(image_font_quality_setting), stored);
    ASSERT_TRUE(c.image_grab(picture, 0, 1.0));
    EXPECT_EQ(c.quality_before, stored);
  }
  c.detach_window();
  w.close(close_no_ask);
}

TEST_F(ControlImageCaptureTest, ClipboardPrinterAndFile) {
  FormWindow w;
  open(w);
  PatternControl c;
  show_at(w, c, Rect(0, 0, 40, 20));
  ASSERT_TRUE(c.image_clipboard_copy(0, 1.0));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  // Printing grabs without ClearType under its own title.
  TestSettings::values[image_font_quality_setting] = 255;
  EXPECT_TRUE(c.image_print(print_kind_print, "doc"));
  // No flag was passed, so image_print itself asks for the grab without ClearType.
  EXPECT_EQ(c.quality_before, 4);
  // Kind 1 and a width of 41 for columns 0 to 40. The outer parentheses keep the macro from
  // splitting the braces at a comma.
  EXPECT_EQ(CaptureLog::log, (std::vector<std::string>{"print Print Control 1 41"}));
  // A save with the report, a failing one with and without its box.
  std::wstring good = temp_path(L"qx_control_capture.bmp");
  // A file left by an earlier run would make the check for its existence pass without a save.
  DeleteFileW(good.c_str());
  CaptureLog::log.clear();
  EXPECT_TRUE(c.image_save(path_text(good), image_report_saved, 100, 1.0));
  EXPECT_NE(GetFileAttributesW(good.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(CaptureLog::log, (std::vector<std::string>{"created"}));
  DeleteFileW(good.c_str());
  // The folder does not exist, so the file cannot be created.
  std::wstring bad = temp_path(L"qx_no_such_folder\\x.bmp");
  EXPECT_FALSE(c.image_save(path_text(bad), 0, 100, 1.0));
  // Stops the test if no box was recorded, since the next line reads the first one.
  ASSERT_EQ(CaptureLog::boxes.size(), 1u);
  EXPECT_EQ(CaptureLog::boxes[0], L"Failed to save control image to \"" + bad + L"\".");
  EXPECT_FALSE(c.image_save(path_text(bad), image_no_failure_box, 100, 1.0));
  // Still one box: the flag suppresses the message, while the save goes on answering false.
  EXPECT_EQ(CaptureLog::boxes.size(), 1u);
  c.detach_window();
  w.close(close_no_ask);
}

}  // namespace
