// The "Capture Control Image" dialog: its controls and their enabling, the
// checks that keep it open, and the three destinations.
#include <string>
#include <typeinfo>
#include <vector>

#include "editbox_fixture.h"
#include "qx/controls/control_image_capture.h"
#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/system/ini_profile.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/image_library.h"
#include "qx/system/path_text.h"
#include "qx/window/print_job.h"
#include "qx/window/print_window.h"

namespace {

// Records what the dialog asks of the outside: message boxes apart from sounds and prints, so each
// list can be compared whole. The members are static because the hooks take plain functions.
struct DialogLog {
  static inline std::vector<std::wstring> boxes;
  static inline std::vector<std::string> log;
  static int box(const MessageBoxRequest& r) {
    boxes.emplace_back(r.text.c_str_w());
    return 0;
  }
  static void sound(int id) { log.push_back("sound " + std::to_string(id)); }
  static bool print(WindowBase*, PicturePrintJob&, const char* title, int, const char*) {
    log.push_back(std::string("print ") + title);
    return true;
  }
};

// A filled control that notes the font quality setting during a grab.
class Target : public Control {
 public:
  int quality = -1;
  void draw(Canvas& canvas) override { canvas.rect_fill(rect, RGB(30, 60, 90)); }
  // Reads the font quality at the moment of the grab, which shows the value the dialog has put in
  // force for it. A quality still at -1 would mean that no grab took place.
  void image_grab_before() override { quality = window_setting_int(image_font_quality_setting); }
};

// Swaps the program-wide hooks and the globals file for recorded ones and restores them in
// TearDown. The base fixture is set up first and torn down last, so its settings are there
// throughout.
class CaptureDialogTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    DialogLog::boxes.clear();
    DialogLog::log.clear();
    image_library_start();
    old_box_ = message_box_hook_set(DialogLog::box);
    WindowCommandHooks hooks = window_command_hooks();
    old_commands_ = hooks;
    // The current hooks are copied and one is replaced, so the other window commands stay as they
    // were; the print hooks, in contrast, start from a fresh set.
    hooks.resource_sound = DialogLog::sound;
    window_command_hooks_set(&hooks);
    PrintWindowHooks print;
    print.picture_print_dialog = DialogLog::print;
    old_print_ = print_window_hooks_set(&print);
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    folder_ = folder;
    globals_w_ = folder_ + L"qx_capture_globals.ini";
    // A file left by an earlier run would hand the dialog a stored path, and the check that a
    // failed save stores nothing would fail.
    DeleteFileW(globals_w_.c_str());
    old_globals_ = ini_settings_default_file();
    ini_settings_default_file_set(text(globals_w_));
    // A known stored quality: a grab that sees 255 used the setting as it is, and one that sees
    // another value had it changed.
    EditboxSettings::values[image_font_quality_setting] = 255;
  }
  void TearDown() override {
    ini_settings_default_file_set(old_globals_);
    DeleteFileW(globals_w_.c_str());
    print_window_hooks_set(&old_print_);
    window_command_hooks_set(&old_commands_);
    message_box_hook_set(old_box_);
    EditboxTest::TearDown();
  }
  static String text(const std::wstring& path_w) {
    String w;
    w.assign_w(path_w.c_str());
    return path_from_wide(w);
  }
  // The dialog over a shown target, created (not run).
  void make(FormWindow& w, Target& t, std::unique_ptr<ControlCaptureDialog>& d) {
    open(w);
    t.window_set(&w);
    t.rect = Rect(10, 10, 60, 40);
    t.shown_set(true);
    UpdateWindow(w.hwnd);
    // The dialog is handed back through a parameter because ASSERT_TRUE needs a function returning
    // void. It is created but not run, so the tests make its choices by calling check_set and
    // confirm themselves.
    d = std::make_unique<ControlCaptureDialog>(&t, image_capture_caption, image_capture_question);
    ASSERT_TRUE(d->create_with_style(creation_caption | creation_sysmenu));
  }

  std::wstring folder_, globals_w_;

 private:
  MessageBoxRunner old_box_ = nullptr;
  WindowCommandHooks old_commands_;
  PrintWindowHooks old_print_;
  String old_globals_;
};

