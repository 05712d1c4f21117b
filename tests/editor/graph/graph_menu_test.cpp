// The chart's context menu: the options and submenus it adds, their bound
// states, and the commands they run (chosen as the menu window chooses:
// the radio value bound, then the control told, then the command run).
#include <string>

#include "graph_fixture.h"

namespace {

std::string text_of(const MenuOption& o) { return std::string(o.text.c_str(), o.text.length); }

// Looks at the top level only, so an entry inside a submenu has to be fetched by position from
// that submenu. Null means no entry carries exactly this title, which is how the tests prove that
// something is not offered.
MenuOption* option_titled(Menu& m, const char* title) {
  for (int i = 0; i < m.count(); ++i)
    if (text_of(*m.option_at(i)) == title) return m.option_at(i);
  return nullptr;
}

class GraphMenuTest : public GraphTest {
 protected:
  // The menu shows the chart as it stands at this call: switches such as tracking_allowed must be
  // set before it, and a later change to what is offered needs a new build.
  Menu build(GraphControl& g) {
    Menu m;
    g.context_menu_build(m, 1, Point(5, 5));
    return m;
  }
  // What the menu window does with a radio option of a submenu.
  void choose_radio(GraphControl& g, Menu& sub, MenuOption& o) {
    sub.radio_check(o.radio_value, o.radio_group);
    g.menu_value_chosen(o.radio_value, o.command);
    // command_run is given the command alone, so the chosen value can reach the chart only through
    // the two calls before it.
    g.command_run(o.command, 0, &g);
  }
  void choose_check(GraphControl& g, MenuOption& o) {
    o.check_set(!o.is_checked());
    g.command_run(o.command, 0, &g);
  }
};

TEST_F(GraphMenuTest, OneDatasetGetsSwitchesAppearanceAndTracking) {
  GraphControl g;
  graph_fill(g, 0, {{0, 1}, {1, 2}});
  open(g);
  Menu m = build(g);
  const char* expected[] = {"Draw horizontal lines", "Draw vertical lines", "Draw inner box", "Appearance",
                            "Mouse tracking"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text_of(*m.option_at(i)), expected[i]);
  EXPECT_EQ(option_titled(m, "Dataset visible"), nullptr);  // one dataset only
  EXPECT_NE(option_titled(m, "Capture control image"), nullptr);  // the standard entries follow
  Menu* appearance = option_titled(m, "Appearance")->submenu;
  ASSERT_NE(appearance, nullptr);
  ASSERT_EQ(appearance->count(), graph_appearance_count);
  for (int a = 0; a < graph_appearance_count; ++a) {
    MenuOption* o = appearance->option_at(a);
    EXPECT_EQ(text_of(*o), graph_appearances[a]);
    EXPECT_EQ(o->radio_group, graph_command_appearance_first);
    EXPECT_EQ(o->is_checked(), a == 0);
  }
  // Choosing "Bar".
  choose_radio(g, *appearance, *appearance->option_at(graph_appearance_bar));
  EXPECT_EQ(g.appearances[0], graph_appearance_bar);
  EXPECT_EQ(g.appearance_get(0), graph_appearance_bar);
  // A switch.
  choose_check(g, *m.option_at(0));
  EXPECT_TRUE(g.draw_lines_x);
  // The command is only a repaint, so draw_lines_x was turned on by check_set through the option's
  // binding and not by command_run.
  EXPECT_EQ(m.option_at(0)->command, graph_command_repaint);
}

TEST_F(GraphMenuTest, SeveralDatasetsAreNamedColouredAndSwitchedVisible) {
  GraphControl g;
  graph_fill(g, 0, {{0, 1}, {1, 2}});
  // Number 4 leaves a gap after dataset 0, so a dataset's number and its place in a submenu
  // differ: Costs is 4 but stands second.
  GraphDataSet* second = graph_fill(g, 4, {{0, 3}, {1, 1}});
  second->name = String("Costs");
  second->color = Color(0x00AA00u);
  open(g);
  Menu m = build(g);
  // A dataset without a name is titled by its number.
  ASSERT_NE(option_titled(m, "Appearance (Dataset 0)"), nullptr);
  Menu* costs = option_titled(m, "Appearance (Costs)")->submenu;
  ASSERT_NE(costs, nullptr);
  // The group is offset by the dataset number, here 4, which keeps a choice for Costs from
  // touching dataset 0.
  EXPECT_EQ(costs->option_at(0)->radio_group, graph_command_appearance_first + 4);
  choose_radio(g, *costs, *costs->option_at(graph_appearance_solid));
  EXPECT_EQ(g.appearance_get(4), graph_appearance_solid);
  EXPECT_EQ(g.appearance_get(0), graph_appearance_line);
  // Tracking: "Disabled" and one coloured option per dataset.
  Menu* tracking = option_titled(m, "Mouse tracking")->submenu;
  ASSERT_EQ(tracking->count(), 3);
  EXPECT_EQ(text_of(*tracking->option_at(0)), "Disabled");
  EXPECT_EQ(tracking->option_at(0)->radio_value, -1);
  EXPECT_EQ(text_of(*tracking->option_at(2)), "Costs");
  EXPECT_EQ(tracking->option_at(2)->color, 0x00AA00u);
  EXPECT_TRUE(tracking->option_at(1)->is_checked());
  choose_radio(g, *tracking, *tracking->option_at(2));
  // Option 2 yields 4: the radio value carries the dataset number, and -1 stands for no tracking.
  EXPECT_EQ(g.tracked_dataset, 4);
  choose_radio(g, *tracking, *tracking->option_at(0));
  EXPECT_EQ(g.tracked_dataset, -1);
  // Visibility: checked while shown; unchecking hides and clears the marker.
  Menu* visible = option_titled(m, "Dataset visible")->submenu;
  ASSERT_EQ(visible->count(), 2);
  MenuOption* costs_visible = visible->option_at(1);
  EXPECT_TRUE(costs_visible->is_checked());
  EXPECT_EQ(costs_visible->color, 0x00AA00u);
  // The choices above ended with tracking disabled, so a marker on dataset 4 is set by hand to
  // give the hiding something to clear.
  g.tracked_dataset = 4;
  g.tracked_x = 1;
  choose_check(g, *costs_visible);
  EXPECT_TRUE(second->hidden);
  EXPECT_EQ(g.tracked_x, graph_no_tracked_x);
}

TEST_F(GraphMenuTest, NoTrackingOrVisibilityWhenNotOfferedAndNothingInTheCopy) {
  GraphControl g;
  graph_fill(g, 0, {{0, 1}, {1, 2}});
  // Two datasets, so the visibility submenu would be offered if visibility_menu had not been
  // switched off.
  graph_fill(g, 1, {{0, 1}, {1, 2}});
  g.tracking_allowed = false;
  g.visibility_menu = false;
  open(g);
  Menu m = build(g);
  EXPECT_EQ(option_titled(m, "Mouse tracking"), nullptr);
  EXPECT_EQ(option_titled(m, "Dataset visible"), nullptr);
  g.is_fullscreen_copy = true;
  Menu copy = build(g);
  EXPECT_EQ(option_titled(copy, "Draw inner box"), nullptr);
  EXPECT_EQ(option_titled(copy, "Appearance (Dataset 0)"), nullptr);
}

}  // namespace
