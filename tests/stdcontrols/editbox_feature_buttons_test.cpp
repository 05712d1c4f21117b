// The editbox's feature buttons: insertion, the enabling rule, the standard
// buttons and their commands, clones, and where the layout puts them.
#include "editbox_fixture.h"
#include "qx/controls/button.h"

namespace {

// Checks the buttons attached to an editbox from insertion to layout: their flags, when they are
// enabled, their commands, their copies and their rectangles. Tests that need focus, a command or
// a layout host the box in an opened FormWindow, and take it out again at the end. Buttons are
// addressed by index in feature_buttons, while the returned pointers serve to check identity and
// state. The helper treats a null button as not enabled, so a false result alone does not prove
// that a button exists.
bool button_enabled(ButtonControl* b) { return b && !(b->flags & control_disabled); }

TEST_F(EditboxTest, FeatureButtonInsertionFlagsAndBalloon) {
  EditboxControl box;
  // Must be set before the first insertion, which consumes it: the option is cleared and that
  // button's entry gets the alternative flag.
  box.options2 |= editbox2_button_state;
  ButtonControl* first = box.feature_button_append("`Copy", 11219, "Copy it.", editbox_feature_focusable, nullptr, "Ctrl+C");
  // Inserting at 0 moves the first button to index 1, which the index-based calls below rely on.
  ButtonControl* second = box.feature_button_insert(0, "Other", 11075, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(box.feature_buttons.count, 2);
  EXPECT_EQ(box.feature_button_get(0), second);
  EXPECT_EQ(box.feature_button_get(1), first);
  EXPECT_EQ(box.feature_button_get(2), nullptr);
  EXPECT_EQ(box.feature_button_get(-1), nullptr);
  // The one-shot marker went to the first button inserted only.
  EXPECT_TRUE(box.feature_buttons.get(1)->flags & editbox_feature_alternative);
  EXPECT_FALSE(box.feature_buttons.get(0)->flags & editbox_feature_alternative);
  EXPECT_FALSE(box.options2 & editbox2_button_state);
  // Focus: a tab stop of its own, or none at all.
  EXPECT_EQ(first->flags2 & (control2_outside_focus_chain | control2_own_tab_stop),
            static_cast<uint32_t>(control2_outside_focus_chain | control2_own_tab_stop));
  EXPECT_FALSE(first->flags & control_unfocusable);
  EXPECT_TRUE(second->flags & control_unfocusable);
  // The balloon's title is the caption without the hotkey mark.
  EXPECT_EQ(narrow(first->balloon_title), "Copy");
  EXPECT_EQ(narrow(first->balloon_text), "Copy it.");
  EXPECT_EQ(narrow(first->balloon_hint), "Ctrl+C");
  EXPECT_EQ(first->command_plain, 11219);

  box.feature_button_pressed_set(true, 1);
  EXPECT_TRUE(first->is_pressed());
  box.feature_button_pressed_set(false, 1);
  EXPECT_FALSE(first->is_pressed());
  box.feature_button_pressed_set(true, 5);  // none there: nothing
}

TEST_F(EditboxTest, FeatureButtonsFollowTheTextAndTheFocus) {
  FormWindow w;
  open(w);
  EditboxControl box;
  // The three buttons cover one condition each: copy needs text, "F" needs the focus, and paste
  // needs neither.
  ButtonControl* copy = box.feature_button_copy_add(2);
  ButtonControl* focused_only = box.feature_button_append("F", 11006, nullptr, editbox_feature_needs_focus, nullptr, nullptr);
  ButtonControl* plain = box.feature_button_paste_add();
  host(w, box, Rect(10, 10, 309, 40));
  EXPECT_FALSE(button_enabled(copy)) << "an empty box has nothing to copy";
  EXPECT_FALSE(button_enabled(focused_only));
  EXPECT_TRUE(button_enabled(plain));

  box.focus_set(true);
  ASSERT_TRUE(box.has_focus());
  EXPECT_TRUE(button_enabled(focused_only));
  // The enabled state must follow the change between empty and not empty within the edit itself;
  // nothing here asks for an update.
  box.type_char('a');
  EXPECT_TRUE(button_enabled(copy)) << "the first character lights Copy";
  box.delete_char(true);
  EXPECT_FALSE(button_enabled(copy));
  box.focus_release(true);
  ASSERT_FALSE(box.has_focus());
  EXPECT_FALSE(button_enabled(focused_only));

  // A disabled box: new buttons start disabled; enabling runs the rule.
  box.enable(false);
  ButtonControl* later = box.feature_button_help_add(2);
  EXPECT_FALSE(button_enabled(later));
  // Text set while the box is disabled must still count when it is enabled again, so Copy comes on
  // together with the buttons that have no condition.
  box.text_set("x");
  box.enable(true);
  EXPECT_TRUE(button_enabled(later));
  EXPECT_TRUE(button_enabled(copy));
  EXPECT_TRUE(button_enabled(plain));
  box.window_set(nullptr);
}

TEST_F(EditboxTest, StandardFeatureButtons) {
  // The glyphs are set before spin_buttons_add, which reads them when it creates the two buttons.
  EditboxSettings::values[setting_spin_up_glyph] = 31;
  EditboxSettings::values[setting_spin_down_glyph] = 32;
  EditboxControl box;
  ButtonControl* copy_picture = box.feature_button_copy_add(3);
  EXPECT_EQ(narrow(copy_picture->caption), "");
  EXPECT_EQ(box.feature_buttons.get(0)->flags, editbox_feature_needs_text);
  ButtonControl* reset = box.feature_button_reset_add(2);
  EXPECT_EQ(narrow(reset->caption), "Reset");
  EXPECT_EQ(reset->command_plain, 11075);
  ButtonControl* append = box.feature_button_append_add(4);
  EXPECT_EQ(append->glyph, 2);
  EXPECT_EQ(append->command_plain, 11084);
  EXPECT_EQ(box.feature_buttons.get(2)->flags, editbox_feature_no_margins);
  ButtonControl* menu = box.feature_button_menu_add();
  EXPECT_EQ(menu->glyph, 77);
  EXPECT_EQ(menu->command_plain, 11214);
  EXPECT_TRUE(menu->flags & control_fixed_width);
  EXPECT_DOUBLE_EQ(menu->label.margins.left, 0.2);

  // Four buttons exist already, so the first call brings the count to 6. The second adds none but
  // still replaces number_mode, which ends at 2.
  box.spin_buttons_add(1);
  box.spin_buttons_add(2);
  EXPECT_EQ(box.feature_buttons.count, 6) << "the spin buttons come once";
  EXPECT_EQ(box.number_mode, 2) << "the mode is stored on every call";
  ASSERT_NE(box.increment_button, nullptr);
  ASSERT_NE(box.decrement_button, nullptr);
  EXPECT_EQ(box.increment_button->command_plain, 11364);
  EXPECT_EQ(box.decrement_button->command_plain, 11363);
  EXPECT_EQ(box.increment_button->repeat_interval, 180);
  EXPECT_EQ(box.increment_button->glyph, 31);
  EXPECT_EQ(box.decrement_button->glyph, 32);
  EditboxSettings::values[setting_spin_up_glyph] = 41;
  // Writing the value alone does not reach existing buttons; this notice makes the box fetch the
  // glyph again.
  box.setting_changed(setting_spin_up_glyph, 0);
  EXPECT_EQ(box.increment_button->glyph, 41);

  // A clone has buttons of its own, alike.
  EditboxControl clone(box);
  ASSERT_EQ(clone.feature_buttons.count, 6);
  EXPECT_NE(clone.feature_button_get(1), reset);
  EXPECT_EQ(narrow(clone.feature_button_get(1)->caption), "Reset");
  EXPECT_EQ(clone.feature_button_get(3)->glyph, 77);
  // increment_button must be pointed at the clone's own button. Index 4 follows copy, reset,
  // append and menu at 0 to 3. A pointer copied as it is would lead to a button of the other box.
  EXPECT_NE(clone.increment_button, box.increment_button);
  EXPECT_EQ(clone.increment_button, clone.feature_button_get(4));
}

TEST_F(EditboxTest, FeatureButtonPressRunsItsCommandInTheBox) {
  FormWindow w;
  open(w);
  EditboxControl box;
  ButtonControl* reset = box.feature_button_reset_add(2);
  host(w, box, Rect(10, 10, 309, 40));
  box.text_set_as_change("some text", true);
  // The press has to reach the box that holds the button: the text is emptied, and as an undoable
  // change.
  reset->press(0);
  EXPECT_EQ(narrow(box.text()), "");
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "some text") << "one undo step brings it back";
  box.window_set(nullptr);
}

TEST_F(EditboxTest, FeatureButtonPlacements) {
  FormWindow w;
  open(w);
  struct Case {
    const char* name;
    bool multi;
    int placement;
  };
  const Case cases[] = {
      {"right", false, editbox_buttons_right},
      {"left", false, editbox_buttons_left},
      {"below", true, editbox_buttons_below},
      {"above", true, editbox_buttons_above},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditboxControl box;
    if (c.multi) box.multi_line_set(true);
    box.button_placement = c.placement;
    int bare_width = 0, bare_height = 0;
    {
      // A box without buttons, in the same mode and window, supplies the preferred sizes to which
      // the button's own size is added below. It leaves the window before its scope ends.
      EditboxControl bare;
      if (c.multi) bare.multi_line_set(true);
      bare.window_set(&w);
      bare_width = bare.width_preferred_get();
      bare_height = bare.height_preferred_get(0);
      bare.window_set(nullptr);
    }
    ButtonControl* b = box.feature_button_paste_add();
    host(w, box, Rect(10, 10, 309, c.multi ? 159 : 40));
    // Brings the rectangles of the text, the scrollbar and the button up to date before they are
    // compared.
    box.client_rect_calc();
    const Rect& r = b->rect;
    ASSERT_GT(r.width(), 1);
    ASSERT_GT(r.height(), 1);
    EXPECT_TRUE(b->is_shown());
    switch (c.placement) {
      case editbox_buttons_right:
        EXPECT_EQ(r.right, box.rect.right);
        EXPECT_EQ(r.top, box.rect.top);
        EXPECT_EQ(r.bottom, box.rect.bottom);
        EXPECT_LT(box.text_rect.right, r.left);
        // The box asks for exactly the button's preferred width on top of its bare width, so the
        // text area loses nothing.
        EXPECT_EQ(box.width_preferred_get(), bare_width + b->width_preferred_get());
        break;
      case editbox_buttons_left:
        EXPECT_EQ(r.left, box.rect.left);
        EXPECT_GT(box.text_rect.left, r.right);
        break;
      case editbox_buttons_below:
        EXPECT_EQ(r.bottom, box.rect.bottom);
        EXPECT_LT(box.text_rect.bottom, r.top);
        // The strip runs below the scrollbar as well, so the bar has to end above it and not only
        // the text.
        EXPECT_LT(box.vertical_scrollbar.rect.bottom, r.top);
        EXPECT_EQ(box.height_preferred_get(0), bare_height + b->height_preferred_get(0));
        break;
      case editbox_buttons_above:
        EXPECT_EQ(r.top, box.rect.top);
        EXPECT_GT(box.text_rect.top, r.bottom);
        break;
    }
    box.window_set(nullptr);
  }
}

TEST_F(EditboxTest, FeatureButtonInTheCorner) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  // With this option the first button, here the menu button, leaves the strip for the corner; the
  // paste button added after it stays in the strip.
  box.options |= editbox_corner_button;
  ButtonControl* corner = box.feature_button_menu_add();
  ButtonControl* row = box.feature_button_paste_add();
  host(w, box, Rect(10, 10, 309, 159));
  box.client_rect_calc();
  // The corner is measured against the vertical bar, so the comparisons below mean something only
  // while the bar is shown.
  ASSERT_TRUE(box.vertical_scrollbar.is_shown());
  // The corner button stands under the vertical bar, above the strip.
  EXPECT_EQ(corner->rect.left, box.vertical_scrollbar.rect.left);
  EXPECT_EQ(corner->rect.right, box.vertical_scrollbar.rect.right);
  EXPECT_GT(corner->rect.top, box.vertical_scrollbar.rect.bottom);
  EXPECT_LT(corner->rect.bottom, row->rect.top);
  EXPECT_EQ(row->rect.bottom, box.rect.bottom);
  box.window_set(nullptr);
}

}  // namespace
