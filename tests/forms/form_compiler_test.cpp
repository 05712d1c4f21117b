// The form-description language: syntax errors with their exact texts,
// offsets, markers, lines and columns; layout flags; element properties;
// and the settings table's page fragments.
#include <climits>
#include <string>

#include "form_fixture.h"
#include "qx/composite/code_page_combo.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/group_box.h"
#include "qx/controls/radio.h"
#include "qx/controls/scrollbar.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_combo_classes.h"
#include "qx/forms/form_elements.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/window/stock_pictures.h"

namespace {

using FormCompilerTest = FormTest;

// One source text and its expected outcome. With a null message the text must compile and offset
// is not compared; controls is compared either way, since elements finished before an error stay
// in the form.
struct ErrorCase {
  const char* text;
  const char* message;  // null: compiles
  // Zero-based index of the character where compiling stopped. It may equal the text's length, as
  // in "edit{limit=5;" with 13, but must not exceed it, because the test cuts the text there with
  // substr.
  int offset;
  int controls;  // controls in the form afterwards
};

TEST_F(FormCompilerTest, SyntaxErrors) {
  // The rows fix where each error points. A bad type name is reported just after the name
  // ("frame{}" at 5), a bad value at its first character ("edit{limit='5}" at 11, the opening tick
  // mark). An element whose braces fail is not added, while unknown properties are accepted. Empty
  // text compiles but blank text does not, although blanks after a final semicolon are fine.
  const ErrorCase cases[] = {
      {"", nullptr, 0, 0},
      {"   ", "Type name expected", 3, 0},
      {";", "Type name expected", 0, 0},
      {"text;;text", "Type name expected", 5, 1},
      {"text; \r\n ", nullptr, 0, 1},
      {"'It''s'", nullptr, 0, 1},
      {"text{text='a'}text{text='b'}", "Expected a semi-colon.", 14, 1},
      {"edit{", "Property name expected", 5, 0},
      {"edit{limit=5;", "Property name expected", 13, 0},
      {"edit{limit=5", "Expected a semi-colon or closing brace.", 12, 0},
      {"edit{limit=;}", "Expected a property value inside tick marks.", 11, 0},
      {"edit{limit='5}", "Expected a property value inside tick marks.", 11, 0},
      {"edit{limit=-}", "Expected a property value inside tick marks.", 11, 0},
      {"edit x", "'{' or ';' expected after type name.", 5, 0},
      {"frame{}", "Invalid type: frame", 5, 0},
      {"checkbox; divider; frame", "Invalid type: frame", 24, 2},
      {"edit{unknown='x'; other}", nullptr, 0, 1},
      {"1text", "Type name expected", 0, 0},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    DynamicInterface form;
    // Starts at a value no row expects, so a failure that reports no offset cannot pass by chance.
    int offset = -1;
    std::string error;
    bool ok = compile(form, c.text, &offset, &error);
    EXPECT_EQ(form.count(), c.controls);
    if (!c.message) {
      EXPECT_TRUE(ok) << error;
      // A line of 0 means no error, because real lines count from 1.
      EXPECT_EQ(form.error_line, 0);
      // The checks below describe a failure, and building a std::string from the null message
      // would be undefined.
      continue;
    }
    ASSERT_FALSE(ok);
    EXPECT_EQ(offset, c.offset);
    std::string text = c.text;
    // The error text repeats the whole source with the marker put in at the offset. For ";" at
    // offset 0 that is the message, a blank line, then " <!ERROR!> ;". At the end of the text the
    // second substr is empty.
    std::string expected = std::string(c.message) + "\r\n\r\n" + text.substr(0, c.offset) + " <!ERROR!> " +
                           text.substr(c.offset);
    EXPECT_EQ(error, expected);
  }
}

TEST_F(FormCompilerTest, LiteralsAndLineColumn) {
  DynamicInterface form;
  // A bare literal is an element of its own that shows the text. A doubled tick mark inside it
  // stands for one, and semicolons and braces there do not end the element.
  ASSERT_TRUE(compile(form, "'It''s'; 'x;{}'"));
  ASSERT_EQ(form.count(), 2);
  EXPECT_EQ(form.control_at(0)->text_get(), "It's");
  EXPECT_EQ(form.control_at(1)->text_get(), "x;{}");

  DynamicInterface two;
  int offset = 0;
  EXPECT_FALSE(compile(two, "text{text='a'};\r\n  frame{}", &offset));
  EXPECT_EQ(offset, 24);
  EXPECT_EQ(two.error_line, 2);
  EXPECT_EQ(two.error_column, 8);

  struct Place {
    const char* text;
    int offset, line, column;
  };
  const Place places[] = {
      {"ab", 0, 1, 1}, {"a\rb", 2, 2, 1}, {"a\nb", 2, 2, 1}, {"a\r\nb", 3, 2, 1},
      {"a\r\nb", 2, 1, 3}, {"\n\n\nxy", 4, 4, 2}, {"a", 5, 1, 2},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.text);
    int line = 0, column = 0;
    form_text_line_column(String(p.text), p.offset, line, column);
    EXPECT_EQ(line, p.line);
    EXPECT_EQ(column, p.column);
  }
}

