// Table printing's "Font face:" row is the font-face combo box once the
// forms layer registered it: the Browse button offered, the face typed
// kept, and a comma-separated list browsed onto without a duplicate.
#include <gtest/gtest.h>

#include "editor/csv_table_print.h"
#include "qx/forms/font_picker.h"
#include "qx/forms/form_classes.h"

namespace {

struct BrowseAnswer {
  static bool pick(FontFaceCombo&, String& face) {
    face = String("courier new");
    return true;
  }
};

TEST(TablePrintFaceRow, IsTheFontFaceComboWithBrowse) {
  FormClassRow saved = *form_class_row(form_class_font_combo);
  font_picker_install();
  {
    TablePrintDialog d;
    auto* face = dynamic_cast<FontFaceCombo*>(d.face_box);
    ASSERT_NE(face, nullptr);
    bool browse = false;
    for (int i = 0; face->feature_button_get(i); ++i)
      browse = browse || face->feature_button_get(i)->command_plain == font_face_command_browse;
    EXPECT_TRUE(browse);
    face->text_set("Arial, 'Courier New'");
    FontFaceCombo::picker_seam = BrowseAnswer::pick;
    face->browse();
    FontFaceCombo::picker_seam = nullptr;
    EXPECT_STREQ(face->text().c_str(), "Arial, 'Courier New'");
  }
  form_class_register(form_class_font_combo, saved.maker, saved.applier);
}

}  // namespace
