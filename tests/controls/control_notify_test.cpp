// Notifications sent up the owner chain to the window: who is told, in
// which order, code 0, the window's refusal, and a receiver that ends the
// chain.
#include <string>
#include <vector>

#include "control_fixture.h"

namespace {

// Controls and the window write to this one list, so it shows who was told and in which order.
// SetUp empties it before each test.
std::vector<std::string> heard;

class Teller : public Control {
 public:
  std::string label;
  bool destroy_on_change = false;
  Control* victim = nullptr;
  // Agreeing lets the query climb on to the next owner and finally to the window, whose answer
  // then decides the result.
  bool entry_delete_notify(ControlArg a, ControlArg b) override {
    heard.push_back(label + ".delete_notify");
    return true;
  }
  void entry_deleted(ControlArg a, ControlArg b) override { heard.push_back(label + ".deleted"); }
  void selection_changed(Control* source, int code) override { heard.push_back(label + ".selection"); }
  void edit_changed(Control* source, int code) override { heard.push_back(label + ".edit"); }
  // The line is written before the deletion, because victim may be this very object; after the
  // delete no member may be touched.
  void change_notify(Control* source, int code) override {
    heard.push_back(label + ".change");
    if (destroy_on_change) delete victim;
  }
};

class TellingWindow : public FormWindow {
 public:
  bool refuse = false;
  // True means that the window refuses the deletion, and entry_delete_query_send passes this value
  // on.
  bool entries_delete_query(Control* control, int code) override {
    heard.push_back("window.delete_query");
    return refuse;
  }
  void entries_deleted(Control* control, int code) override { heard.push_back("window.deleted"); }
  void selection_changed_hook(Control* control, int code) override { heard.push_back("window.selection"); }
  void edit_changed_hook(Control* control, int code) override { heard.push_back("window.edit"); }
  void change_hook(Control* control, int code) override { heard.push_back("window.change"); }
};

// A chain leaf -> middle -> top in a window.
class NotifyTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    heard.clear();
    top.label = "top";
    middle.label = "middle";
    leaf.label = "leaf";
    top.window_set(&w);
    middle.window_set(&w);
    leaf.window_set(&w);
    top.subcontrol_add(&middle);
    middle.subcontrol_add(&leaf);
  }
  void TearDown() override {
    // The controls leave the window while they and the window are all still alive, before the
    // members are destroyed.
    w.controls_detach();
    ControlTest::TearDown();
  }
  TellingWindow w;
  Teller top, middle, leaf;
};

using Lines = std::vector<std::string>;

TEST_F(NotifyTest, EachNotificationInItsOrder) {
  struct Case {
    const char* name;
    void (*send)(Control&, int);
    Lines expected;
  };
  // The starting point differs: change and deleted begin with the sender itself, while selection
  // and edit begin with its owner. The window comes last in all four.
  const Case cases[] = {
      {"change", [](Control& c, int code) { c.change_send(code); },
       {"leaf.change", "middle.change", "top.change", "window.change"}},
      {"selection", [](Control& c, int code) { c.selection_changed_send(code); },
       {"middle.selection", "top.selection", "window.selection"}},
      {"edit", [](Control& c, int code) { c.edit_changed_send(code); },
       {"middle.edit", "top.edit", "window.edit"}},
      {"deleted", [](Control& c, int code) { c.entry_deleted_send(code); },
       {"leaf.deleted", "middle.deleted", "top.deleted", "window.deleted"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    heard.clear();
    // The code must not be 0 here, since change, selection and edit are silent for it.
    k.send(leaf, 3);
    EXPECT_EQ(heard, k.expected);
  }
}

TEST_F(NotifyTest, CodeZeroTellsNobodyWhereItMust) {
  leaf.change_send(0);
  leaf.selection_changed_send(0);
  leaf.edit_changed_send(0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(NotifyTest, DeleteQueryIsTrueWhenTheWindowRefuses) {
  // False says that nobody objected; the whole chain and the window were asked.
  EXPECT_FALSE(leaf.entry_delete_query_send(1));
  EXPECT_EQ(heard, (Lines{"leaf.delete_notify", "middle.delete_notify", "top.delete_notify", "window.delete_query"}));
  w.refuse = true;
  EXPECT_TRUE(leaf.entry_delete_query_send(1));
}

TEST_F(NotifyTest, WithoutAWindowOnlyTheChangeReachesTheChain) {
  Teller a, b;
  a.label = "a";
  b.label = "b";
  a.subcontrol_add(&b);
  b.change_send(1);
  b.selection_changed_send(1);
  b.edit_changed_send(1);
  // Without a window the change still climbs from b to a and ends there, while selection and edit
  // tell nobody, not even the owner.
  EXPECT_EQ(heard, (Lines{"b.change", "a.change"}));
}

TEST_F(NotifyTest, ChangeStopsAtTheFirstReceiverThatDied) {
  auto* doomed = new Teller;
  doomed->label = "doomed";
  doomed->window_set(&w);
  // The chain is now below, doomed, middle, top and the window.
  middle.subcontrol_add(doomed);
  auto* below = new Teller;
  below->label = "below";
  below->window_set(&w);
  doomed->subcontrol_add(below);
  // The doomed owner deletes itself while it is told.
  doomed->destroy_on_change = true;
  doomed->victim = doomed;
  below->change_send(2);
  // Neither middle, top nor the window hears the change: with doomed gone there is no link left to
  // follow, and the sender must notice this before reading its owner.
  EXPECT_EQ(heard, (Lines{"below.change", "doomed.change"}));
  // Deleting an owner does not delete its subcontrols, so this one is still alive and is freed by
  // the test.
  delete below;
}

}  // namespace