struct FlagsCase {
  const char* text;
  uint32_t flags;
};

TEST_F(FormCompilerTest, LayoutFlags) {
  // An element starts a new row (0x400000) unless samerow clears that bit, but bar-start keeps it
  // regardless. A width group goes in from bit 16 up, so 3 adds 0x30000; 0 and 8 are no group
  // numbers and set 0x1000000 instead, the bit a text element has without asking.
  const FlagsCase cases[] = {
      {"checkbox", 0x400000},
      {"checkbox{samerow}", 0},
      {"checkbox{indent}", 0x8400000},
      {"checkbox{samerow;indent}", 0x8000000},
      {"checkbox{widthgroup=3}", 0x430000},
      {"checkbox{widthgroup=8}", 0x1400000},
      {"checkbox{widthgroup=0;samerow}", 0x1000000},
      {"text{samerow}", 0x1000000},
      {"button{brab;samerow}", 0x80000000},
      {"button{center;samerow}", 0x1100080},
      {"bar-start{samerow}", 0x400000},
  };
  for (const FlagsCase& c : cases) {
    SCOPED_TRACE(c.text);
    DynamicInterface form;
    ASSERT_TRUE(compile(form, c.text));
    // The whole word is compared, so a stray extra bit fails as surely as a missing one.
    EXPECT_EQ(form.flags_at(0), c.flags);
  }
}

TEST_F(FormCompilerTest, CommonProperties) {
  DynamicInterface form;
  ASSERT_TRUE(compile(form,
                      "text{text='Port:'; help='~*~'; small; big; bold; underline};"
                      "edit{name='a'; name='b'; tips='Tip'; title='Title'; focus; depend_ignore};"
                      "edit{title='alone'; huge; italics}"));
  Control* text = form.control_at(0);
  Control* edit = form.control_at(1);
  Control* other = form.control_at(2);
  // The star in the help value is replaced by the element's own text without its colon, so "Port:"
  // gives the topic "Port".
  EXPECT_EQ(text->help_topic, "Port");
  EXPECT_DOUBLE_EQ(text->font_scale, 0.85);
  // Styles combine as bits: bold and underline together make 5, while italics alone is 2 on the
  // third element.
  EXPECT_EQ(text->font_style, 5u);
  // A repeated property overwrites the earlier one.
  EXPECT_EQ(edit->name, "b");
  EXPECT_EQ(edit->balloon_text, "Tip");
  EXPECT_EQ(edit->balloon_title, "Title");
  EXPECT_EQ(form.focus_control, edit);
  EXPECT_TRUE(edit->flags2 & control2_no_dependency_source);
  // A title counts only along with a tip; here there is no tip, so it is dropped.
  EXPECT_TRUE(other->balloon_title.is_empty());
  EXPECT_DOUBLE_EQ(other->font_scale, 1.8);
  EXPECT_EQ(other->font_style, 2u);
}

struct DependencyCase {
  const char* properties;
  int kind;
  // INT_MIN means that no particular value is asked for; only the depend_combo rows set one.
  int value;
  bool inverted;
  const char* name;
};

