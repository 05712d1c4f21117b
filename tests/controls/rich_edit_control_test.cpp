// RichEditControl on the system's rich-edit window: the native window's
// life with the control's showing, its styles and settings, its place,
// RTF text read back, and links opened only on the released button.
#include "control_fixture.h"
#include "qx/controls/rich_edit_control.h"
#include "qx/system/rich_edit_window.h"
#include "qx/system/shell_verbs.h"

namespace {

// The shell's open calls, recorded instead of run.
struct ShellLog {
  // Static because the shell hook is a bare function pointer with no place for an object. The list
  // therefore lasts from one test to the next and is cleared in SetUp.
  static inline std::vector<std::wstring> opened;
  static HINSTANCE WINAPI execute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    opened.push_back(std::wstring(verb ? verb : L"") + L" " + (file ? file : L""));
    // ShellExecute reports success with a value above 32, so 33 makes the caller believe that the
    // link was opened.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
  }
};

// The tests use positions in the loaded text, not in this string. "Visit " takes 0 to 5, the link
// runs from 6 up to but not including 29, and the whole text is 35 characters.
constexpr const char* link_rtf = "{\\rtf1\\ansi Visit http://example.com/page today}";

class RichEdit : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ShellLog::opened.clear();
    // Keeps the earlier function so that TearDown can put it back. The swap holds for the whole
    // program, and leaving it in place would let later tests write to this log.
    previous_shell_ = shell_execute_w_function_set(ShellLog::execute);
  }
  void TearDown() override {
    shell_execute_w_function_set(previous_shell_);
    ControlTest::TearDown();
  }
  // Showing comes last because it creates the native window, which needs both the form and the
  // rectangle. The form must already be open, or the control stays without a window.
  static void place(FormWindow& w, RichEditControl& c, const Rect& r) {
    c.window_set(&w);
    c.rect_set(r);
    c.shown_set(true);
  }
  static std::wstring all_text(HWND native) {
    int n = GetWindowTextLengthW(native);
    return wide_of(rich_edit_text_range_get(native, 0, n));
  }
  static std::wstring wide_of(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
  // Sends EN_LINK for [first, last) carrying the mouse message.
  static LRESULT link_notify(FormWindow& w, HWND native, UINT mouse, int first, int last) {
    ENLINK link{};
    link.nmhdr.hwndFrom = native;
    link.nmhdr.idFrom = 0;
    link.nmhdr.code = EN_LINK;
    link.msg = mouse;
    link.chrg.cpMin = first;
    link.chrg.cpMax = last;
    return SendMessageW(w.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&link));
  }

 private:
  ShellExecuteWFunction previous_shell_ = nullptr;
};

TEST_F(RichEdit, DefaultsAndPreferredHeight) {
  RichEditControl c;
  EXPECT_EQ(control_kind_rich_edit, c.kind);
  EXPECT_EQ(0, c.padding);
  EXPECT_FALSE(c.editable);
  EXPECT_DOUBLE_EQ(4.5, c.preferred_height);
  EXPECT_FLOAT_EQ(0.3f, c.margin_left);
  EXPECT_FLOAT_EQ(0.3f, c.margin_right);
  EXPECT_FALSE(c.text_set(link_rtf));  // never shown: no window
  EXPECT_EQ(nullptr, c.native_window_get());
}

TEST_F(RichEdit, NativeWindowOnlyWhileShown) {
  FormWindow w;
  RichEditControl c;
  c.window_set(&w);
  c.rect_set(Rect(10, 10, 209, 109));
  c.shown_set(true);  // the form has no window yet
  EXPECT_EQ(nullptr, c.native);
  EXPECT_FALSE(c.text_set(link_rtf));
  open(w);
  // The control already counts as shown from before the form was open, so it is hidden and shown
  // again to make it create its window.
  c.shown_set(false);
  c.shown_set(true);
  ASSERT_NE(nullptr, c.native);
  EXPECT_EQ(c.native, c.native_window_get());
  EXPECT_EQ(w.hwnd, GetParent(c.native));
  char name[32] = {};
  GetClassNameA(c.native, name, sizeof name);
  EXPECT_STREQ("RichEdit20W", name);
  // The handle is kept to show that hiding destroys the native window and does not just make it
  // invisible; the next showing creates a new one.
  HWND first = c.native;
  c.shown_set(false);
  EXPECT_EQ(nullptr, c.native);
  EXPECT_FALSE(IsWindow(first));
  c.shown_set(true);
  ASSERT_NE(nullptr, c.native);
  HWND second = c.native;
  c.window_notify();  // the window going away
  EXPECT_EQ(nullptr, c.native);
  EXPECT_FALSE(IsWindow(second));
  c.shown_set(false);
  c.shown_set(true);
  HWND third = c.native;
  {
    // Allocated with new so that the destructor runs at a chosen point. The handle is copied
    // first, since the control cannot be asked for it after the delete, and the other control's
    // window must survive.
    RichEditControl* gone = new RichEditControl;
    place(w, *gone, Rect(0, 0, 50, 50));
    HWND native = gone->native;
    ASSERT_TRUE(IsWindow(native));
    delete gone;
    EXPECT_FALSE(IsWindow(native));
  }
  EXPECT_TRUE(IsWindow(third));
}

