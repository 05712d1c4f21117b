// Saving and loading controls by name in a settings store: the value under
// the name, the font size step under name + "_FS", escaped and enciphered
// values, the named forms, the skip flag of a whole subtree and the
// window's walks with their load groups.
#include "control_fixture.h"
#include "qx/core/xml.h"
#include "qx/forms/qx_config.h"

namespace {

// A control whose value is a text it keeps.
class TextControl : public Control {
 public:
  // state_load writes this text to the store through text_get and puts the one it reads here
  // through text_set. The tests change it in between to see which way the value went.
  String held;
  // Counts the calls of state_load_prepare, which a window's walk also makes for controls it does
  // not load.
  int loads_prepared = 0;
  String text_get() override { return held; }
  // Null is kept as an empty text. The answer true tells the caller that the control took the
  // value, where the base class answers false.
  bool text_set(const char* text) override {
    held.assign(text ? text : "");
    return true;
  }
  void state_load_prepare() override { ++loads_prepared; }
};

// exchange writes or reads depending on doc.writing, so the flag is switched to reading for the
// lookup and then put back. A missing key gives an empty text, the same as an entry without
// content; has() tells the two apart.
String stored(XML_Document& doc, const char* key) {
  bool was = doc.writing;
  doc.writing = false;
  Var v;
  String text;
  if (doc.exchange(key, v)) v.text_get(text);
  doc.writing = was;
  return text;
}

// Reports whether the key exists, whatever its value. The direction is restored as in stored(), so
// a test can ask in the middle of writing.
bool has(XML_Document& doc, const char* key) {
  bool was = doc.writing;
  doc.writing = false;
  Var v;
  bool found = doc.exchange(key, v);
  doc.writing = was;
  return found;
}

class ControlStateTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The key is set before each test body, so a value enciphered there is deciphered with the
    // same key and no test depends on what an earlier one left.
    settings_cipher_key_set_default();
  }
};

// state_load serves both directions, and doc.writing alone decides whether the control is stored
// or set.
TEST_F(ControlStateTest, ValueIsStoredUnderTheNameAndReadBack) {
  XML_Document doc;
  TextControl c;
  c.name_set("Field");
  c.held.assign("hello");
  doc.writing = true;
  EXPECT_TRUE(c.state_load(doc));
  EXPECT_EQ(stored(doc, "Field"), String("hello"));
  c.held.assign("changed");
  doc.writing = false;
  EXPECT_TRUE(c.state_load(doc));
  EXPECT_EQ(c.held, String("hello"));
}

TEST_F(ControlStateTest, NamelessControlSavesNothingButTheNamedFormsWork) {
  XML_Document doc;
  doc.writing = true;
  TextControl c;
  c.held.assign("v");
  // Without a name there is no key to store under: the call answers false and the document stays
  // without entries.
  EXPECT_FALSE(c.state_load(doc));
  EXPECT_EQ(doc.root.children.count, 0);
  EXPECT_TRUE(c.state_load_named(doc, "Given"));
  EXPECT_EQ(stored(doc, "Given"), String("v"));
  // The given name holds for the one call. A control that kept it would from then on be saved
  // under that name.
  EXPECT_TRUE(c.name.is_empty());
  c.flags2 |= control2_font_steps;
  c.font_step = 2;
  EXPECT_TRUE(c.state_save_named(doc, "Sized"));
  EXPECT_EQ(stored(doc, "Sized_FS"), String("2"));
  EXPECT_TRUE(c.name.is_empty());
}

// A missing entry does not leave the control as it was. The default replaces "current", though the
// call still answers false.
TEST_F(ControlStateTest, MissingValueSetsTheDefault) {
  XML_Document doc;
  TextControl c;
  c.name_set("Absent");
  Var fallback;
  fallback.cstr_set("dflt");
  c.value_default_set(fallback);
  c.held.assign("current");
  doc.writing = false;
  EXPECT_FALSE(c.state_load(doc));
  EXPECT_EQ(c.held, String("dflt"));
}

