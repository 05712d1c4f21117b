// The form builder: routing into containers and the row layout, the adders'
// extras, the standard button row, value queries, radio groups, the values
// list and clearing.
#include <climits>
#include <cmath>

#include "form_fixture.h"
#include "qx/composite/color_chooser.h"
#include "qx/composite/file_list.h"
#include "qx/composite/spacer_control.h"
#include "qx/controls/plain_control.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/divider.h"
#include "qx/controls/group_box.h"
#include "qx/controls/radio.h"
#include "qx/controls/scrollbar.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_list_color_classes.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/interface_metrics.h"

namespace {

// A form that counts the controls announced to it.
class CountingForm : public DynamicInterface {
 public:
  // Counts the calls of control_added. Controls that go into an open container, or outside the
  // rows, must not raise it.
  int announced = 0;
  void control_added(Control*, uint32_t) override { ++announced; }
};

// A container that takes controls by index and records them.
class IndexedBox : public FormIndexedContainer {
 public:
  // Stays at -1 until a control has been handed over, so index 0 could not be mistaken for the
  // initial state.
  int last_index = -1;
  Control* last = nullptr;
  // Answering true accepts the control. It is only noted, not owned or laid out, since the form
  // keeps it in its own list.
  bool control_add_at(int index, Control* control, uint32_t) override {
    last_index = index;
    last = control;
    return true;
  }
};

using FormBuilderTest = FormTest;

TEST_F(FormBuilderTest, AddRoutesIntoTheOpenContainer) {
  CountingForm form;
  // Adding a group also opens it as the current container: the two checkboxes that follow become
  // its items, and pop_container sends later controls back to the rows. The form's list still
  // counts all three, but only the group takes a row and is announced.
  GroupboxControl* group = form.add_group(form_new_row, "Group", nullptr, 0);
  form.add_checkbox(form_new_row, "one");
  form.add_checkbox(form_new_row, "two");
  form.pop_container();
  EXPECT_EQ(form.row_layout.count(), 1);
  EXPECT_EQ(form.row_layout.entries()[0].control, group);
  EXPECT_EQ(group->items.count, 2);
  EXPECT_EQ(form.count(), 3);
  EXPECT_EQ(form.announced, 1);

  CheckboxControl* box = form.add_checkbox(form_new_row, "depends");
  // Takes the control added last, the checkbox, as the container. The edit box after it becomes a
  // dependent and uses no row, so the rows hold just the group and this checkbox.
  EXPECT_EQ(form.push_checkbox_dependency(), box);
  form.add_edit(form_new_row);
  form.pop_container();
  EXPECT_EQ(box->dependents.count, 1);
  EXPECT_EQ(form.row_layout.count(), 2);

  IndexedBox indexed;
  Control* holder = form.add_plain(form_new_row);
  // The next control added goes to the indexed box at index 3. The holder is an ordinary control
  // with a row of its own, which makes it the third row.
  form.push_indexed(holder, &indexed, 3);
  Control* placed = form.add_edit(0);
  form.pop_container();
  EXPECT_EQ(indexed.last, placed);
  EXPECT_EQ(indexed.last_index, 3);

  // Another kind keeps the control in the list only.
  form.stack.add(FormContainerEntry{99, holder, 0, nullptr});
  // False tells that the control found no place in a layout. It has nevertheless entered the
  // form's list, which the final count relies on.
  EXPECT_FALSE(form.add(new PlainControl(), form_new_row));
  form.pop_container();
  EXPECT_EQ(form.row_layout.count(), 3);

  // Outside the rows: recorded, not laid out, not announced.
  int announced = form.announced;
  EXPECT_FALSE(form.add(new PlainControl(), form_outside_rows));
  EXPECT_EQ(form.row_layout.count(), 3);
  EXPECT_EQ(form.announced, announced);
  // The nine are the group and its two checkboxes, the checkbox with its dependent, the holder,
  // the edit box in the indexed container and the two plain controls whose add answered false.
  EXPECT_EQ(form.count(), 9);
}

TEST_F(FormBuilderTest, CheckboxDependencyOnlyAfterACheckbox) {
  DynamicInterface form;
  EXPECT_EQ(form.push_checkbox_dependency(), nullptr);
  form.add_edit(form_new_row);
  // The last control is an edit box now, so the call is refused again. No container may be left
  // open by the refusals, or the next edit box would not get the second row.
  EXPECT_EQ(form.push_checkbox_dependency(), nullptr);
  EXPECT_EQ(form.container_depth(), 0);
  form.add_edit(form_new_row);
  EXPECT_EQ(form.row_layout.count(), 2);
}

TEST_F(FormBuilderTest, GroupOptionBit) {
  DynamicInterface form;
  GroupboxControl kept;
  // Both boxes start with the bit set. Only so can the test tell that adding a group without the
  // option clears the bit, and that adding one with it leaves the bit set.
  kept.flags |= form_groupbox_option_bit;
  GroupboxControl cleared;
  cleared.flags |= form_groupbox_option_bit;
  form.add_group(form_new_row | form_group_option, "kept", &kept, 5);
  form.pop_container();
  form.add_group(form_new_row, "cleared", &cleared, 0);
  form.pop_container();
  EXPECT_TRUE(kept.flags & form_groupbox_option_bit);
  EXPECT_FALSE(cleared.flags & form_groupbox_option_bit);
  EXPECT_EQ(kept.caption, "kept");
  // The boxes are the caller's: the form must not destroy them.
  form.controls.clear();
}

TEST_F(FormBuilderTest, LargeButtonModeAndBalloonTitles) {
  DynamicInterface form;
  ButtonControl* before = form.add_button(0, "S`ave");
  // Large buttons begin with this divider and stay on for the buttons added later, including OK.
  // The button added before it keeps a scale of 1.
  form.add_divider_large_buttons(form_new_row);
  ButtonControl* after = form.add_button(0, "`Go `on");
  ButtonControl* ok = form.add_ok_button(0);
  EXPECT_DOUBLE_EQ(before->font_scale, 1.0);
  EXPECT_DOUBLE_EQ(after->font_scale, form_large_button_scale);
  EXPECT_DOUBLE_EQ(ok->font_scale, form_large_button_scale);
  EXPECT_EQ(before->balloon_title, "Save");
  // Only the first backquote is taken out of the title: "S`ave" becomes "Save", while "`Go `on"
  // loses the leading one and keeps the second.
  EXPECT_EQ(after->balloon_title, "Go `on");
}

TEST_F(FormBuilderTest, AddersSetUpTheirControls) {
  DynamicInterface form;
  ScrollbarControl* scroll = form.add_scroll(0);
  EXPECT_FALSE(scroll->is_vertical());
  EXPECT_FLOAT_EQ(scroll->thickness, 1.136f);
  EXPECT_FALSE(scroll->flags & control_unfocusable);

  ListboxControl* checks = form.add_checklist(0);
  // Checked with ASSERT since both entries are read next. The first button must check all and the
  // second uncheck all.
  ASSERT_EQ(checks->feature_buttons.count, 2);
  EXPECT_EQ(checks->feature_buttons.at(0)->button->command_plain, form_command_check_all);
  EXPECT_EQ(checks->feature_buttons.at(1)->button->command_plain, form_command_uncheck_all);

  FormComboStandIn* combo = dynamic_cast<FormComboStandIn*>(form.add_combo(0));
  if (combo) {
    EXPECT_TRUE(combo->combo_options & form_combo_option_1);
  }
  Control* wide = form.add_combo_box_w(0);
  // as_editbox gives the edit part of the combo box. Its text mode shows that this adder makes the
  // wide character variant.
  EditboxControl* wide_edit = static_cast<EditboxControl*>(wide->as_editbox());
  ASSERT_NE(wide_edit, nullptr);
  EXPECT_EQ(wide_edit->text_mode(), editbox_mode_utf16);

  ButtonControl* help = form.add_help_button(0, "Topic");
  EXPECT_TRUE(help->button_state & button_help);
  EXPECT_EQ(help->help_topic, "Topic");
  EXPECT_EQ(form.add_ok_button_cmd(0)->command_plain, form_command_ok);
  EXPECT_EQ(form.add_cancel_button_cmd(0)->command_plain, form_command_cancel);
}

// A class of another module, registered for a row of the form-class table.
class RegisteredImage : public PlainControl {
 public:
  // Filled by the applier with the value of the "look" property, to show that the properties reach
  // the registered class.
  String seen;
};

TEST_F(FormBuilderTest, RegisteredClassesReplaceTheirStandIns) {
  DynamicInterface form;
  Control* before = form.add_image(0);
  EXPECT_EQ(dynamic_cast<RegisteredImage*>(before), nullptr);
  ASSERT_TRUE(form_class_register(
      form_class_texture, []() -> Control* { return new RegisteredImage(); },
      [](Control* c, FormProperties& p) {
        // value_find gives null when the property is absent, and the control then keeps its empty
        // text.
        if (String* v = p.value_find(String("look"))) static_cast<RegisteredImage*>(c)->seen = *v;
      }));
  EXPECT_TRUE(form_class_registered(form_class_texture));
  ASSERT_TRUE(compile(form, "texture{look='stone'}"));
  RegisteredImage* texture = dynamic_cast<RegisteredImage*>(form.last_control());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->seen, "stone");
  ASSERT_TRUE(form_class_register(form_class_texture, nullptr, nullptr));
  EXPECT_FALSE(form_class_registered(form_class_texture));
  EXPECT_EQ(dynamic_cast<RegisteredImage*>(form.add_texture(0)), nullptr);
  // form_class_count lies one past the last row, so it has to be refused even for taking a
  // registration out.
  EXPECT_FALSE(form_class_register(form_class_count, nullptr, nullptr));

