// Control geometry: visible and hit rectangles under clip rectangles,
// padding, re-layouts, repaint requests, opaque regions and coordinates.
#include <climits>

#include "control_fixture.h"

namespace {

// An inverted rectangle that contains no point, since no x is both at least INT_MAX and at most
// INT_MIN. It is the expected hit rectangle of a control that cannot be hit, and marks an unset
// clip in the table below.
const Rect nowhere(INT_MAX, INT_MAX, INT_MIN, INT_MIN);

TEST_F(ControlTest, VisibleRectangleUnderClips) {
  // Clips are stored per key and a key is just an address, so these two controls serve to tell the
  // clips apart.
  Control key_a, key_b;
  struct Case {
    const char* name;
    Rect clip_a;  // nowhere: not set
    Rect clip_b;
    Rect visible;
  };
  const Rect none = nowhere;
  // The visible rectangle takes the largest near edges and the smallest far edges. For the two
  // overlapping clips, left is max(10, 0, 15) = 15 and right is min(50, 40, 60) = 40. Disjoint
  // clips leave an inverted rectangle, 30 to 12, which is returned as it is and not normalised.
  const Case cases[] = {
      {"no clips", none, none, Rect(10, 10, 50, 30)},
      {"one clip", Rect(0, 0, 20, 20), none, Rect(10, 10, 20, 20)},
      {"two overlapping", Rect(0, 0, 40, 25), Rect(15, 0, 60, 60), Rect(15, 10, 40, 25)},
      {"two disjoint", Rect(0, 0, 12, 12), Rect(30, 20, 60, 60), Rect(30, 20, 12, 12)},
      {"unlimited removes", Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), none, Rect(10, 10, 50, 30)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Control c;
    c.rect = Rect(10, 10, 50, 30);
    // rect is written directly and not through rect_set, so the visible rectangle is marked stale
    // by hand to have it worked out anew.
    c.clip.visible_stale = true;
    if (k.clip_a != none) c.clip_set(k.clip_a, &key_a);
    if (k.clip_b != none) c.clip_set(k.clip_b, &key_b);
    Rect visible;
    c.clip_rect_get(visible);
    EXPECT_EQ(visible, k.visible);
  }
}

TEST_F(ControlTest, UnlimitedClipRemovesItsKey) {
  Control c, key;
  c.clip_set(Rect(0, 0, 5, 5), &key);
  EXPECT_EQ(c.clip.clips.count, 1);
  // The first clip already brings a table of at least 12 buckets.
  EXPECT_GE(c.clip.clips.bucket_count(), 12);
  // The full integer range means no limit: it removes the key's entry and does not store a clip
  // that cuts nothing.
  c.clip_set(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), &key);
  EXPECT_EQ(c.clip.clips.count, 0);
}

TEST_F(ControlTest, ClipsTableGrowsWhenCrowded) {
  Control c;
  static char keys[100];
  // Each array element has its own address and so is a key of its own, which gives 100 separate
  // entries.
  for (int i = 0; i < 100; ++i) c.clip_set(Rect(0, 0, 1000, 1000), &keys[i]);
  EXPECT_EQ(c.clip.clips.count, 100);
  EXPECT_TRUE(c.clip.clips.chain_sound());
  // On average a bucket may hold at most four clips, so 100 clips need at least 25 buckets; a
  // table left at 12 would fail here.
  EXPECT_GE(c.clip.clips.bucket_count() * 4, c.clip.clips.count);
}

