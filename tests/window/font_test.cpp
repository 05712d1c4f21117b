/*
 * Checks how a FontSpec becomes a GDI font: its cache key, the LOGFONT made from it, the cache in
 * each canvas, the handles shared between canvases, the measured widths and the choice of an
 * installed face. Most tests put up a FakeFontScope, set the pairs or failures of FakeFontGdi, and
 * only then call font_select, because the metrics are already loaded when it returns. A
 * font_restore follows to undo the selection. The shared handles outlive a canvas and a test, so
 * the tests that count them first move a fake clock on and purge the idle ones.
 */
#include <gtest/gtest.h>

#include "font_test_support.h"
#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/window/canvas.h"
#include "qx/window/font_faces.h"

// In the key the size has two decimals, and the first argument becomes a letter counted from A: 0
// gives A, 3 gives D, 4 gives E. font_key_scaled appears as 128 before that letter.
TEST(FontSpec, CacheKeyAndRotations) {
  FontSpec s("Tahoma", 10);
  EXPECT_STREQ(s.cache_key(4, 0).c_str(), "Tahoma~10.00~0E1");
  EXPECT_STREQ(s.cache_key(3, font_key_scaled).c_str(), "Tahoma~10.00~128D1");
  FontSpec none;
  EXPECT_STREQ(none.cache_key(0, 0).c_str(), "~10.00~0A1");
  // The bits 0x3000 of the style choose a fixed angle in tenths of a degree and override the
  // stored 55, which counts only when both bits are clear. 0x1000 and 0x3000, a quarter turn
  // either way, are the vertical ones.
  struct Case {
    uint32_t style;
    int32_t angle;
    bool vertical;
  } cases[] = {{0, 55, false}, {0x1000, 2700, true}, {0x2000, 1800, false}, {0x3000, 900, true}};
  for (const Case& k : cases) {
    FontSpec r;
    r.style = k.style;
    r.escapement = r.orientation = 55;
    EXPECT_EQ(r.escapement_get(), k.angle);
    EXPECT_EQ(r.orientation_get(), k.angle);
    EXPECT_EQ(r.is_vertical(), k.vertical);
  }
  // The constructor holds the size between 2 and 200, while set() below stores 500 unchanged.
  EXPECT_DOUBLE_EQ(FontSpec("A", 500).size, 200.0);
  EXPECT_DOUBLE_EQ(FontSpec("A", 1).size, 2.0);
  FontSpec raw;
  raw.set("B", 500, 3);
  EXPECT_DOUBLE_EQ(raw.size, 500.0);
}

