// Ctrl+S in an edit box: the box's statistics come before the window's own
// use of the key, unless the box gives the key up (then the key is the
// window's).
#include "editbox_fixture.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/window/keyboard_input.h"

namespace {

int statistics_shown = 0;
bool statistics_seen(EditboxControl*, const EditboxToolHooks::StatisticsDialog&) {
  ++statistics_shown;
  return false;
}

}  // namespace

TEST_F(EditboxTest, CtrlSShowsTheStatisticsUnlessTheBoxGivesTheKeyUp) {
  EditboxToolHooks saved = editbox_tool_hooks;
  editbox_tool_hooks.statistics_dialog_run = statistics_seen;
  statistics_shown = 0;
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 200, 100));
  box.text_set("a few words");
  EXPECT_TRUE(box.key_down('S', input_ctrl));
  EXPECT_EQ(statistics_shown, 1);
  box.options2 |= editbox2_no_statistics_key;
  EXPECT_FALSE(box.key_down('S', input_ctrl)) << "left to the window";
  EXPECT_EQ(statistics_shown, 1);
  editbox_tool_hooks = saved;
}