TEST_F(ControlStateTest, StoredFontStepIsClamped) {
  struct Case {
    const char* stored;  // null: no entry
    int applied;
  };
  // The step is kept between -2 and 3, so a stored 7 becomes 3 and -9 becomes -2. With no entry
  // the step goes back to 0.
  const Case cases[] = {{"7", 3}, {"-9", -2}, {"1", 1}, {nullptr, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored ? k.stored : "none");
    XML_Document doc;
    if (k.stored) {
      doc.writing = true;
      Var v;
      v.cstr_set(k.stored);
      doc.exchange("Big_FS", v);
    }
    doc.writing = false;
    Control c;
    c.name_set("Big");
    c.flags2 |= control2_font_steps;
    c.font_step = 1;
    // With nothing stored the control starts from 2, so the expected 0 must come from the load.
    if (!k.stored) c.font_step = 2;
    EXPECT_TRUE(c.state_save(doc));
    EXPECT_EQ(c.font_step, k.applied);
  }
}

TEST_F(ControlStateTest, FontGroupMemberWritesNoStepAndTheLeadersStepReachesIt) {
  XML_Document doc;
  Control leader, member;
  // The two controls now share one font step, which the leader stores for both.
  control_group_make(&leader, &member, nullptr);
  leader.name_set("Lead");
  member.name_set("Member");
  leader.font_step = 1;
  member.font_step = 1;
  doc.writing = true;
  leader.state_save(doc);
  member.state_save(doc);
  EXPECT_TRUE(has(doc, "Lead_FS"));
  EXPECT_FALSE(has(doc, "Member_FS"));
  Var v;
  v.cstr_set("-1");
  // The document is still writing here, so this replaces the leader's entry with -1 before the
  // direction changes.
  doc.exchange("Lead_FS", v);
  doc.writing = false;
  leader.state_save(doc);
  EXPECT_EQ(leader.font_step, -1);
  // The member has no entry of its own and was not loaded. Its -1 came through the leader.
  EXPECT_EQ(member.font_step, -1);
}

TEST_F(ControlStateTest, EncipheredValues) {
  XML_Document doc;
  TextControl c;
  c.name_set("Secret");
  c.encrypted = true;
  doc.writing = true;
  c.held.assign("");
  c.state_load(doc);
  // An entry is written for a value without content too; has() is needed to see it.
  EXPECT_TRUE(has(doc, "Secret"));
  EXPECT_EQ(stored(doc, "Secret"), String(""));
  c.held.assign("pass word");
  c.state_load(doc);
  String kept = stored(doc, "Secret");
  EXPECT_FALSE(kept.is_empty());
  // What lies in the store must differ from the plain text, while the load below has to give the
  // plain text back.
  EXPECT_FALSE(kept == String("pass word"));
  c.held.assign("other");
  doc.writing = false;
  c.state_load(doc);
  EXPECT_EQ(c.held, String("pass word"));
}

TEST_F(ControlStateTest, EscapedValueSurvivesALineStore) {
  XML_Document doc;
  TextControl c;
  c.name_set("Lines");
  c.flags2 |= control2_value_escaped;
  c.held.assign("a\r\nb");
  doc.writing = true;
  c.state_load(doc);
  // The backslashes are doubled for the C++ literal. The store holds a\0D\0Ab, where CR and LF
  // have each become a backslash with two hex digits and the final b is the letter of the text.
  EXPECT_EQ(stored(doc, "Lines"), String("a\\0D\\0Ab"));
  c.held.assign("");
  doc.writing = false;
  c.state_load(doc);
  EXPECT_EQ(c.held, String("a\r\nb"));
}