TEST(FontSelect, LogfontFromTheRequest) {
  FakeFontScope fake;
  DibCanvas dib(20, 20);
  Canvas& c = dib.canvas;
  // The expected height rests on this scale: 10 points * 96 / 72 = 13.33, which becomes 13.
  ASSERT_NEAR(c.pixels_per_point, 96.0 / 72, 1e-6);
  // 0x20 wins over 0x1 when both are set, so 0x21 still gives weight 900. 0x16 combines three bits
  // and turns on italic, underline and strikeout together.
  struct Case {
    uint32_t style;
    LONG weight;
    BYTE italic, underline, strike;
  } cases[] = {{0, 400, 0, 0, 0}, {0x1, 700, 0, 0, 0}, {0x20, 900, 0, 0, 0}, {0x21, 900, 0, 0, 0},
               {0x16, 400, 1, 1, 1}};
  for (const Case& k : cases) {
    FontData* f = c.font_select(FontSpec("Tahoma", 10, k.style));
    ASSERT_NE(f, nullptr);
    // The request the shared handle was made from (it may be older than
    // this test).
    LOGFONTA made{};
    ASSERT_EQ(GetObjectA(f->font_handle(), sizeof made, &made), static_cast<int>(sizeof made));
    EXPECT_EQ(made.lfHeight, 13);
    EXPECT_EQ(made.lfWeight, k.weight);
    EXPECT_EQ(made.lfItalic, k.italic);
    EXPECT_EQ(made.lfUnderline, k.underline);
    EXPECT_EQ(made.lfStrikeOut, k.strike);
    EXPECT_EQ(made.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(made.lfQuality, 3);
    c.font_restore();
  }
  // lfFaceName has room for 32 characters including the terminator, so 31 of the 40 remain.
  std::string longname(40, 'x');
  FontData* cut = c.font_select(FontSpec(longname.c_str(), 10));
  LOGFONTA cut_made{};
  GetObjectA(cut->font_handle(), sizeof cut_made, &cut_made);
  EXPECT_EQ(std::string(cut_made.lfFaceName), std::string(31, 'x'));
  c.font_restore();

  // Selecting a font turned by 180 degrees also changes the text alignment of the DC, and
  // font_restore has to put the earlier alignment back.
  UINT align_before = GetTextAlign(dib.dc);
  FontSpec rotated("Tahoma", 10, 0x2000);
  FontData* turned = c.font_select(rotated);
  LOGFONTA turned_made{};
  GetObjectA(turned->font_handle(), sizeof turned_made, &turned_made);
  EXPECT_EQ(turned_made.lfEscapement, 1800);
  EXPECT_EQ(turned_made.lfOrientation, 1800);
  EXPECT_EQ(GetTextAlign(dib.dc), 10u);
  c.font_restore();
  EXPECT_EQ(GetTextAlign(dib.dc), align_before);
}

TEST(FontSelect, CachedByKeyAndSharedByLogfont) {
  FakeFontScope fake;
  DibCanvas one(10, 10), two(10, 10);
  FontSpec a("Tahoma", 10);
  FontSpec b = a;
  b.charset = 0;
  FontData* fa = one.canvas.font_select(a);
  one.canvas.font_restore();
  FontData* fb = one.canvas.font_select(b);
  one.canvas.font_restore();
  // The canvas's quality is part of the key, so the same spec misses the cache and makes a third
  // entry. It stays at 4, which is why the later selection of a finds fq and not fa.
  one.canvas.font_quality = 4;
  FontData* fq = one.canvas.font_select(a);
  one.canvas.font_restore();
  EXPECT_EQ(one.canvas.font_cache()->count, 3);
  EXPECT_NE(fa->font_handle(), fb->font_handle());
  EXPECT_NE(fa->font_handle(), fq->font_handle());
  EXPECT_EQ(one.canvas.font_select(a), fq);  // a hit becomes the most recent
  EXPECT_EQ(one.canvas.font_current(), fq);
  one.canvas.font_restore();

  // The second canvas still has its default quality, so its request equals the one behind fa. It
  // gets its own cache entry but shares the handle, which then has one reference from each canvas.
  FontData* other = two.canvas.font_select(a);
  two.canvas.font_restore();
  EXPECT_EQ(other->resource, fa->resource);
  EXPECT_EQ(fa->resource->references, 2);
  two.canvas.font_cache_empty();
  EXPECT_EQ(fa->resource->references, 1);
}

TEST(FontSelect, RestoreMakesThePreviousEntryMostRecent) {
  FakeFontScope fake;
  DibCanvas dib(10, 10);
  Canvas& c = dib.canvas;
  // Two selections are nested here, so the first restore goes back to the size 9 font and not to
  // an empty state.
  FontData* first = c.font_select(FontSpec("Tahoma", 9));
  FontData* second = c.font_select(FontSpec("Tahoma", 11));
  EXPECT_EQ(c.font_current(), second);
  c.font_restore();
  EXPECT_EQ(c.font_current(), first);
  c.font_restore();
  c.font_restore();  // nothing left: no effect
}

// Fake ticks far after every real release, with every idle handle of
// earlier tests purged.
static void ticks_after_idle_purge() {
  // Set once, on the first call; each call then moves the clock on by 1000000 ticks, far beyond
  // the 10000 an idle handle may wait. Callers create their TickScope first.
  static uint32_t next = GetTickCount() + 1000000;
  next += 1000000;
  FakeTicks::now = next;
  font_resources_purge();
}

TEST(FontSelect, CreationFailureCutsTheCachePurgesAndRetries) {
  FakeFontScope fake;
  TickScope ticks(0);
  ticks_after_idle_purge();
  DibCanvas dib(10, 10);
  Canvas& c = dib.canvas;
  // Forty different sizes give forty entries, and each selection is undone at once, so the canvas
  // holds them in its cache only.
  for (int i = 0; i < 40; ++i) {
    c.font_select(FontSpec("Tahoma", 5 + i));
    c.font_restore();
  }
  ASSERT_EQ(c.font_cache()->count, 40);
  // An idle handle of another canvas, released long ago.
  FontResource* idle = nullptr;
  {
    DibCanvas old(10, 10);
    idle = old.canvas.font_select(FontSpec("Courier", 77))->resource;
    old.canvas.font_restore();
  }
  // Destroying the canvas drops the last reference but leaves the handle in the shared cache,
  // where it can be purged once it is old enough.
  ASSERT_EQ(idle->references, 0);
  int before = font_resources_count();
  FakeTicks::now += 10001;
  // Reset only now, so that the count covers the attempts for size 99 and not the fonts made
  // above.
  FakeFontGdi::create_calls = 0;
  FakeFontGdi::create_failures = 2;
  FontData* f = c.font_select(FontSpec("Tahoma", 99));
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->font_handle(), nullptr);
  // The 32 entries include the new font, which is also the current one.
  EXPECT_EQ(c.font_cache()->count, 32);
  EXPECT_EQ(c.font_current(), f);
  EXPECT_LT(font_resources_count(), before + 1);
  // The creation failed, the purge removed the idle handle, the retry
  // failed too; the cache was cut and the selection tried once more.
  EXPECT_EQ(FakeFontGdi::create_calls, 3);
  c.font_restore();
}

