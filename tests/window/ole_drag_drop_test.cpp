/*
 * Tests OLE drag and drop from both ends: the DataObject that offers formats, the DropSource that
 * steers a drag, and the drop target that hands dropped data to a window's virtual methods. Most
 * tests call the COM methods directly, as OLE would, and check the result code, the effect and
 * what the window saw. A DropWindow counts those calls and gives preset answers, and drags run
 * through a replaceable function, so no real mouse is needed. The hooks and flags belong to the
 * whole process, so the fixture sets them up and clears them around each test.
 */
#include "qx/window/ole_drag_drop.h"

#include <gtest/gtest.h>

#include <vector>

#include "qx/system/clipboard.h"
#include "qx/system/com_support.h"
#include "qx/window/live_objects.h"
#include "qx/window/window_base.h"
#include "qx/window/window_drawing.h"
#include "tests/support/drag_image_seen.h"

namespace {

// The defaults describe the plain request, the full content in a global memory block; lindex -1
// asks for all of it.
FORMATETC format_of(CLIPFORMAT format, DWORD aspect = DVASPECT_CONTENT, DWORD tymed = TYMED_HGLOBAL) {
  FORMATETC f{};
  f.cfFormat = format;
  f.dwAspect = aspect;
  f.lindex = -1;
  f.tymed = tymed;
  return f;
}

// GlobalSize may report more than was asked for when the block was made, so callers check for at
// least the expected length and compare just that many bytes. The medium must hold a global block
// and stays the caller's to release.
String medium_bytes(STGMEDIUM& medium) {
  String out;
  SIZE_T size = GlobalSize(medium.hGlobal);
  const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal));
  out.assign(p, static_cast<int>(size));
  GlobalUnlock(medium.hGlobal);
  return out;
}

// The String holds the UTF-16 text as bytes, so its length is twice the number of UTF-16 units.
String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// A name list of UTF-16 names with its double zero.
String name_list_w(std::initializer_list<const wchar_t*> names) {
  String s;
  for (const wchar_t* n : names) {
    s.append_w(n);
    s.append_wchar(0);
  }
  // The second zero, directly after the last name's own, ends the list.
  s.append_wchar(0);
  return s;
}

int error_sounds = 0;
void count_error_sound() { ++error_sounds; }

// An answer of false lets the target go on to the next method, so the preset answers decide how
// far a drop travels. By default text is accepted and file names are refused.
class DropWindow : public WindowBase {
 public:
  bool accept_text = true;
  bool accept_files = false;
  int generic = 0, files_w = 0, files = 0, texts = 0, enters = 0, overs = 0, leaves = 0;
  Array<String> last_names;
  String last_text, last_text_w;
  bool drag_enter(DropRecord& record) override {
    ++enters;
    return true;
  }
  bool drag_over(DropRecord& record) override {
    ++overs;
    return false;
  }
  void drag_leave() override { ++leaves; }
  bool drop_generic(DropRecord& record) override {
    ++generic;
    return false;
  }
  bool drop_files_w(DropRecord& record, Vector<String>& names) override {
    ++files_w;
    // Emptied first, so the list shows the last call alone. The names are copied because the test
    // reads them after the drop has returned.
    last_names.count_set(0);
    for (int i = 0; i < names.count; ++i) last_names.add(*names.at(i));
    return accept_files;
  }
  bool drop_files(DropRecord& record, Vector<String>& names) override {
    ++files;
    return false;
  }
  bool drop_text(DropRecord& record, const String& text, const String& text_w) override {
    ++texts;
    last_text = text;
    last_text_w = text_w;
    return accept_text;
  }
};