TEST_F(ControlStateTest, SaveAllSkipsAMarkedControlWithItsSubcontrols) {
  XML_Document doc;
  doc.writing = true;
  Control top, skipped, under_skipped, kept;
  // Each control must be able to write a step, or the missing entries below would say nothing
  // about the skip flag.
  for (Control* c : {&top, &skipped, &under_skipped, &kept}) c->flags2 |= control2_font_steps;
  top.name_set("Top");
  skipped.name_set("Skipped");
  under_skipped.name_set("Under");
  kept.name_set("Kept");
  top.subcontrol_add(&skipped);
  top.subcontrol_add(&kept);
  skipped.subcontrol_add(&under_skipped);
  // The flag is set on the parent alone. "Under" is not marked itself and is left out because the
  // walk does not go below a marked control.
  skipped.flags2 |= control2_state_not_saved;
  top.state_save_all(doc);
  EXPECT_TRUE(has(doc, "Top_FS"));
  EXPECT_TRUE(has(doc, "Kept_FS"));
  EXPECT_FALSE(has(doc, "Skipped_FS"));
  EXPECT_FALSE(has(doc, "Under_FS"));
}

TEST_F(ControlStateTest, WindowLoadsTheControlsOfTheGroupAndPreparesEveryOne) {
  ProbeWindow w;
  TextControl a, b, never;
  a.name_set("A");
  b.name_set("B");
  never.name_set("N");
  *b.load_groups.add_new() = 5;
  never.flags2 |= control2_state_not_loaded;
  for (TextControl* c : {&a, &b, &never}) c->window_set(&w);
  XML_Document doc;
  doc.writing = true;
  for (const char* key : {"A", "B", "N"}) {
    Var v;
    v.cstr_set("loaded");
    doc.exchange(key, v);
  }
  doc.writing = false;
  // Group 5 reaches b, which lists it, and passes over a, which lists no group.
  w.control_states_load(doc, 5);
  EXPECT_EQ(a.held, String(""));
  EXPECT_EQ(b.held, String("loaded"));
  // The full mask loads a without regard to groups, but control2_state_not_loaded still keeps the
  // third control out.
  w.control_states_load(doc, state_mask_all);
  EXPECT_EQ(a.held, String("loaded"));
  EXPECT_EQ(never.held, String(""));
  // Both walks prepare each of these controls, loaded or not, so the count is 2 even for the one
  // that takes no value.
  EXPECT_EQ(a.loads_prepared, 2);
  EXPECT_EQ(never.loads_prepared, 2);
  // The controls are declared after the window and are destroyed before it, so the window has to
  // let go of them first.
  w.controls_detach();
}

TEST_F(ControlStateTest, WindowStateKeepsValuesUnderStatesAndOptionsUnderControls) {
  ProbeWindow w;
  TextControl c;
  c.name_set("Value");
  c.flags2 |= control2_font_steps;
  c.font_step = 2;
  c.held.assign("kept");
  Var fallback;
  fallback.cstr_set("default");
  c.value_default_set(fallback);
  c.window_set(&w);
  XML_Document doc;
  doc.writing = true;
  const uint32_t flags = state_skip_options | state_skip_position | state_values;
  EXPECT_TRUE(w.state_exchange(doc, flags));
  doc.writing = false;
  // With the position and the options skipped, no "Window" section is written.
  EXPECT_FALSE(doc.enter("Window"));
  // Values and font steps lie in separate branches, so the same control is found as "Value" under
  // States and as "Value_FS" under Controls.
  ASSERT_TRUE(doc.set_path("\\States\\"));
  EXPECT_EQ(stored(doc, "Value"), String("kept"));
  ASSERT_TRUE(doc.set_path("\\Controls\\"));
  EXPECT_EQ(stored(doc, "Value_FS"), String("2"));
  // Read back into a changed control.
  doc.go_root();
  c.held.assign("changed");
  c.font_step = 0;
  EXPECT_TRUE(w.state_exchange(doc, flags));
  EXPECT_EQ(c.held, String("kept"));
  EXPECT_EQ(c.font_step, 2);
  // A store without the values returns the control to its default.
  XML_Document bare;
  EXPECT_TRUE(w.state_exchange(bare, flags));
  // The exchange answers true although the value is missing, unlike a control's own state_load,
  // which answers false in that case.
  EXPECT_EQ(c.held, String("default"));
  w.controls_detach();
}

}  // namespace
