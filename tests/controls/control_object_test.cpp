// The control object: defaults, serial numbers, copies, the live registry,
// owner and subcontrol links, and joining and leaving a window.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "control_fixture.h"
#include "qx/window/live_objects.h"

namespace {

TEST_F(ControlTest, NewControlHasItsDefaults) {
  Control c;
  // Written as a number instead of the constant, so that a changed constant is noticed here.
  EXPECT_EQ(c.live_mark, 0x4E97C25Au);
  EXPECT_EQ(c.id, INT_MIN);
  EXPECT_EQ(c.dependency_value, INT_MIN);
  EXPECT_EQ(c.menu_anchor, 6);
  EXPECT_EQ(c.charset, -1);
  EXPECT_EQ(c.code_page, -1);
  EXPECT_EQ(c.focus_mark, -1);
  EXPECT_EQ(c.justification, 96);
  EXPECT_EQ(c.hot_mode, 1);
  EXPECT_EQ(c.kind, 0);
  EXPECT_EQ(c.flags, 0u);
  EXPECT_EQ(c.flags2, 0u);
  EXPECT_EQ(c.font.size, 10.0);
  EXPECT_TRUE(c.font.face.is_empty());
  EXPECT_EQ(c.font_scale, 1.0);
  const int elements[] = {c.background_element,          c.text_element,
                          c.disabled_background_element, c.disabled_text_element,
                          c.focus_background_element,    c.focus_text_element,
                          c.hot_background_element,      c.hot_text_element,
                          c.highlight_background_element, c.highlight_text_element};
  const int expected[] = {54, 55, 8, 9, 13, 14, 21, 22, 10, 11};
  // The two lists run in parallel: index 0 is the background with 54, index 2 the disabled
  // background with 8. A field added to one list needs its value at the same place in the other.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(elements[i], expected[i]) << "element field " << i;
  EXPECT_TRUE(c.clip.visible_stale);
  EXPECT_EQ(c.cursor, LoadCursorA(nullptr, reinterpret_cast<const char*>(IDC_ARROW)));
  // Without this check the comparison above would also pass if loading the cursor failed and both
  // handles were null.
  EXPECT_NE(c.cursor, nullptr);
  EXPECT_EQ(c.window, nullptr);
  EXPECT_EQ(c.owner(), nullptr);
}

TEST_F(ControlTest, SerialsRiseByOneAndCopiesTakeTheNext) {
  // Peeking does not use up a number, so the next control built gets exactly this one.
  int32_t next = control_serial_peek();
  EXPECT_GE(next, 1);
  Control a;
  Control b;
  Control copy(a);
  EXPECT_EQ(a.serial, next);
  EXPECT_EQ(b.serial, next + 1);
  // The copy does not inherit a's serial; it draws its own, like any newly built control, and the
  // counter ends three higher.
  EXPECT_EQ(copy.serial, next + 2);
  EXPECT_EQ(control_serial_peek(), next + 3);
}

TEST_F(ControlTest, CopyKeepsConfigurationNotState) {
  // The fields get values that differ from the defaults, so a field the copy forgets shows up as a
  // difference, and one it should not copy shows up as well.
  Probe source;
  source.name.assign("field");
  source.flags = control_transparent | control_fixed_width;
  source.flags2 = control2_rounded;
  source.rect = Rect(1, 2, 30, 40);
  source.inner_rect = Rect(2, 3, 29, 39);
  source.background_element = 70;
  source.highlight_text_element = 71;
  source.font_face.assign("Tahoma");
  source.font = FontSpec("Courier", 12);
  source.default_value.cstr_set("x");
  source.balloon_text.assign("tip");
  source.help_topic.assign("topic");
  source.help_file.assign("file");
  source.menu.item_add("entry", 12345);
  source.menu_anchor = 3;
  source.kind = 17;
  source.padding = 4;
  source.font_step = 2;
  source.painted = true;
  source.hot = 1;
  source.press_state = 5;
  source.repaint_pending = repaint_whole;
  source.line_height = 14;
  source.focus_mark = 9;
  Control leader;
  source.group_leader = &leader;
  // The clip table gets an entry keyed by another control, to show below that the copy starts with
  // an empty table.
  source.clip.clips.init_capacity(12);
  source.clip.clips.set(&leader, Rect(0, 0, 5, 5));
  *source.load_groups.add_new() = 7;

  Control copy(source);
  EXPECT_EQ(copy.name, source.name);
  EXPECT_EQ(copy.flags, source.flags);
  EXPECT_EQ(copy.flags2, source.flags2);
  EXPECT_EQ(copy.rect, source.rect);
  EXPECT_EQ(copy.inner_rect, source.inner_rect);
  EXPECT_EQ(copy.background_element, 70);
  EXPECT_EQ(copy.highlight_text_element, 71);
  EXPECT_EQ(copy.font_face, source.font_face);
  EXPECT_TRUE(copy.font == source.font);
  EXPECT_EQ(copy.default_value.to_string(), String("x"));
  EXPECT_EQ(copy.balloon_text, source.balloon_text);
  EXPECT_EQ(copy.help_topic, source.help_topic);
  EXPECT_EQ(copy.help_file, source.help_file);
  EXPECT_EQ(copy.menu.count(), 1);
  EXPECT_EQ(copy.menu_anchor, 3);
  EXPECT_EQ(copy.kind, 17);
  EXPECT_EQ(copy.padding, 4);
  EXPECT_EQ(copy.font_step, 2);
  EXPECT_EQ(copy.load_groups.count, 1);
  // State, window, links and group leader start afresh.
  EXPECT_FALSE(copy.painted);
  EXPECT_EQ(copy.hot, 0);
  EXPECT_EQ(copy.press_state, 0u);
  EXPECT_EQ(copy.repaint_pending, repaint_none);
  EXPECT_EQ(copy.line_height, 0);
  EXPECT_EQ(copy.group_leader, nullptr);
  EXPECT_EQ(copy.window, nullptr);
  // A new control's focus mark and containers of its own.
  EXPECT_EQ(copy.focus_mark, -1);
  EXPECT_EQ(copy.clip.clips.count, 0);
  // The counts are equal but the storage is not shared, so changing or destroying one control
  // leaves the other's list intact.
  EXPECT_NE(copy.load_groups.data, source.load_groups.data);
  EXPECT_EQ(copy.live_mark, control_live_mark);
}

TEST_F(ControlTest, AssignReleasesTheTargetFromItsWindowFirst) {
  ProbeWindow w;
  Control target;
  Control source;
  source.name.assign("other");
  target.window_set(&w);
  // Without this the later check for not being hosted would prove nothing.
  ASSERT_TRUE(w.control_is_hosted(&target));
  // Assignment brings over the configuration, but the target must first leave its old window, or
  // the window's list would still hold it.
  target = source;
  EXPECT_FALSE(w.control_is_hosted(&target));
  EXPECT_EQ(target.window, nullptr);
  EXPECT_EQ(target.name, String("other"));
}

TEST_F(ControlTest, DestroyedControlIsNotAliveEvenWithTheMarkWrittenBack) {
  EXPECT_FALSE(control_is_alive(nullptr));
  // The control is built in a plain buffer so that its memory stays readable and writable after
  // the destructor has run.
  alignas(Control) unsigned char buffer[sizeof(Control)];
  Control* c = new (buffer) Control;
  EXPECT_TRUE(control_is_alive(c));
  EXPECT_TRUE(live_object_is(c, live_kind_control));
  // The position of the mark is worked out while the object still lives, for use after its
  // destruction.
  size_t mark_at = reinterpret_cast<unsigned char*>(&c->live_mark) - buffer;
  c->~Control();
  EXPECT_FALSE(control_is_alive(c));
  uint32_t mark = control_live_mark;
  // Restoring the mark makes the memory look like a live control again. The answer must still be
  // no, so the mark alone cannot be what decides.
  std::memcpy(buffer + mark_at, &mark, sizeof mark);
  EXPECT_FALSE(control_is_alive(c));
}

// ---- owner and subcontrol links ----

TEST_F(ControlTest, OwnerDestroyedFirstLeavesTheSubcontrolTopLevel) {
  // Declared outside the block, so it outlives its owner and can be asked afterwards.
  Control sub;
  {
    Control owner;
    owner.subcontrol_add(&sub);
    EXPECT_EQ(sub.owner(), &owner);
  }
  EXPECT_TRUE(control_is_alive(&sub));
  EXPECT_EQ(sub.owner(), nullptr);
}

TEST_F(ControlTest, DeadSubcontrolLeavesAnEntryForReuseOrRemoval) {
  struct Case {
    const char* name;
    bool iterate;  // walk the subcontrols before adding again
    int count_after;
  };
  const Case cases[] = {{"add reuses the empty entry", false, 2}, {"walk removes it", true, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Control owner;
    Control kept;
    auto* dying = new Control;
    owner.subcontrol_add(dying);
    owner.subcontrol_add(&kept);
    delete dying;
    // The dead subcontrol's place is not removed at once: both entries are still counted, one of
    // them empty.
    EXPECT_EQ(owner.subcontrols.count, 2);
    if (k.iterate) {
      int cursor;
      // The walk passes over the empty entry and removes it, so the count falls from 2 to 1.
      EXPECT_EQ(owner.subcontrol_first(cursor), &kept);
      EXPECT_EQ(owner.subcontrol_next(cursor), nullptr);
      EXPECT_EQ(owner.subcontrols.count, 1);
    } else {
      Control added;
      owner.subcontrol_add(&added);
      EXPECT_EQ(owner.subcontrols.count, k.count_after);
      int cursor;
      // The new control took the place of the dead one, so it comes before the older one in the
      // walk: the order of subcontrols is not always the order of adding.
      EXPECT_EQ(owner.subcontrol_first(cursor), &added);  // in the reused first entry
      EXPECT_EQ(owner.subcontrol_next(cursor), &kept);
    }
  }
}

TEST_F(ControlTest, SecondOwnerUnlinksTheFirst) {
  Control first, second, sub;
  SubcontrolMutuality* record = first.subcontrol_add(&sub);
  // Adding the same pair again returns the existing record instead of making a second one.
  EXPECT_EQ(first.subcontrol_add(&sub), record);  // the same link again
  second.subcontrol_add(&sub);
  EXPECT_EQ(sub.owner(), &second);
  int cursor;
  // A control has one owner at a time, so joining the second removes it from the first one's list.
  EXPECT_EQ(first.subcontrol_first(cursor), nullptr);
  EXPECT_EQ(second.subcontrol_first(cursor), &sub);
  EXPECT_EQ(first.subcontrol_add(nullptr), nullptr);
}

// The owner's count of entries holding a record follows every way a link
// comes and goes; with no empty entry an added subcontrol goes to the end,
// with one it takes the last empty entry.
TEST_F(ControlTest, SubcontrolRecordsCountTheLinkedEntries) {
  // Counts by looking at each entry, independently of subcontrol_records, so that the two can be
  // compared.
  auto linked = [](Control& owner) {
    int n = 0;
    for (int i = 0; i < owner.subcontrols.count; ++i)
      if (owner.subcontrols.get(i)->object) ++n;
    return n;
  };
  Control owner, other;
  std::vector<std::unique_ptr<Control>> subs;
  for (int i = 0; i < 6; ++i) {
    subs.push_back(std::make_unique<Control>());
    owner.subcontrol_add(subs.back().get());
  }
  owner.subcontrol_add(subs[2].get());  // already there: no new entry
  EXPECT_EQ(owner.subcontrols.count, 6);
  EXPECT_EQ(owner.subcontrol_records, 6);
  subs[1].reset();             // destroyed
  subs[3]->owner_detach();     // detached
  other.subcontrol_add(subs[4].get());  // taken by another owner
  EXPECT_EQ(owner.subcontrols.count, 6);
  // Entries 1, 3 and 4 are empty now, each for a different reason, and 6 - 3 leaves 3 records
  // while the list keeps its length.
  EXPECT_EQ(owner.subcontrol_records, 3);
  EXPECT_EQ(linked(owner), 3);
  EXPECT_EQ(other.subcontrol_records, 1);
  // The last empty entry (the fifth) is used again, then the next-to-last.
  Control a, b, c;
  owner.subcontrol_add(&a);
  // The search for an empty entry runs from the end: entry 4 is filled before entry 3, and entry 1
  // stays empty.
  EXPECT_EQ(owner.subcontrols.get(4)->object->subcontrol, &a);
  owner.subcontrol_add(&b);
  EXPECT_EQ(owner.subcontrols.get(3)->object->subcontrol, &b);
  EXPECT_EQ(owner.subcontrol_records, 5);
  // The walk drops the remaining empty entry.
  int cursor;
  int walked = 0;
  for (Control* sub = owner.subcontrol_first(cursor); sub; sub = owner.subcontrol_next(cursor)) ++walked;
  EXPECT_EQ(walked, 5);
  // Removing entry 1 brings the list down from 6 to 5, equal to the number of records again.
  EXPECT_EQ(owner.subcontrols.count, 5);
  // Full again: the next goes to the end.
  owner.subcontrol_add(&c);
  EXPECT_EQ(owner.subcontrols.count, 6);
  EXPECT_EQ(owner.subcontrols.get(5)->object->subcontrol, &c);
  EXPECT_EQ(owner.subcontrol_records, linked(owner));
  // A subcontrol destroyed after its owner finds no record to take back.
  {
    Control gone;
    // Taking this one from its first owner lowers that owner's count from 6 to 5. When the new
    // owner is destroyed the subcontrol becomes ownerless; it does not return to the first.
    gone.subcontrol_add(subs[5].get());
    EXPECT_EQ(gone.subcontrol_records, 1);
  }
  EXPECT_EQ(subs[5]->owner(), nullptr);
  EXPECT_EQ(owner.subcontrol_records, 5);
  EXPECT_EQ(linked(owner), 5);
}

TEST_F(ControlTest, OwnerDetachRemovesTheOwnersClipFromTheSubtree) {
  Control owner, sub, leaf;
  owner.subcontrol_add(&sub);
  sub.subcontrol_add(&leaf);
  Control other;
  // A clip is stored under the object that set it and is passed down, so the leaf gets both, one
  // under owner and one under other.
  sub.clip_set(Rect(0, 0, 10, 10), &owner);
  sub.clip_set(Rect(0, 0, 20, 20), &other);
  ASSERT_EQ(leaf.clip.clips.count, 2);
  sub.owner_detach();
  EXPECT_EQ(sub.owner(), nullptr);
  // Only the clip stored under the former owner goes, in the whole subtree; the one under other
  // must survive the detaching.
  EXPECT_EQ(sub.clip.clips.count, 1);
  EXPECT_EQ(leaf.clip.clips.count, 1);
  EXPECT_EQ(leaf.clip.clips.value_find(&owner), nullptr);
}

TEST_F(ControlTest, SubcontrolQueriesLookAtAnyDepth) {
  Control top, middle, leaf, stranger;
  top.subcontrol_add(&middle);
  middle.subcontrol_add(&leaf);
  struct Case {
    Control* asked;
    Control* about;
    bool is_sub;
    bool contains;
    bool owned_by;  // about owns asked
  };
  // contains_control counts the control itself and is_subcontrol does not, as the row asking top
  // about top shows. is_owned_by looks the other way, from the control upwards, and null is
  // answered with false throughout.
  const Case cases[] = {
      {&top, &leaf, true, true, false},        {&top, &middle, true, true, false},
      {&top, &top, false, true, false},        {&top, &stranger, false, false, false},
      {&leaf, &top, false, false, true},       {&leaf, &middle, false, false, true},
      {&middle, &leaf, true, true, false},     {&top, nullptr, false, false, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.asked->is_subcontrol(k.about), k.is_sub);
    EXPECT_EQ(k.asked->contains_control(k.about), k.contains);
    EXPECT_EQ(k.asked->is_owned_by(k.about), k.owned_by);
  }
}

TEST_F(ControlTest, DependencyNameChoosesTheKind) {
  Control c;
  c.dependency_name_set(String("source"));
  // Giving a name sets the kind along with it, and an empty name sets it back to 0, so the two
  // fields stay in step.
  EXPECT_EQ(c.dependency_kind, 35);
  EXPECT_EQ(c.dependency_name, String("source"));
  c.dependency_name_set(String());
  EXPECT_EQ(c.dependency_kind, 0);
}

// ---- joining and leaving a window ----

TEST_F(ControlTest, WindowSetRegistersOnceAndNullOnlyDetaches) {
  ProbeWindow w;
  Probe c;
  c.window_set(&w);
  EXPECT_EQ(c.window, &w);
  EXPECT_EQ(w.attached, 1);
  // Joining the same window again must change nothing; a second insertion into the linked list
  // would make the control its own neighbour.
  c.window_set(&w);
  EXPECT_EQ(w.attached, 1);
  EXPECT_EQ(w.controls_head, &c);
  EXPECT_EQ(w.controls_tail, &c);
  EXPECT_EQ(c.window_next, nullptr);
  // The flag is set directly, to show that a null window only unlinks the control and leaves its
  // state alone, unlike window_release.
  c.flags |= control_shown;
  c.window_set(nullptr);
  EXPECT_EQ(c.window, nullptr);
  EXPECT_EQ(w.controls_head, nullptr);
  EXPECT_TRUE(c.is_shown());  // detaching releases nothing else
}

TEST_F(ControlTest, ReleaseGivesUpStateAndSubcontrolsFollow) {
  ProbeWindow w;
  Control owner, sub;
  owner.subcontrol_add(&sub);
  owner.window_set(&w);
  sub.window_set(&w);
  owner.shown_set(true);
  EXPECT_TRUE(sub.is_shown());
  // These flags are set by hand to stand for state gathered while in the window; releasing has to
  // clear every one of them.
  owner.flags |= control_has_focus | control_caret_shown | control_in_tick_list;
  // The window points back at the control, so a release that forgot this pointer would leave the
  // window referring to a control that is no longer there.
  w.focus_control = &owner;
  owner.clip_set(Rect(0, 0, 5, 5), &w);
  owner.window_release();
  EXPECT_FALSE(owner.is_shown());
  EXPECT_FALSE(sub.is_shown());
  EXPECT_EQ(owner.flags & (control_has_focus | control_caret_shown | control_in_tick_list), 0u);
  EXPECT_EQ(w.focus_control, nullptr);
  EXPECT_EQ(owner.clip.clips.count, 0);
  EXPECT_EQ(owner.window, nullptr);
  // Only the owner was released, yet the subcontrol has left the window too, which is why the
  // window's list is empty below.
  EXPECT_EQ(sub.window, nullptr);
  EXPECT_EQ(w.controls_head, nullptr);
}

TEST_F(ControlTest, DestroyedControlLeavesItsWindow) {
  ProbeWindow w;
  Control first, last;
  first.window_set(&w);
  {
    // Lives only inside the block and sits between the other two in the window's list, so its
    // destructor has to join both neighbours.
    Control middle;
    middle.window_set(&w);
    last.window_set(&w);
    EXPECT_EQ(first.window_next, &middle);
  }
  // Both directions are checked, since the list is linked forwards and backwards; the tail stays
  // at last because the removed control was not at the end.
  EXPECT_EQ(first.window_next, &last);
  EXPECT_EQ(last.window_prev, &first);
  EXPECT_EQ(w.controls_tail, &last);
}

}  // namespace
