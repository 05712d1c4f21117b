// The edit boxes' status-bar entries that composite_install fills: with a
// status bar on the box's window the macro messages go there; without one
// the entries say there is none.
#include <string>

#include "composite_fixture.h"
#include "qx/composite/composite_install.h"
#include "qx/controls/status_bar.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_macros.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"

namespace {

std::string first_pane(StatusBar& bar) {
  std::string out;
  const String& text = bar.pane_get(0)->text;
  for (int i = 0; i < text.length_w(); ++i) out += static_cast<char>(text.c_str_w()[i]);
  return out;
}

class StatusHooksTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    saved_ = editbox_tool_hooks;
    composite_install();
  }
  void TearDown() override {
    editbox_macro_recording_reset();
    editbox_tool_hooks = saved_;
    CompositeTest::TearDown();
  }
  EditboxToolHooks saved_;
};

}  // namespace

TEST_F(StatusHooksTest, MacroRecordingTellsTheWindowsStatusBar) {
  ASSERT_NE(editbox_tool_hooks.status_bar_present, nullptr);
  ASSERT_NE(editbox_tool_hooks.status_text_set, nullptr);
  FormWindow w;
  open(w);
  EditboxControl box;
  place(box, w, Rect(10, 10, 300, 40));
  EXPECT_FALSE(editbox_tool_hooks.status_bar_present(&box)) << "no bar yet";
  editbox_tool_hooks.status_text_set(&box, "nowhere");
  StatusBar bar;
  ASSERT_TRUE(bar.create(&w));
  w.status_bar = &bar;
  EXPECT_TRUE(editbox_tool_hooks.status_bar_present(&box));
  // The record hotkey's path: the message reaches the bar, no box opens.
  EXPECT_TRUE(box.key_down('R', input_ctrl | input_shift));
  EXPECT_TRUE(editbox_macro_recording());
  EXPECT_EQ(first_pane(bar), "Macro recording started.  Press Ctrl+Shift+R to stop recording.");
  editbox_macro_recording_reset();
  editbox_tool_hooks.status_text_set(&box, "Macro recorded.");
  EXPECT_EQ(first_pane(bar), "Macro recorded.");
  EditboxControl loose;
  EXPECT_FALSE(editbox_tool_hooks.status_bar_present(&loose)) << "a box without a window";
  EXPECT_FALSE(editbox_tool_hooks.status_bar_present(nullptr));
  w.status_bar = nullptr;
  box.window_set(nullptr);
}