TEST_F(FormCompilerTest, DependencyProperties) {
  // An element has one dependency, and the last property given decides it: "depend_eb; depend_cb"
  // ends as kind 2, and a 0 removes what was set. The number 2 inverts a check box or radio
  // dependency, while a combo box takes a minus sign for that, so -2 becomes value 2, inverted. A
  // leading tilde inverts a named dependency and is not part of the name.
  const DependencyCase cases[] = {
      {"", 0, INT_MIN, false, ""},
      {"depend_cb", 2, INT_MIN, false, ""},
      {"depend_cb=2", 2, INT_MIN, true, ""},
      {"depend_cb=0", 0, INT_MIN, false, ""},
      {"depend_cb=0; depend_eb", 4, INT_MIN, false, ""},
      {"depend_rb='2'", 3, INT_MIN, true, ""},
      {"depend_eb; depend_cb", 2, INT_MIN, false, ""},
      {"depend_combo=-2", 6, 2, true, ""},
      {"depend_combo=5", 6, 5, false, ""},
      {"depend='~Name'", 35, INT_MIN, true, "Name"},
      {"depend='Name'", 35, INT_MIN, false, "Name"},
      {"depend=''", 0, INT_MIN, false, ""},
  };
  for (const DependencyCase& c : cases) {
    SCOPED_TRACE(c.properties);
    DynamicInterface form;
    ASSERT_TRUE(compile(form, std::string("edit{") + c.properties + "}"));
    Control* e = form.control_at(0);
    EXPECT_EQ(e->dependency_kind, c.kind);
    EXPECT_EQ(e->dependency_value, c.value);
    EXPECT_EQ((e->flags2 & control2_dependency_inverted) != 0, c.inverted);
    EXPECT_EQ(e->dependency_name, c.name);
  }
}

// The stepping modes the edit box's spin buttons were given.
std::vector<int> spin_modes;

TEST_F(FormCompilerTest, EditProperties) {
  // The list is global and would still hold the modes of an earlier run when the test is repeated
  // in one process.
  spin_modes.clear();
  const FormEditboxHooks before = form_editbox_hooks;
  // The recorder stands in for the real spin buttons, so the test sees which mode each incdec
  // value selects. It needs no capture because the list has namespace scope.
  form_editbox_hooks.spin_buttons_set = [](EditboxControl*, int mode) { spin_modes.push_back(mode); };
  DynamicInterface form;
  ASSERT_TRUE(compile(form,
                      "edit{incdec='3'}; edit{incdec='0,10'}; edit{incdec='.1,3,.1'}; edit{incdec};"
                      "edit{password; limit=128}; edit{password}; edit{multiline=5000; fixed; label='L'};"
                      "edit{multiline=-4; text='hi'}; edit{limit=99999999999}"));
  // The hook table is shared with the other tests, and nothing after compiling needs the recorder.
  form_editbox_hooks = before;
  // Four elements carry incdec, so the hook runs four times. The single number '3' selects the
  // date mode; a range, or no value at all, selects the number mode.
  EXPECT_EQ(spin_modes, (std::vector<int>{form_step_date, form_step_number, form_step_number, form_step_number}));
  auto edit = [&](int i) { return static_cast<EditboxControl*>(form.control_at(i)); };
  EXPECT_DOUBLE_EQ(edit(1)->number_min, 0);
  EXPECT_DOUBLE_EQ(edit(1)->number_max, 10);
  // A range of two parts leaves the step at 1; a third part, as in '.1,3,.1', sets it.
  EXPECT_DOUBLE_EQ(edit(1)->number_step, 1);
  EXPECT_DOUBLE_EQ(edit(2)->number_min, 0.1);
  EXPECT_DOUBLE_EQ(edit(2)->number_max, 3);
  EXPECT_DOUBLE_EQ(edit(2)->number_step, 0.1);
  EXPECT_EQ(edit(4)->max_length, 128);
  // A password box without a limit gets the password maximum, whereas the explicit 128 above is
  // kept.
  EXPECT_EQ(edit(5)->max_length, editbox_password_max_length);
  EXPECT_TRUE(edit(6)->is_multi_line());
  // The 5000 lines asked for are cut to the limit. A negative count, as in the -4 below, still
  // makes a multi-line box.
  EXPECT_EQ(edit(6)->preferred_lines, form_count_limit);
  EXPECT_EQ(edit(6)->label, "L");
  EXPECT_TRUE(edit(6)->flags2 & control2_fixed_pitch);
  EXPECT_TRUE(edit(7)->is_multi_line());
  EXPECT_EQ(edit(7)->text(), "hi");
  EXPECT_EQ(edit(8)->max_length, 0);  // beyond int: 0
}

