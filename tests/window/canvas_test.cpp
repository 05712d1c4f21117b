/*
 * Exercises a canvas that wraps a GDI device context: its defaults and scale factors, who deletes
 * the attached DC, and the stacks for pens, brushes, clips, origins and mapping modes. Most cases
 * create a private memory DC, call the canvas, then ask GDI itself what state the DC is in. The
 * last group swaps the function that creates compatible DCs for one that fails, so the
 * out-of-memory path runs on demand. That function and the list of memory releasers are shared by
 * the whole process, so a case that changes them must put them back before it returns.
 */
#include "qx/window/canvas.h"

#include <gtest/gtest.h>

#include "qx/core/memory.h"
#include "qx/window/live_objects.h"
#include "qx/window/window_seams.h"

TEST(Canvas, NewCanvasHasItsDefaults) {
  Canvas c;
  EXPECT_EQ(c.tag, 0x041AF4C9u);
  EXPECT_EQ(c.hdc, nullptr);
  EXPECT_EQ(c.dc_kind, Canvas::dc_kind_none);
  EXPECT_EQ(c.font_quality_get(), 3);
  EXPECT_DOUBLE_EQ(c.scale_x, 1.0);
  EXPECT_DOUBLE_EQ(c.scale_y, 1.0);
  EXPECT_EQ(c.int_scale_x, 1);
  EXPECT_EQ(c.int_scale_y, 1);
  EXPECT_DOUBLE_EQ(c.pixels_per_point, 1.0);
  EXPECT_EQ(c.font_caches.count, 1);
  EXPECT_FALSE(c.scaling_active || c.whole_window_dc || c.keep_fonts);
  EXPECT_FALSE(c.is_printer());
  EXPECT_TRUE(Canvas::is_alive(&c));
}

struct ScaleCase {
  Size reference, actual;
  double sx, sy;
  int ix, iy;
};

TEST(Canvas, ScaleSetTable) {
  // The whole-number factor is the real factor rounded up: 150 / 100 = 1.5 gives 2, 21 / 10 = 2.1
  // gives 3, and 40 / 100 = 0.4 gives 1, so shrinking never yields 0.
  const ScaleCase cases[] = {
      {{100, 50}, {150, 50}, 1.5, 1.0, 2, 1},
      {{100, 100}, {40, 20}, 0.4, 0.2, 1, 1},
      {{10, 10}, {20, 21}, 2.0, 2.1, 2, 3},
      {{10, 10}, {5, 5}, 0.5, 0.5, 1, 1},
  };
  for (const ScaleCase& k : cases) {
    Canvas c;
    c.scale_set(k.reference, k.actual);
    EXPECT_DOUBLE_EQ(c.scale_x, k.sx);
    EXPECT_DOUBLE_EQ(c.scale_y, k.sy);
    EXPECT_EQ(c.int_scale_x, k.ix);
    EXPECT_EQ(c.int_scale_y, k.iy);
  }
}

TEST(Canvas, ScaleSetIgnoresAReferenceSideOfZeroOrLess) {
  // One bad side drops the whole call. With reference (100, 0) the x side alone would be valid and
  // give 400 / 100 = 4.0, yet the earlier 1.5 stays.
  for (Size reference : {Size(0, 100), Size(100, 0), Size(-5, 10)}) {
    Canvas c;
    c.scale_set(Size(100, 50), Size(150, 50));
    c.scale_set(reference, Size(400, 400));
    EXPECT_DOUBLE_EQ(c.scale_x, 1.5);
    EXPECT_EQ(c.int_scale_x, 2);
  }
}

TEST(Canvas, ScreenDcUnderTheNullDriver) {
  Canvas c;
  ASSERT_TRUE(c.screen_dc_attach());
  EXPECT_EQ(c.dc_kind, Canvas::dc_kind_screen);
  EXPECT_EQ(c.size, Size(1024, 768));
  // Bounds include their last pixel, so a width of 1024 ends at 1023.
  EXPECT_EQ(c.bounds, Rect(0, 0, 1023, 767));
  // The product is spelled with the same rounded constant because this comparison tolerates just a
  // few units in the last place; an exact 4.0 / 3 would differ by more.
  EXPECT_DOUBLE_EQ(c.pixels_per_point, 96.0 * 0.01388888888889);
  c.dc_release();
  EXPECT_EQ(c.hdc, nullptr);
  EXPECT_EQ(c.dc_kind, Canvas::dc_kind_none);
}

TEST(Canvas, MemoryDcIsDeletedOnRelease) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  // The handle is copied first because the release clears c.hdc, and GetObjectType needs the old
  // value to report 0 for a deleted object.
  HDC dc = c.hdc;
  EXPECT_EQ(c.dc_kind, Canvas::dc_kind_memory);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  c.dc_release();
  EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST(Canvas, AttachingTheAttachedDcChangesNothing) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  FontCache* cache = c.font_cache_current();
  ASSERT_TRUE(cache->init_capacity(4));
  // The entry is a marker: had attaching the same handle been treated as a change of DC, the cache
  // would have been emptied.
  cache->bucket_find_or_add(String("Arial~10.00~0D1"));
  ASSERT_EQ(cache->count, 1);
  EXPECT_EQ(c.dc_attach(c.hdc), 0);
  EXPECT_EQ(c.font_cache_current()->count, 1);
  EXPECT_EQ(c.dc_kind, Canvas::dc_kind_memory);
}

