// The rich-edit child window: library, creation, settings, RTF streaming,
// text ranges and link opening.
#include "qx/system/rich_edit_window.h"

#include <algorithm>
#include <cwchar>

#include "qx/core/dynamic_library.h"
#include "qx/system/com_support.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/window_wrappers.h"

namespace {

// Drives a rich-edit child window by sending it messages, from loading its library to opening a
// clicked link. The library has to be loaded before a window is created, because loading it
// registers the window class. RTF text travels as a stream: the text is wrapped in an IStream, and
// the window pulls it in through a callback. A link click arrives as a notification, whose text
// range is read back from the window and put to the current link check before the shell gets it.
constexpr const char* rich_edit_library = "riched20.dll";
constexpr const char* rich_edit_class = "RichEdit20W";
constexpr uint32_t rich_edit_right_style = 0x2;  // ES_RIGHT

// Shared by all windows of the process and never null, so rich_edit_link_open calls it without a
// test.
RichEditLinkCheck link_check = rich_edit_link_is_web_address;

// The EDITSTREAM callback: reads from the IStream in the cookie.
DWORD CALLBACK editstream_read(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
  IStream* stream = reinterpret_cast<IStream*>(cookie);
  ULONG got = 0;
  HRESULT hr = stream->Read(buffer, static_cast<ULONG>(size), &got);
  if (read) *read = static_cast<LONG>(got);
  // A nonzero result makes the window stop reading and store it in dwError, which
  // rich_edit_stream_in tests afterwards. A successful read of 0 bytes ends the stream normally.
  return FAILED(hr) ? 1 : 0;
}

bool starts_with_nocase(const wchar_t* text, const wchar_t* prefix) {
  return _wcsnicmp(text, prefix, wcslen(prefix)) == 0;
}

}  // namespace

bool rich_edit_library_load() {
  static HMODULE module = nullptr;
  // A failed load leaves module null, so the next call tries again.
  if (!module) module = load_library(rich_edit_library, LOAD_FROM_SYSTEM);
  return module != nullptr;
}

HWND rich_edit_window_create(HWND parent, const Rect& rect, uint32_t flags) {
  DWORD style = rich_edit_base_style;
  if (!(flags & rich_edit_editable)) style |= ES_READONLY;
  // rich_edit_hidden only leaves this style out; WS_VISIBLE comes with the base style either way.
  if (!(flags & rich_edit_hidden)) style |= rich_edit_right_style;
  // The rectangle includes its right and bottom edges, hence the + 1: left 10 and right 109 make a
  // width of 100.
  return CreateWindowExA(0, rich_edit_class, "", style, rect.left, rect.top, rect.right - rect.left + 1,
                         rect.bottom - rect.top + 1, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void rich_edit_text_limit_set(HWND window, int limit) {
  if (window) SendMessageA(window, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(limit));
}

void rich_edit_link_events_enable(HWND window) {
  // EM_SETEVENTMASK replaces the whole mask, so link events become the only ones switched on.
  // Without them no EN_LINK reaches the parent.
  if (window) SendMessageA(window, EM_SETEVENTMASK, 0, ENM_LINK);
}

void rich_edit_url_detect_set(HWND window, bool on) {
  if (window) SendMessageA(window, EM_AUTOURLDETECT, on ? TRUE : FALSE, 0);
}

void rich_edit_margins_set(HWND window, int left, int right) {
  if (!window) return;
  edit_margins_set(window, left, right);
  RECT client{}, format{};
  GetClientRect(window, &client);
  SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  // The margins already hold, so the rectangle is left to the window.
  if (format.left >= client.left + left && format.right <= client.right - right) return;
  RECT inset = format;
  // max and min can only narrow the rectangle. With a client width of 200, margins of 5 and a
  // format from 1 to 199, the result runs from 5 to 195; top and bottom stay.
  inset.left = std::max(format.left, client.left + left);
  inset.right = std::min(format.right, client.right - right);
  // A window narrower than its two margins would get an empty or reversed rectangle, so the old
  // one is kept.
  if (inset.right <= inset.left) return;
  SendMessageW(window, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&inset));
}

bool rich_edit_rtf_load(HWND window, const String& text) {
  if (!window) return false;
  IStream* stream = nullptr;
  if (!stream_on_hglobal(&stream, text)) return false;
  bool loaded = rich_edit_stream_in(window, stream);
  // SendMessage returns only after the streaming is over, so the stream can be released here
  // whether it worked or not.
  com_release(reinterpret_cast<IUnknown**>(&stream));
  return loaded;
}

bool rich_edit_stream_in(HWND window, IStream* stream) {
  if (!window || !stream) return false;
  EDITSTREAM record{};
  record.dwCookie = reinterpret_cast<DWORD_PTR>(stream);
  record.dwError = 0;
  record.pfnCallback = editstream_read;
  LRESULT answer = SendMessageA(window, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&record));
  // The answer is the number of characters read, so a text that yields none also counts as not
  // loaded.
  return answer != 0 && record.dwError == 0;
}

String rich_edit_text_range_get(HWND window, int first, int last) {
  String out;
  if (!window || last <= first) return out;
  // The window writes a terminating zero after the range: one unit more.
  int units = last - first;
  // The length is in bytes: a range of 5 units needs 6 with the zero, so 12 bytes.
  out.length_set(2 * (units + 1));
  TEXTRANGEW range{};
  range.chrg.cpMin = first;
  range.chrg.cpMax = last;
  range.lpstrText = reinterpret_cast<wchar_t*>(out.data);
  LRESULT copied = SendMessageW(window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  if (copied < 0) copied = 0;
  // Limits the count to the range, so the truncation drops the terminating zero and cannot exceed
  // the buffer.
  if (copied > units) copied = units;
  out.truncate_w(static_cast<int>(copied));
  return out;
}

bool rich_edit_link_open(HWND window, const NMHDR* notification) {
  if (!window || !notification || notification->code != EN_LINK) return false;
  // The cast is valid only after the EN_LINK test: ENLINK begins with the NMHDR, and other
  // notifications carry other structures.
  const ENLINK* link = reinterpret_cast<const ENLINK*>(notification);
  // EN_LINK comes for several mouse messages over a link; taking only the button release opens it
  // once per click.
  if (link->msg != WM_LBUTTONUP) return false;
  String text = rich_edit_text_range_get(window, link->chrg.cpMin, link->chrg.cpMax);
  if (text.is_empty() || !link_check(text.c_str_w())) return false;
  return shell_execute_w(text.c_str_w(), nullptr, nullptr, L"open", SW_SHOW);
}

// The returned check can be passed back later to undo the change.
RichEditLinkCheck rich_edit_link_check_set(RichEditLinkCheck check) {
  RichEditLinkCheck previous = link_check;
  link_check = check ? check : rich_edit_link_is_web_address;
  return previous;
}

bool rich_edit_link_is_web_address(const wchar_t* link) {
  if (!link) return false;
  for (const wchar_t* prefix : {L"http://", L"https://", L"ftp://", L"mailto:", L"www."})
    if (starts_with_nocase(link, prefix)) return true;
  return false;
}

void com_release(IUnknown** holder) {
  if (!holder || !*holder) return;
  // The holder is cleared before Release, so code that runs during the release already finds it
  // null.
  IUnknown* object = *holder;
  *holder = nullptr;
  try {
    object->Release();
  } catch (...) {
  }
}
