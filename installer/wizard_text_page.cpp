// The licence and readme pages: plain text in the read-only box 1005, or
// rich text in a read-only, link-aware rich-edit control in its place.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstring>

#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/link_recognize.h"
#include "installer/setup_script.h"
#include "installer/wizard_dialogs.h"
#include "installer/wizard_page_run.h"
#include "installer/wizard_pages.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/window_wrappers.h"

namespace {

// Shows a licence or readme text on a modal page and reports whether the user went on. The text's
// first bytes choose the view: rich text is streamed into a rich-edit control that takes over the
// plain box's number and place, other text goes into the plain box. TextPage carries the text and
// labels in, and its rich handle then tells the message code which view is active. The rich view
// needs two one-shot timers to settle focus, selection and caret, while the plain view gets a
// subclass for the same purpose.
constexpr UINT_PTR TIMER_HIDE_CARET = 1;
constexpr UINT_PTR TIMER_FOCUS_ONCE = 2;
constexpr UINT HIDE_CARET_MS = 100;
constexpr UINT FOCUS_ONCE_MS = 250;
constexpr int RICH_TEXT_ID = WIZARD_TEXT_VIEW;
constexpr UINT_PTR PLAIN_VIEW_SUBCLASS = 1;

// Lives on the stack of licence_page or readme_page while the page runs, and borrows the text. The
// aggregate lists there leave rich null, which means the plain view.
struct TextPage {
  const String* text;
  int heading, info, next, cancel;
  HWND rich = nullptr;
};

// The rich text after a UTF-8 byte-order mark, or null.
const char* rich_text_start(const String& text) {
  // The result points into the text's own buffer, so it is good only as long as the text is
  // unchanged. Each length test comes before its memcmp, so a short or empty text is not read past
  // its end.
  const char* p = text.c_str();
  int n = text.length;
  if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
    p += 3;
    n -= 3;
  }
  return n >= 5 && std::memcmp(p, "{\\rtf", 5) == 0 ? p : nullptr;
}

struct StreamSource {
  const char* p;
  LONG left;
};

// Called repeatedly by the control until it is given 0 bytes. With 10000 bytes left and 4096
// wanted each time, it hands over 4096, 4096, 1808 and then 0. The return value is an error code,
// so 0 lets the streaming go on.
DWORD CALLBACK stream_in(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  StreamSource* s = reinterpret_cast<StreamSource*>(cookie);
  LONG n = wanted < s->left ? wanted : s->left;
  std::memcpy(buffer, s->p, static_cast<size_t>(n));
  s->p += n;
  s->left -= n;
  *given = n;
  return 0;
}

// The rich-edit library, loaded once.
const wchar_t* rich_edit_class() {
  // A failed load leaves name null, so the next call tries again. The library stays loaded because
  // the window class lives in it.
  static const wchar_t* name = nullptr;
  if (!name) {
    if (LoadLibraryW(L"msftedit.dll")) name = MSFTEDIT_CLASS;
    else if (LoadLibraryW(L"riched20.dll")) name = RICHEDIT_CLASSW;
  }
  return name;
}

HWND rich_view_make(HWND page, const char* rtf, int length) {
  HWND plain = get_dialog_item(page, WIZARD_TEXT_VIEW);
  const wchar_t* class_name = rich_edit_class();
  // Leaves before the plain box is touched, so text_page_init can still fill that box when no
  // rich-edit class is available.
  if (!plain || !class_name) return nullptr;
  RECT r;
  GetWindowRect(plain, &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
  // The plain box gives up its number and place to the rich view.
  SetWindowLongPtrW(plain, GWLP_ID, 0);
  ShowWindow(plain, SW_HIDE);
  HWND rich = CreateWindowExW(WS_EX_CLIENTEDGE, class_name, L"", style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(RICH_TEXT_ID)),
                              GetModuleHandleW(nullptr), nullptr);
  if (!rich) return nullptr;
  // Placed right behind the plain box in the Z order, which is also the tab order.
  SetWindowPos(rich, plain, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(rich, WM_SETFONT, SendMessageW(page, WM_GETFONT, 0, 0), FALSE);
  SendMessageW(rich, EM_AUTOURLDETECT, TRUE, 0);
  // EN_LINK notifications are sent only when the event mask asks for them.
  SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_LINK);
  // Measures one horizontal dialog unit in pixels; the margins are half of it. If the unit is 2
  // pixels wide, each margin is 1.
  RECT half = {0, 0, 1, 1};
  MapDialogRect(page, &half);
  SendMessageW(rich, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(half.right / 2, half.right / 2));
  StreamSource source = {rtf, length};
  EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&source), 0, stream_in};
  // The streaming finishes inside this call, so source may live on the stack.
  SendMessageW(rich, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  SendMessageW(rich, EM_SETSEL, 0, 0);
  SendMessageW(rich, WM_VSCROLL, SB_TOP, 0);
  return rich;
}

