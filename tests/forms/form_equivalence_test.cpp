// One form two ways: a form text and the same form built by calls give the
// same description of every control. And compiled dependencies evaluated by
// the form window that hosts the form.
#include <functional>
#include <string>
#include <typeinfo>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/group_box.h"
#include "qx/controls/radio.h"
#include "qx/controls/scrollbar.h"
#include "qx/forms/form_classes.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"

namespace {

// One line per control: class, text, layout flags, font style and scale,
// name, balloon title and text, help topic, dependency kind, value and
// inversion, and the index of the control holding it (-1 at the top).
std::string dump(DynamicInterface& form) {
  // Two dumps are compared as whole strings, so a property left out here goes unchecked. Anything
  // the form text can newly set needs a place in this line, or both forms will match even when
  // they differ in it.
  std::string out;
  for (int i = 0; i < form.count(); ++i) {
    Control* c = form.control_at(i);
    // Only the three numbers go through this fixed buffer. Texts of unknown length are appended to
    // the string directly, so a long caption cannot be cut off by snprintf.
    char line[160];
    snprintf(line, sizeof line, " %08x %u %.3f ", form.flags_at(i), c->font_style, c->font_scale);
    // The spelling of a type name depends on the compiler, so a dump may only be compared with
    // another dump from the same run, not with a literal.
    out += typeid(*c).name();
    out += " [" + std::string(c->text_get().c_str()) + "]" + line;
    out += std::string(c->name.c_str()) + " | " + c->balloon_title.c_str() + " | " + c->balloon_text.c_str() + " | " +
           c->help_topic.c_str();
    out += " dep " + std::to_string(c->dependency_kind) + " " + std::to_string(c->dependency_value) + " " +
           ((c->flags2 & control2_dependency_inverted) ? "inv" : "-") + " " + c->dependency_name.c_str();
    // The control list is flat, so the owner's index is what shows a control that landed in the
    // wrong container while keeping its place in the order.
    out += " in " + std::to_string(form.index_of(c->owner())) + "\n";
  }
  return out;
}

struct SameForm {
  const char* text;
  std::function<void(DynamicInterface&)> build;
};

// Form text starts a new row unless an element says samerow, while the calls take the flag
// explicitly. Cases with samerow therefore pass flags without it, down to a plain 0.
constexpr uint32_t row = form_new_row;

TEST_F(FormTest, TextAndCallsGiveTheSameForm) {
  const SameForm cases[] = {
      {"'Hello'", [](DynamicInterface& f) { f.add_text(row | form_natural_width, "Hello"); }},
      {"text{text='R'; right; samerow}",
       [](DynamicInterface& f) { f.add_text_right(form_natural_width, "R"); }},
      {"text{text='C'; center; widthgroup=2}",
       [](DynamicInterface& f) { f.add_text_centre(row | form_natural_width | 0x20000, "C"); }},
      {"edit{name='E'; tips='T'; title='Ti'; help='H'; bold}",
       [](DynamicInterface& f) {
         // The tips word fills the balloon's text and title its heading. Bold is style bit 1, and
         // later cases use 2 for italics and 4 for underline.
         Control* e = f.add_edit(row);
         e->name_set("E");
         e->balloon_text = String("T");
         e->balloon_title = String("Ti");
         e->help_topic = String("H");
         e->font_style_add(1);
       }},
      {"checkbox{text='Box'; indent; italics; large}",
       [](DynamicInterface& f) {
         Control* c = f.add_checkbox(row | form_indent, "Box");
         c->font_style_add(2);
         c->font_scale = 1.4;
       }},
      {"button{text='Go'; samerow; brab}",
       [](DynamicInterface& f) { f.add_button(form_button_row, "Go"); }},
      {"radio{text='R'; group=3; depend_rb=2}",
       [](DynamicInterface& f) {
         RadioControl* r = f.add_radio(row, "R");
         r->group = 3;
         // For depend_rb the 2 is not kept as a value: it only asks for inversion, so
         // dependency_value stays at its default.
         r->dependency_kind = 3;
         r->flags2 |= control2_dependency_inverted;
       }},
      {"divider; scroll{samerow; underline}",
       [](DynamicInterface& f) {
         f.add_divider(row);
         f.add_scroll(0)->font_style_add(4);
       }},
      {"combo{depend_combo=-7}",
       [](DynamicInterface& f) {
         Control* c = f.add_combo(row);
         c->dependency_kind = 6;
         // Combo dependencies carry a value, and the sign gives the inversion: -7 becomes value 7
         // with the inverted flag set.
         c->dependency_value = 7;
         c->flags2 |= control2_dependency_inverted;
       }},
      {"list{depend='~Other'; huge}",
       [](DynamicInterface& f) {
         Control* l = f.add_list(row);
         l->dependency_kind = dependency_named;
         // The leading ~ is turned into the inverted flag and is not part of the stored name.
         l->dependency_name = String("Other");
         l->flags2 |= control2_dependency_inverted;
         l->font_scale = 1.8;
       }},
      {"glyph{depend_eb}; color{samerow}",
       [](DynamicInterface& f) {
         f.add_glyph_combo(row)->dependency_kind = 4;
         f.add_color(0);
       }},
      {"edit{dirspec}; edit{filespec=2}; edit{filespec; multiline}; combo{fontspec}; combo{charsetspec}",
       [](DynamicInterface& f) {
         f.add_edit_dir(row);
         // The dump does not print a chooser's filter, so filespec=2 matches this call although no
         // number is passed.
         f.add_file_chooser(row);
         f.add_file_list(row);
         f.add_font_combo(row);
         f.add_code_page_combo(row);
       }},
      {"checkbox{text='On'}; cb-start; edit{samerow}; cb-stop",
       [](DynamicInterface& f) {
         f.add_checkbox(row, "On");
         // The block depends on the checkbox added just before it, so this call must follow
         // add_checkbox. The block ends with pop_container like any other container.
         f.push_checkbox_dependency();
         f.add_edit(0);
         f.pop_container();
       }},
      {"group-start{text='G'}; checkbox{text='a'}; group-stop; texture",
       [](DynamicInterface& f) {
         f.add_group(row, "G", nullptr, 0);
         f.add_checkbox(row, "a");
         f.pop_container();
         f.add_texture(row);
       }},
      {"text{text=' Port: '; help='~*~'; small; big; widthgroup=8; indent; samerow}",
       [](DynamicInterface& f) {
         // No width group is expected from widthgroup=8, whereas widthgroup=2 in an earlier case
         // gives 0x20000.
         Control* t = f.add_text(form_natural_width | form_indent, " Port: ");
         // The topic '~*~' is filled from the control's own text, without the outer spaces and
         // colon: ' Port: ' gives Port.
         t->help_topic = String("Port");
         // With both small and big given, small's scale stands.
         t->font_scale = 0.85;
       }},
      {"edit{depend_cb=0; depend_eb=2; name='N'}",
       [](DynamicInterface& f) {
         Control* e = f.add_edit(row);
         // Only the edit-box dependency is left, inverted by its 2; depend_cb=0 leaves no trace.
         e->dependency_kind = 4;
         e->flags2 |= control2_dependency_inverted;
         e->name_set("N");
       }},
      {"button{text='`Save'; tips='Keeps it'; center}",
       [](DynamicInterface& f) { f.add_button(row | form_centred_button, "`Save")->balloon_text = String("Keeps it"); }},
      {"bar-start; folder-start{text='F'}; edit; bar-stop; text{fancy; text='Big'}",
       [](DynamicInterface& f) {
         f.add_bar(row);
         f.add_bar_folder("F");
         f.add_edit(row);
         // A folder has no closing element of its own, so this one call ends the open folder
         // together with the bar.
         f.end_bar();
         f.add_fancy_text(row | form_natural_width, "Big");
       }},
  };
  for (const SameForm& c : cases) {
    SCOPED_TRACE(c.text);
    DynamicInterface compiled;
    ASSERT_TRUE(compile(compiled, c.text));
    DynamicInterface built;
    c.build(built);
    EXPECT_EQ(dump(compiled), dump(built));
    // Row layout is not part of the dump, so the number of its entries is compared separately.
    EXPECT_EQ(compiled.row_layout.count(), built.row_layout.count());
  }
}

// ---- dependencies evaluated by the hosting window ----

class FormDependencyTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    open(w);
  }
  void TearDown() override {
    // The controls go before the window they are attached to is closed, the reverse of the order
    // in which they were set up.
    form.clear();
    close(w);
    FormTest::TearDown();
  }
  // Attaching does not bring the enabled states up to date for these tests: each calls
  // control_dependencies_update before reading them, and again after changing a target.
  void host(const char* text) {
    ASSERT_TRUE(compile(form, text));
    form.attach_to(&w);
  }
  bool enabled(int i) { return !(form.control_at(i)->flags & control_disabled); }
  // The cast is unchecked, so the index must be that of a checkbox.
  CheckboxControl* box(int i) { return static_cast<CheckboxControl*>(form.control_at(i)); }

  FormWindow w;
  DynamicInterface form;
};