TEST_F(FormCompilerTest, ButtonCheckboxRadioProperties) {
  DynamicInterface form;
  ASSERT_TRUE(compile(form,
                      "button{text='Stop'; icon=-3; default}; button{text='G'; icon=12};"
                      "button{text='?'; showhelp='Topic'}; checkbox{text='c'; checked; advance; right};"
                      "radio{text='r'; group=4; checked}; button{text='Go'; icon=-1}; button{text='N'; icon=-2}"));
  ButtonControl* go = static_cast<ButtonControl*>(form.control_at(5));
  EXPECT_EQ(go->glyph, button_glyph_ok);  // no stock picture is named "OK"
  EXPECT_EQ(go->picture.get(), nullptr);
  EXPECT_EQ(static_cast<ButtonControl*>(form.control_at(6))->picture.get(), stock_picture_named("No"));
  // Without this the comparison above would also hold if both pictures were null.
  EXPECT_NE(stock_picture_named("No"), nullptr);
  EXPECT_EQ(form.add_ok_button(0)->glyph, button_glyph_ok);
  ButtonControl* stop = static_cast<ButtonControl*>(form.control_at(0));
  EXPECT_EQ(stop->picture.get(), stock_picture_named("Cancel"));
  EXPECT_TRUE(stop->button_state & button_default);
  EXPECT_EQ(static_cast<ButtonControl*>(form.control_at(1))->glyph, 12);
  ButtonControl* help = static_cast<ButtonControl*>(form.control_at(2));
  EXPECT_TRUE(help->button_state & button_help);
  EXPECT_EQ(help->help_topic, "Topic");
  CheckboxControl* box = static_cast<CheckboxControl*>(form.control_at(3));
  EXPECT_TRUE(box->is_checked());
  EXPECT_TRUE(box->check_state & check_link_next);
  RadioControl* radio = static_cast<RadioControl*>(form.control_at(4));
  EXPECT_EQ(radio->group, 4);
  // The selection is an index within the group, not within the form: this radio is control 4 but
  // the first of group 4.
  EXPECT_EQ(form.radio_selection(4), 0);
}

TEST_F(FormCompilerTest, ComboAndListProperties) {
  Deque<String> entries;
  // A doubled comma is a literal comma, blanks around an entry are trimmed and the empty piece
  // after the last comma is dropped, so two entries remain.
  form_entries_split(String("a,,b, c ,"), entries);
  ASSERT_EQ(entries.count, 2);
  EXPECT_EQ(*entries.at(0), "a,b");
  EXPECT_EQ(*entries.at(1), "c");

  DynamicInterface form;
  ASSERT_TRUE(compile(form,
                      "combo{storage='value'}; combo{storage='id'}; combo{storage='id'; editable='1'};"
                      "combo{storage='id'; entries='Right[98],Left{l}[96]'; text='Left'};"
                      "list{entries='x,y[7]'; caption='Empty'; dclick; storage='all'; fb='move,add'}"));
  auto combo = [&](int i) { return dynamic_cast<FormComboStandIn*>(form.control_at(i)); };
  if (combo(0)) {
    EXPECT_EQ(combo(0)->storage, form_storage_text);
    // The unknown word 'value' falls back to text storage, which is editable. Storage by id makes
    // a fixed list unless editable='1' says otherwise.
    EXPECT_TRUE(combo(0)->editable);
    EXPECT_EQ(combo(1)->storage, form_storage_id);
    EXPECT_FALSE(combo(1)->editable);
    EXPECT_TRUE(combo(2)->editable);
    // The text 'Left' picks the entry of that name, and its bracketed number is the control's
    // value.
    EXPECT_EQ(form.control_int_value(3), 96);
  }
  ListboxControl* list = static_cast<ListboxControl*>(form.control_at(4));
  ASSERT_EQ(list->entries.count, 2);
  EXPECT_EQ(list->entries.at(1)->text, "y");
  EXPECT_EQ(list->entries.at(1)->value, 7);
  EXPECT_EQ(list->watermark, "Empty");
  EXPECT_TRUE(list->list_flags & form_list_double_click_acts);
  EXPECT_EQ(list->value_kind, list_value_lines);
  EXPECT_GE(list->feature_buttons.count, 2);
}