void plain_view_set(HWND page, const String& text) {
  HWND view = get_dialog_item(page, WIZARD_TEXT_VIEW);
  // Inner margins of 0.4, 0.5, 0.4 and 0.2 base units (left, top, right,
  // bottom): a base unit is 4 dialog units across and 8 down.
  RECT unit = {4, 8, 0, 0};
  MapDialogRect(page, &unit);
  // With a base unit of 8 by 16 pixels, integer division gives insets of 3 left and right, 8 at
  // the top and 3 at the bottom.
  int bx = unit.left, by = unit.top;
  RECT r;
  GetClientRect(view, &r);
  r.left += bx * 4 / 10;
  r.top += by * 5 / 10;
  r.right -= bx * 4 / 10;
  r.bottom -= by * 2 / 10;
  SendMessageW(view, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
  // A UTF-16 little-endian mark: the bytes after it are already wide text and skip the conversion.
  // Other text, or a failed set, is converted from the script's code page in a copy.
  if (text.length >= 2 && static_cast<unsigned char>(text.data[0]) == 0xFF &&
      static_cast<unsigned char>(text.data[1]) == 0xFE) {
    String wide;
    wide.assign(text.data + 2, text.length - 2);
    if (SetWindowTextW(view, wide.c_str_w())) return;
  }
  String wide = text;
  wide.to_wide(CODE_PAGE_SCRIPT);
  SetWindowTextW(view, wide.c_str_w());
}

// The plain text box keeps its selection when the dialog gives it the
// focus: the dialog selects the whole text of a box that says it takes a
// selection, so this one does not say so.
LRESULT CALLBACK plain_view_procedure(HWND view, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
  LRESULT result = DefSubclassProc(view, message, w, l);
  if (message == WM_GETDLGCODE) result &= ~static_cast<LRESULT>(DLGC_HASSETSEL);
  // The subclass has to be taken off before the window is gone, and this is its last message.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(view, plain_view_procedure, PLAIN_VIEW_SUBCLASS);
  return result;
}

// The text shown from its first line, nothing selected, the caret at the
// start.
void plain_view_show_top(HWND view) {
  SetWindowSubclass(view, plain_view_procedure, PLAIN_VIEW_SUBCLASS, 0);
  SendMessageW(view, EM_SETSEL, 0, 0);
  SendMessageW(view, EM_SCROLLCARET, 0, 0);
  SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
}

void text_page_init(HWND page, TextPage& state, int look) {
  page_header_set(page, look, installer_text(state.heading), installer_text(TEXT_INSTALL_CAPTION),
                  installer_settings->banner_title_w);
  item_text_set(page, WIZARD_TEXT, state.info);
  item_text_set(page, WIZARD_NEXT, state.next);
  item_text_set(page, WIZARD_CANCEL, state.cancel);
  const char* rtf = rich_text_start(*state.text);
  // The length passed on leaves out a skipped mark: a 1003-byte text with one streams 1000 bytes.
  if (rtf) state.rich = rich_view_make(page, rtf, state.text->length - static_cast<int>(rtf - state.text->c_str()));
  if (state.rich) {
    SetTimer(page, TIMER_HIDE_CARET, HIDE_CARET_MS, nullptr);
    SetTimer(page, TIMER_FOCUS_ONCE, FOCUS_ONCE_MS, nullptr);
  } else {
    plain_view_set(page, *state.text);
    plain_view_show_top(GetDlgItem(page, WIZARD_TEXT_VIEW));
  }
}

void link_notified(HWND rich, const ENLINK* link) {
  // EN_LINK also reports mouse moves and button presses over a link; acting on the release alone
  // opens it once per click.
  if (link->msg != WM_LBUTTONUP) return;
  LONG length = link->chrg.cpMax - link->chrg.cpMin;
  if (length <= 0 || length > 4096) return;
  String holder, address;
  // One more than the length, for the terminator that EM_GETTEXTRANGE writes.
  wchar_t* buffer = holder.append_space_w(length + 1);
  TEXTRANGEW range = {link->chrg, buffer};
  SendMessageW(rich, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  address.assign_w(buffer);
  // A payload's file or program link is never run by a click.
  if (link_recognize_w(address, 0)) shell_execute_w(address.c_str_w(), nullptr, nullptr, L"open", SW_SHOWNORMAL);
}

// True means *result is the dialog procedure's answer; false sends the message on to
// page_fallback. A read-only edit box asks for its colours with WM_CTLCOLORSTATIC, so that case is
// handled before the test for a rich view.
bool text_page_message(HWND page, TextPage& state, UINT message, WPARAM w, LPARAM l, INT_PTR* result) {
  if (message == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(l)) == WIZARD_TEXT_VIEW) {
    // The read-only text is black on white.
    SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 0));
    SetBkColor(reinterpret_cast<HDC>(w), RGB(255, 255, 255));
    *result = reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    return true;
  }
  *result = TRUE;
  if (!state.rich) return false;
  switch (message) {
    case WM_TIMER:
      // Each timer is killed at its first tick. The caret is hidden after 100 ms; the focus set
      // after 250 ms can bring caret and selection back, so both ticks run the clean-up below.
      if (w == TIMER_FOCUS_ONCE) {
        KillTimer(page, TIMER_FOCUS_ONCE);
        SetFocus(state.rich);
      } else if (w == TIMER_HIDE_CARET) {
        KillTimer(page, TIMER_HIDE_CARET);
      }
      // The dialog's focus handling selects the whole text: nothing stays
      // selected.
      SendMessageW(state.rich, EM_SETSEL, 0, 0);
      HideCaret(state.rich);
      return true;
    case WM_ACTIVATE:
      if (LOWORD(w) != WA_INACTIVE) SetFocus(state.rich);
      // False although the focus was moved, so that page_fallback still sees the activation.
      return false;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(l);
      if (header->hwndFrom != state.rich || header->code != EN_LINK) return false;
      link_notified(state.rich, reinterpret_cast<const ENLINK*>(l));
      return true;
    }
    default:
      return false;
  }
}

