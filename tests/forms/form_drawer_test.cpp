// Drawer bars in forms: "bar-start" makes a real bar drawer, each
// "folder-start" a folder of it, and the controls that follow go into the
// latest folder until "bar-stop".
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "qx/composite/bar_drawer.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_drawer_class.h"

namespace {

// Puts the drawer row and its folder hooks in force and leaves both as it
// found them, so the other form tests keep their stand-in.
class FormDrawerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    saved_row = *form_class_row(form_class_drawer_bar);
    saved_hooks = form_drawer_hooks;
    form_drawer_class_register();
  }
  void TearDown() override {
    form.clear();
    form_class_register(form_class_drawer_bar, saved_row.maker, saved_row.applier);
    form_drawer_hooks = saved_hooks;
    FormTest::TearDown();
  }
  FormClassRow saved_row;
  FormDrawerHooks saved_hooks;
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