TEST(FontSelect, IdleHandlesArePurgedAfterTenSeconds) {
  FakeFontScope fake;
  TickScope ticks(0);
  ticks_after_idle_purge();
  {
    DibCanvas dib(10, 10);
    dib.canvas.font_select(FontSpec("Tahoma", 123));
    dib.canvas.font_restore();
  }
  int count = font_resources_count();
  // The limit is exclusive: at exactly 10000 ticks the handle stays and the purge returns false;
  // one tick later it goes.
  FakeTicks::now += 10000;
  EXPECT_FALSE(font_resources_purge());
  FakeTicks::now += 1;
  EXPECT_TRUE(font_resources_purge());
  EXPECT_EQ(font_resources_count(), count - 1);
  // The purge is the memory release of the handle cache.
  {
    DibCanvas dib(10, 10);
    dib.canvas.font_select(FontSpec("Tahoma", 124));
    dib.canvas.font_restore();
  }
  FakeTicks::now += 20000;
  count = font_resources_count();
  // No direct purge call this time: releasing the memory reserves has to reach the idle handle by
  // itself.
  release_memory_reserves();
  EXPECT_EQ(font_resources_count(), count - 1);
}

// Without a DC the selection gives null, and a restore with nothing selected must still be
// harmless.
TEST(FontSelect, NoDeviceContextNoFont) {
  Canvas c;
  EXPECT_EQ(c.font_select(FontSpec("Tahoma", 10)), nullptr);
  c.font_restore();
}