  // An applier alone never reaches a stand-in.
  static int applied = 0;
  // The counter is static so that the lambda without captures can reach it. It is reset here
  // because a static keeps its value if the test is run more than once in one process.
  applied = 0;
  form_class_register(form_class_texture, nullptr, [](Control*, FormProperties&) { ++applied; });
  ASSERT_TRUE(compile(form, "texture{look='x'}"));
  EXPECT_EQ(applied, 0);
  form_class_register(form_class_texture, nullptr, nullptr);

  // The stand-ins keep the indexes of the form (the drawer bar's row is
  // taken out for this even when the forms layer registered it).
  const FormClassRow drawer_row = *form_class_row(form_class_drawer_bar);
  form_class_register(form_class_drawer_bar, nullptr, nullptr);
  // The file list and the colour chooser have no stand-ins: their rows are
  // registered as the forms start-up does.
  form_list_color_classes_register();
  // The form already holds controls from the steps above, so the positions checked below are
  // counted from here.
  const int count = form.count();
  ASSERT_TRUE(compile(form, "edit{dirspec}; edit{filespec=1}; edit{filespec; multiline}; color; combo{fontspec};"
                            "combo{charsetspec}; text{fancy}; glyph; bar-start; bar-stop"));
  // Ten statements make nine controls, because bar-stop only ends what bar-start opened. The
  // positions therefore run from count for the first edit to count + 8 for the bar.
  EXPECT_EQ(form.count(), count + 9);
  // The third statement, the multi-line file edit, is the one made by the registered file list
  // class; it must still be reachable as an edit box.
  EditboxControl* list = static_cast<EditboxControl*>(form.control_at(count + 2)->as_editbox());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->is_multi_line());
  EXPECT_NE(dynamic_cast<FileListControl*>(list), nullptr);
  EXPECT_NE(dynamic_cast<ColorChooserControl*>(form.control_at(count + 3)), nullptr);
  if (FormComboStandIn* pages = dynamic_cast<FormComboStandIn*>(form.control_at(count + 5))) {
    EXPECT_FALSE(pages->editable);
    EXPECT_EQ(pages->storage, form_storage_id);
    EXPECT_GE(pages->entries.count, 1);
  }
  EXPECT_NE(dynamic_cast<GroupboxControl*>(form.control_at(count + 8)), nullptr);
  // Puts the saved maker and applier back, so that later tests in the same process find the table
  // as it was.
  form_class_register(form_class_drawer_bar, drawer_row.maker, drawer_row.applier);
}

