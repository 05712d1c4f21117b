// The macro items of the edit box's context menu: "Macro-play" only while
// the last recorded macro holds keystrokes, and the recording item's
// wording while a recording runs.
#include <string>
#include <vector>

#include "editbox_tools_fixture.h"
#include "qx/stdcontrols/editbox_commands.h"

namespace {

// The macro items of a menu and its submenus as "text=command".
void macro_items_append(const Menu& m, std::vector<std::string>& out) {
  for (int i = 0; i < m.count(); ++i) {
    const MenuOption* o = m.option_at(i);
    if (o->is_separator()) continue;
    if (o->submenu) {
      macro_items_append(*o->submenu, out);
      continue;
    }
    std::string text(o->text.c_str(), o->text.length);
    if (text.find("Macro") != std::string::npos) out.push_back(text + "=" + std::to_string(o->command));
  }
}

// The macro items of the box's context menu, in their order.
std::vector<std::string> macro_items_of(EditboxControl& box) {
  int before = box.menu.count();
  box.context_menu_entries_add(&box, 0, 0);
  std::vector<std::string> out;
  macro_items_append(box.menu, out);
  while (box.menu.count() > before) box.menu.option_remove(box.menu.count() - 1);
  return out;
}

}  // namespace

TEST_F(EditboxToolsTest, MacroMenuItemsFollowTheSlotAndTheRecording) {
  EditboxControl box;
  box.options |= editbox_multi_line;
  box.text_set("abc");
  EXPECT_EQ(macro_items_of(box), (std::vector<std::string>{"Macro manager\tCtrl+Shift+M=11120",
                                                           "&Macro-record\tCtrl+Shift+R=11284"}))
      << "no macro recorded yet";

  ASSERT_TRUE(editbox_macro_store(editbox_macro_last_slot, String("x,Enter")));
  EXPECT_EQ(macro_items_of(box),
            (std::vector<std::string>{"Macro manager\tCtrl+Shift+M=11120", "Macro-play\tCtrl+Shift+P=11286",
                                      "&Macro-record\tCtrl+Shift+R=11284"}));

  editbox_macro_recording_toggle(editbox_macro_last_slot);
  ASSERT_TRUE(editbox_macro_recording());
  EXPECT_EQ(macro_items_of(box),
            (std::vector<std::string>{"Macro manager\tCtrl+Shift+M=11120", "Macro-play\tCtrl+Shift+P=11286",
                                      "&Macro-stop recording\tCtrl+Shift+R=11284"}));

  box.options |= editbox_read_only;
  EXPECT_TRUE(macro_items_of(box).empty()) << "not in a read-only box";
}
