// EditboxControl: copying, cutting and pasting through the clipboard (the
// clipboard is shared: these tests run with the program alone), loading,
// appending, saving and copying whole texts.
#include <cstdio>

#include "editbox_fixture.h"
#include "qx/core/locale.h"
#include "qx/system/clipboard.h"

namespace {

// Checks what edit boxes put on the real clipboard, take from it, and exchange with files and
// other boxes. The helpers read the clipboard back as raw bytes or as UTF-16 and fill it with a
// known text before a paste. The tests then compare the box's text, caret, mode and undo count.
// Since the clipboard outlives each test, a test that pastes or expects a refused copy first puts
// its own content there.
std::string clipboard_bytes(UINT format) {
  String out;
  // The marker keeps a failed read apart from an empty text.
  if (!clipboard_get(out, format)) return "<none>";
  return std::string(out.c_str(), out.length);
}

std::wstring clipboard_wide() {
  String out;
  if (!clipboard_get_text_w(out)) return L"<none>";
  return wide(out);
}

// A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
void clipboard_put_wide(const wchar_t* text) { ASSERT_TRUE(clipboard_set_text_w(wide_string(text), 0)); }

TEST_F(EditboxTest, CopyPutsTextWithItsLanguageOrAsUtf16) {
  EditboxControl box;
  // The charset decides the locale stored beside the 8-bit text, and programs reading CF_TEXT need
  // that to pick the code page.
  box.font.charset = GREEK_CHARSET;
  box.multi_line_set(true);
  box.text_set("a\nb");
  box.select_all(true);
  EXPECT_TRUE(box.clipboard_copy(0));
  EXPECT_EQ(clipboard_bytes(CF_TEXT), "a\r\nb");
  LCID expected = MAKELCID(MAKELANGID(charset_to_langid(GREEK_CHARSET), SUBLANG_DEFAULT), SORT_DEFAULT);
  EXPECT_EQ(static_cast<LCID>(clipboard_get_locale()), expected);

  EditboxControl w;
  w.multi_line_set(true);
  w.text_set_w(L"\u0101\nb");
  EXPECT_TRUE(w.clipboard_copy(0));  // no selection: the whole text
  EXPECT_EQ(clipboard_wide(), L"\u0101\r\nb");

  EditboxControl secret;
  secret.text_set("pw");
  secret.password_set();
  // Known content, so that a refused copy can be seen to have left the clipboard untouched.
  clipboard_put_wide(L"before");
  EXPECT_FALSE(secret.clipboard_copy(editbox_copy_whole));
  EXPECT_EQ(clipboard_wide(), L"before");
}

TEST_F(EditboxTest, CopyFlags) {
  EditboxControl box;
  box.text_set("hello");
  // Nothing is selected, so both flags turn the usual copy of the whole text into a refusal.
  EXPECT_FALSE(box.clipboard_copy(editbox_copy_needs_selection));
  EXPECT_FALSE(box.clipboard_copy(editbox_copy_no_whole_fallback));
  // copy_text stands in for the box's own text when the whole is copied, but the selection copied
  // below still gives its own characters.
  box.copy_text.assign("instead");
  EXPECT_TRUE(box.clipboard_copy(editbox_copy_whole));
  EXPECT_EQ(clipboard_bytes(CF_TEXT), "instead");
  box.selection_set(1, 3);
  EXPECT_TRUE(box.clipboard_copy(editbox_copy_needs_selection));
  EXPECT_EQ(clipboard_bytes(CF_TEXT), "el");
  // Cutting positions 1 to 3 of "hello" takes "el" and leaves "hlo".
  EXPECT_TRUE(box.clipboard_copy(editbox_copy_cut));
  EXPECT_EQ(narrow(box.text()), "hlo");
  EditboxControl empty;
  EXPECT_FALSE(empty.clipboard_copy(0));
}

TEST_F(EditboxTest, CutTakesTheCaretsLineInAMultiLineBox) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("one\ntwo\nthree");
  // Position 5 is inside "two", which starts at 4. With no selection the cut takes that line
  // together with its break, and the caret ends at 4, where "three" now starts.
  box.caret = 5;
  EXPECT_TRUE(box.cut());
  EXPECT_EQ(clipboard_bytes(CF_TEXT), "two\r\n");
  EXPECT_EQ(narrow(box.text()), "one\nthree");
  EXPECT_EQ(box.caret, 4);
  EditboxControl single;
  single.text_set("abc");
  single.selection_set(0, 2);
  EXPECT_TRUE(single.cut());
  EXPECT_EQ(narrow(single.text()), "c");
}