TEST_F(CaptureDialogTest, ControlsTextsAndEnabling) {
  FormWindow w;
  Target t;
  std::unique_ptr<ControlCaptureDialog> d;
  make(w, t, d);
  EXPECT_EQ(d->placement.kind, WindowPlacement::kind_chars);
  EXPECT_EQ(d->placement.fraction_x, 85);
  EXPECT_EQ(d->placement.fraction_y, 19);
  EXPECT_TRUE(d->to_clipboard.is_checked());
  EXPECT_TRUE(d->cleartype_off.is_checked());
  EXPECT_FALSE(d->resize.is_checked());
  EXPECT_EQ(std::string(d->factor_box.text().c_str()), "1.0");
  EXPECT_EQ(std::string(d->path_box.label.c_str()), "Filepath: ");
  // The phrase has to begin right where a 31-character lead-in ends, so one comparison checks both
  // that it is there and where it stands; a missing phrase gives npos.
  EXPECT_EQ(std::string(d->cleartype_off.balloon_text.c_str()).find("will have ClearType anti-aliasing disabled."),
            std::string("If checked, the captured image ").size());
  EXPECT_EQ(d->factor_box.input_type, editbox_input_decimal);
  // The path follows "Save to file", the factor "Resize by factor:".
  EXPECT_TRUE(d->path_box.flags & control_disabled);
  EXPECT_TRUE(d->factor_box.flags & control_disabled);
  d->to_file.check_set(true, 0);
  d->resize.check_set(true, 0);
  EXPECT_FALSE(d->path_box.flags & control_disabled);
  EXPECT_FALSE(d->factor_box.flags & control_disabled);
  // Choosing the printer takes the choice away from the file, so the path box is disabled again
  // without to_file being touched.
  d->to_printer.check_set(true, 0);
  d->resize.check_set(false, 0);
  EXPECT_TRUE(d->path_box.flags & control_disabled);
  EXPECT_TRUE(d->factor_box.flags & control_disabled);
  d->close(close_no_ask);
  t.detach_window();
  w.close(close_no_ask);
}

// Three refusals in turn: a scale of 0, an empty path, and a save that fails. Each shows one box
// and leaves the dialog open, so the same dialog can be corrected and tried again.
TEST_F(CaptureDialogTest, InvalidChoicesKeepTheDialogOpen) {
  FormWindow w;
  Target t;
  std::unique_ptr<ControlCaptureDialog> d;
  make(w, t, d);
  d->resize.check_set(true, 0);
  d->factor_box.text_set("0");
  EXPECT_FALSE(d->confirm());
  d->factor_box.text_set("1.0");
  d->to_file.check_set(true, 0);
  d->path_box.text_set("");
  EXPECT_FALSE(d->confirm());
  // The folder is not expected to exist, so the path passes the empty check and the write fails.
  d->path_box.text_set(text(folder_ + L"qx_no_folder\\x.png"));
  EXPECT_FALSE(d->confirm());
  ASSERT_EQ(DialogLog::boxes.size(), 3u);
  EXPECT_EQ(DialogLog::boxes[0], L"The scale is invalid.");
  EXPECT_EQ(DialogLog::boxes[1], L"The image filepath must be specified.");
  // rfind from position 0 tests the start of the text; the path that follows differs between
  // machines.
  EXPECT_EQ(DialogLog::boxes[2].rfind(L"Failed to save control image to \"", 0), 0u);
  EXPECT_TRUE(ini_read_string(capture_path_section, capture_path_key, "", text(globals_w_)).is_empty());
  d->close(close_no_ask);
  t.detach_window();
  w.close(close_no_ask);
}

