// Clipboard and data transfer: retrying opens, raw and text formats, locale,
// format names, file lists (DROPFILES blocks), storage media, drag and drop.
#include "qx/system/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qx/system/display_metrics.h"
#include "system_test_support.h"
#include "tests/support/child_process.h"

namespace {

// A plain test window is the program's main window (the clipboard owner).
class ClipboardTest : public ::testing::Test {
 protected:
  // Remembers the earlier main window, so that TearDown can restore it rather than assume there
  // was none.
  void SetUp() override {
    window_ = CreateWindowW(L"STATIC", L"clip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    previous_ = main_window_handle();
    main_window_handle_set(window_);
  }
  void TearDown() override {
    main_window_handle_set(previous_);
    DestroyWindow(window_);
  }
  HWND window_ = nullptr;
  HWND previous_ = nullptr;
};

// Lists the formats in the order Windows enumerates them, which is the order they were placed; the
// locale test relies on that.
std::vector<UINT> formats_on_clipboard() {
  std::vector<UINT> out;
  clipboard_enum_formats([&](UINT f) { out.push_back(f); });
  return out;
}

// Starts the holder program and waits until it has the clipboard open.
struct HeldClipboard {
  PROCESS_INFORMATION pi{};
  bool ok = false;
  // The process id and the duration make the event name distinct between test runs and between the
  // two holders of one test. If the program can't start, or does not signal within 30 seconds, ok
  // stays false and the test must stop there.
  explicit HeldClipboard(int milliseconds) {
    std::string event_name = "QxClipHeld" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(milliseconds);
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, event_name.c_str());
    std::wstring path = test_program_path(L"clipboard_holder.exe");
    std::wstring line = L"\"" + path + L"\" " + std::to_wstring(milliseconds) + L" " +
                        std::wstring(event_name.begin(), event_name.end());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      ok = WaitForSingleObject(opened, 30000) == WAIT_OBJECT_0;
    CloseHandle(opened);
  }
  // Waits for the holder to exit, so that the clipboard is free again before the next step. The
  // handles are zero if the process never started, and then there is nothing to wait for.
  ~HeldClipboard() {
    if (pi.hProcess) {
      WaitForSingleObject(pi.hProcess, 30000);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
};

}  // namespace

// Brackets the retry time from both sides: a 200 ms hold outlasts the attempts and leaves the
// output empty, while a 50 ms hold ends soon enough for the read to succeed. Changing the retry
// count or delay can break either half.
TEST_F(ClipboardTest, OpenWaitsBrieflyForAnotherProgram) {
  ASSERT_TRUE(clipboard_set_text(A("held"), 0));
  String out;
  {
    HeldClipboard held(200);
    ASSERT_TRUE(held.ok);
    EXPECT_FALSE(clipboard_get(out, CF_TEXT));
    EXPECT_TRUE(out.is_empty());
  }
  {
    HeldClipboard held(50);
    ASSERT_TRUE(held.ok);
    EXPECT_TRUE(clipboard_get(out, CF_TEXT));
    EXPECT_EQ(ns(out), "held");
  }
}

TEST_F(ClipboardTest, TextIsCutAtItsFirstZero) {
  String text;
  // The explicit length carries the embedded zero into the string; measured as a C string it would
  // be only 2 long.
  text.assign("ab\0cd", 5);
  ASSERT_TRUE(clipboard_set(text, CF_TEXT, 0));
  String out;
  EXPECT_TRUE(clipboard_get(out, CF_TEXT));
  EXPECT_EQ(ns(out), "ab");
  EXPECT_TRUE(clipboard_has_text());
  EXPECT_FALSE(clipboard_has_files());
  EXPECT_FALSE(clipboard_has_format(0));
}

TEST_F(ClipboardTest, UnicodeTextAndRawFormats) {
  ASSERT_TRUE(clipboard_set_text_w(W(L"h\x00e9llo"), 0));
  String out;
  EXPECT_TRUE(clipboard_get_text_w(out));
  EXPECT_EQ(ws(out), L"h\x00e9llo");

  UINT csv = register_clipboard_format_csv();
  ASSERT_NE(csv, 0u);
  String raw;
  // Three characters and two zeros: the trailing zeros must survive, unlike in the text format.
  raw.assign("a,b\0\0", 5);
  ASSERT_TRUE(clipboard_set(raw, csv, 0));
  EXPECT_TRUE(clipboard_get(out, csv));
  EXPECT_EQ(out.length, 5);  // other formats keep every byte
  EXPECT_FALSE(clipboard_get(out, 0));
  EXPECT_FALSE(clipboard_set(raw, 0, 0));
}

TEST_F(ClipboardTest, TextWithLocaleLeavesTextThenLocale) {
  ASSERT_TRUE(clipboard_set_text(A("x"), 0, 0x407));
  std::vector<UINT> formats = formats_on_clipboard();
  auto text_at = std::find(formats.begin(), formats.end(), (UINT)CF_TEXT);
  auto locale_at = std::find(formats.begin(), formats.end(), (UINT)CF_LOCALE);
  ASSERT_NE(text_at, formats.end());
  ASSERT_NE(locale_at, formats.end());
  // Compares positions in the enumeration, so the text must have been placed before the locale.
  EXPECT_LT(text_at, locale_at);
  EXPECT_EQ(clipboard_get_locale(), 0x407);
  String out;
  EXPECT_TRUE(clipboard_get_text(out));
  EXPECT_EQ(ns(out), "x");
}

TEST_F(ClipboardTest, FormatNames) {
  struct Case {
    UINT format;
    const char* name;
  } cases[] = {{CF_TEXT, "CF_TEXT"}, {CF_HDROP, "CF_HDROP"}, {CF_DIBV5, "CF_DIBV5"}, {18, ""}, {0, ""}};
  for (const Case& c : cases) EXPECT_EQ(ns(clipboard_format_name(c.format)), c.name) << c.format;
  UINT html = register_clipboard_format_html();
  // Windows gives registered formats ids from 0xC000 up, clear of the standard ones.
  EXPECT_GE(html, 0xC000u);
  EXPECT_EQ(ns(clipboard_format_name(html)), "HTML Format");
  EXPECT_EQ(register_clipboard_format(""), 0u);
  // Registering a name again returns the same id, so both calls must agree.
  EXPECT_EQ(register_clipboard_format_rtf(), RegisterClipboardFormatA("Rich Text Format"));
}

TEST_F(ClipboardTest, ClearEmptiesTheClipboard) {
  ASSERT_TRUE(clipboard_set_text(A("x"), 0));
  EXPECT_TRUE(clipboard_clear());
  EXPECT_FALSE(clipboard_has_text());
  String out;
  EXPECT_FALSE(clipboard_get_text(out));
  EXPECT_EQ(clipboard_get_bitmap_handle(), nullptr);
}

TEST_F(ClipboardTest, FileListBlock) {
  Array<String> names;
  names.add(W(L"C:\\a.csv"));
  names.add(W(L"D:\\b"));
  ASSERT_TRUE(clipboard_set_file_list(names));
  String block;
  ASSERT_TRUE(clipboard_get(block, CF_HDROP));
  // Each name ends with a zero and one more zero ends the list: 8 + 1 + 4 + 1 + 1 = 15 characters,
  // or 30 bytes after the header.
  std::wstring expected_names = std::wstring(L"C:\\a.csv") + L'\0' + L"D:\\b" + L'\0' + L'\0';
  // At least 50 bytes, not exactly: a global memory block can be larger than the size asked for.
  ASSERT_GE(block.length, 20 + (int)expected_names.size() * 2);
  // The DROPFILES header as five 32-bit fields: offset of the names, drop point x and y, the
  // non-client flag and the wide-character flag.
  uint32_t header[5];
  memcpy(header, block.c_str(), 20);
  EXPECT_EQ(header[0], 20u);
  EXPECT_EQ(header[1], 0u);
  EXPECT_EQ(header[2], 0u);
  EXPECT_EQ(header[3], 0u);
  EXPECT_EQ(header[4], 1u);
  EXPECT_EQ(memcmp(block.c_str() + 20, expected_names.data(), expected_names.size() * 2), 0);

  Array<String> back;
  EXPECT_TRUE(clipboard_get_file_list(back, DROP_WIDE_NAMES));
  ASSERT_EQ(back.count, 2);
  EXPECT_EQ(ws(*back.at(0)), L"C:\\a.csv");
  EXPECT_EQ(ws(*back.at(1)), L"D:\\b");
  EXPECT_TRUE(clipboard_has_files());

  Array<String> none;
  // An empty list and an empty path are both refused.
  EXPECT_FALSE(clipboard_set_file_list(none));
  EXPECT_FALSE(clipboard_set_file(String()));
  EXPECT_TRUE(clipboard_set_file(W(L"C:\\one")));
  back.clear();
  EXPECT_TRUE(clipboard_get_file_list(back, 0));  // path text
  ASSERT_EQ(back.count, 1);
  EXPECT_EQ(ns(*back.at(0)), "C:\\one");
}

namespace {

// Builds a block with the header fields exactly as given, so a test can pass an offset that points
// outside it. The names always start at byte 20, and the caller supplies their terminators.
String drop_block(uint32_t offset, uint32_t wide, const std::string& names_bytes) {
  uint32_t header[5] = {offset, 0, 0, 0, wide};
  String s;
  s.assign(reinterpret_cast<const char*>(header), 20);
  s.append(names_bytes.data(), (int)names_bytes.size());
  return s;
}

// Copies by size and not up to a zero, so the separators between names are kept; a wide character
// is 2 bytes on Windows.
std::string wide_bytes(const std::wstring& w) {
  return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2);
}

}  // namespace

TEST(DropFileList, FoldersExpandToTheirFiles) {
  ScratchFolder scratch;
  std::wstring folder = scratch.file(L"sub");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(ScratchFolder::write(folder + L"\\in1.txt", "1"));
  ASSERT_TRUE(ScratchFolder::write(folder + L"\\in2.txt", "2"));
  std::wstring file = scratch.file(L"alone.txt");
  ASSERT_TRUE(ScratchFolder::write(file, "x"));
  String block = drop_block(20, 1, wide_bytes(folder + L'\0' + file + L'\0' + L'\0'));
  Array<String> out;
  ASSERT_TRUE(expand_drop_file_list(block, out, DROP_EXPAND_FOLDERS | DROP_WIDE_NAMES));
  ASSERT_EQ(out.count, 3);
  // The plain file comes first although the folder leads the block; the contents of folders follow
  // after it.
  EXPECT_EQ(ws(*out.at(0)), file);
  std::vector<std::wstring> rest = {ws(*out.at(1)), ws(*out.at(2))};
  // The order in which a folder lists its files is not guaranteed, so the two are sorted before
  // they are compared.
  std::sort(rest.begin(), rest.end());
  EXPECT_NE(rest[0].find(L"in1.txt"), std::wstring::npos);
  EXPECT_NE(rest[1].find(L"in2.txt"), std::wstring::npos);

  out.clear();  // without the flag the folder stays
  ASSERT_TRUE(expand_drop_file_list(block, out, DROP_WIDE_NAMES));
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(ws(*out.at(0)), folder);
}

TEST(DropFileList, BlocksFromOtherPrograms) {
  Array<String> out;
  // An empty string has no header to read, so it is refused.
  EXPECT_FALSE(expand_drop_file_list(String(), out, 0));
  // An offset beyond the block.
  EXPECT_FALSE(expand_drop_file_list(drop_block(5000, 1, wide_bytes(L"a")), out, 0));
  // Names without their terminators end at the block's end.
  ASSERT_TRUE(expand_drop_file_list(drop_block(20, 1, wide_bytes(L"abc")), out, DROP_WIDE_NAMES));
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(ws(*out.at(0)), L"abc");
  // 8-bit names, kept or widened.
  out.clear();
  // 5 + 1 + 5 + 1 + 1 = 13 bytes; the length is explicit because the text contains zeros.
  String narrow = drop_block(20, 0, std::string("x.txt\0y.txt\0\0", 13));
  ASSERT_TRUE(expand_drop_file_list(narrow, out, 0));
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(ns(*out.at(1)), "y.txt");
  out.clear();
  ASSERT_TRUE(expand_drop_file_list(narrow, out, DROP_WIDE_NAMES));
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(ws(*out.at(0)), L"x.txt");
}

TEST(StorageMedium, GlobalAndStreamRoundTrip) {
  String data;
  data.assign("bytes\0here", 10);
  struct Case {
    uint32_t allowed;
    uint32_t made;
  } cases[] = {{MEDIUM_GLOBAL | MEDIUM_STREAM, MEDIUM_GLOBAL}, {MEDIUM_STREAM, MEDIUM_STREAM}, {0, MEDIUM_NONE}};
  for (const Case& c : cases) {
    StorageMediumHolder holder;
    // The kind works both ways: it goes in as the set of allowed media and comes out as the one
    // that was made. Global memory wins when both are allowed, and with none allowed both
    // directions return false.
    holder.kind = c.allowed;
    EXPECT_EQ(stgmedium_from_string(holder, data), c.made != MEDIUM_NONE);
    EXPECT_EQ(holder.kind, c.made);
    String back;
    EXPECT_EQ(stgmedium_to_string(holder, back), c.made != MEDIUM_NONE);
    if (c.made == MEDIUM_GLOBAL) {
      // Global memory may be rounded up, so only the first 10 bytes are compared; a stream reports
      // its exact length.
      EXPECT_GE(back.length, 10);
      EXPECT_EQ(memcmp(back.c_str(), data.c_str(), 10), 0);
      // The test frees the medium itself, after reading it back; the stream below is released in
      // the same way.
      GlobalFree(holder.global);
    } else if (c.made == MEDIUM_STREAM) {
      EXPECT_EQ(back.length, 10);
      EXPECT_EQ(memcmp(back.c_str(), data.c_str(), 10), 0);
      holder.stream->Release();
    }
  }
}

TEST_F(ClipboardTest, DataObjectOfTheClipboard) {
  // OLE must be initialized on this thread before its clipboard and drag calls work.
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  ASSERT_TRUE(clipboard_set_text(A("from ole"), 0));
  IDataObject* object = nullptr;
  ASSERT_EQ(OleGetClipboard(&object), S_OK);
  String out;
  EXPECT_TRUE(data_object_get(object, CF_TEXT, out));
  // Compared as a C string, since the data may hold a terminator and spare bytes after the text.
  EXPECT_EQ(std::string(out.c_str()), "from ole");
  DataObjectHolder holder{object};
  EXPECT_TRUE(data_object_get(&holder, CF_TEXT, out));
  // The cast picks the overload, because a bare null would fit both pointer types.
  EXPECT_FALSE(data_object_get(static_cast<IDataObject*>(nullptr), CF_TEXT, out));
  object->Release();
  OleUninitialize();
}

namespace {

// Accepts each drag call and does nothing. It lives on the test's stack, so the reference counts
// are fixed numbers and releasing it never deletes it; it has to stay in scope until the window's
// registration is revoked.
struct NullDropTarget : IDropTarget {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == IID_IUnknown || id == IID_IDropTarget) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
};

}  // namespace