TEST(FontFaces, ChooseTheFirstInstalled) {
  font_faces_forget();
  // Names match without regard to case, and an empty or blank name counts as not installed.
  EXPECT_TRUE(font_face_installed("Tahoma"));
  EXPECT_TRUE(font_face_installed("tahoma"));
  EXPECT_FALSE(font_face_installed("NoSuchFace"));
  EXPECT_FALSE(font_face_installed("   "));
  EXPECT_FALSE(font_face_installed(""));
  // The list is split at commas and the blanks around a name are ignored. When no name is
  // installed, or the list is empty, the answer is Arial.
  EXPECT_STREQ(font_face_choose("NoSuchFace, Tahoma").c_str(), "Tahoma");
  EXPECT_STREQ(font_face_choose("NoSuchFace,  AlsoMissing ").c_str(), "Arial");
  EXPECT_STREQ(font_face_choose("").c_str(), "Arial");
  List<String> families;
  font_families_enumerate(families, 0);
  EXPECT_GT(families.count, 0);
  List<String> truetype;
  font_families_enumerate(truetype, font_family_truetype);
  EXPECT_LE(truetype.count, families.count);
}

TEST(FontFaces, CreateFromParts) {
  // The style flags become weight 700 and lfItalic, and the negative height passes through
  // unchanged. The caller owns the handle and deletes it.
  HFONT f = font_create("Tahoma", -12, font_style_bold | font_style_italic, DEFAULT_CHARSET, -1, 0, 0, 0, 0, 0, 0);
  ASSERT_NE(f, nullptr);
  LOGFONTA lf{};
  GetObjectA(f, sizeof lf, &lf);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfHeight, -12);
  DeleteObject(f);
}

// ---- metrics through the seam ----

TEST(FontMetrics, ProportionalFontWithKerning) {
  FakeFontScope fake;
  // Set before font_select, which reads the pairs. Every character used here advances by 10, so
  // "AVA" is 30 - 2 + 0 = 28, and its first two characters are 20 - 2 = 18.
  FakeFontGdi::pairs = {{'A', 'V', -2}, {'V', 'A', 0}, {'T', 'o', -1}};
  DibCanvas dib(10, 10);
  FontData* f = dib.canvas.font_select(FontSpec("Tahoma", 10));
  ASSERT_TRUE(f->metrics_ready);
  EXPECT_EQ(f->height, 16);
  EXPECT_EQ(f->fixed_width, 0);
  EXPECT_EQ(f->advances['x'], 10);
  EXPECT_EQ(f->kerning.count, 2);  // the zero pair is left out
  EXPECT_EQ(f->kerning_get('A', 'V'), -2);
  EXPECT_EQ(f->text_width("AVA", INT_MAX), 28);
  EXPECT_EQ(f->text_width("AVA", 2), 18);
  EXPECT_EQ(f->text_width("AVA", 0), 0);
  EXPECT_EQ(f->text_width_w(dib.dc, L"AVA", INT_MAX), 28);
  // Both line endings split the text, and an empty line counts as 0. The longest line, "abcd",
  // gives 4 * 10.
  EXPECT_EQ(f->lines_max_width("ab\r\n\r\nabcd\nx"), 40);
  // Eight widths of 10 and one of 9, times about a ninth: 89 * 0.111111 = 9.89.
  EXPECT_NEAR(f->mean_char_width(), (8 * 10 + 9) * 0.111111, 1e-9);
  EXPECT_EQ(f->max_char_width(), 20);
  EXPECT_EQ(f->centering_offset(), 1);
  int32_t out[3];
  // Kerning is charged to the first character of a pair, so the widths 8, 10 and 10 add up to the
  // 28 of text_width.
  EXPECT_EQ(f->char_widths_fill("AVA", 3, out), 0);
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(out[1], 10);
  EXPECT_EQ(out[2], 10);
  dib.canvas.font_restore();
}

