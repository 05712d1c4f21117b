// The print options window and the preview reached through the entries the
// forms start-up fills: an edit box's print (with and without the preview)
// and a window's picture, each printed on the fake printer.
#include <functional>
#include <string>

#include "form_fixture.h"
#include "qx/forms/print_dialog.h"
#include "qx/forms/print_hooks_install.h"
#include "qx/forms/print_preview.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_print.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/window/print_window.h"
#include "tests/window/fake_printer.h"

namespace {

// The window's static start_script is set once per test to the function below, which forwards to
// whatever this holds. A test can so swap in a capturing lambda for each run. While it is empty
// the window gets no command from the test.
std::function<void(PrintDialogWindow&)> hook_options_script;
void hook_options_run(PrintDialogWindow& w) {
  if (hook_options_script) hook_options_script(w);
}
std::function<void(PrintPreviewWindow&)> hook_preview_script;
void hook_preview_run(PrintPreviewWindow& w) {
  if (hook_preview_script) hook_preview_script(w);
}

// Saves the three hook tables before print_forms_install changes them and puts them back
// afterwards. Saving after the install would keep the installed entries and leak them into later
// tests. The scripts are cleared as well, because they capture locals of the finished test by
// reference.
class PrintHooksTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    dialogs_before_ = dialog_hooks;
    tools_before_ = editbox_tool_hooks;
    print_before_ = print_window_hooks();
    print_forms_install();
    PrintDialogWindow::start_script = hook_options_run;
    PrintPreviewWindow::start_script = hook_preview_run;
  }
  void TearDown() override {
    PrintDialogWindow::start_script = nullptr;
    PrintPreviewWindow::start_script = nullptr;
    hook_options_script = nullptr;
    hook_preview_script = nullptr;
    dialog_hooks = dialogs_before_;
    editbox_tool_hooks = tools_before_;
    print_window_hooks_set(&print_before_);
    FormTest::TearDown();
  }
  DialogHooks dialogs_before_;
  EditboxToolHooks tools_before_;
  PrintWindowHooks print_before_;
};

}  // namespace

// Each row picks a print kind, the state of the preview box and the command that ends the preview,
// then counts previews and StartPage calls. For "preview, exit" one preview opens and no page
// starts. For "always previewed" the box stays unchecked, yet one preview opens, since the kind
// alone asks for it.
TEST_F(PrintHooksTest, AnEditBoxPrintsThroughTheOptionsAndThePreview) {
  struct Case {
    const char* name;
    int kind;
    bool preview_checked;
    int preview_end;  // -1: no preview expected
    int pages;
  } cases[] = {
      {"no preview", editbox_print_with_preview_option, false, -1, 1},
      {"preview, print all", editbox_print_with_preview_option, true, preview_command_print_all, 1},
      {"preview, exit", editbox_print_with_preview_option, true, preview_command_exit, 0},
      {"always previewed", editbox_print_preview, false, preview_command_print_all, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter fake;
    FormWindow w;
    open(w);
    EditboxControl box;
    box.multi_line_set(true);
    box.window_set(&w);
    box.rect_set(Rect(0, 0, 300, 200));
    box.text_set("first line\r\nsecond line");
    std::string caption;
    bool preview_row = false;
    // Both scripts capture this iteration's locals by reference, so they are assigned anew for
    // each row before print runs.
    hook_options_script = [&](PrintDialogWindow& d) {
      caption = std::string(d.caption_w.is_empty() ? d.caption.c_str() : "wide");
      preview_row = d.preview_row != 0;
      d.preview_box.check_set(c.preview_checked, check_set_silent);
      d.command_post(command_button_ok);
    };
    int previews = 0;
    hook_preview_script = [&](PrintPreviewWindow& p) {
      ++previews;
      p.command_post(c.preview_end);
    };
    box.print(c.kind, 0, nullptr);
    EXPECT_EQ(preview_row, c.kind == editbox_print_with_preview_option);
    EXPECT_EQ(previews, c.preview_end < 0 ? 0 : 1);
    EXPECT_EQ(fake.count("StartPage"), c.pages);
    // The box is detached while its window still exists.
    box.window_set(nullptr);
    close(w);
  }
}

// The preview box is unchecked because no preview script is set here: a preview that opened would
// get no command to end it. The exact call list also shows that the last argument, "shot", becomes
// the document's name and that the 40 by 30 image takes one page.
TEST_F(PrintHooksTest, AWindowsPictureGoesThroughTheOptions) {
  FakePrinter fake;
  FormWindow w;
  open(w);
  PicturePrintJob job;
  DIB_Image image;
  ASSERT_TRUE(image.create(40, 30, 24));
  job.picture.image_set(image);
  hook_options_script = [](PrintDialogWindow& d) {
    d.preview_box.check_set(false, check_set_silent);
    d.command_post(command_button_ok);
  };
  EXPECT_TRUE(picture_print_run(&w, job, print_window_title, print_kind_print, "shot"));
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"StartDocW:shot", "StartPage", "EndPage", "EndDoc"}));
  close(w);
}