struct PasteCase {
  const char* name;
  const wchar_t* clipboard;
  bool multi;
  uint32_t options2;
  const char* result;
};

// The control byte's literal is split because a hex escape would otherwise take the following "c"
// as another digit. Line breaks depend on the box: a single-line one turns CR LF into a space, a
// multi-line one stores both CR LF and a lone CR as LF.
const PasteCase paste_cases[] = {
    {"control byte dropped, tab kept", L"a\tb\x01" L"c", false, 0, "a\tbc"},
    {"byte-order mark dropped", L"\xFEFFxy", false, 0, "xy"},
    {"unmappable becomes ?", L"x\u0101", false, 0, "x?"},
    {"trimmed", L"  a b \r\n", false, editbox2_paste_trims, "a b"},
    {"multi-line into single-line", L"a\r\nb", false, 0, "a b"},
    {"CR LF into multi-line", L"a\r\nb\rc", true, 0, "a\nb\nc"},
};

TEST_F(EditboxTest, PasteText) {
  for (const PasteCase& c : paste_cases) {
    SCOPED_TRACE(c.name);
    clipboard_put_wide(c.clipboard);
    EditboxControl box;
    box.multi_line_set(c.multi);
    box.options2 |= c.options2;
    EXPECT_TRUE(box.paste_possible());
    EXPECT_TRUE(box.paste());
    EXPECT_EQ(narrow(box.text()), c.result);
    // However much the text is altered on its way in, the paste stays one undo step.
    EXPECT_EQ(box.undo_list.count, 1);
  }
}