// Records the calls of the shell's drop-target helper.
class FakeTargetHelper : public IDropTargetHelper {
 public:
  std::vector<std::string> calls;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are constants: the helper lives on a test's stack and must not delete itself,
  // whatever the caller does with its references.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(HWND, IDataObject*, POINT*, DWORD) override {
    calls.push_back("enter");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(POINT*, DWORD) override {
    calls.push_back("over");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, POINT*, DWORD) override {
    calls.push_back("drop");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Show(BOOL) override { return S_OK; }
};

class OleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ole_initialize_once();
    error_sounds = 0;
    drop_error_sound_set(count_error_sound);
    // Overriding with two null pointers makes both shell helpers absent, so a test runs without
    // them unless it supplies its own. The second argument is the source helper, the third the
    // target helper.
    drag_image_objects_override(true, nullptr, nullptr);
  }
  void TearDown() override {
    drop_error_sound_set(nullptr);
    // A test's fake helpers are gone with its stack by now, so the pointers to them must not stay
    // in place.
    drag_image_objects_override(false, nullptr, nullptr);
    do_drag_drop_function_set(nullptr);
    drop_on_self_refused_set(false);
    drag_in_progress_set(false);
  }
};

}  // namespace

TEST_F(OleTest, QueryGetDataTellsWhyAFormatIsRefused) {
  DataObject data;
  data.format_add(CF_TEXT, String("abc"), 0);
  // Each refused request has one thing wrong, so each code is tied to its cause. A stream is
  // accepted although the data was added as plain bytes, and the 8-bit text is not offered as
  // UTF-16 too.
  struct Case {
    FORMATETC f;
    HRESULT expected;
  } cases[] = {
      {format_of(CF_TEXT), S_OK},
      {format_of(CF_TEXT, DVASPECT_CONTENT, TYMED_ISTREAM), S_OK},
      {format_of(CF_TEXT, DVASPECT_ICON), DV_E_DVASPECT},
      {format_of(CF_TEXT, DVASPECT_CONTENT, TYMED_GDI), DV_E_TYMED},
      {format_of(CF_UNICODETEXT), DV_E_FORMATETC},
  };
  for (Case& c : cases) EXPECT_EQ(data.QueryGetData(&c.f), c.expected);
  EXPECT_EQ(data.QueryGetData(nullptr), E_INVALIDARG);
}