TEST_F(CaptureDialogTest, DestinationsAndTheirOptions) {
  FormWindow w;
  Target t;
  std::unique_ptr<ControlCaptureDialog> d;
  make(w, t, d);
  // Clipboard with ClearType left on at factor 1: the quality as stored;
  // the sound only with the sound setting.
  d->cleartype_off.check_set(false, 0);
  EXPECT_TRUE(d->confirm());
  EXPECT_EQ(t.quality, 255);
  EXPECT_TRUE(DialogLog::log.empty());
  EditboxSettings::values[setting_sound_enabled] = 1;
  d->resize.check_set(true, 0);
  d->factor_box.text_set("0.5");
  EXPECT_TRUE(d->confirm());
  EXPECT_EQ(t.quality, 4);  // a factor other than 1 grabs without ClearType
  EXPECT_EQ(DialogLog::log, (std::vector<std::string>{"sound 3450"}));
  // Printing.
  DialogLog::log.clear();
  d->to_printer.check_set(true, 0);
  EXPECT_TRUE(d->confirm());
  EXPECT_EQ(DialogLog::log, (std::vector<std::string>{"print Print Control"}));
  // A file: saved, the path stored; the file-created report is asked for.
  std::wstring path = folder_ + L"qx_capture_dialog.bmp";
  // Removed first, so that finding the file afterwards proves this confirm wrote it.
  DeleteFileW(path.c_str());
  d->to_file.check_set(true, 0);
  d->path_box.text_set(text(path));
  EXPECT_TRUE(d->confirm());
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(std::string(ini_read_string(capture_path_section, capture_path_key, "", text(globals_w_)).c_str()),
            std::string(text(path).c_str()));
  DeleteFileW(path.c_str());
  // The next dialog starts from the stored path.
  ControlCaptureDialog next(&t, image_capture_caption, image_capture_question);
  EXPECT_EQ(std::string(next.path_box.text().c_str()), std::string(text(path).c_str()));
  d->close(close_no_ask);
  t.detach_window();
  w.close(close_no_ask);
}

// The path box comes from the maker seam (a plain edit box while it is
// unset); the factor box steps by 0.05 with its two buttons.
TEST_F(CaptureDialogTest, PathBoxMakerAndFactorSteps) {
  FormWindow w;
  Target t;
  std::unique_ptr<ControlCaptureDialog> d;
  // Set before make(), because the dialog gets its path box while it is constructed.
  CapturePathBoxMaker before = capture_path_box_maker_set(nullptr);
  make(w, t, d);
  EXPECT_EQ(typeid(d->path_box), typeid(EditboxControl));
  EXPECT_NE(d->factor_box.increment_button, nullptr);
  EXPECT_NE(d->factor_box.decrement_button, nullptr);
  EXPECT_DOUBLE_EQ(d->factor_box.number_step, 0.05);
  d->resize.check_set(true, 0);
  // 1.0 plus one step of 0.05 gives "1.05"; resize is checked first because the factor box is
  // disabled without it.
  EXPECT_TRUE(d->factor_box.increment(d->factor_box.number_step));
  EXPECT_EQ(std::string(d->factor_box.text().c_str()), "1.05");
  d->close(close_no_ask);
  d.reset();
  // Static, so the lambda can set it without capturing anything.
  static EditboxControl* made = nullptr;
  capture_path_box_maker_set([]() -> EditboxControl* {
    made = new EditboxControl();
    made->text_set("from the maker");
    return made;
  });
  ControlCaptureDialog next(&t, image_capture_caption, image_capture_question);
  // The dialog uses the very box the maker returned, not a copy, and puts its own label on it.
  EXPECT_EQ(&next.path_box, made);
  EXPECT_EQ(std::string(next.path_box.label.c_str()), "Filepath: ");
  capture_path_box_maker_set(before);
  t.detach_window();
  w.close(close_no_ask);
}

}  // namespace