TEST_F(EditboxTest, PasteMayTurnAnEmptyBoxUtf16) {
  FormWindow w;
  open(w);
  struct Case {
    const char* name;
    bool refuse;
    bool empty;
    int mode;
  };
  // The mode changes only if the box is empty and its window does not refuse. A box already
  // holding "x" is not even asked, hence the expected query count of 0.
  const Case cases[] = {
      {"asked and allowed", false, true, editbox_mode_utf16},
      {"asked and refused", true, true, editbox_mode_8bit},
      {"not empty", false, false, editbox_mode_8bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clipboard_put_wide(L"\u0101");
    EditboxControl box;
    box.window_set(&w);
    box.options2 |= editbox2_may_turn_unicode;
    if (!c.empty) box.text_set("x");
    box.caret = box.text_length();
    EditboxEvents::refuse_mode = c.refuse;
    // The counter is static, so it is reset for each case.
    EditboxEvents::mode_queries = 0;
    EXPECT_TRUE(box.paste());
    EXPECT_EQ(EditboxEvents::mode_queries, c.empty ? 1 : 0);
    EXPECT_EQ(box.text_mode(), c.mode);
    if (c.mode == editbox_mode_utf16) {
      EXPECT_EQ(wide(box.layout.text), L"\u0101");
    }
    // Detaches the box from the window before the box goes out of scope.
    box.window_set(nullptr);
  }
}

TEST_F(EditboxTest, PastingFilesGoesToTheFileHandler) {
  // Overrides the handler to record the call and return true, so the paste succeeds while the
  // box's text stays empty.
  class FileBox : public EditboxControl {
   public:
    bool files_drop_handle(ControlArg files, const char* caption, const char* text, Picture*) override {
      seen_caption = caption;
      seen_text = text;
      return true;
    }
    std::string seen_caption, seen_text;
  };
  ASSERT_TRUE(clipboard_set_file(wide_string(L"C:\\one.txt")));
  FileBox box;
  EXPECT_TRUE(box.paste());
  EXPECT_EQ(box.seen_caption, "Paste Files");
  EXPECT_EQ(box.seen_text, "You have pasted 1 file into an editbox.");
  EXPECT_EQ(box.text_length(), 0);
}

std::wstring temp_path(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  // GetTempPathW ends its result with a backslash, so the name can be appended directly.
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

void write_file(const std::wstring& path, const char* bytes, int n) {
  // CREATE_ALWAYS empties a file left by an earlier run, so its old encoding mark cannot linger.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(f, bytes, static_cast<DWORD>(n), &written, nullptr);
  CloseHandle(f);
}

TEST_F(EditboxTest, SaveTextInBothModes) {
  EditboxControl box;
  box.multi_line_set(true);
  box.options2 |= editbox2_keep_line_breaks;
  box.text_set("a\nb\r\nc");
  String out;
  EXPECT_TRUE(box.save_text_get(String(), 0, out));
  // The stored text mixes LF and CR LF; saving writes both as CR LF without doubling the existing
  // CR.
  EXPECT_EQ(narrow(out), "a\r\nb\r\nc");
  box.selection_set(0, 3);
  EXPECT_TRUE(box.save_text_get(String(), editbox_save_selection, out));
  EXPECT_EQ(narrow(out), "a\r\nb");

  EditboxControl w;
  w.multi_line_set(true);
  w.text_set_w(L"\u00E9\nx");
  std::wstring utf8_file = temp_path(L"editbox_save_utf8.txt");
  // Six bytes: the three of the UTF-8 mark and "old". The mark in the existing file makes the save
  // use UTF-8 again, mark included.
  write_file(utf8_file, "\xEF\xBB\xBFold", 6);
  String path = wide_string(utf8_file.c_str());
  EXPECT_TRUE(w.save_text_get(path, 0, out));
  EXPECT_EQ(narrow(out), "\xEF\xBB\xBF\xC3\xA9\r\nx");
  std::wstring missing = temp_path(L"editbox_save_missing.txt");
  // The file must not exist, as its encoding would otherwise be followed; without one the text is
  // saved as UTF-16 little-endian with its mark.
  DeleteFileW(missing.c_str());
  EXPECT_TRUE(w.save_text_get(wide_string(missing.c_str()), 0, out));
  // The length is given because the bytes contain zeros: two for the mark and two for each of the
  // four characters make 10.
  EXPECT_EQ(narrow(out), std::string("\xFF\xFE\xE9\0\r\0\n\0x\0", 10));
  DeleteFileW(utf8_file.c_str());
}

TEST_F(EditboxTest, LoadAppendAndAssign) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("ab");
  box.caret = 1;
  box.text_load(String("X"), editbox_load_insert);
  EXPECT_EQ(narrow(box.text()), "aXb");
  EXPECT_EQ(box.undo_list.count, 1);
  // Appending starts a new line after "aXb" and moves the caret to the end.
  box.text_load(String("tail"), editbox_load_append);
  EXPECT_EQ(narrow(box.text()), "aXb\ntail");
  EXPECT_EQ(box.caret, box.text_length());
  box.text_load(String("all new"), editbox_load_replace);
  EXPECT_EQ(narrow(box.text()), "all new");
  EXPECT_EQ(box.undo_list.count, 3);
  // Loading an empty text adds no undo step, so the count stays at 3.
  box.text_load(String(), editbox_load_replace);
  EXPECT_EQ(box.undo_list.count, 3);
  box.text_append(String("\r\nz"), false);
  EXPECT_EQ(narrow(box.text()), "all new\nz");

  EditboxControl w;
  w.text_set_w(L"\u0101bc");
  // Set so that the copy can be checked for anchor and caret as well as for text and mode.
  w.selection_set(1, 3);
  EditboxControl copy;
  copy.assign_from(w);
  EXPECT_EQ(copy.text_mode(), editbox_mode_utf16);
  EXPECT_EQ(wide(copy.layout.text), L"\u0101bc");
  EXPECT_EQ(copy.anchor, 1);
  EXPECT_EQ(copy.caret, 3);
}

}  // namespace