TEST_F(ControlTest, ClipSetReachesSubcontrolsUnlessTheyRefuse) {
  struct Case {
    const char* name;
    int sub_kind;
    uint32_t sub_flags2;
    bool keyed_by_owner;
    int sub_clips;
  };
  // The ignore flag refuses a clip keyed by the owner itself but lets one keyed by a stranger
  // pass, while kind 14 refuses the stranger's clip too.
  const Case cases[] = {
      {"plain subcontrol", 0, 0, true, 1},
      {"ignores its owner's clips", 0, control2_owner_clips_ignored, true, 0},
      {"ignores only its owners'", 0, control2_owner_clips_ignored, false, 1},
      {"kind 14 takes none", 14, 0, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Control owner, sub, leaf, stranger;
    owner.subcontrol_add(&sub);
    sub.subcontrol_add(&leaf);
    sub.kind = k.sub_kind;
    sub.flags2 = k.sub_flags2;
    owner.clip_set(Rect(0, 0, 9, 9), k.keyed_by_owner ? static_cast<void*>(&owner) : &stranger);
    EXPECT_EQ(owner.clip.clips.count, 1);
    EXPECT_EQ(sub.clip.clips.count, k.sub_clips);
    // The leaf has no refusing flag or kind of its own, so a count of 0 shows that the descent
    // stops at the control that refuses.
    EXPECT_EQ(leaf.clip.clips.count, k.sub_clips);
  }
}

// The clips end at 5 and begin at 20, so nothing of the control is visible and the region must
// stay empty.
TEST_F(ControlTest, EmptyVisibleRectangleAddsNoRegion) {
  Control c, a, b;
  c.rect = Rect(0, 0, 50, 50);
  c.clip_set(Rect(0, 0, 5, 5), &a);
  c.clip_set(Rect(20, 20, 30, 30), &b);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  c.region_add_rect(region, c.rect);
  RECT box{};
  EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
  // The test created the region and still owns it after region_add_rect.
  DeleteObject(region);
}

TEST_F(ControlTest, HiddenOrNotShownHasNoHitRectangle) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool hits;
  };
  // control_hidden wins over control_shown, so both flags together count as not hittable.
  const Case cases[] = {
      {"shown", control_shown, true},
      {"not shown", 0, false},
      {"shown but hidden", control_shown | control_hidden, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Control c;
    c.rect = Rect(10, 10, 20, 20);
    c.flags = k.flags;
    Rect hit;
    c.hit_rect_get(hit);
    if (k.hits)
      EXPECT_EQ(hit, c.rect);
    else
      EXPECT_EQ(hit, nowhere);
    // Far edges belong to the rectangle: (20, 20) is inside and x = 21 is outside.
    const Point inside[] = {{10, 10}, {20, 20}, {15, 15}, {10, 20}};
    for (const Point& p : inside) EXPECT_EQ(c.rect_contains(p), k.hits) << p.x << "," << p.y;
    // The extreme points are the corners of the inverted rectangle, which must not count as hits
    // for a control that is not shown.
    const Point outside[] = {{21, 15}, {15, 9}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const Point& p : outside) EXPECT_FALSE(c.rect_contains(p)) << p.x << "," << p.y;
  }
}

TEST_F(ControlTest, PaddingFollowsTheWindowUnlessOff) {
  ProbeWindow w;
  // Set before window_set, which hands the border width to the control as its padding.
  w.control_border_width = 3;
  Probe c;
  c.window_set(&w);
  EXPECT_EQ(c.padding, 3);
  c.rect_set(Rect(0, 0, 40, 20));
  // The padding is taken off all four sides: 0 + 3 and 40 - 3 across, 0 + 3 and 20 - 3 down.
  EXPECT_EQ(c.inner_rect, Rect(3, 3, 37, 17));
  c.padding_off_set(true);
  EXPECT_EQ(c.padding, 0);
  // The rectangle stays the same, so rect_set would skip the layout and keep the old inner
  // rectangle if the control were not stale.
  c.metrics_stale_set(true);
  c.rect_set(c.rect);
  EXPECT_EQ(c.inner_rect, c.rect);
  Control alone;
  alone.padding_update();
  EXPECT_EQ(alone.padding, 0);
}

TEST_F(ControlTest, SameRectangleRelaysOutOnceUnlessStale) {
  Probe c;
  c.rect_set(Rect(0, 0, 10, 10));
  // An unchanged rectangle on a control that is not stale causes no second layout.
  c.rect_set(Rect(0, 0, 10, 10));
  EXPECT_EQ(c.layouts, 1);
  c.metrics_stale_set(true);
  c.rect_set(Rect(0, 0, 10, 10));
  EXPECT_EQ(c.layouts, 2);
  // The layout done by rect_set also clears the stale mark, so the next call with an equal
  // rectangle is cheap again.
  EXPECT_EQ(c.flags2 & control2_metrics_stale, 0u);
  c.move_by(5, 0);
  EXPECT_EQ(c.layouts, 3);
  EXPECT_EQ(c.rect, Rect(5, 0, 15, 10));
}

