// The choosers the standard controls make through their seams: a table's
// file-path cell edits in a file chooser, and the capture dialog's
// "Filepath:" box is a file chooser in save form; composite_install puts
// both makers in.
#include <memory>

#include "chooser_fixture.h"
#include "qx/composite/chooser_makers.h"
#include "qx/composite/composite_install.h"
#include "qx/composite/file_chooser.h"
#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_file_editor.h"

namespace {

// Runs the tests against hooks that outlive a single test: the fixture saves the three hooks,
// clears them, lets composite_install fill them, and puts the saved ones back afterwards.
class ChooserMakersTest : public ChooserTest {
 protected:
  void SetUp() override {
    ChooserTest::SetUp();
    // Each setter returns the value it replaces, so one call both saves the old hook and empties
    // it. Whatever a test then finds there was put in by composite_install.
    saved_factory_ = table_file_editor_factory_set(nullptr);
    saved_maker_ = capture_path_box_maker_set(nullptr);
    saved_reader_ = capture_path_reader_set(nullptr);
    composite_install();
  }
  void TearDown() override {
    capture_path_reader_set(saved_reader_);
    capture_path_box_maker_set(saved_maker_);
    table_file_editor_factory_set(saved_factory_);
    ChooserTest::TearDown();
  }

 private:
  TableFileEditorFactory saved_factory_ = nullptr;
  CapturePathBoxMaker saved_maker_ = nullptr;
  CapturePathReader saved_reader_ = nullptr;
};

TEST_F(ChooserMakersTest, InstallPutsBothMakersIn) {
  EXPECT_EQ(table_file_editor_factory(), &chooser_table_file_editor_make);
  // The maker is read by swapping null in, so it has to be set again below; otherwise the hook
  // would stay empty for the rest of the test.
  CapturePathBoxMaker maker = capture_path_box_maker_set(nullptr);
  EXPECT_EQ(maker, &chooser_capture_path_box_make);
  capture_path_box_maker_set(maker);
  CapturePathReader reader = capture_path_reader_set(nullptr);
  EXPECT_EQ(reader, &chooser_capture_path_read);
  capture_path_reader_set(reader);
}

TEST_F(ChooserMakersTest, AFilePathCellEditsInAFileChooser) {
  TableControl table;
  int column = table.column_insert_editor(0, "path", 0, 1.0, new EditboxControl());
  // The column was given a plain edit box; with this flag set before editing begins, the cell's
  // editor is expected to be a file chooser instead.
  table.column(column)->flags |= COLUMN_FILE_PATH;
  table.column(column)->file_filter = "HTML Files (*.htm;*.html)";
  table.column(column)->width = 200;
  table.add_rows(3, TABLE_ROWS_NO_WINDOW);
  table.window_set(&window_);
  table.rect_set(Rect(10, 10, 309, 229));
  table.shown_set(true);
  ASSERT_TRUE(table.begin_edit(1, column));
  FileChooserControl* chooser = dynamic_cast<FileChooserControl*>(table.cell_editor());
  ASSERT_NE(chooser, nullptr);
  EXPECT_NE(chooser->flags & control_padding_off, 0u);
  EXPECT_STREQ(chooser->filter, "HTML Files (*.htm;*.html)");
  EXPECT_EQ(chooser->dialog_flags, 72u);
  ButtonControl* browse = chooser->feature_button_get(1);
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(browse->caption.length, 0);
  EXPECT_NE(browse->button_state & button_picture_always, 0u);
  EXPECT_EQ(narrow_std(browse->balloon_title), "Browse");
  EXPECT_EQ(browse->label.margins.left, 0);
  EXPECT_EQ(browse->label.margins.right, 0);
  // The edit ends while the table still has its window; only then is the table detached from the
  // fixture's window.
  table.end_edit(false);
  table.window_set(nullptr);
}

TEST_F(ChooserMakersTest, TheCaptureDialogsPathIsAFileChooserInSaveForm) {
  Control target;
  target.window_set(&window_);
  auto dialog = std::make_unique<ControlCaptureDialog>(&target, "Capture Control Image", "What?");
  // The cast succeeds only if the installed maker supplied the box while the dialog was being
  // constructed, so composite_install must run before the dialog is made.
  FileChooserControl* chooser = dynamic_cast<FileChooserControl*>(&dialog->path_box);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->dialog_flags, 65u);
  EXPECT_STREQ(chooser->filter, "Image Files (*.bmp;*.gif;*.jpg;*.png and others)");
  EXPECT_EQ(wide_std(chooser->default_extension_w), L"jpg");
  EXPECT_EQ(narrow_std(chooser->label), "Filepath: ");
  // The factor box steps by 0.05 with its two buttons.
  EXPECT_NE(dialog->factor_box.increment_button, nullptr);
  EXPECT_NE(dialog->factor_box.decrement_button, nullptr);
  EXPECT_DOUBLE_EQ(dialog->factor_box.number_step, 0.05);
  // The path saved to is the resolved one: the default folder, the
  // default extension; a blank path stays blank.
  chooser->default_folder_w_set(wide_of(L"C:\\shots"));
  chooser->text_set("  a ");
  // The spaces around "a" are dropped, then the folder and extension are added: "  a " gives
  // C:\shots\a.jpg.
  EXPECT_EQ(narrow_std(dialog->choice_get().path), "C:\\shots\\a.jpg");
  chooser->text_set(" ");
  EXPECT_TRUE(dialog->choice_get().path.is_empty());
  // The dialog holds a pointer to the target, so it is destroyed before the target loses its
  // window.
  dialog.reset();
  target.window_set(nullptr);
}

}  // namespace