TEST(Canvas, AttachingAnotherDcEmptiesTheFontCacheUnlessKept) {
  for (bool keep : {false, true}) {
    Canvas c;
    c.keep_fonts = keep;
    HDC first = CreateCompatibleDC(nullptr);
    c.dc_attach(first);
    FontCache* cache = c.font_cache_current();
    cache->init_capacity(4);
    cache->bucket_find_or_add(String("x"));
    HDC second = CreateCompatibleDC(nullptr);
    EXPECT_EQ(c.dc_attach(second), 1);
    EXPECT_EQ(c.font_cache_current()->count, keep ? 1 : 0);
    // Detaching comes before the deletes so that the canvas does not hold a dead handle when it is
    // destroyed.
    c.dc_attach(nullptr);
    DeleteDC(first);
    DeleteDC(second);
  }
}

TEST(Canvas, WindowDcIsNeverDeletedByTheCanvas) {
  HDC dc = CreateCompatibleDC(nullptr);
  {
    Canvas c;
    c.dc_attach(dc);
    // The kind decides what a release does with the handle, so it is set by hand after attaching.
    // A memory DC plays the window DC because its survival can be checked with GetObjectType.
    c.dc_kind = Canvas::dc_kind_window;
    c.dc_release();
    EXPECT_EQ(c.hdc, nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    // Attached again so that the destructor at the end of the scope meets the same rule as the
    // explicit release.
    c.dc_attach(dc);
    c.dc_kind = Canvas::dc_kind_window;
  }
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  DeleteDC(dc);
}

TEST(Canvas, PoppingEmptyStacksDoesNothing) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  c.pen_pop();
  c.brush_pop();
  c.clip_pop();
  c.origin_pop();
  c.mapping_mode_pop();
  EXPECT_EQ(c.pen_stack.count + c.brush_stack.count + c.clip_stack.count +
                c.origin_stack.count + c.mapping_stack.count,
            0);
  // The base font cache must survive a pop that has no matching push.
  EXPECT_EQ(c.font_caches.count, 1);
}

// A push without a DC still adds an entry, which keeps later pops balanced for callers that never
// check for a DC.
TEST(Canvas, PushesWithoutDcAppendNull) {
  Canvas c;
  c.pen_push(static_cast<HPEN>(GetStockObject(BLACK_PEN)));
  c.brush_push(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  c.clip_push();
  c.clip_push_intersect(Rect(0, 0, 9, 9));
  ASSERT_EQ(c.pen_stack.count, 1);
  EXPECT_EQ(*c.pen_stack.at(0), nullptr);
  EXPECT_EQ(*c.brush_stack.at(0), nullptr);
  EXPECT_EQ(c.clip_stack.count, 2);
  c.pen_pop();
  c.brush_pop();
  c.clip_pop();
  c.clip_pop();
  EXPECT_EQ(c.pen_stack.count + c.brush_stack.count + c.clip_stack.count, 0);
}

TEST(Canvas, PenPushSelectsAndPopRestores) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  HGDIOBJ before = GetCurrentObject(c.hdc, OBJ_PEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  c.pen_push(pen);
  EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_PEN), pen);
  c.pen_pop();
  EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_PEN), before);
  // The pen is deleted after the pop, since a pen should not be deleted while a DC has it
  // selected.
  DeleteObject(pen);
}

TEST(Canvas, ClipPushIntersectAndPopRestoresNoClip) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  // A fresh memory DC holds a 1 x 1 bitmap, which would cut the clip box to a single pixel; 20 x
  // 20 leaves room for the rectangle.
  HBITMAP bitmap = CreateCompatibleBitmap(screen_canvas.hdc ? screen_canvas.hdc : c.hdc, 20, 20);
  HGDIOBJ old = SelectObject(c.hdc, bitmap);
  c.clip_push_intersect(Rect(2, 3, 5, 7));
  RECT box{};
  GetClipBox(c.hdc, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  // The inclusive right edge 5 becomes GDI's exclusive 6, and bottom 7 becomes 8.
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 8);
  c.clip_pop();
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 0 when the DC has no clip region at all, which differs from having an empty
  // one. It needs an existing region to write into.
  EXPECT_EQ(GetClipRgn(c.hdc, probe), 0);
  DeleteObject(probe);
  SelectObject(c.hdc, old);
  DeleteObject(bitmap);
}

TEST(Canvas, OriginPushAndPop) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  c.origin_set_push(Point(10, 20));
  POINT o{};
  GetWindowOrgEx(c.hdc, &o);
  EXPECT_EQ(o.x, 10);
  EXPECT_EQ(o.y, 20);
  c.origin_pop();
  GetWindowOrgEx(c.hdc, &o);
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(o.y, 0);
}