TEST_F(FormBuilderTest, SpacerIsTwoThirdsOfALine) {
  FormWindow w;
  open(w);
  DynamicInterface form;
  Control* spacer = form.add_spacer(0.7);
  EXPECT_EQ(form.flags_at(0), uint32_t{form_new_row});
  // The form needs a window before the height is asked for, because the conversion from units to
  // pixels depends on the window's scale.
  form.attach_to(&w);
  int line = units_to_pixels_int(1.0, &w);
  ASSERT_GT(line, 0) << units_to_pixels(1.0, nullptr) << " " << w.scale_x_get();
  int height = spacer->height_preferred_get(100);
  // One pixel of tolerance allows for rounding. With a line of 20 pixels the spacer should be 14
  // high, and 13 to 15 would pass; the next two checks keep it between half a line and a full one.
  EXPECT_NEAR(height, line * 0.7, 1.0);
  EXPECT_GT(height, line / 2);
  EXPECT_LT(height, line);
  // The controls are destroyed while the window they are attached to still exists; closing it
  // first would turn that order round.
  form.clear();
  close(w);
}

// One set of flags with the row it must produce: the captions, the extra controls around them and
// whether OK is the default button.
struct StandardCase {
  uint32_t flags;
  const char* texts;  // the buttons' captions in order, '|' between
  bool divider;
  bool spacer;
  bool group;
  bool ok_default;
};