// Both marking and clearing go down the whole chain, here two levels to the leaf.
TEST_F(ControlTest, MetricsStaleReachesSubcontrols) {
  Control owner, sub, leaf;
  owner.subcontrol_add(&sub);
  sub.subcontrol_add(&leaf);
  owner.metrics_stale_set(true);
  EXPECT_NE(leaf.flags2 & control2_metrics_stale, 0u);
  owner.metrics_stale_set(false);
  EXPECT_EQ(leaf.flags2 & control2_metrics_stale, 0u);
}

TEST_F(ControlTest, TopLevelControlRepaintsItsOldAreaFirst) {
  ProbeWindow w;
  open(w);
  Probe c;
  c.window_set(&w);
  c.shown_set(true);
  c.rect_set(Rect(10, 10, 30, 20));
  // A pending whole repaint absorbs later requests, and the window may still have an update area
  // from the first placement; both are cleared so that what follows comes from the next move
  // alone.
  c.repaint_pending = repaint_none;
  ValidateRect(w.hwnd, nullptr);
  c.rect_set(Rect(100, 100, 120, 110));
  RECT area{};
  ASSERT_TRUE(update_pending(w, &area));
  // GetUpdateRect gives the box around the whole update area. The control now starts at 100, so a
  // corner at 10 shows that the place it left is repainted too.
  EXPECT_EQ(area.left, 10);
  EXPECT_EQ(area.top, 10);
  EXPECT_EQ(c.repaint_pending, repaint_whole);
  // A subcontrol leaves that to its owner; move_by never repaints.
  Probe owner, sub;
  owner.subcontrol_add(&sub);
  sub.window_set(&w);
  sub.shown_set(true);
  sub.rect_set(Rect(50, 50, 60, 60));
  // Clears the area left by the first placement, so that an update found below could come only
  // from the subcontrol's move.
  ValidateRect(w.hwnd, nullptr);
  sub.rect_set(Rect(150, 150, 160, 160));
  EXPECT_FALSE(update_pending(w));
  c.repaint_pending = repaint_none;
  c.move_by(5, 5);
  EXPECT_EQ(c.repaint_pending, repaint_none);
  EXPECT_FALSE(update_pending(w));
  w.close(close_no_ask);
}

TEST_F(ControlTest, RepaintRequestsAndTheirAbsorption) {
  struct Case {
    const char* name;
    uint32_t flags;
    int pending_before;
    bool inner;  // invalidate_inner instead of invalidate
    int pending_after;
    bool update;
  };
  // Pending 0 is none, 1 is whole and 2 is inner. A request reaches the window only if it adds
  // something to the pending one: whole after inner raises 2 to 1 and updates again, while inner
  // after whole changes nothing. A control that is not shown or is hidden records no request at
  // all.
  const Case cases[] = {
      {"whole", control_shown, 0, false, 1, true},
      {"inner", control_shown, 0, true, 2, true},
      {"whole absorbs whole", control_shown, 1, false, 1, false},
      {"whole absorbs inner", control_shown, 1, true, 1, false},
      {"inner absorbs inner", control_shown, 2, true, 2, false},
      {"inner gives way to whole", control_shown, 2, false, 1, true},
      {"not shown", 0, 0, false, 0, false},
      {"hidden", control_shown | control_hidden, 0, true, 0, false},
  };
  ProbeWindow w;
  open(w);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Control c;
    c.window_set(&w);
    // The fields are written directly, so that placing the control asks for no repaint of its own
    // before the request under test.
    c.rect = Rect(10, 10, 50, 40);
    c.inner_rect = Rect(12, 12, 48, 38);
    c.flags = k.flags;
    c.repaint_pending = k.pending_before;
    // The window is shared by all rows, so an update area left by the previous one must go first.
    ValidateRect(w.hwnd, nullptr);
    if (k.inner)
      c.invalidate_inner();
    else
      c.invalidate();
    EXPECT_EQ(c.repaint_pending, k.pending_after);
    RECT area{};
    EXPECT_EQ(update_pending(w, &area), k.update);
    if (k.update) {
      // The left edge tells the two requests apart: the inner rectangle starts at 12 and the whole
      // one at 10.
      EXPECT_EQ(area.left, k.inner ? 12 : 10);
    }
  }
  w.close(close_no_ask);
}