TEST_F(FormCompilerTest, HeadingsTakeTheTextControlsHeadingStyle) {
  DynamicInterface form;
  ASSERT_TRUE(compile(form, "text{text='Fonts'; style=1; right}; text{text='Plain'}"));
  form.add_heading("Colours");
  // Control 0 is the heading made by style=1 and control 2 the one from add_heading; both must
  // look alike. The right property on the first does not override the centring.
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    auto* heading = dynamic_cast<TextControl*>(form.control_at(i));
    ASSERT_NE(heading, nullptr);
    EXPECT_DOUBLE_EQ(heading->font_scale, 1.12);
    EXPECT_EQ(heading->justification, justification_centre);
    EXPECT_DOUBLE_EQ(heading->layout.margins.top, 0.68);
    EXPECT_DOUBLE_EQ(heading->layout.margins.bottom, 0.75);
  }
  auto* plain = dynamic_cast<TextControl*>(form.control_at(1));
  ASSERT_NE(plain, nullptr);
  EXPECT_DOUBLE_EQ(plain->font_scale, 1.0);
  EXPECT_NE(plain->layout.margins.top, 0.68);
}

TEST_F(FormCompilerTest, CodePageComboIsTheCharacterSetBox) {
  form_combo_classes_register();  // as the forms start-up does, whichever test ran first
  DynamicInterface form;
  ASSERT_TRUE(compile(form, "combo{charsetspec}; combo{charsetspec; storage='text'; editable='1'}"));
  auto* sets = dynamic_cast<CommonCodePageComboboxControl*>(form.control_at(0));
  ASSERT_NE(sets, nullptr);
  EXPECT_TRUE(sets->is_static());
  EXPECT_EQ(sets->list_mode, combo_mode_number);
  // Entries valued by font character sets, not code pages.
  bool western = false, code_page = false;
  for (int i = 0; i < sets->list.entries.count; ++i) {
    western |= sets->list.entries.at(i)->value == 0 && sets->list.entries.at(i)->text == "European, Western";
    code_page |= sets->list.entries.at(i)->value == 1252;
  }
  EXPECT_TRUE(western);
  // 1252 is a code page number, so finding it would mean the list was filled with the wrong kind
  // of values.
  EXPECT_FALSE(code_page);
  EXPECT_EQ(form.control_int_value(0), 1);  // "System Default", chosen
  EXPECT_TRUE(sets->text() == "System Default");
  // A stored font character set shows its own entry.
  sets->value_set(Var(int32_t{178}));
  EXPECT_TRUE(sets->text() == "Arabic");
  EXPECT_EQ(form.control_int_value(0), 178);
  // Explicit storage and editable properties override the fixed, numbered list that charsetspec
  // gives by itself.
  auto* free_text = dynamic_cast<ComboboxControl*>(form.control_at(1));
  ASSERT_NE(free_text, nullptr);
  EXPECT_FALSE(free_text->is_static());
  EXPECT_EQ(free_text->list_mode, combo_mode_text);
}

TEST_F(FormCompilerTest, FontAndFileFilters) {
  EXPECT_EQ(form_font_filter(String("")), 0u);
  // Each word sets one bit and the results are added; commas and blanks both separate words.
  EXPECT_EQ(form_font_filter(String("fixed,variable")), 24u);
  EXPECT_EQ(form_font_filter(String("truetype raster device")), 7u);
  String filter, extension;
  form_file_filter(4, filter, extension);
  EXPECT_EQ(filter, "HTML Files (*.htm;*.html)");
  EXPECT_EQ(extension, "htm");
  // The same strings are passed again on purpose: extension still holds "htm", so it is empty
  // afterwards only if the call clears it. The unknown number 9 likewise has to clear the filter.
  form_file_filter(2, filter, extension);
  EXPECT_EQ(filter, "Text Log Files (*.log;*.txt)");
  EXPECT_TRUE(extension.is_empty());
  form_file_filter(9, filter, extension);
  EXPECT_TRUE(filter.is_empty());
}

TEST_F(FormCompilerTest, CompilingFromTheStreamPosition) {
  DynamicInterface form;
  StringStream s;
  s.text = String("xx checkbox");
  // Skips "xx ", which would be an invalid type if compiling began at the start of the text.
  s.cursor = 3;
  EXPECT_TRUE(form.compile_form(s, nullptr, nullptr));
  EXPECT_EQ(form.count(), 1);
  s.cursor = s.text.length;
  // With nothing left to read, compiling succeeds and leaves the control from the first call in
  // place.
  EXPECT_TRUE(form.compile_form(s, nullptr, nullptr));
  EXPECT_EQ(form.count(), 1);
}