TEST(FontMetrics, WideWidthsAreMeasuredOnceAndPairsAsOne) {
  FakeFontScope fake;
  DibCanvas dib(10, 10);
  FontData* f = dib.canvas.font_select(FontSpec("Tahoma", 10));
  EXPECT_EQ(f->char_advance_get(dib.dc, 0x416), 10);
  EXPECT_EQ(f->char_advance_get(dib.dc, 0x416), 10);
  // The second request is answered from the stored width without another measurement.
  EXPECT_EQ(FakeFontGdi::extent_calls, 1);
  // The two surrogates combine to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, the key under which
  // the pair is stored.
  FontABC pair = f->pair_abc_get(dib.dc, 0xD83D, 0xDE00);
  EXPECT_EQ(pair.b, 20);  // measured as two units
  EXPECT_NE(f->wide_widths.value_find(0x1F600), nullptr);
  // Adds up to 1024 more codes, so the table has to grow to keep an average of at most four
  // entries per bucket.
  for (int code = 0x500; code < 0x900; ++code) f->char_advance_get(dib.dc, code);
  EXPECT_LE(f->wide_widths.count, 4 * f->wide_widths.bucket_count());
  EXPECT_TRUE(f->wide_widths.chain_sound());
  int32_t w[3];
  const wchar_t text[] = {L'a', 0xD83D, 0xDE00, 0};
  // The first unit of the pair carries the whole width and the second gets 0, so the array keeps
  // one entry per UTF-16 unit and its sum is still right.
  f->char_widths_fill_w(dib.dc, text, 3, w);
  EXPECT_EQ(w[0], 10);
  EXPECT_EQ(w[1], 20);
  EXPECT_EQ(w[2], 0);
  dib.canvas.font_restore();
}

TEST(FontMetrics, FixedPitchMeasuresCountTimesAverage) {
  FakeFontScope fake;
  // In GDI this pitch bit is set for variable pitch, so a clear value means a fixed one.
  FakeFontGdi::metrics.tmPitchAndFamily = 0;  // fixed pitch
  FakeFontGdi::pairs = {{'A', 'V', -2}};
  DibCanvas dib(10, 10);
  FontData* f = dib.canvas.font_select(FontSpec("Courier", 10));
  EXPECT_EQ(f->fixed_width, 9);
  // Five characters of 9 each; the A-V pair set above is not applied, and the ABC widths are not
  // even asked for.
  EXPECT_EQ(f->text_width("AVAVA", INT_MAX), 45);
  EXPECT_EQ(f->abc['W'].b, 9);
  EXPECT_EQ(FakeFontGdi::abc_calls, 0);
  dib.canvas.font_restore();
}

TEST(FontMetrics, WidthFallbacks) {
  FakeFontScope fake;
  // The failures add up through the test: without ABC widths the plain widths (11) serve, without
  // those the average (9) makes the font count as fixed, and without metrics the height is 0. Each
  // step selects a new size, because a cached font would keep its earlier metrics.
  FakeFontGdi::abc_fail = true;
  DibCanvas dib(10, 10);
  FontData* f = dib.canvas.font_select(FontSpec("Tahoma", 10));
  EXPECT_EQ(f->advances['a'], 11);
  EXPECT_EQ(f->abc['a'].b, 11);
  EXPECT_EQ(f->fixed_width, 0);
  dib.canvas.font_restore();
  FakeFontGdi::widths_fail = true;
  f = dib.canvas.font_select(FontSpec("Tahoma", 12));
  EXPECT_EQ(f->fixed_width, 9);
  EXPECT_EQ(f->advances['a'], 9);
  dib.canvas.font_restore();
  FakeFontGdi::metrics_fail = true;
  f = dib.canvas.font_select(FontSpec("Tahoma", 14));
  EXPECT_TRUE(f->metrics_ready);
  EXPECT_EQ(f->height, 0);
  dib.canvas.font_restore();
}