// The cb-start and cb-stop elements add no control, so the indexes run 0 for the checkbox, 1 and 2
// for the edits inside and 3 for the one outside.
TEST_F(FormDependencyTest, CheckboxBlockFollowsItsCheckbox) {
  host("checkbox{text='On'}; cb-start; edit; edit{depend_cb=2}; cb-stop; edit");
  w.control_dependencies_update();
  EXPECT_FALSE(enabled(1));
  EXPECT_TRUE(enabled(2));  // its own dependency, inverted
  EXPECT_TRUE(enabled(3));  // outside the block
  box(0)->check_set(true, 0);
  w.control_dependencies_update();
  EXPECT_TRUE(enabled(1));
  EXPECT_FALSE(enabled(2));
}

// An edit box counts as on when it holds text. The checkbox in between shows that the target is
// found by name and not by nearness.
TEST_F(FormDependencyTest, NamedTargetInverted) {
  host("edit{name='Name'}; checkbox; edit{depend='~Name'}; edit{depend='Name'}");
  w.control_dependencies_update();
  EXPECT_TRUE(enabled(2));
  EXPECT_FALSE(enabled(3));
  static_cast<EditboxControl*>(form.control_at(0))->text_set("x");
  w.control_dependencies_update();
  EXPECT_FALSE(enabled(2));
  EXPECT_TRUE(enabled(3));
}

// The nearer checkbox is checked, so the edit box would start enabled if it were taken as the
// target. It follows control 0 instead.
TEST_F(FormDependencyTest, IgnoredControlsAreNeverTargets) {
  host("checkbox; checkbox{depend_ignore; checked}; edit{depend_cb}");
  w.control_dependencies_update();
  EXPECT_FALSE(enabled(2));
  box(0)->check_set(true, 0);
  w.control_dependencies_update();
  EXPECT_TRUE(enabled(2));
}

TEST_F(FormDependencyTest, WithoutATargetTheControlIsLeftAlone) {
  host("edit{depend_cb}; radio{depend_rb=2}; edit{depend='Nobody'}");
  // Disabled by hand first, so the test can tell a control left alone from one that the update
  // enables by default.
  form.control_at(0)->enable(false);
  w.control_dependencies_update();
  EXPECT_FALSE(enabled(0));
  EXPECT_TRUE(enabled(1));
  EXPECT_TRUE(enabled(2));
}

}  // namespace