TEST_F(FormCompilerTest, ScrollProperties) {
  DynamicInterface form;
  ASSERT_TRUE(compile(form,
                      "scroll; scroll{vertical; min=10; max=20; value=15; bsize=5; notches=4000};"
                      "scroll{min=5; max=-5; notches=-3; value=99999999999}; scroll{bsize=500};"
                      "scroll{min=10; max=20; bsize=-7}; scroll{bsize=0}"));
  ScrollbarControl* plain = static_cast<ScrollbarControl*>(form.control_at(0));
  EXPECT_FALSE(plain->is_vertical());
  EXPECT_EQ(plain->minimum, 0);
  EXPECT_EQ(plain->maximum, 100);
  EXPECT_EQ(plain->value, 0);
  ScrollbarControl* ranged = static_cast<ScrollbarControl*>(form.control_at(1));
  EXPECT_TRUE(ranged->is_vertical());
  EXPECT_EQ(ranged->value, 15);
  EXPECT_EQ(ranged->page_size, 5);
  EXPECT_EQ(ranged->steps, form_count_limit);
  ScrollbarControl* odd = static_cast<ScrollbarControl*>(form.control_at(2));
  // The minimum 5 and maximum -5 are given the wrong way round; only their order afterwards is
  // required, not particular numbers.
  EXPECT_LE(odd->minimum, odd->maximum);
  EXPECT_EQ(odd->steps, 0);
  // The default range of 0 to 100 holds 101 positions, both ends included, so 500 comes down to
  // 101.
  EXPECT_EQ(static_cast<ScrollbarControl*>(form.control_at(3))->page_size, 101);  // clamped to the range
  // Sizes below 1 come up to 1, the negative ones too.
  EXPECT_EQ(static_cast<ScrollbarControl*>(form.control_at(4))->page_size, 1);
  EXPECT_EQ(static_cast<ScrollbarControl*>(form.control_at(5))->page_size, 1);
}

TEST_F(FormCompilerTest, ContainerElements) {
  DynamicInterface form;
  ASSERT_TRUE(compile(form,
                      "checkbox{text='on'}; cb-start; edit; cb-stop; group-start{text='G'}; checkbox; checkbox;"
                      "group-stop; folder-start{text='F'}; bar-stop; divider"));
  CheckboxControl* on = static_cast<CheckboxControl*>(form.control_at(0));
  // The edit box between cb-start and cb-stop hangs on the check box before them. The two markers
  // make no controls themselves, which is why the group box is control 2.
  EXPECT_EQ(on->dependents.count, 1);
  GroupboxControl* group = static_cast<GroupboxControl*>(form.control_at(2));
  EXPECT_EQ(group->caption, "G");
  EXPECT_EQ(group->items.count, 2);
  // The rows hold the check box, the group box and the divider; the edit box and the group's two
  // items belong to their owners instead.
  EXPECT_EQ(form.row_layout.count(), 3);
  EXPECT_EQ(form.container_depth(), 0);

  // A folder or a bar stop inside a group box leaves the group alone.
  DynamicInterface nested;
  ASSERT_TRUE(compile(nested, "group-start; folder-start{text='F'}; checkbox; bar-stop; checkbox"));
  // The group is still open because no group-stop was given, and reaching the end of the text that
  // way is no error.
  EXPECT_EQ(nested.container_depth(), 1);
  EXPECT_EQ(static_cast<GroupboxControl*>(nested.control_at(0))->items.count, 2);

  DynamicInterface bar;
  ASSERT_TRUE(compile(bar, "bar-start; folder-start{text='One'}; checkbox; checkbox; bar-stop; divider"));
  EXPECT_EQ(bar.container_depth(), 0);
  // One entry for the bar and one for the divider; the two check boxes are inside the bar.
  EXPECT_EQ(bar.row_layout.count(), 2);
}