TEST_F(OleTest, GetDataPreparesTheBytesOfEachFormat) {
  DataObject data;
  String names = name_list_w({L"C:\\a.csv", L"C:\\b.csv"});
  data.format_add(CF_HDROP, names, 1);
  data.format_add(CF_TEXT, String("abc"), 0);
  data.format_add(CF_UNICODETEXT, wide(L"xy"), 0);
  data.format_add(0xC123, String("raw"), 0);

  FORMATETC f = format_of(CF_HDROP);
  STGMEDIUM medium{};
  ASSERT_EQ(data.GetData(&f, &medium), S_OK);
  String bytes = medium_bytes(medium);
  ReleaseStgMedium(&medium);
  ASSERT_GE(bytes.length, 20 + names.length);
  const DROPFILES* header = reinterpret_cast<const DROPFILES*>(bytes.c_str());
  // A DROPFILES is 20 bytes: 4 for the offset, 8 for the point and 4 for each of the two flags.
  // The names follow directly, so the offset is 20. The caller added the names alone; the header
  // is put in front by GetData.
  EXPECT_EQ(header->pFiles, 20u);
  EXPECT_EQ(header->fNC, TRUE);
  EXPECT_EQ(header->fWide, 1);
  EXPECT_EQ(memcmp(bytes.c_str() + 20, names.c_str(), names.length), 0);

  // Text was added without an end, and its zero is part of what is compared: one byte for CF_TEXT,
  // two for CF_UNICODETEXT. The private format is compared by its three bytes as given.
  struct Case {
    CLIPFORMAT format;
    const char* bytes;
    int length;
  } cases[] = {{CF_TEXT, "abc\0", 4}, {CF_UNICODETEXT, "x\0y\0\0\0", 6}, {0xC123, "raw", 3}};
  for (const Case& c : cases) {
    FORMATETC g = format_of(c.format);
    STGMEDIUM m{};
    ASSERT_EQ(data.GetData(&g, &m), S_OK);
    String b = medium_bytes(m);
    ReleaseStgMedium(&m);
    ASSERT_GE(b.length, c.length);
    EXPECT_EQ(memcmp(b.c_str(), c.bytes, c.length), 0) << c.format;
  }
  FORMATETC stream = format_of(CF_TEXT, DVASPECT_CONTENT, TYMED_ISTREAM);
  STGMEDIUM sm{};
  ASSERT_EQ(data.GetData(&stream, &sm), S_OK);
  EXPECT_EQ(sm.tymed, static_cast<DWORD>(TYMED_ISTREAM));
  ReleaseStgMedium(&sm);

  // Nothing is released after the refusals below, since a failed GetData hands over no storage.
  FORMATETC gdi = format_of(CF_TEXT, DVASPECT_CONTENT, TYMED_GDI);
  EXPECT_EQ(data.GetData(&gdi, &medium), DV_E_TYMED);
  FORMATETC missing = format_of(CF_DIB);
  EXPECT_EQ(data.GetData(&missing, &medium), DV_E_FORMATETC);
  EXPECT_EQ(data.GetData(nullptr, &medium), E_INVALIDARG);
  EXPECT_EQ(data.GetDataHere(&f, &medium), E_UNEXPECTED);
  // Starts out as CF_TEXT so that the reset to 0 can be seen: the call fails and still clears the
  // output format.
  FORMATETC canonical = format_of(CF_TEXT);
  EXPECT_EQ(data.GetCanonicalFormatEtc(&f, &canonical), E_UNEXPECTED);
  EXPECT_EQ(canonical.cfFormat, 0);
  EXPECT_EQ(data.DAdvise(nullptr, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
}

// A data object its creator gave up is freed by the last Release: at once
// when no one else holds it, else when the last holder lets go. One never
// given up outlives every Release (its owner frees it).
TEST_F(OleTest, AGivenUpDataObjectIsFreedByTheLastRelease) {
  auto* alone = new DataObject();
  EXPECT_TRUE(live_object_is(alone, live_kind_data_object));
  // The pointer is dead after this call, so it is used only as an address to look up.
  data_object_release(alone);
  EXPECT_FALSE(live_object_is(alone, live_kind_data_object));

  auto* held = new DataObject();
  IDataObject* holder = nullptr;
  // QueryInterface gives holder a reference of its own, which must outlast the end of the
  // DataObjectHold below.
  ASSERT_EQ(held->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&holder)), S_OK);
  { DataObjectHold hold(held); }
  EXPECT_TRUE(live_object_is(held, live_kind_data_object)) << "a holder keeps it";
  EXPECT_EQ(holder->Release(), 0u);
  EXPECT_FALSE(live_object_is(held, live_kind_data_object));

  DataObject owned;
  // The object is on the stack, so freeing it here would be fatal. A count of 0 is not enough to
  // free an object; its creator must have given it up as well.
  EXPECT_EQ(owned.Release(), 0u);
  EXPECT_TRUE(live_object_is(&owned, live_kind_data_object));
}

