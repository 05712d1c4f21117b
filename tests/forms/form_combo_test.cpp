// Combo boxes in forms: the form text's combo element makes a real combo
// box with its entries, storage mode and editability, and a control that
// depends on the latest combo box's value follows it on a form window.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "qx/controls/combo_window_hooks.h"
#include "qx/controls/control_factory.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_combo_classes.h"
#include "qx/stdcontrols/combobox.h"

namespace {

// Puts the combo boxes in the control factories (when no earlier test did),
// their form-window hooks and their form rows in force, and leaves all of
// them as it found them, so the other form tests keep their stand-ins.
class FormComboTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (int i = 0; i < row_count; ++i) saved_rows[i] = *form_class_row(rows[i]);
    Control* probe = control_create(control_kind_combobox);
    factories_filled_here = probe == nullptr;
    delete probe;
    if (factories_filled_here) {
      control_factory_set(control_kind_combobox, control_maker<ComboboxControl>, control_copier<ComboboxControl>);
      control_factory_set(control_kind_glyph_combobox, control_maker<GlyphComboboxControl>,
                          control_copier<GlyphComboboxControl>);
    }
    saved_hooks = combo_window_hooks();
    combobox_window_hooks_install();
    form_combo_classes_register();
  }
  void TearDown() override {
    form.clear();
    for (int i = 0; i < row_count; ++i) form_class_register(rows[i], saved_rows[i].maker, saved_rows[i].applier);
    if (factories_filled_here) {
      control_factory_set(control_kind_combobox, nullptr, nullptr);
      control_factory_set(control_kind_glyph_combobox, nullptr, nullptr);
    }
    combo_window_hooks_set(saved_hooks);
    FormTest::TearDown();
  }
  ComboboxControl* combo(int i) { return dynamic_cast<ComboboxControl*>(form.control_at(i)); }
  static std::string entries_of(ComboboxControl* c) {
    std::string out;
    for (int i = 0; i < c->list.count(); ++i) out += std::string(i ? "|" : "") + c->list.entry_text(i).c_str();
    return out;
  }

  static constexpr int row_count = 4;
  static constexpr int rows[row_count] = {form_class_combo, form_class_combo_list, form_class_history_combo,
                                          form_class_edit_history};
  FormClassRow saved_rows[row_count];
  bool factories_filled_here = false;
  ComboWindowHooks saved_hooks;
  DynamicInterface form;
};

TEST_F(FormComboTest, CompiledComboIsARealComboBox) {
  ASSERT_TRUE(compile(form,
                      "combo{storage='id'; entries='Right[98],Left{l}[96]'; text='Left'};"
                      "combo{entries='a,,b, c ,'; sorted='1'; label='Pick:'};"
                      "combo{storage='index'; editable='1'; entries='x,y'}; combo{storage='value'}"));
  ASSERT_EQ(form.count(), 4);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(combo(i), nullptr) << i;
    EXPECT_FALSE(form_class_is_stand_in(combo(i))) << i;
  }
  ComboboxControl* by_id = combo(0);
  EXPECT_EQ(by_id->list_mode, combo_mode_number);
  EXPECT_TRUE(by_id->is_static());
  EXPECT_EQ(entries_of(by_id), "Right|Left");
  EXPECT_EQ(by_id->list.entry_get(1)->data, "l");
  EXPECT_EQ(by_id->text_get(), "Left");
  EXPECT_EQ(form.control_int_value(0), 96);

  ComboboxControl* typed = combo(1);
  EXPECT_EQ(typed->list_mode, combo_mode_text);
  EXPECT_FALSE(typed->is_static());
  EXPECT_EQ(entries_of(typed), "a,b|c");
  EXPECT_EQ(typed->label, "Pick:");

  EXPECT_EQ(combo(2)->list_mode, combo_mode_index);
  EXPECT_FALSE(combo(2)->is_static());
  // An unknown storage word keeps the text mode and the editability.
  EXPECT_EQ(combo(3)->list_mode, combo_mode_text);
  EXPECT_FALSE(combo(3)->is_static());
}

TEST_F(FormComboTest, AddersMakeTheRealControls) {
  Control* typed = form.add_combo(0);
  ASSERT_NE(dynamic_cast<ComboboxControl*>(typed), nullptr);
  EXPECT_TRUE(static_cast<ComboboxControl*>(typed)->options & editbox_select_on_activate);
  ComboboxControl* fixed = dynamic_cast<ComboboxControl*>(form.add_combo_box(0));
  ASSERT_NE(fixed, nullptr);
  EXPECT_TRUE(fixed->is_static());
  EXPECT_NE(dynamic_cast<HistoryComboboxControl*>(form.add_history_combo(0)), nullptr);
  // The edit box with history (the Regex Tester's expression box) keeps
  // what was typed.
  EXPECT_NE(dynamic_cast<HistoryComboboxControl*>(form.add_edit_history(0)), nullptr);
  EXPECT_NE(dynamic_cast<GlyphComboboxControl*>(form.add_glyph_combo(0)), nullptr);
}

// depend_combo=-2: enabled unless the latest combo box holds 2.
TEST_F(FormComboTest, DependsOnTheLatestComboValue) {
  FormWindow w;
  open(w);
  ASSERT_TRUE(compile(form, "combo{storage='id'; entries='One[1],Two[2]'}; edit{depend_combo=-2}"));
  form.attach_to(&w);
  auto enabled = [&] { return !(form.control_at(1)->flags & control_disabled); };
  w.control_dependencies_update();
  EXPECT_TRUE(enabled());
  ASSERT_TRUE(combo(0)->select_by_id(2));
  w.control_dependencies_update();
  EXPECT_FALSE(enabled());
  ASSERT_TRUE(combo(0)->select_by_id(1));
  w.control_dependencies_update();
  EXPECT_TRUE(enabled());
  form.clear();
  close(w);
}

}  // namespace