TEST_F(FormCompilerTest, EverySettingsFragmentCompiles) {
  int fragments = 0;
  for (int i = 0; i < settings_count(); ++i) {
    Quillox_Setting* s = setting_at(i);
    if (!s || !s->form) continue;
    ++fragments;
    SCOPED_TRACE(s->key);
    DynamicInterface form;
    std::string error;
    EXPECT_TRUE(compile(form, s->form, nullptr, &error)) << error;
    EXPECT_GE(form.count(), 1);
  }
  // Keeps the loop from passing by skipping everything. The count has to be updated when a setting
  // gains or loses its form text.
  EXPECT_EQ(fragments, 121);

  DynamicInterface toolbar;
  ASSERT_TRUE(compile(toolbar, setting_at(52)->form));
  ASSERT_EQ(toolbar.count(), 2);
  Control* text = toolbar.control_at(0);
  EXPECT_EQ(text->kind, control_kind_text);
  EXPECT_EQ(text->justification, justification_right);
  EXPECT_EQ(toolbar.flags_at(0), uint32_t{form_new_row | form_natural_width | (1u << form_group_shift)});
  EXPECT_EQ(toolbar.control_at(1)->kind, control_kind_scrollbar);
  // The bar stays on the label's row and asks for no natural width, so it can take the remaining
  // space.
  EXPECT_EQ(toolbar.flags_at(1), 0u);
  EXPECT_FALSE(toolbar.control_at(1)->flags & control_fills_row_height);  // a horizontal bar
  DynamicInterface upright;
  ASSERT_TRUE(compile(upright, "scroll{vertical}"));
  EXPECT_TRUE(upright.control_at(0)->flags & control_fills_row_height);
}

TEST_F(FormCompilerTest, SettingsFormLaysOutInRows) {
  FormWindow w;
  open(w);
  DynamicInterface form;
  // The extra check box starts a second row, giving the layout something to place below the first.
  ASSERT_TRUE(compile(form, std::string(setting_at(52)->form) + "; checkbox{text='Below'}"));
  form.attach_to(&w);
  w.controls_arrange_list(0, form.row_layout);
  Rect text = form.control_at(0)->rect;
  Rect scroll = form.control_at(1)->rect;
  Rect below = form.control_at(2)->rect;
  // The label keeps its natural width; the horizontal bar takes the rest.
  EXPECT_EQ(text.right - text.left + 1, form.control_at(0)->width_preferred_get());  // right is inside
  EXPECT_GT(scroll.right - scroll.left, 2 * (text.right - text.left));
  EXPECT_LT(text.right, scroll.left);
  // Together with the next check this asks only that the two overlap vertically, since label and
  // bar may differ in height within one row.
  EXPECT_LE(scroll.top, text.bottom);
  EXPECT_GE(scroll.bottom, text.top);
  EXPECT_GT(below.top, std::max(text.bottom, scroll.bottom) - 1);
  EXPECT_GT(scroll.right - scroll.left, 0);
  // The form lets go of its controls while the window they are attached to still exists.
  form.clear();
  close(w);
}

TEST_F(FormCompilerTest, EveryFragmentOnOneWindowArrangesAndPaints) {
  std::string all;
  for (int i = 0; i < settings_count(); ++i) {
    Quillox_Setting* s = setting_at(i);
    // The separator is needed between fragments, and a line break after it is allowed, so the
    // joined text compiles as one form.
    if (s && s->form) all += std::string(s->form) + ";\r\n";
  }
  all += "bar-start; folder-start{text='F'}; text{fancy; text='Big'}; bar-stop; glyph; color; texture;"
         "edit{dirspec}; edit{filespec=1}; edit{filespec; multiline=3}; combo{fontspec}; combo{charsetspec}";
  FormWindow w;
  open(w, 700, 600);
  DynamicInterface form;
  std::string error;
  ASSERT_TRUE(compile(form, all, nullptr, &error)) << error;
  form.attach_to(&w);
  int used = w.controls_arrange_list(0, form.row_layout);
  EXPECT_GT(used, 0);
  // RDW_UPDATENOW makes the window paint before the call returns, so every control's drawing runs
  // here. The picture itself is not compared.
  RedrawWindow(w.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  pump();
  // Lower than any real position, so the first row passes the comparison.
  int top = INT_MIN;
  for (int i = 0; i < form.row_layout.count(); ++i) {
    const ArrangeEntry& e = form.row_layout.entries()[i];
    // Only the control that starts a row is compared with the previous row; those sharing its row
    // may have the same top.
    if (e.flags & form_new_row) {
      EXPECT_GT(e.control->rect.top, top) << i;
      top = e.control->rect.top;
    }
  }
  form.clear();
  close(w);
}

}  // namespace