TEST_F(OleTest, TheEnumeratorWalksTheFormats) {
  DataObject data;
  data.format_add(CF_TEXT, String("a"), 0);
  data.format_add(CF_UNICODETEXT, wide(L"a"), 0);
  IEnumFORMATETC* e = nullptr;
  EXPECT_EQ(data.EnumFormatEtc(DATADIR_SET, &e), E_NOTIMPL);
  ASSERT_EQ(data.EnumFormatEtc(DATADIR_GET, &e), S_OK);
  // Taken while the enumerator exists. After its Release the count is one lower, which shows that
  // the enumerator keeps its data object alive.
  LONG refs = data.references;
  FORMATETC out[3]{};
  // A value the call cannot produce here, so a count that was never written would show.
  ULONG fetched = 99;
  // Three are asked for and two exist: both are delivered, and S_FALSE reports the shortfall.
  EXPECT_EQ(e->Next(3, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(out[0].cfFormat, CF_TEXT);
  EXPECT_EQ(out[1].cfFormat, CF_UNICODETEXT);
  EXPECT_EQ(out[1].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  EXPECT_EQ(out[1].lindex, -1);
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(1), S_OK);
  EXPECT_EQ(e->Next(1, out, &fetched), S_OK);
  EXPECT_EQ(out[0].cfFormat, CF_UNICODETEXT);
  // The Next before it took the last format, so there is nothing left to skip.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  IEnumFORMATETC* clone = nullptr;
  EXPECT_EQ(e->Clone(&clone), E_UNEXPECTED);
  e->Release();
  EXPECT_EQ(data.references, refs - 1);
}

TEST_F(OleTest, SetDataAddsTheMediumsBytes) {
  DataObject data;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  memcpy(GlobalLock(block), "wxyz", 4);
  GlobalUnlock(block);
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  FORMATETC f = format_of(0xC200);
  // TRUE passes ownership of the block to the data object, so the test does not free it.
  EXPECT_EQ(data.SetData(&f, &medium, TRUE), S_OK);
  ASSERT_NE(data.format_find(0xC200), nullptr);
  EXPECT_TRUE(data.format_find(0xC200)->data.equals("wxyz"));
  // The missing format has to be refused before the medium is looked at, because its block was
  // given away above.
  EXPECT_EQ(data.SetData(nullptr, &medium, FALSE), E_INVALIDARG);
}

TEST_F(OleTest, TheDropSourceFollowsEscapeAndTheButtons) {
  DropSource& source = drop_source();
  drag_armed_set(true);
  EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  // With no button held the drag ends as a drop, and the drag stays armed. Only the cancel below
  // disarms it.
  EXPECT_EQ(source.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_TRUE(drag_armed());
  // Escape wins even though the left button is still down.
  EXPECT_EQ(source.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_FALSE(drag_armed());
  EXPECT_TRUE(source.cancelled);
  EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  void* out = nullptr;
  EXPECT_EQ(source.QueryInterface(IID_IDropSource, &out), S_OK);
  EXPECT_EQ(source.QueryInterface(IID_IDataObject, &out), E_NOINTERFACE);
}

TEST_F(OleTest, DropsReachTheWindowsOperationsInOrder) {
  DropWindow w;
  FakeTargetHelper helper;
  drag_image_objects_override(true, nullptr, &helper);
  DataObject data;
  data.format_add(CF_UNICODETEXT, wide(L"caf\x00E9"), 0);
  DWORD effect = DROPEFFECT_COPY;
  POINTL p{10, 20};
  // A refused DragEnter begins nothing, so the DragOver after it is unexpected. Neither call
  // reaches the helper, whose list below holds a single enter and a single over.
  EXPECT_EQ(w.drop_target.DragEnter(&data, MK_RBUTTON, p, nullptr), E_INVALIDARG);
  EXPECT_EQ(w.drop_target.DragOver(0, p, &effect), E_UNEXPECTED);
  EXPECT_EQ(w.drop_target.DragEnter(&data, MK_RBUTTON, p, &effect), S_OK);
  EXPECT_EQ(w.drop_target.record.button, DROP_BUTTON_RIGHT);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(w.drop_target.DragOver(MK_RBUTTON, POINTL{11, 21}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << "drag_over said no";
  EXPECT_EQ(w.drop_target.record.x, 11);
  // The effect is both input and output, and the DragOver before left it at none, so it has to be
  // offered again.
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(w.drop_target.Drop(&data, 0, p, &effect), S_OK);
  EXPECT_EQ(w.texts, 1);
  // The generic method was asked too and said no, which is why the text method got its turn.
  EXPECT_EQ(w.generic, 1);
  EXPECT_TRUE(w.last_text_w.equals_w(wide(L"caf\x00E9")));
  EXPECT_TRUE(w.last_text.equals("caf\xE9")) << "the 8-bit form comes from the UTF-16 one";
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(error_sounds, 0);
  // The data object belongs to the drag's source, so the target must not hold on to it once the
  // drop is over.
  EXPECT_EQ(w.drop_target.record.object, nullptr);
  EXPECT_EQ((std::vector<std::string>{"enter", "over", "drop"}), helper.calls);
  w.drop_target.DragLeave();
  // One leave in total, counting both the drop and the explicit DragLeave.
  EXPECT_EQ(w.leaves, 1);
}

TEST_F(OleTest, AFileListOnATextOnlyWindowIsRefusedWithTheErrorSound) {
  DropWindow w;
  DataObject data;
  data.format_add(CF_HDROP, name_list_w({L"C:\\x.csv"}), 1);
  DWORD effect = DROPEFFECT_COPY;
  // The drop comes without a DragEnter before it and is still handled. Both file methods refuse,
  // the text method is not tried because no text is offered, and the sound plays once for the
  // whole drop, not once per refusal.
  EXPECT_EQ(w.drop_target.Drop(&data, 0, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(w.files_w, 1);
  EXPECT_EQ(w.files, 1);
  ASSERT_EQ(w.last_names.count, 1);
  EXPECT_TRUE(w.last_names.at(0)->equals_w(wide(L"C:\\x.csv")));
  EXPECT_EQ(w.texts, 0);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(error_sounds, 1);
}

TEST_F(OleTest, AFileBlockOfTwentyBytesHoldsNoFiles) {
  DropWindow w;
  // The window would accept files, so the empty list must be what stops the drop before files_w is
  // called.
  w.accept_files = true;
  DataObject data;
  data.format_add(CF_HDROP, String(), 1);  // header only
  DWORD effect = DROPEFFECT_COPY;
  w.drop_target.Drop(&data, 0, POINTL{0, 0}, &effect);
  EXPECT_EQ(w.files_w, 0);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
}

// The first name has its zero, the second has neither its own nor the one that ends the list. A
// reader that only looked for the double zero would run past the data, so the block's size has to
// bound it; the second name still arrives.
TEST_F(OleTest, ANameListWithoutItsEndStopsAtTheBlock) {
  DropWindow w;
  w.accept_files = true;
  DataObject data;
  String unended;
  unended.append_w(L"C:\\one.csv");
  unended.append_wchar(0);
  unended.append_w(L"C:\\tw");
  data.format_add(CF_HDROP, unended, 1);
  DWORD effect = DROPEFFECT_COPY;
  w.drop_target.Drop(&data, 0, POINTL{0, 0}, &effect);
  ASSERT_EQ(w.last_names.count, 2);
  EXPECT_TRUE(w.last_names.at(1)->equals_w(wide(L"C:\\tw")));
}

TEST_F(OleTest, TextIsCutAtItsFirstTerminator) {
  DropWindow w;
  DataObject data;
  String text;
  // The explicit length keeps the zero inside the String: five bytes, of which the two before the
  // zero count as text.
  text.assign("ab\0cd", 5);
  data.format_add(CF_TEXT, text, 0);
  DWORD effect = DROPEFFECT_COPY;
  w.drop_target.Drop(&data, 0, POINTL{0, 0}, &effect);
  EXPECT_TRUE(w.last_text.equals("ab"));
  // Here the UTF-16 form is made from the 8-bit one, and from the cut text.
  EXPECT_TRUE(w.last_text_w.equals_w(wide(L"ab")));
}

TEST_F(OleTest, ARefusedDropOnTheProgramsOwnDragDoesNothing) {
  DropWindow w;
  DataObject data;
  data.format_add(CF_TEXT, String("x"), 0);
  // Both flags are set: a drag of the program itself is running, and drops on itself are refused.
  // The window accepts text by default, so the refusal comes from the flags; no method is called
  // and no sound is played.
  drag_in_progress_set(true);
  drop_on_self_refused_set(true);
  DWORD effect = DROPEFFECT_COPY;
  w.drop_target.Drop(&data, 0, POINTL{0, 0}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(w.generic + w.texts + w.files_w, 0);
  EXPECT_EQ(error_sounds, 0);
}

namespace {
WindowBase* nested_window = nullptr;
DataObject* nested_data = nullptr;
int nested_answer = -1;
DWORD seen_allowed = 0;
// Stands in for the system's drag loop and runs inside drag_image_start, where it tries to start a
// second drag. That start must be refused, or it would come back here without end. The window and
// data must be set beforehand.
HRESULT fake_drag(IDataObject*, IDropSource*, DWORD allowed, DWORD* effect) {
  seen_allowed = allowed;
  nested_answer = nested_window->drag_image_start(nested_data) ? 1 : 0;
  *effect = DROPEFFECT_COPY;
  return DRAGDROP_S_DROP;
}
// Leaves the effect untouched, so the caller has to go by the result code.
HRESULT cancelled_drag(IDataObject*, IDropSource*, DWORD, DWORD*) { return DRAGDROP_S_CANCEL; }
}  // namespace

TEST_F(OleTest, ADragStartsOnceWithItsImage) {
  WindowBase w;
  DataObject data;
  DragImageSeen source_helper;
  drag_image_objects_override(true, &source_helper, nullptr);
  EXPECT_FALSE(w.drag_image_start(&data)) << "no format";
  data.format_add(CF_TEXT, String("x"), 0);
  // The data now has a format, so the missing effects alone must cause the refusal.
  data.allowed_effects = 0;
  EXPECT_FALSE(w.drag_image_start(&data)) << "no effect allowed";
  data.allowed_effects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  HDC screen = GetDC(nullptr);
  data.drag_bitmap_set(CreateCompatibleBitmap(screen, 40, 20), true);
  ReleaseDC(nullptr, screen);
  nested_window = &w;
  nested_data = &data;
  do_drag_drop_function_set(fake_drag);
  // Taken before the drag, to check that every reference added while it ran is given back.
  LONG refs = data.references;
  EXPECT_TRUE(w.drag_image_start(&data));
  EXPECT_EQ(nested_answer, 0) << "a second drag while one runs";
  EXPECT_EQ(seen_allowed, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE));
  EXPECT_EQ(data.references, refs);
  EXPECT_FALSE(drag_in_progress());
  // One image for the two attempts: the refused inner start did not set up another.
  ASSERT_EQ(source_helper.inits, 1);
  EXPECT_EQ(source_helper.last.sizeDragImage.cx, 40);
  // The cursor holds the image at its centre: half of 40 is 20 and half of 20 is 10.
  EXPECT_EQ(source_helper.last.ptOffset.x, 20);
  EXPECT_EQ(source_helper.last.ptOffset.y, 10);
  EXPECT_EQ(source_helper.last.crColorKey, static_cast<COLORREF>(0xCB16F2));

  // Without the shell's helper the drag still runs; a cancel answers false.
  drag_image_objects_override(true, nullptr, nullptr);
  do_drag_drop_function_set(cancelled_drag);
  EXPECT_FALSE(w.drag_image_start(&data));
}

TEST_F(OleTest, TheSystemsDragImageObjectsAreOptional) {
  // Undoes the fixture's override, so the real system is asked here.
  drag_image_objects_override(false, nullptr, nullptr);
  // Whatever the system offers, asking twice gives the same objects.
  EXPECT_EQ(drop_target_helper(), drop_target_helper());
  EXPECT_EQ(drag_source_helper(), drag_source_helper());
  // Whether the helpers exist depends on the machine, so their presence is recorded in the test
  // report and not checked.
  RecordProperty("drop_target_helper", drop_target_helper() ? "present" : "absent");
  RecordProperty("drag_source_helper", drag_source_helper() ? "present" : "absent");
}
