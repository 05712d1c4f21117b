// A window showing one control alone (its own unclipped window): only that
// control and its subcontrols take buttons, and a press outside the window
// goes to the owner, a click closing its popups.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/window/keyboard_input.h"

namespace {

std::vector<std::string> events;

class Shown : public Control {
 public:
  std::string tag;
  bool mouse_left_down(int, int, int) override {
    events.push_back(tag + ".down");
    return true;
  }
  void popups_close(ControlArg, ControlArg) override { events.push_back(tag + ".popups_close"); }
  void mouse_outside_button(ControlArg, ControlArg) override { events.push_back(tag + ".outside"); }
};

TEST_F(ControlTest, ExclusiveControlAloneTakesButtons) {
  events.clear();
  FormWindow w;
  open(w);
  Shown other, owner, shown, sub;
  other.tag = "other";
  owner.tag = "owner";
  shown.tag = "shown";
  sub.tag = "sub";
  for (Shown* c : {&other, &shown, &sub}) {
    c->window_set(&w);
    c->rect_set(Rect(0, 0, 99, 99));
    c->shown_set(true);
  }
  sub.rect_set(Rect(200, 0, 219, 19));
  shown.subcontrol_add(&sub);
  w.exclusive_control = &shown;
  // The first control in the list would win without the exclusive one.
  EXPECT_TRUE(w.mouse_button_dispatch(10, 10, 0));
  EXPECT_TRUE(w.mouse_button_dispatch(210, 10, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"shown.down", "sub.down"}));
  // Outside the window: the control itself without an owner ...
  events.clear();
  EXPECT_TRUE(w.mouse_button_dispatch(-5, -5, input_release | input_click));
  EXPECT_TRUE(w.mouse_button_dispatch(-5, -5, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"shown.popups_close", "shown.outside"}));
  // ... and its owner when it has one.
  owner.subcontrol_add(&shown);
  events.clear();
  EXPECT_TRUE(w.mouse_button_dispatch(5000, 5, input_release | input_click));
  EXPECT_EQ(events, (std::vector<std::string>{"owner.popups_close"}));
  w.exclusive_control = nullptr;
  w.controls_detach();
}

TEST_F(ControlTest, OwnUnclippedWindowShowsItsControlExclusively) {
  FormWindow w;
  open(w);
  Control c;
  c.window_set(&w);
  c.rect_set(Rect(10, 10, 49, 29));
  c.shown_set(true);
  c.unclipped_set(true);
  auto* own = dynamic_cast<FormWindow*>(c.unclipped_window);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->exclusive_control, &c);
  EXPECT_EQ(own->controls_head, nullptr);
  EXPECT_EQ(w.exclusive_control, nullptr);
  c.unclipped_set(false);
  EXPECT_EQ(c.unclipped_window, nullptr);
  w.controls_detach();
}

}  // namespace
