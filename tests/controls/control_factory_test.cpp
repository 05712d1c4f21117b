// The control factories: which kinds are made, the rows a higher layer
// fills, and what a clone keeps of its source and what it starts afresh.
#include <memory>
#include <typeinfo>

#include "control_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/controls/control_factory.h"
#include "qx/controls/scrollbar.h"

namespace {

TEST_F(ControlTest, FactoryMakesOnlyItsKinds) {
  // A plain control, a drawer and an image view are not made by kind; nor
  // is a kind whose layer has not filled its row.
  for (int kind : {0, 10, 26, 11, 12, 17, 36, -1, 1000}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(control_create(kind), nullptr);
  }
  // Pairs a kind with a check of the class it should make. The lambdas capture nothing, so they
  // convert to plain function pointers.
  struct Made {
    int kind;
    bool (*is_class)(Control*);
  };
  // The check box is compared by typeid, which asks for the exact class; dynamic_cast would also
  // accept a class derived from it.
  const Made made[] = {
      {control_kind_button, [](Control* c) { return dynamic_cast<ButtonControl*>(c) != nullptr; }},
      {control_kind_checkbox, [](Control* c) { return typeid(*c) == typeid(CheckboxControl); }},
      {control_kind_radio, [](Control* c) { return dynamic_cast<RadioControl*>(c) != nullptr; }},
      {control_kind_scrollbar, [](Control* c) { return dynamic_cast<ScrollbarControl*>(c) != nullptr; }},
  };
  for (const Made& m : made) {
    SCOPED_TRACE(m.kind);
    // The factory hands over ownership, so the caller has to delete the control.
    std::unique_ptr<Control> c(control_create(m.kind));
    // Stops here on null, because typeid on a dereferenced null pointer would throw.
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(m.is_class(c.get()));
    EXPECT_EQ(c->kind, m.kind);
    EXPECT_EQ(c->window, nullptr);
    EXPECT_FALSE(c->is_shown());
  }
}

// A class of a higher layer, filled in as its install function would.
class LaterKind : public Control {
 public:
  // The constructor sets the kind, since control_clone picks its row by it.
  LaterKind() { kind = control_kind_text; }
  // A field that Control does not have, to show that a copy carries the whole class and not just
  // its base part.
  int own = 0;
};

TEST_F(ControlTest, FactoryRowsFilledLaterMakeAndCopyTheirClass) {
  // The row of a drawer cannot be filled: the call is refused and the kind stays unknown.
  EXPECT_FALSE(control_factory_set(control_kind_drawer, control_maker<LaterKind>, control_copier<LaterKind>));
  EXPECT_FALSE(control_factory_kind_known(control_kind_drawer));
  EXPECT_TRUE(control_factory_kind_known(control_kind_glyph_combobox));
  ASSERT_TRUE(control_factory_set(control_kind_text, control_maker<LaterKind>, control_copier<LaterKind>));
  std::unique_ptr<Control> made(control_create(control_kind_text));
  ASSERT_NE(dynamic_cast<LaterKind*>(made.get()), nullptr);
  static_cast<LaterKind*>(made.get())->own = 7;
  std::unique_ptr<Control> copy(control_clone(made.get()));
  ASSERT_NE(dynamic_cast<LaterKind*>(copy.get()), nullptr);
  EXPECT_EQ(static_cast<LaterKind*>(copy.get())->own, 7);
  // A control whose kind names a class it is not of is not copied.
  Control impostor;
  // Copying it as a LaterKind would read own from an object that has no such field, so the clone
  // is refused with null.
  impostor.kind = control_kind_text;
  EXPECT_EQ(control_clone(&impostor), nullptr);
  // Null functions empty the row again. The table outlives this test, and another one expects
  // unfilled kinds to give null. Without its row, the control made earlier can no longer be cloned
  // either.
  control_factory_set(control_kind_text, nullptr, nullptr);
  EXPECT_EQ(control_create(control_kind_text), nullptr);
  EXPECT_EQ(control_clone(made.get()), nullptr);
}

TEST_F(ControlTest, CloneOfAShownControlIsDetachedAndKeepsItsConfiguration) {
  EXPECT_EQ(control_clone(nullptr), nullptr);
  FormWindow w;
  open(w);
  Control owner;
  ButtonControl source;
  Control sub;
  // The source gets both an owner and a subcontrol, so the test can see that the clone takes over
  // neither link.
  owner.subcontrol_add(&source);
  source.subcontrol_add(&sub);
  source.window_set(&w);
  source.rect_set(Rect(10, 10, 80, 30));
  source.shown_set(true);
  ASSERT_TRUE(source.is_shown());
  source.name.assign("ok");
  source.background_element = 70;
  source.text_element = 71;
  source.font_face.assign("Tahoma");
  source.font_scale = 1.25;
  source.default_value.cstr_set("x");
  source.help_file.assign("file");
  source.help_topic.assign("topic");
  source.balloon_text.assign("tip");
  source.menu.item_add("entry", 12345);
  source.text_set("`Go");
  source.command_plain = 321;

  // Reads the next serial without using it. The clone must receive exactly this number, so no
  // other control may be created between the two lines.
  int32_t next = control_serial_peek();
  std::unique_ptr<Control> clone(control_clone(&source));
  ASSERT_NE(clone, nullptr);
  auto* button = dynamic_cast<ButtonControl*>(clone.get());
  ASSERT_NE(button, nullptr);
  // The source is shown on a window, but its clone starts hidden, with no window, owner or
  // subcontrols. The caller has to host it.
  EXPECT_FALSE(clone->is_shown());
  EXPECT_EQ(clone->window, nullptr);
  EXPECT_FALSE(w.control_is_hosted(clone.get()));
  EXPECT_EQ(clone->owner(), nullptr);
  int cursor;
  EXPECT_EQ(clone->subcontrol_first(cursor), nullptr);
  EXPECT_EQ(clone->serial, next);
  EXPECT_EQ(clone->name, source.name);
  EXPECT_EQ(clone->background_element, 70);
  EXPECT_EQ(clone->text_element, 71);
  EXPECT_EQ(clone->font_face, source.font_face);
  EXPECT_EQ(clone->font_scale, 1.25);
  EXPECT_EQ(clone->default_value.to_string(), String("x"));
  EXPECT_EQ(clone->help_file, source.help_file);
  EXPECT_EQ(clone->help_topic, source.help_topic);
  EXPECT_EQ(clone->balloon_text, source.balloon_text);
  // The menu's entry comes along with the clone, as do the fonts, help texts and element numbers.
  EXPECT_EQ(clone->menu.count(), 1);
  EXPECT_EQ(button->caption, source.caption);
  EXPECT_EQ(button->command_plain, 321);
  // The source stays where it was.
  EXPECT_TRUE(source.is_shown());
  EXPECT_EQ(source.owner(), &owner);
  // Takes the shown source off the window before the locals are destroyed.
  source.window_release();
}

TEST_F(ControlTest, CloneOfARadioKeepsItsOwnFieldsButNoDependents) {
  RadioControl source;
  Control dependent;
  source.text_set("`Left");
  source.group = 4;
  source.command_id = 77;
  source.box_align = box_align_right;
  source.check_set(true, 0);
  // A null control ends the list, so this adds one dependent.
  source.dependents_add(&dependent, 0u, static_cast<Control*>(nullptr));
  std::unique_ptr<Control> clone(control_clone(&source));
  auto* radio = dynamic_cast<RadioControl*>(clone.get());
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->caption, source.caption);
  EXPECT_EQ(radio->group, 4);
  EXPECT_EQ(radio->command_id, 77);
  EXPECT_EQ(radio->box_align, box_align_right);
  // The check itself is copied too, although the clone belongs to no window where a group could be
  // enforced.
  EXPECT_TRUE(radio->is_checked());
  EXPECT_EQ(radio->hotkey, 'L');
  EXPECT_STREQ(radio->label.text_ptr(), source.label.text_ptr());
  // A control has one owner, so the dependent stays with the source and the clone begins with an
  // empty list.
  EXPECT_EQ(radio->dependents.count, 0);
  EXPECT_EQ(dependent.owner(), &source);
}

}  // namespace