struct StyleCase {
  const char* name;
  bool editable;
  bool hidden;
  DWORD style;  // the style bits the creation decides
};

const StyleCase style_cases[] = {
    {"read-only shown", false, false, 0x50A10004 | ES_READONLY | 0x2},
    {"editable shown", true, false, 0x50A10004 | 0x2},
};

TEST_F(RichEdit, StylesAndSettings) {
  FormWindow w;
  open(w);
  for (const StyleCase& sc : style_cases) {
    SCOPED_TRACE(sc.name);
    RichEditControl c;
    // Set before the control is shown, because the read-only style is decided when the native
    // window is created.
    c.editable = sc.editable;
    place(w, c, Rect(10, 10, 209, 109));
    ASSERT_NE(nullptr, c.native);
    // Wine's rich edit keeps WS_VSCROLL out of the style it reports (its
    // bar comes and goes with the text), so the bits compared leave it out.
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(c.native, GWL_STYLE));
    // ES_READONLY stays in the mask for both cases, so the editable one also fails if the bit is
    // present when it should not be.
    DWORD decided = (0x50A10004 | ES_READONLY | 0x2) & ~static_cast<DWORD>(WS_VSCROLL);
    EXPECT_EQ(sc.style & decided, style & decided);
    EXPECT_EQ(static_cast<LRESULT>(ENM_LINK), SendMessageW(c.native, EM_GETEVENTMASK, 0, 0));
    EXPECT_NE(0, SendMessageW(c.native, EM_GETAUTOURLDETECT, 0, 0));
    // No limit: a text beyond the default 32,767 characters loads whole.
    std::string rtf = "{\\rtf1\\ansi " + std::string(40000, 'x') + "}";
    ASSERT_TRUE(c.text_set(rtf.c_str()));
    EXPECT_EQ(40000, GetWindowTextLengthW(c.native));
    // The margins move the text's formatting rectangle in from the left.
    HWND plain = rich_edit_window_create(w.hwnd, Rect(10, 10, 209, 109), 0);
    RECT with{}, without{};
    SendMessageW(c.native, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&with));
    SendMessageW(plain, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&without));
    EXPECT_GT(with.left, without.left);
    // No control owns this comparison window, so the test destroys it itself.
    DestroyWindow(plain);
  }
  // A hidden control's window is made without the right-aligned bit.
  HWND hidden = rich_edit_window_create(w.hwnd, Rect(0, 0, 9, 9), rich_edit_hidden);
  // The mask keeps the 0x2 bit although the expected value below does not add it, so a window that
  // had the bit would fail the comparison.
  DWORD mask = (rich_edit_base_style | ES_READONLY | 0x2) & ~static_cast<DWORD>(WS_VSCROLL);
  EXPECT_EQ((rich_edit_base_style | ES_READONLY) & mask, static_cast<DWORD>(GetWindowLongPtrW(hidden, GWL_STYLE)) & mask);
  DestroyWindow(hidden);
}

TEST_F(RichEdit, RtfTextAndTextRanges) {
  FormWindow w;
  open(w);
  RichEditControl c;
  place(w, c, Rect(10, 10, 309, 109));
  ASSERT_TRUE(c.text_set(link_rtf));
  EXPECT_EQ(L"Visit http://example.com/page today", all_text(c.native));
  // The end position is exclusive: 6 to 10 gives the four characters "http". Equal positions give
  // an empty string, and so does a null window.
  EXPECT_EQ(L"http", wide_of(rich_edit_text_range_get(c.native, 6, 10)));
  EXPECT_TRUE(rich_edit_text_range_get(c.native, 5, 5).is_empty());
  EXPECT_TRUE(rich_edit_text_range_get(nullptr, 0, 4).is_empty());
  // The whole range: the zero the window writes after it fits.
  String whole = rich_edit_text_range_get(c.native, 0, 35);
  EXPECT_EQ(35, whole.length_w());
  EXPECT_FALSE(rich_edit_rtf_load(nullptr, String(link_rtf)));
}

