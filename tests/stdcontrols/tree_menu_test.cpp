// TreeControl menu commands and the statistics report.
#include <string>
#include <vector>

#include "tree_fixture.h"

namespace {

// Runs the statistics report and a menu command on trees that are never put in a window. The
// report ends in a message box, so a hook records what would have been shown and answers for the
// user, and the test compares whole recorded strings.
class TreeMenu : public TreeTest {};

struct StatsBoxes {
  static inline std::vector<std::string> seen;
  // The hook is a plain function without an object, so it keeps its records in the static list,
  // which a test must clear first. Each record is caption, text and style joined by bars.
  static int run(const MessageBoxRequest& r) {
    seen.push_back(tree_text(r.caption) + "|" + tree_text(r.text) + "|" + std::to_string(r.style));
    return box_button_first;
  }
};

TEST_F(TreeMenu, StatisticsReport) {
  StatsBoxes::seen.clear();
  MessageBoxRunner before = message_box_hook_set(StatsBoxes::run);
  TreeControl t;
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  TreeControlBranch* a1 = t.branch_add("a1", a, 0, nullptr);
  t.branch_add("a2", a, 0, nullptr);
  t.branch_add("b", nullptr, 0, nullptr);
  ASSERT_TRUE(t.select_branch(a, 0, tree_change_plain));
  t.statistics_show();
  // Children only: no descendants line.
  t.branch_add("a11", a1, 0, nullptr);
  t.collapsable = 1;
  t.statistics_show();
  // The former hook goes back before the size check, which would leave the test early on failure.
  message_box_hook_set(before);
  ASSERT_EQ(StatsBoxes::seen.size(), 2u);
  EXPECT_EQ(StatsBoxes::seen[0],
            "Tree Statistics|Number of branches:\t4\r\nGreatest depth:\t2\r\nChildless branches:\t3\r\n"
            "Focus branch's children:\t2\r\n|16781328");
  // Under a1 the new a11 makes depth 3. The childless branches stay at 3, as a11 replaces a1
  // beside a2 and b. The descendants of a are a1, a2 and a11, and the visible line comes with
  // collapsable.
  EXPECT_EQ(StatsBoxes::seen[1],
            "Tree Statistics|Number of branches:\t5\r\nNumber of visible branches:\t5\r\nGreatest depth:\t3\r\n"
            "Childless branches:\t3\r\nFocus branch's children:\t2\r\nFocus branch's descendents:\t3\r\n|16781328");
}

TEST_F(TreeMenu, TurningCollapsableOffExpandsEveryBranch) {
  TreeControl t;
  t.collapsable = 1;
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  t.branch_add("a1", a, 0, nullptr);
  // The branch has to start collapsed for the command to have something to expand.
  ASSERT_FALSE(a->is_unfurled());
  t.collapsable = 0;  // the check item changed the option
  EXPECT_TRUE(t.menu_command(11273));
  EXPECT_TRUE(a->is_unfurled());
}

}  // namespace
