// Choosers in forms: an edit element marked "filespec" makes a real file
// chooser with the filter and extension its number chooses, one marked
// "dirspec" a real folder chooser; without the rows both stay edit boxes.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "qx/composite/file_chooser.h"
#include "qx/composite/folder_chooser.h"
#include "qx/forms/form_chooser_classes.h"
#include "qx/forms/form_classes.h"

namespace {

// Puts the choosers' rows in force and leaves the table as it found it.
class FormChooserTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (int i = 0; i < row_count; ++i) saved_rows[i] = *form_class_row(rows[i]);
  }
  void TearDown() override {
    form.clear();
    for (int i = 0; i < row_count; ++i) form_class_register(rows[i], saved_rows[i].maker, saved_rows[i].applier);
    FormTest::TearDown();
  }

  static constexpr int row_count = 2;
  static constexpr int rows[row_count] = {form_class_file_chooser, form_class_folder_chooser};
  FormClassRow saved_rows[row_count];
  DynamicInterface form;
};

TEST_F(FormChooserTest, FilespecAndDirspecMakeTheRealChoosers) {
  form_chooser_classes_register();
  ASSERT_TRUE(compile(form, "edit{filespec=4; label='Page:'}; edit{dirspec; text='C:\\w'}; edit{filespec};"
                            "edit{filespec=2}"));
  ASSERT_EQ(form.count(), 4);
  FileChooserControl* html = dynamic_cast<FileChooserControl*>(form.control_at(0));
  ASSERT_NE(html, nullptr);
  EXPECT_STREQ(html->filter, "HTML Files (*.htm;*.html)");
  EXPECT_EQ(std::string(html->default_extension.c_str()), "htm");
  EXPECT_EQ(std::string(html->label.c_str()), "Page:");
  FolderChooserControl* folder = dynamic_cast<FolderChooserControl*>(form.control_at(1));
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(std::string(folder->folder().c_str()), "C:\\w");
  // No number: the chooser's own filter (all files); another number its
  // filter without an extension.
  FileChooserControl* plain = dynamic_cast<FileChooserControl*>(form.control_at(2));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->filter, nullptr);
  FileChooserControl* logs = dynamic_cast<FileChooserControl*>(form.control_at(3));
  ASSERT_NE(logs, nullptr);
  EXPECT_STREQ(logs->filter, "Text Log Files (*.log;*.txt)");
  EXPECT_TRUE(logs->default_extension.is_empty());
}

TEST_F(FormChooserTest, WithoutTheRowsTheChoosersAreEditBoxes) {
  for (int r : rows) form_class_register(r, nullptr, nullptr);
  ASSERT_TRUE(compile(form, "edit{filespec=4}; edit{dirspec}"));
  ASSERT_EQ(form.count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dynamic_cast<HistoryComboboxControl*>(form.control_at(i)), nullptr);
    EXPECT_NE(form.control_at(i)->as_editbox(), nullptr);
  }
}

}  // namespace