INT_PTR CALLBACK text_page_procedure(HWND page, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    page_run_attach(page, l);
    WizardPageRun* run = page_run_of(page);
    text_page_init(page, *static_cast<TextPage*>(run->state), run->look);
    page_set_up_done(page);
    return TRUE;
  }
  WizardPageRun* run = page_run_of(page);
  if (!run) return FALSE;
  INT_PTR result = TRUE;
  if (text_page_message(page, *static_cast<TextPage*>(run->state), message, w, l, &result)) return result;
  return page_fallback(page, message, w, l, run->look);
}

bool text_page(const wchar_t* base, int look, TextPage& state) {
  WizardPageRun run;
  run.look = look;
  run.state = &state;
  return page_run_modal(base, run, text_page_procedure) == WIZARD_NEXT;
}

}  // namespace

bool licence_page(int look, const String& text) {
  TextPage state = {&text, TEXT_LICENCE_HEADING, TEXT_LICENCE_INFO, TEXT_AGREE, TEXT_DISAGREE};
  return text_page(L"LicenseDlg", look, state);
}

bool readme_page(int look, const String& text) {
  TextPage state = {&text, TEXT_README_HEADING, TEXT_README_INFO, TEXT_NEXT, TEXT_CANCEL};
  return text_page(L"ReadmeDlg", look, state);
}