// Joins the captions in the order of the form's list. Buttons inside a group are found too,
// because that list also holds the controls placed in containers.
std::string button_texts(DynamicInterface& form) {
  std::string out;
  for (int i = 0; i < form.count(); ++i) {
    if (ButtonControl* b = dynamic_cast<ButtonControl*>(form.control_at(i))) {
      if (!out.empty()) out += "|";
      out += b->caption.c_str();
    }
  }
  return out;
}

TEST_F(FormBuilderTest, StandardButtons) {
  const StandardCase cases[] = {
      {0x21, "Begin|Cancel", true, false, false, true},
      {0x48, "OK", false, false, false, false},
      {0x4, "OK|Cancel", true, true, false, false},
      {0x80, "OK|Cancel", true, false, true, false},
      {0x10, "OK|Cancel|Help", true, false, false, false},
  };
  for (const StandardCase& c : cases) {
    SCOPED_TRACE(c.flags);
    DynamicInterface form;
    ButtonControl* ok = form.add_standard_buttons(c.flags);
    EXPECT_EQ(button_texts(form), c.texts);
    // The caption of the first button varies with the flags, but its command must be the OK
    // command in each case.
    EXPECT_EQ(ok->command_plain, form_command_ok);
    EXPECT_EQ((ok->button_state & button_default) != 0, c.ok_default);
    bool divider = false, spacer = false;
    GroupboxControl* group = nullptr;
    for (int i = 0; i < form.count(); ++i) {
      Control* k = form.control_at(i);
      divider |= dynamic_cast<DividerControl*>(k) != nullptr;
      spacer |= dynamic_cast<SpacerControl*>(k) != nullptr;
      if (!group) group = dynamic_cast<GroupboxControl*>(k);
    }
    EXPECT_EQ(divider, c.divider);
    EXPECT_EQ(spacer, c.spacer);
    EXPECT_EQ(group != nullptr, c.group);
    if (group) {
      EXPECT_TRUE(group->flags & control_padding_off);
      // Apart from the group itself and the divider, everything must lie inside the group. With a
      // divider, a group, OK and Cancel the list counts 4, which leaves 4 - 1 - 1 = 2 items.
      EXPECT_EQ(group->items.count, form.count() - 1 - (c.divider ? 1 : 0));
    }
    // The group opened for the buttons must be closed again, or controls added later by the caller
    // would land in it.
    EXPECT_EQ(form.container_depth(), 0);
    EXPECT_TRUE(form.large_buttons == c.divider);
  }
}

TEST_F(FormBuilderTest, IntValues) {
  DynamicInterface form;
  EditboxControl* edit = form.add_edit(0);
  edit->text_set("42");
  Control* fixed = form.add_combo_box(0);
  Control* typed = form.add_combo(0);
  EXPECT_EQ(form.control_int_value(0), 42);
  // The form has three controls, so 3 is the first index past the end. INT_MIN is the answer for
  // an index without a control, on either side.
  EXPECT_EQ(form.control_int_value(3), INT_MIN);
  EXPECT_EQ(form.control_int_value(-1), INT_MIN);
  // The drop-down list is a stand-in or, once the combo boxes' rows are
  // registered, the real control.
  if (FormComboStandIn* stand_in = dynamic_cast<FormComboStandIn*>(fixed)) {
    // The number in brackets is the value of the entry before it, so choosing "Left" must give 96
    // and not the entry's position.
    stand_in->storage = form_storage_id;
    stand_in->entries_set(String("Right[98], Left[96]"));
  } else {
    ComboboxControl* real = dynamic_cast<ComboboxControl*>(fixed);
    ASSERT_NE(real, nullptr);
    real->list_mode_set(combo_mode_number);
    real->entry_add("Right", 98);
    real->entry_add("Left", 96);
  }
  // The same text is set on either kind of control: the first combo box looks up the number of its
  // entry, while the second has "12" read as a number directly.
  fixed->text_set("Left");
  typed->text_set("12");
  EXPECT_EQ(form.control_int_value(1), 96);
  EXPECT_EQ(form.control_int_value(2), 12);
}