TEST_F(ClipboardTest, DragDropRegistration) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  NullDropTarget target;
  EXPECT_TRUE(register_drag_drop(window_, &target));
  // Windows itself answers a second registration of the same window with an error, yet the wrapper
  // must report success, and a single revoke must still work afterwards.
  EXPECT_TRUE(register_drag_drop(window_, &target));
  EXPECT_TRUE(revoke_drag_drop(window_));
  EXPECT_FALSE(revoke_drag_drop(nullptr));
  OleUninitialize();

  DWORD answer = 0;
  DropRecord record;
  // The effect is returned even before the record points at an answer; once it does, the value is
  // written there too.
  EXPECT_EQ(drop_effect_set(record, DROPEFFECT_COPY), (DWORD)DROPEFFECT_COPY);
  record.effect = &answer;
  EXPECT_EQ(drop_effect_set(record, DROPEFFECT_MOVE), (DWORD)DROPEFFECT_MOVE);
  EXPECT_EQ(answer, (DWORD)DROPEFFECT_MOVE);
  // The right button wins when both are held.
  EXPECT_EQ(drop_button_from_key_state(MK_LBUTTON | MK_RBUTTON), DROP_BUTTON_RIGHT);
  EXPECT_EQ(drop_button_from_key_state(MK_MBUTTON), DROP_BUTTON_MIDDLE);
  EXPECT_EQ(drop_button_from_key_state(MK_LBUTTON), DROP_BUTTON_LEFT);
}
