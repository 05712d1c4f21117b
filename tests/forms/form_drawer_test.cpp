// Drawer bars in forms: "bar-start" makes a real bar drawer, each
// "folder-start" a folder of it, and the controls that follow go into the
// latest folder until "bar-stop".
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "qx/composite/bar_drawer.h"
#include "qx/controls/page_step_hooks.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_drawer_class.h"
#include "qx/window/keyboard_input.h"

namespace {

// Puts the drawer row and its folder hooks in force and leaves both as it
// found them, so the other form tests keep their stand-in.
class FormDrawerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    saved_row = *form_class_row(form_class_drawer_bar);
    saved_hooks = form_drawer_hooks;
    saved_step = page_step_hooks;
    form_drawer_class_register();
  }
  void TearDown() override {
    form.clear();
    form_class_register(form_class_drawer_bar, saved_row.maker, saved_row.applier);
    form_drawer_hooks = saved_hooks;
    page_step_hooks = saved_step;
    FormTest::TearDown();
  }
  FormClassRow saved_row;
  FormDrawerHooks saved_hooks;
  PageStepHooks saved_step;
  DynamicInterface form;
};

}  // namespace

TEST_F(FormDrawerTest, FoldersTakeTheControlsThatFollowThem) {
  ASSERT_TRUE(compile(form,
                      "bar-start; folder-start{text='One'}; checkbox; folder-start{text='Two'}; checkbox; edit;"
                      "bar-stop; divider"));
  EXPECT_EQ(form.container_depth(), 0);
  auto* bar = dynamic_cast<BarDrawerControl*>(form.control_at(0));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(form_class_is_stand_in(bar));
  ASSERT_EQ(bar->folder_count(), 2);
  EXPECT_EQ(bar->folder_at(0)->group->items.count, 1);
  EXPECT_EQ(bar->folder_at(1)->group->items.count, 2);
  EXPECT_EQ(bar->folder_at(0)->group->items.count + bar->folder_at(1)->group->items.count + 2, form.count())
      << "the bar, its three controls and the divider";
}

TEST_F(FormDrawerTest, AFolderOutsideABarAddsNothing) {
  ASSERT_TRUE(compile(form, "folder-start{text='Lost'}; checkbox; bar-stop; checkbox"));
  EXPECT_EQ(form.container_depth(), 0);
  EXPECT_EQ(form.count(), 2);
  EXPECT_EQ(dynamic_cast<BarDrawerControl*>(form.control_at(0)), nullptr);
}

TEST_F(FormDrawerTest, CtrlTabStepsTheDrawerOfTheFocusAndWraps) {
  FormWindow w;
  open(w);
  ASSERT_TRUE(compile(form,
                      "checkbox; bar-start; folder-start{text='One'}; checkbox; folder-start{text='Two'}; checkbox;"
                      "folder-start{text='Three'}; checkbox; bar-stop"));
  form.attach_to(&w);
  for (int i = 0; i < form.count(); ++i) form.control_at(i)->shown_set(true);
  auto* bar = dynamic_cast<BarDrawerControl*>(form.control_at(1));
  ASSERT_NE(bar, nullptr);
  bar->first_folder_open();
  // From the focus inside the first folder, then from a control outside
  // the drawer (the window's first drawer steps), backwards past the first.
  ASSERT_TRUE(w.focus_to(form.control_at(2), true));
  EXPECT_TRUE(w.key_first(key_tab, input_ctrl));
  EXPECT_EQ(bar->current_folder(), 1);
  ASSERT_TRUE(w.focus_to(form.control_at(0), true));
  EXPECT_TRUE(w.page_step(false));
  EXPECT_EQ(bar->current_folder(), 2);
  bar->first_folder_open();
  EXPECT_TRUE(w.page_step(true));
  EXPECT_EQ(bar->current_folder(), 2);
  form.clear();
  DynamicInterface plain;
  ASSERT_TRUE(compile(plain, "checkbox"));
  plain.attach_to(&w);
  EXPECT_FALSE(w.page_step(false)) << "no drawer: nothing to step";
  plain.clear();
}