TEST_F(FormBuilderTest, RadioGroups) {
  DynamicInterface form;
  RadioControl* a = form.add_radio(0, "a");
  RadioControl* other = form.add_radio(0, "other");
  // Puts this button in a group of its own between a and b. Positions are counted within a group,
  // so c is position 2 of group 0 although it is control 3 of the form.
  other->group = 2;
  RadioControl* b = form.add_radio(0, "b");
  RadioControl* c = form.add_radio(0, "c");
  other->check_set(true, 0);
  // A checked button in group 2 must not count for group 0, where nothing is selected yet and the
  // answer is -1.
  EXPECT_EQ(form.radio_selection(0), -1);
  EXPECT_EQ(form.radio_selection(2), 0);
  form.select_radio(2, 0);
  EXPECT_TRUE(c->is_checked());
  EXPECT_EQ(form.radio_selection(0), 2);
  // Selecting position 0 has to uncheck c, selected just before, and must leave the button of
  // group 2 as it is.
  form.select_radio(0, 0);
  EXPECT_TRUE(a->is_checked());
  EXPECT_FALSE(b->is_checked());
  EXPECT_FALSE(c->is_checked());
  EXPECT_TRUE(other->is_checked());
  EXPECT_EQ(form.radio_selection(0), 0);
}

TEST_F(FormBuilderTest, LookupsAndValues) {
  DynamicInterface form;
  Control* unnamed = form.add_edit(0);
  Control* named = form.add_checkbox(0, "box");
  // The name differs from the caption "box" in its capital letter, so the lookup below has to go
  // by the name.
  named->name_set("Box");
  ScrollbarControl* scroll = form.add_scroll(0);
  EXPECT_EQ(form.find_control(""), nullptr);
  EXPECT_EQ(form.find_control(nullptr), nullptr);
  EXPECT_EQ(form.find_control("Box"), named);
  EXPECT_EQ(form.index_of(named), 1);
  EXPECT_EQ(form.index_of(nullptr), -1);
  EXPECT_EQ(form.last_control(), scroll);
  EXPECT_TRUE(unnamed->name.is_empty());

  // With three controls the valid indexes are 0 to 2. A text for -1 or 3 is dropped, and the list
  // does not grow for it.
  form.value_text_set(-1, "x");
  form.value_text_set(3, "x");
  EXPECT_EQ(form.values.count, 0);
  // Setting entry 1 in an empty list makes it grow to two entries, with entry 0 added to fill the
  // gap.
  form.value_text_set(1, "y");
  EXPECT_EQ(form.values.count, 2);

  unnamed->text_set("text");
  static_cast<CheckboxControl*>(named)->check_set(true, 0);
  scroll->value_set(37, false);
  // Replaces the "y" set by hand and brings the list to one entry per control: the text of the
  // edit box, "X" for the checked box and the scroll value 37 as text.
  form.collect_values();
  ASSERT_LE(form.values.count, 3);
  ASSERT_EQ(form.values.count, 3);
  EXPECT_EQ(*form.values.at(0), "text");
  EXPECT_EQ(*form.values.at(1), "X");
  EXPECT_EQ(*form.values.at(2), "37");
}

TEST_F(FormBuilderTest, ClearDestroysEveryControl) {
  DynamicInterface form;
  Control* group = form.add_group(form_new_row, "g", nullptr, 0);
  Control* inside = form.add_checkbox(0, "in");
  form.pop_container();
  Control* edit = form.add_edit(0);
  // Points at a control that clear is about to destroy, so clear has to reset it or the form would
  // keep a dangling pointer.
  form.focus_control = edit;
  form.value_text_set(0, "v");
  form.clear();
  // The pointers are only looked up here, not followed, since the controls are gone. The checkbox
  // inside the group must be destroyed along with the two that had rows.
  EXPECT_FALSE(control_is_alive(group));
  EXPECT_FALSE(control_is_alive(inside));
  EXPECT_FALSE(control_is_alive(edit));
  EXPECT_EQ(form.focus_control, nullptr);
  EXPECT_EQ(form.count(), 0);
  EXPECT_EQ(form.row_layout.count(), 0);
  EXPECT_EQ(form.values.count, 0);
  EXPECT_EQ(form.container_depth(), 0);
}

}  // namespace