TEST_F(ControlTest, SuspendedPaintingInvalidatesNothing) {
  ProbeWindow w;
  open(w);
  Control c;
  c.window_set(&w);
  c.rect = Rect(10, 10, 50, 40);
  c.flags |= control_shown;
  // While painting is suspended the request is still noted on the control, but the window gets no
  // update area.
  w.paint_suspension = 1;
  c.invalidate();
  EXPECT_EQ(c.repaint_pending, repaint_whole);
  EXPECT_FALSE(update_pending(w));
  w.paint_suspension = 0;
  w.close(close_no_ask);
}

TEST_F(ControlTest, ScrollbarSizeHasAFloor) {
  struct Case {
    double setting;
    bool at_floor;
  };
  // The floor is 5, reached with a setting of 0 or below. A setting of 2.0 gives more than 5, so
  // the setting is not a size in pixels.
  const Case cases[] = {{0.0, true}, {-3.0, true}, {2.0, false}};
  for (const Case& k : cases) {
    TestSettings::values[setting_scrollbar_size] = k.setting;
    Control c;
    int size = c.scrollbar_size_get();
    EXPECT_GE(size, 5);
    if (k.at_floor)
      EXPECT_EQ(size, 5);
    else
      EXPECT_GT(size, 5);
    EXPECT_EQ(c.scrollbar_width_get(), size);
    EXPECT_EQ(c.scrollbar_height_get(), size);
  }
}

TEST_F(ControlTest, RoundedControlAddsItsCutOpaqueArea) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t flags2;
    int region;  // GetRgnBox answer
    Rect box;    // exclusive far edges
  };
  // The control's far edges are inclusive and a region's are exclusive, so 0..99 by 0..20 gives a
  // box up to 100 and 21. The rounded control, with a padding of 2, loses 6 on every side: 100 - 6
  // = 94 and 21 - 6 = 15. Transparent, unshown and view-fixed controls add nothing, as what lies
  // behind them must still be painted.
  const Case cases[] = {
      {"rounded", control_shown, control2_rounded, SIMPLEREGION, Rect(6, 6, 94, 15)},
      {"square", control_shown, 0, SIMPLEREGION, Rect(0, 0, 100, 21)},
      {"transparent", control_shown | control_transparent, 0, NULLREGION, Rect(0, 0, 0, 0)},
      {"not shown", 0, 0, NULLREGION, Rect(0, 0, 0, 0)},
      {"view-fixed", control_shown, control2_view_fixed, NULLREGION, Rect(0, 0, 0, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Control c;
    c.rect = Rect(0, 0, 99, 20);
    c.padding = 2;
    c.flags = k.flags;
    c.flags2 = k.flags2;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    c.opaque_region_add(region);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), k.region);
    if (k.region == SIMPLEREGION) {
      EXPECT_EQ(Rect(box.left, box.top, box.right, box.bottom), k.box);
    }
    DeleteObject(region);
  }
}

TEST_F(ControlTest, OuterRectangleGrowsByTheShadowMargin) {
  // The drop shadow is a system-wide user setting, so its value is kept here and put back at the
  // end. The checks in between use EXPECT, which goes on after a failure, so the restoring call is
  // still reached.
  BOOL kept = FALSE;
  SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &kept, 0);
  struct Case {
    BOOL shadow;
    int margin;
  };
  const Case cases[] = {{TRUE, 8}, {FALSE, 1}};
  for (const Case& k : cases) {
    // This action takes the value itself in the pointer argument, not the address of one, hence
    // the casts. The final 0 keeps the change out of the user's stored profile.
    SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(static_cast<intptr_t>(k.shadow)), 0);
    ProbeWindow w;
    w.class_name.assign("control test stand-in");  // a window the framework does not paint
    Control c;
    c.window_set(&w);
    c.rect = Rect(10, 20, 30, 40);
    Rect inner, outer;
    c.window_rect_get(inner);
    c.window_rect_outer_get(outer);
    EXPECT_EQ(outer, Rect(inner.left - k.margin, inner.top - k.margin, inner.right + k.margin,
                          inner.bottom + k.margin))
        << "shadow " << k.shadow;
  }
  SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(static_cast<intptr_t>(kept)), 0);
}