TEST_F(RichEdit, PlaceFollowsTheClipAndHidesWhenClippedAway) {
  FormWindow w;
  open(w);
  RichEditControl c;
  place(w, c, Rect(10, 20, 109, 69));
  RECT r{};
  GetWindowRect(c.native, &r);
  // Converts the rectangle's two corners from screen to form coordinates in one call, so it can be
  // compared with the rectangle the control was given.
  MapWindowPoints(nullptr, w.hwnd, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(20, r.top);
  // The control's rectangle includes its last pixel and a window rectangle does not, so 109
  // becomes 110 and 69 becomes 70.
  EXPECT_EQ(110, r.right);
  EXPECT_EQ(70, r.bottom);
  EXPECT_TRUE(IsWindowVisible(c.native));
  c.hidden_set(true);
  EXPECT_FALSE(IsWindowVisible(c.native));
  c.hidden_set(false);
  EXPECT_TRUE(IsWindowVisible(c.native));
  // A container's clip that leaves nothing of it.
  static int container;
  // The container's address only serves to name whose clip this is; the int behind it has no
  // meaning. The new clip reaches the native window with the client_rect_calc call that follows.
  c.clip_set(Rect(200, 200, 299, 299), &container);
  c.client_rect_calc();
  EXPECT_FALSE(IsWindowVisible(c.native));
  // Partly clipped: the window covers what is left.
  c.clip_set(Rect(0, 0, 59, 299), &container);
  c.client_rect_calc();
  EXPECT_TRUE(IsWindowVisible(c.native));
  GetWindowRect(c.native, &r);
  // The control starts at 10 and the clip ends at 59, both inclusive, which leaves 50 of its 100
  // pixels in width.
  EXPECT_EQ(50, r.right - r.left);
}

TEST_F(RichEdit, LinkOpensOnButtonReleaseOnly) {
  FormWindow w;
  open(w);
  RichEditControl c;
  place(w, c, Rect(10, 10, 309, 109));
  ASSERT_TRUE(c.text_set(link_rtf));
  for (UINT mouse : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_MOUSEMOVE),
                     static_cast<UINT>(WM_SETCURSOR)})
    link_notify(w, c.native, mouse, 6, 29);
  // Press, move and cursor messages over the link arrive through the same notification as the
  // release, so the handler has to look at the mouse message inside it.
  EXPECT_TRUE(ShellLog::opened.empty());
  EXPECT_EQ(0, link_notify(w, c.native, WM_LBUTTONUP, 6, 29));  // never reported handled
  std::vector<std::wstring> expected = {L"open http://example.com/page"};
  EXPECT_EQ(expected, ShellLog::opened);
}

TEST_F(RichEdit, OnlyWebAndMailLinksReachTheShell) {
  FormWindow w;
  open(w);
  RichEditControl c;
  place(w, c, Rect(10, 10, 309, 109));
  ASSERT_TRUE(c.text_set("{\\rtf1\\ansi file:///C:/x.exe and mailto:a@b.c}"));
  link_notify(w, c.native, WM_LBUTTONUP, 0, 16);
  EXPECT_TRUE(ShellLog::opened.empty());
  link_notify(w, c.native, WM_LBUTTONUP, 21, 33);
  std::vector<std::wstring> expected = {L"open mailto:a@b.c"};
  EXPECT_EQ(expected, ShellLog::opened);
}

TEST_F(RichEdit, PaintsWhiteWithoutItsWindowAndLeavesItsWindowOutOfThePaint) {
  FormWindow w;
  open(w);
  RichEditControl c;
  place(w, c, Rect(10, 10, 109, 59));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // The region starts empty and the control adds the area its native window covers. After
  // native_destroy the same call adds nothing, and the control paints that area itself.
  c.paint_region_add(region);
  RECT box{};
  EXPECT_NE(NULLREGION, GetRgnBox(region, &box));
  EXPECT_EQ(10, box.left);
  EXPECT_EQ(10, box.top);
  c.native_destroy();
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  c.paint_region_add(none);
  EXPECT_EQ(NULLREGION, GetRgnBox(none, &box));
  DeleteObject(region);
  DeleteObject(none);
}

}  // namespace
