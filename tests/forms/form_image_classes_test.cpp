// The image view's and the fancy text's form-class rows: add_image makes a
// picture image view, "text{fancy}" a fancy text whose "center" and "right"
// place the text and whose "text" sets it.
#include <gtest/gtest.h>

#include <string>

#include "form_fixture.h"
#include "qx/composite/outlined_text.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_image_classes.h"
#include "qx/stdcontrols/image_control.h"

namespace {

// Puts both rows in force and leaves them as it found them.
class FormImageClassesTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    saved_image = *form_class_row(form_class_image);
    saved_fancy = *form_class_row(form_class_fancy_text);
    form_image_classes_register();
  }
  void TearDown() override {
    form.clear();
    form_class_register(form_class_image, saved_image.maker, saved_image.applier);
    form_class_register(form_class_fancy_text, saved_fancy.maker, saved_fancy.applier);
    FormTest::TearDown();
  }
  FormClassRow saved_image;
  FormClassRow saved_fancy;
  DynamicInterface form;
};

TEST_F(FormImageClassesTest, ImageRowMakesAPictureImageView) {
  Control* c = form.add_image(0);
  auto* image = dynamic_cast<PictureImageControl*>(c);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(form_class_is_stand_in(c));
  EXPECT_EQ(image->picture_held(), nullptr) << "made with no picture";
}

TEST_F(FormImageClassesTest, FancyTextTakesItsPlaceAndText) {
  struct Case {
    const char* form;
    int32_t justification;
    uint32_t draw_flags;
  } cases[] = {{"text{fancy; text='Big'}", 96, 0},
               {"text{fancy; center; text='Big'}", 97, 97},
               {"text{fancy; right; text='Big'}", 98, 98}};
  for (const Case& t : cases) {
    form.clear();
    ASSERT_TRUE(compile(form, t.form)) << t.form;
    auto* fancy = dynamic_cast<FancyTextControl*>(form.last_control());
    ASSERT_NE(fancy, nullptr) << t.form;
    EXPECT_EQ(std::string(fancy->text_get().c_str()), "Big") << t.form;
    EXPECT_EQ(fancy->justification, t.justification) << t.form;
    EXPECT_EQ(fancy->draw_flags, t.draw_flags) << t.form;
  }
}

}  // namespace