TEST(FontMetrics, KerningPairsAreLimited) {
  FakeFontScope fake;
  // i / 200 and i % 200 give 40000 different pairs. The first 32768 are kept, so pair 0 is found
  // while pair 39999 reads as 0.
  for (int i = 0; i < 40000; ++i)
    FakeFontGdi::pairs.push_back(KERNINGPAIR{static_cast<WORD>(0x100 + i / 200), static_cast<WORD>(0x100 + i % 200), 1});
  DibCanvas dib(10, 10);
  FontData* f = dib.canvas.font_select(FontSpec("Tahoma", 10));
  EXPECT_EQ(f->kerning.count, 32768);
  EXPECT_EQ(f->kerning_get(0x100, 0x100), 1);
  EXPECT_EQ(f->kerning_get(0x100 + 39999 / 200, 0x100 + 39999 % 200), 0);
  dib.canvas.font_restore();
  // The changed style makes a separate cache entry, so the pairs loaded for the first font do not
  // show up here.
  FontData* plain = dib.canvas.font_select(FontSpec("Tahoma", 10, font_style_no_kerning));
  EXPECT_EQ(plain->kerning.count, 0);
  dib.canvas.font_restore();
}

TEST(FontMetrics, WidthsFitSpreadsTheDifference) {
  FakeFontScope fake;
  DibCanvas dib(10, 10);
  FontData* f = dib.canvas.font_select(FontSpec("Tahoma", 10));
  // The natural width is 10 per character, and the difference is spread so that the sum meets the
  // target exactly. "abc" at 40 has 10 to add, giving 13, 13 and 14; "ab" at 11 has 9 to remove,
  // giving 6 and 5. An empty text gives no widths, whatever the target.
  struct Case {
    const char* text;
    int target;
    std::vector<int> widths;
  } cases[] = {{"abc", 40, {13, 13, 14}},
               {"abc", 20, {7, 7, 6}},
               {"abc", 30, {10, 10, 10}},
               {"ab", 11, {6, 5}},
               {"", 40, {}}};
  for (const Case& k : cases) {
    Throng<int32_t> out;
    f->widths_fit(out, k.target, k.text, INT_MAX);
    ASSERT_EQ(out.count, static_cast<int>(k.widths.size())) << k.text;
    for (int i = 0; i < out.count; ++i) EXPECT_EQ(*out.at(i), k.widths[i]) << k.text << " " << i;
  }
  dib.canvas.font_restore();
}

TEST(FontMetrics, RealFixedPitchCourier) {
  if (!font_face_installed("Courier")) GTEST_SKIP() << "no Courier in this prefix";
  // No FakeFontScope here: the metrics come from the real font, so the test compares them with
  // each other and not with fixed numbers.
  DibCanvas dib(10, 10);
  FontData* f = dib.canvas.font_select(FontSpec("Courier", 10));
  ASSERT_NE(f, nullptr);
  EXPECT_GT(f->fixed_width, 0);
  EXPECT_EQ(f->text_width("AVAVAV", INT_MAX), 6 * f->average_width);
  dib.canvas.font_restore();
}

// ---- the default interface face by Windows version ----

#include "../system/system_test_support.h"

TEST(FontFaces, InterfaceDefaultByWindowsVersion) {
  // The version picks a list of faces, and the result is the first installed one, so the expected
  // names depend on the fonts of the test system.
  struct Case {
    uint32_t version;
    const char* expected;
  } cases[] = {
      {0x601, "Tahoma"},         // "Segoe UI,Calibri,Tahoma,Arial": only Tahoma is in the prefix
      {0x501, "Tahoma"},         // "Tahoma,Verdana,Arial"
      {0x400, "MS Sans Serif"},  // "MS Sans Serif,Tahoma,Arial"
  };
  for (const Case& k : cases) {
    inject_windows_version(k.version);
    String out;
    EXPECT_STREQ(interface_font_faces_default(out).c_str(), k.expected) << std::hex << k.version;
  }
  // Drops the injected version, which later tests would otherwise still see. The checks below then
  // depend on the system the test runs on.
  os_version_seam_set(nullptr);
  ASSERT_TRUE(os_is_vista_or_later());
  String out;
  EXPECT_STREQ(interface_font_faces_default(out).c_str(), "Tahoma");
}
