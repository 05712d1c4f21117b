// The chart's saved state: the switches, the tracked dataset and the
// appearances in the control's subsection, read back; stored values from a
// user's file outside their range replaced; nothing without a name.
#include "graph_fixture.h"

namespace {

TEST_F(GraphTest, StateTravelsInTheControlsSubsection) {
  GraphControl g;
  g.name_set("Chart");
  g.draw_lines_x = true;
  g.draw_inner_box = true;
  g.tracked_dataset = 3;
  g.appearances[1] = graph_appearance_bar;
  g.appearances[9] = graph_appearance_curves;
  GraphMapStore store;
  store.writing = true;
  EXPECT_TRUE(g.state_save(store));
  EXPECT_EQ(store.text("Chart\\Appearances"), "0,3,0,0,0,0,0,0,0,6");
  EXPECT_EQ(store.text("Chart\\MouseTracking"), "3");
  EXPECT_NE(store.text("Chart\\DrawLinesX"), "<missing>");
  GraphControl h;
  h.name_set("Chart");
  store.writing = false;
  EXPECT_TRUE(h.state_save(store));
  EXPECT_TRUE(h.draw_lines_x);
  EXPECT_FALSE(h.draw_lines_y);
  EXPECT_TRUE(h.draw_inner_box);
  EXPECT_EQ(h.tracked_dataset, 3);
  EXPECT_EQ(h.appearances[1], graph_appearance_bar);
  EXPECT_EQ(h.appearances[9], graph_appearance_curves);
  // Without tracking nothing of it is stored; without a name nothing at all.
  GraphMapStore other;
  other.writing = true;
  h.tracking_allowed = false;
  h.state_save(other);
  EXPECT_EQ(other.text("Chart\\MouseTracking"), "<missing>");
  GraphControl nameless;
  GraphMapStore none;
  none.writing = true;
  EXPECT_FALSE(nameless.state_save(none));
  EXPECT_TRUE(none.values.empty());
}

TEST_F(GraphTest, StoredValuesOutsideTheirRangeAreReplaced) {
  struct Case {
    const char* appearances;
    const char* tracking;
    int expected[graph_dataset_count];
    int expected_tracking;
  } cases[] = {
      {"1,2,3,4,5,6,0,1,2,3", "9", {1, 2, 3, 4, 5, 6, 0, 1, 2, 3}, 9},
      {"7,-1,2", "10", {0, 0, 2, 4, 4, 4, 4, 4, 4, 4}, -1},           // missing entries keep theirs
      {"1,,x,2,2,2,2,2,2,2,5,5", "-2", {1, 4, 0, 2, 2, 2, 2, 2, 2, 2}, -1},  // extra ones ignored
      {"", "-1", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, -1},
      {"99999999999999999999", "abc", {0, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appearances);
    GraphControl g;
    g.name_set("Chart");
    for (int& a : g.appearances) a = graph_appearance_solid;
    GraphMapStore store;
    store.text_set("Chart\\Appearances", c.appearances);
    store.text_set("Chart\\MouseTracking", c.tracking);
    g.state_save(store);
    for (int i = 0; i < graph_dataset_count; ++i) EXPECT_EQ(g.appearances[i], c.expected[i]) << i;
    EXPECT_EQ(g.tracked_dataset, c.expected_tracking);
  }
}

}  // namespace
