/*
 * Checks thin wrappers over GDI calls, plus a search through the formats of a COM data object.
 * Drawing goes to a small bitmap whose pixels can be read back, or into a recorded metafile when
 * the arguments passed to GDI matter. The wrappers take inclusive rectangles and give fixed
 * answers for a null DC, so callers need no check of their own. The data object is a local fake
 * that counts references and starts its enumerator in the wrong place, which exposes a missing
 * reset or release.
 */
#include "qx/window/dc_wrappers.h"

#include <gtest/gtest.h>

#include <string>

#include "draw_test_support.h"

TEST(DcWrappers, NullDcAnswers) {
  // Sizes and depths answer 1 instead of 0 for a null DC, so a caller can divide by them.
  EXPECT_EQ(bits_per_pixel_get(nullptr), 1);
  EXPECT_EQ(dpi_get(nullptr), Size(1, 1));
  EXPECT_EQ(map_mode_get(nullptr), MM_TEXT);
  EXPECT_EQ(physical_width_get(nullptr), 1);
  EXPECT_TRUE(background_transparent_set(nullptr, false));
  EXPECT_FALSE(rect_fill_solid(nullptr, Rect(0, 0, 1, 1), Color(0u)));
  EXPECT_EQ(object_select(nullptr, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(text_extent_get(nullptr, "ab", 2), Size());
  Rect r;
  EXPECT_FALSE(clip_box_get(nullptr, &r));
  Canvas none;
  EXPECT_EQ(none.text_color_get(), 0u);
}

TEST(DcWrappers, CompatibleBitmapSizeLimit) {
  DibCanvas dib(4, 4);
  // 32768 is the largest side passed on to the system; one more is refused up front, as are a
  // negative side and a null DC.
  EXPECT_EQ(compatible_bitmap_create(dib.dc, Size(32769, 1)), nullptr);
  EXPECT_EQ(compatible_bitmap_create(dib.dc, Size(-1, 1)), nullptr);
  EXPECT_EQ(compatible_bitmap_create(nullptr, Size(1, 1)), nullptr);
  SetLastError(0);
  HBITMAP b = compatible_bitmap_create(dib.dc, Size(32768, 1));
  // The system was asked: either a bitmap or a failure it reported itself.
  if (b) DeleteObject(b);
  HBITMAP small = compatible_bitmap_create(dib.dc, Size(2, 2));
  EXPECT_NE(small, nullptr);
  DeleteObject(small);
}

TEST(DcWrappers, FillsAreInclusive) {
  DibCanvas dib(6, 6, 0);
  EXPECT_TRUE(rect_fill_solid(dib.dc, Rect(1, 1, 3, 2), Color(10, 20, 30)));
  // The rectangle covers x 1 to 3 and y 1 to 2, so (3, 2) is its last painted pixel, and the two
  // pixels checked next lie just outside.
  EXPECT_EQ(dib.pixel(3, 2), Color(10, 20, 30).value);
  EXPECT_EQ(dib.pixel(4, 2), 0u);
  EXPECT_EQ(dib.pixel(3, 3), 0u);
  // With inclusive edges, left 3 and right 2 give a width of 2 - 3 + 1 = 0, which counts as empty
  // and is reported as a failure.
  EXPECT_FALSE(rect_fill_solid(dib.dc, Rect(3, 1, 2, 2), Color(1, 1, 1)));
  EXPECT_FALSE(pattern_blit(dib.dc, Rect(3, 1, 2, 2), PATCOPY));
  EXPECT_TRUE(pattern_blit(dib.dc, Rect(0, 5, 5, 5), BLACKNESS));
  EXPECT_EQ(bits_per_pixel_get(dib.dc), 32);
}

TEST(DcWrappers, ClipBox) {
  DibCanvas dib(8, 8);
  Rect r;
  EXPECT_TRUE(clip_box_get(dib.dc, &r));
  EXPECT_EQ(r, Rect(0, 0, 7, 7));
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  SelectClipRgn(dib.dc, empty);
  // The DC keeps its own copy of a selected clip region, so the handle can be deleted at once.
  DeleteObject(empty);
  EXPECT_FALSE(clip_box_get(dib.dc, &r));
  // When nothing is visible, the output is not left stale but set to the widest possible
  // rectangle. The return value is what tells this apart from a real box.
  EXPECT_EQ(r, Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_TRUE(clip_region_select(dib.dc, nullptr));
  EXPECT_EQ(clip_region_get(dib.dc), nullptr);
  HRGN part = CreateRectRgn(1, 1, 3, 3);
  EXPECT_TRUE(clip_intersect_region(dib.dc, part));
  DeleteObject(part);
  HRGN got = clip_region_get(dib.dc);
  ASSERT_NE(got, nullptr);
  // The region returned is a separate object that the caller must delete; a DC without a clip
  // gives null instead.
  DeleteObject(got);
}

TEST(DcWrappers, TextOutIsCutAt8192Characters) {
  EmfRecorder emf;
  std::string text(10000, 'x');
  // INT_MAX asks the wrapper to measure the string itself; the resulting 10000 is then cut to
  // 8192.
  EXPECT_TRUE(dc_text_out(emf.dc, 0, 0, text.c_str(), INT_MAX));
  // A count of zero fails without drawing, which is why just two text records are expected below.
  EXPECT_FALSE(dc_text_out(emf.dc, 0, 0, "abc", 0));
  std::wstring wide(9000, L'y');
  EXPECT_TRUE(dc_text_out_w(emf.dc, 0, 0, wide.c_str(), 9000));
  std::vector<DWORD> counts;
  for (const EmfRecord& r : emf.records())
    if (r.type == EMR_EXTTEXTOUTA || r.type == EMR_EXTTEXTOUTW)
      counts.push_back(r.params[9]);  // EMRTEXT nChars after bounds, mode and scales
  // The index used above is 4 values of bounds, 1 of mode, 2 of scales and 2 of reference point,
  // so the character count is at 9.
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0], 8192u);
  EXPECT_EQ(counts[1], 8192u);
}

TEST(DcWrappers, TextExtentLineByLine) {
  DibCanvas dib(4, 4);
  const Size ab = text_extent_get(dib.dc, "ab", 2);
  const Size abcd = text_extent_get(dib.dc, "abcd", 4);
  // The two widths must differ, or the widest-line checks below would prove nothing.
  ASSERT_GT(abcd.cx, ab.cx);
  const Size both = text_extent_get(dib.dc, "ab\r\nabcd", INT_MAX, text_extent_multiline);
  EXPECT_EQ(both.cx, abcd.cx);
  // A carriage return with a line feed counts as one break. Width is that of the widest line and
  // height is the sum over lines.
  EXPECT_EQ(both.cy, 2 * abcd.cy);
  const Size lf = text_extent_get_w(dib.dc, L"abcd\nab\n", INT_MAX, text_extent_multiline);
  EXPECT_EQ(lf.cx, abcd.cx);
  // The line feed at the end does not open a third line.
  EXPECT_EQ(lf.cy, 2 * abcd.cy);
  EXPECT_EQ(text_extent_get(dib.dc, "", INT_MAX, text_extent_multiline).cx, 0);
  EXPECT_EQ(dib.canvas.text_width("abcd", 4), abcd.cx);
  dib.canvas.text_color_set(0x123456);
  EXPECT_EQ(dib.canvas.text_color_get(), 0x123456u);
}

namespace {

// A data object whose enumerator lists formats 1000, 1001, ...
class FakeFormats : public IEnumFORMATETC {
 public:
  int count, position = 0;
  explicit FakeFormats(int n) : count(n) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  // Follows the COM contract: it hands out up to n entries and returns S_FALSE when fewer were
  // left, which is how a reader sees the end of the list.
  HRESULT STDMETHODCALLTYPE Next(ULONG n, FORMATETC* out, ULONG* fetched) override {
    ULONG got = 0;
    while (got < n && position < count) out[got++] = FORMATETC{CLIPFORMAT(1000 + position++), nullptr, 1, -1, 1};
    if (fetched) *fetched = got;
    return got == n ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reset() override { position = 0; return S_OK; }
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }
  // Starts at 1 for the owner. Release never deletes, because the object is a member of FakeData
  // and not on the heap.
  ULONG refs = 1;
};

class FakeData : public IDataObject {
 public:
  FakeFormats formats{120};
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    // The caller receives its own reference and must release it.
    formats.AddRef();
    formats.position = 7;  // the caller must reset it
    *out = &formats;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

}  // namespace

TEST(DcWrappers, DataObjectFormatScanStopsAtOneHundred) {
  FakeData data;
  // Without a reset the scan would start at 1007 and miss this format. Its hundred entries would
  // then also reach 1106 and wrongly include 1100 below.
  EXPECT_TRUE(data_object_has_format(&data, 1000));
  EXPECT_TRUE(data_object_has_format(&data, 1099));   // 100th entry
  EXPECT_FALSE(data_object_has_format(&data, 1100));  // 101st entry
  EXPECT_FALSE(data_object_has_format(&data, 1500));
  EXPECT_FALSE(data_object_has_format(&data, 0));
  EXPECT_FALSE(data_object_has_format(nullptr, 1000));
  // Back to the owner's single reference, so the scans released the enumerator both when they
  // found the format and when they gave up.
  EXPECT_EQ(data.formats.refs, 1u);
}