TEST(Canvas, MappingModePushAndPopKeepOwnFontCache) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  c.mapping_mode_push();
  EXPECT_EQ(c.font_caches.count, 2);
  // This must come before extents_set, which is ignored while scaling is inactive. The factor is
  // then window over viewport extent: 200 / 100 = 2.0.
  c.anisotropic_set();
  c.extents_set(Size(200, 100), Size(100, 100));
  EXPECT_DOUBLE_EQ(c.scale_x, 2.0);
  EXPECT_EQ(c.window_extent_get(), Size(200, 100));
  c.mapping_mode_pop();
  EXPECT_EQ(c.font_caches.count, 1);
  EXPECT_EQ(GetMapMode(c.hdc), MM_TEXT);
  EXPECT_FALSE(c.scaling_active);
  EXPECT_DOUBLE_EQ(c.scale_x, 1.0);
}

TEST(Canvas, ExtentsWithoutScalingChangeNothing) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  c.extents_set(Size(200, 100), Size(100, 100));
  EXPECT_DOUBLE_EQ(c.scale_x, 1.0);
  EXPECT_EQ(c.window_extent_get(), Size(0, 0));
}

TEST(Canvas, InclusiveRectanglesUnderScaling) {
  Canvas c;
  RECT r = c.rect_exclusive(Rect(0, 0, 9, 9));
  EXPECT_EQ(r.right, 10);
  c.scaling_active = true;
  c.scale_set(Size(10, 10), Size(21, 21));
  r = c.rect_exclusive(Rect(0, 0, 9, 9));
  // The exclusive edge adds one whole-number scale step instead of 1: 21 / 10 = 2.1 rounds up to
  // 3, and 9 + 3 = 12.
  EXPECT_EQ(r.right, 12);
}

TEST(Canvas, DeletedCanvasFailsIsAliveWithoutReadingIt) {
  Canvas* c = new Canvas;
  EXPECT_TRUE(Canvas::is_alive(c));
  delete c;
  // The pointer is dangling here, so the answer has to come from the address alone.
  EXPECT_FALSE(Canvas::is_alive(c));
  EXPECT_FALSE(Canvas::is_alive(nullptr));
  // An address that never held a canvas, whatever its bytes say.
  uint32_t fake[16] = {0x041AF4C9, 0x041AF4C9, 0x041AF4C9};
  // The words repeat the default tag, so a check of memory contents alone would accept them.
  EXPECT_FALSE(Canvas::is_alive(reinterpret_cast<Canvas*>(fake)));
}

namespace {

int failing_dc_calls = 0;
HDC failing_dc(HDC) {
  ++failing_dc_calls;
  return nullptr;
}

Canvas* doomed = nullptr;

// Deletes the canvas while its own method is still running. Clearing the pointer makes a second
// call report that nothing was released instead of deleting twice.
struct CanvasKiller : MemoryReleaser {
  bool release() override {
    if (!doomed) return false;
    delete doomed;
    doomed = nullptr;
    return true;
  }
};

}  // namespace

TEST(Canvas, MemoryDcCreateRetriesOnceAfterTheReleasers) {
  failing_dc_calls = 0;
  CompatibleDcFunction saved = compatible_dc_create_set(failing_dc);
  Canvas c;
  EXPECT_FALSE(c.memory_dc_create(nullptr));
  // One call is the first attempt and the other is the single retry after the releasers have run.
  EXPECT_EQ(failing_dc_calls, 2);
  compatible_dc_create_set(saved);
}

TEST(Canvas, MemoryDcCreateGivesUpWhenAReleaserDeletedTheCanvas) {
  failing_dc_calls = 0;
  CompatibleDcFunction saved = compatible_dc_create_set(failing_dc);
  CanvasKiller killer;
  MemoryReleaser::register_object(&killer);
  doomed = new Canvas;
  EXPECT_FALSE(doomed->memory_dc_create(nullptr));
  EXPECT_EQ(doomed, nullptr);
  // After the releasers return, the method must find its own object gone and leave without a retry
  // or any access to members. A count of 2 would mean that it had carried on.
  EXPECT_EQ(failing_dc_calls, 1);
  // The releaser lives on this stack frame, so it must leave the list before the function ends.
  MemoryReleaser::unregister(&killer);
  compatible_dc_create_set(saved);
}

TEST(FontDataDeathTest, CopyingEndsTheProgram) {
  // The copy runs in a child process, so the exit is observed without ending the test run; the
  // text is matched against its error output.
  EXPECT_EXIT(
      {
        FontData a;
        FontData b(a);
        (void)b;
      },
      ::testing::ExitedWithCode(1), "Internal Fatal Error\r\nModule: qx_window\r\nLine: 2339");
}

TEST(FontData, NewRecordHasTheDefaultRequest) {
  FontData f;
  EXPECT_EQ(f.spec.face.length, 0);
  EXPECT_DOUBLE_EQ(f.spec.size, 10.0);
  EXPECT_EQ(f.spec.charset, 1);
  EXPECT_FALSE(f.metrics_ready);
  EXPECT_EQ(f.resource, nullptr);
}