TEST_F(ControlTest, MapPointOfViewFixedControlSubtractsTheViewOrigin) {
  ProbeWindow w;
  open(w);
  // Gives the window's DC a view origin other than zero, so that the two kinds of control map
  // points differently.
  SetWindowOrgEx(w.hdc, 7, 11, nullptr);
  Control fixed, plain;
  fixed.flags2 |= control2_view_fixed;
  fixed.window_set(&w);
  plain.window_set(&w);
  Point p(100, 100);
  fixed.map_point(p);
  // A view-fixed control subtracts the origin, 100 - 7 and 100 - 11, while a plain one adds it and
  // gets 107 and 111.
  EXPECT_EQ(p, Point(93, 89));
  Point q(100, 100);
  plain.map_point(q);
  EXPECT_EQ(q, Point(107, 111));
  plain.rect = Rect(20, 30, 40, 50);
  Point local(100, 100);
  plain.map_point_local(local);
  // The local form also takes off the control's own corner: 107 - 20 = 87 and 111 - 30 = 81.
  EXPECT_EQ(local, Point(87, 81));
  SetWindowOrgEx(w.hdc, 0, 0, nullptr);
  w.close(close_no_ask);
}

TEST_F(ControlTest, WithoutAWindow) {
  Control c;
  EXPECT_FALSE(c.rect_from_window_set(Rect(0, 0, 5, 5)));
  // The refused call must leave the rectangle as it was.
  EXPECT_EQ(c.rect, Rect(0, 0, 0, 0));
  EXPECT_EQ(c.window_scale_x(), 1.0);
  EXPECT_EQ(c.hwnd(), nullptr);
  EXPECT_EQ(c.paint_window(), nullptr);
  Point p(3, 4);
  c.map_point(p);
  EXPECT_EQ(p, Point(3, 4));
  c.flags |= control_shown;
  c.invalidate();
  // Nothing may stay pending without a window, since a whole repaint marked here would absorb the
  // requests made after one is attached.
  EXPECT_EQ(c.repaint_pending, repaint_none);
}

TEST_F(ControlTest, WithAWindow) {
  ProbeWindow w;
  open(w);
  Probe c;
  c.window_set(&w);
  EXPECT_TRUE(c.rect_from_window_set(Rect(5, 6, 25, 26)));
  EXPECT_EQ(c.rect, Rect(5, 6, 25, 26));  // no zoom
  EXPECT_EQ(c.hwnd(), w.hwnd);
  EXPECT_EQ(c.window_scale_x(), 1.0);
  Rect screen;
  c.window_rect(screen);
  Point corner = w.client_origin_screen();
  // The screen rectangle is the control's rectangle moved by the window's client origin, with
  // inclusive far edges kept.
  EXPECT_EQ(screen, Rect(5 + corner.x, 6 + corner.y, 25 + corner.x, 26 + corner.y));
  // A fixed line height in place of a measured one, so that the preferred height does not hang on
  // the installed fonts.
  c.line_height_store(12);
  c.place_auto_height(0, 10, 50);
  EXPECT_EQ(c.rect.top, 10);
  // The added 1 turns inclusive edges into a height.
  EXPECT_EQ(c.rect.bottom - c.rect.top + 1, c.height_preferred_get(0));
  w.close(close_no_ask);
}

TEST_F(ControlTest, PaintWindowIsTheOwnersOrTheWindow) {
  ProbeWindow w;
  Control owner, sub;
  owner.subcontrol_add(&sub);
  owner.window_set(&w);
  sub.window_set(&w);
  EXPECT_EQ(sub.paint_window(), &w);
  ProbeWindow other;
  // The owner's unclipped window takes precedence for the subcontrol too, although the subcontrol
  // is attached to w.
  owner.unclipped_window = &other;
  EXPECT_EQ(sub.paint_window(), &other);
  EXPECT_TRUE(sub.unclipped_in_chain());
  // The pointer must not outlive its window: other is declared last and so is destroyed before
  // owner.
  owner.unclipped_window = nullptr;
  EXPECT_FALSE(sub.unclipped_in_chain());
}

}  // namespace
