// The file list's and the colour chooser's rows of the form-class table:
// the controls the form text makes, the colour element's format and colour,
// and the colour's value text among the form's values.
#include <string>

#include "form_fixture.h"
#include "qx/composite/color_chooser.h"
#include "qx/composite/file_list.h"
#include "qx/controls/button.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_list_color_classes.h"
#include "tests/support/string_copies.h"

namespace {

// Registers the two rows before each test, compiles short form texts and inspects the controls
// that come out. One test looks at the rows and at what each makes; the other follows a colour
// from the form text into the chooser's fields and, through collect_values, out again as value
// text.
class FormListColorTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form_list_color_classes_register();
  }
};

TEST_F(FormListColorTest, TheRowsMakeAFileListAndAColourChooser) {
  EXPECT_EQ(form_class_row(form_class_file_list)->maker, &form_file_list_make);
  EXPECT_EQ(form_class_row(form_class_color_chooser)->maker, &form_color_chooser_make);
  DynamicInterface form;
  ASSERT_TRUE(compile(form, "edit{filespec; multiline=3; text='a.txt'}; color"));
  FileListControl* list = dynamic_cast<FileListControl*>(form.control_at(0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->preferred_lines, 3);
  EXPECT_EQ(narrow(list->text()), "a.txt");
  // The list is expected to carry exactly one feature button, and a visible one.
  ASSERT_EQ(list->feature_buttons.count, 1);
  EXPECT_FALSE(list->feature_buttons.get(0)->button->is_hidden());
  ColorChooserControl* chooser = dynamic_cast<ColorChooserControl*>(form.control_at(1));
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->value_format, color_value_hex);
}

TEST_F(FormListColorTest, ColourElementsReadTheirColourInTheirFormat) {
  // Three hex digits are doubled, so 'F0A' reads back as FF00AA; the stored number has red in its
  // lowest byte and is therefore 0xAA00FF. An unlisted format such as 9 ends as format 1, with
  // black.
  struct Case {
    const char* text;
    int format;
    uint32_t color;
    const char* value;
  } cases[] = {
      {"color{color='F0A'}", 1, 0xAA00FF, "FF00AA"},
      {"color{format=2; color='1,2,3'}", 2, 0x030201, "1,2,3"},
      {"color{format=0; color='255'}", 0, 0x0000FF, "255"},
      {"color{format=9}", 1, 0, "000000"},
  };
  for (const Case& c : cases) {
    // A new form for each case keeps the chooser at control 0 and its text at value 0.
    DynamicInterface form;
    ASSERT_TRUE(compile(form, c.text)) << c.text;
    ColorChooserControl* chooser = dynamic_cast<ColorChooserControl*>(form.control_at(0));
    ASSERT_NE(chooser, nullptr) << c.text;
    EXPECT_EQ(chooser->value_format, c.format) << c.text;
    EXPECT_EQ(chooser->color, c.color) << c.text;
    form.collect_values();
    EXPECT_EQ(narrow(*form.values.at(0)), c.value) << c.text;
  }
}

}  // namespace
