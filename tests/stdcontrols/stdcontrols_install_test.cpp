// The standard controls' start-up: the edit box's factory row, and its
// window notices reaching the form window's own operations.
#include <algorithm>
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/stdcontrols_install.h"

namespace {

class TellingWindow : public FormWindow {
 public:
  std::vector<std::string> told;
  void editbox_changing(Control*) override { told.push_back("changing"); }
  void editbox_changed(Control*) override { told.push_back("changed"); }
  void caret_moved(Control*) override { told.push_back("caret"); }
};

TEST_F(EditboxTest, InstallFillsTheFactoryRowAndTheWindowHooks) {
  // Other tests of this program run the install for themselves and leave
  // it: empty the rows first, so the install is seen filling them.
  control_factory_set(control_kind_editbox, nullptr, nullptr);
  control_factory_set(control_kind_text, nullptr, nullptr);
  ASSERT_EQ(control_create(control_kind_editbox), nullptr) << "the row is empty before the install";
  ASSERT_EQ(control_create(control_kind_text), nullptr);
  stdcontrols_install();

  Control* made = control_create(control_kind_editbox);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, control_kind_editbox);
  auto* box = static_cast<EditboxControl*>(made->as_editbox());
  ASSERT_NE(box, nullptr);
  box->text_set("copied");
  Control* copy = control_clone(made);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->as_editbox(), nullptr);
  EXPECT_EQ(narrow(static_cast<EditboxControl*>(copy->as_editbox())->text()), "copied");
  delete copy;
  delete made;

  // The text control's row: a read-only display answering its own variety.
  Control* text = control_create(control_kind_text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, control_kind_text);
  ASSERT_NE(text->as_editbox(), nullptr);
  auto* text_box = static_cast<EditboxControl*>(text->as_editbox());
  EXPECT_EQ(text_box->variety_get(), 1);
  EXPECT_TRUE(text_box->is_read_only());
  Control* text_copy = control_clone(text);
  ASSERT_NE(text_copy, nullptr);
  EXPECT_EQ(static_cast<EditboxControl*>(text_copy->as_editbox())->variety_get(), 1);
  delete text_copy;
  delete text;

  TellingWindow w;
  open(w);
  EditboxControl hosted;
  host(w, hosted, Rect(10, 10, 200, 40));
  hosted.text_set_as_change("typed", true);
  EXPECT_NE(std::find(w.told.begin(), w.told.end(), "changing"), w.told.end());
  EXPECT_NE(std::find(w.told.begin(), w.told.end(), "changed"), w.told.end());
  hosted.window_set(nullptr);
  control_factory_set(control_kind_editbox, nullptr, nullptr);
  control_factory_set(control_kind_text, nullptr, nullptr);
}

}  // namespace
