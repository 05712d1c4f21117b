// The HTML view's event sinks and what it does at the engine's browser,
// document and window events: navigation rules, new windows, the document's
// keyboard shortcuts (html_view.h).
#include <cwchar>
#include <cwctype>

#include "qx/composite/html_view.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/editbox_link_target.h"
#include "qx/system/shell_verbs.h"

namespace {

// Arguments of the browser events, counted from the last.
constexpr UINT before_navigate_url = 5;
// The engine hands over event arguments in reverse order of declaration, so an index counts back
// from the last. The navigation event declares its browser object first of seven and its cancel
// flag last, which gives 6 and 0.
constexpr UINT before_navigate_browser = 6;
constexpr UINT before_navigate_cancel = 0;
constexpr UINT new_window_url = 0;
constexpr UINT new_window_cancel = 3;

// Window events the view accepts: focus, blur, scroll, before and after
// printing.
constexpr DISPID window_event_focus = static_cast<DISPID>(0x80010001);
// The identifier is signed and this value has its top bit set, so the cast turns it into the
// negative number the engine sends.
constexpr DISPID window_event_blur = static_cast<DISPID>(0x80010000);
constexpr DISPID window_event_scroll = 1014;
constexpr DISPID window_event_before_print = 1024;
constexpr DISPID window_event_after_print = 1025;

// Browser events accepted and ignored.
bool is_ignored_browser_event(DISPID id) {
  switch (id) {
    case 101: case 102: case 104: case 105: case 106: case 108: case 112: case 113:
    case 251: case 253: case 254: case 255: case 256: case 257: case 258: case 260:
    case 269: case 270:
      return true;
    default:
      return false;
  }
}

// Keys of the document (Ctrl held): select all, copy, unselect, print.
constexpr int32_t key_select_all = 1;
// With Ctrl held a letter arrives as its control character, its place in the alphabet: C is the
// third letter, so 3, and P the sixteenth, so 16.
constexpr int32_t key_copy = 3;
constexpr int32_t key_copy_insert = 45;
constexpr int32_t key_unselect = 4;
constexpr int32_t key_print = 16;

// Addresses a new window may be opened with by the shell.
const wchar_t* const shell_schemes[] = {L"http://", L"https://", L"ftp://", L"mailto:", L"file:///"};

bool event_starts_with_nocase(const wchar_t* text, const wchar_t* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (!*text || std::towlower(*text) != std::towlower(*prefix)) return false;
  return true;
}

// Returns a pointer into the event's own argument array, or null when the event carries fewer
// arguments than asked for. It is valid only during the event call.
const VARIANT* event_argument_at(const DISPPARAMS* params, UINT argument) {
  if (!params || !params->rgvarg || argument >= params->cArgs) return nullptr;
  return &params->rgvarg[argument];
}

}  // namespace

// The string still belongs to the event's argument: use it before the handler returns and do not
// free it. Null covers a missing argument, another type and a null string alike.
const wchar_t* html_event_string(const DISPPARAMS* params, UINT argument) {
  const VARIANT* v = event_argument_at(params, argument);
  if (!v) return nullptr;
  if (v->vt == VT_BSTR) return v->bstrVal;
  if (v->vt == (VT_BYREF | VT_BSTR)) return v->pbstrVal ? *v->pbstrVal : nullptr;
  // The navigation event wraps its address this way, as a reference to a variant that holds the
  // string.
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal && v->pvarVal->vt == VT_BSTR) return v->pvarVal->bstrVal;
  return nullptr;
}

// Returns whether a boolean was there to set; an argument of another type is left unchanged.
bool html_event_cancel(DISPPARAMS* params, UINT argument) {
  VARIANT* v = const_cast<VARIANT*>(event_argument_at(params, argument));
  if (!v) return false;
  if (v->vt == VT_BOOL) {
    v->boolVal = VARIANT_TRUE;
    return true;
  }
  // A flag passed by reference is the engine's own variable, so this write is what it reads after
  // the event returns.
  if (v->vt == (VT_BYREF | VT_BOOL) && v->pboolVal) {
    *v->pboolVal = VARIANT_TRUE;
    return true;
  }
  return false;
}

// ---- the sinks ----

HRESULT HTML_View_Sink::QueryInterface(REFIID iid, void** out) { return owner->QueryInterface(iid, out); }
// The sink keeps no reference count of its own: counting and interface queries go to the view that
// owns it.
ULONG HTML_View_Sink::AddRef() { return owner->AddRef(); }
ULONG HTML_View_Sink::Release() { return owner->Release(); }
HRESULT HTML_View_Sink::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT HTML_View_Sink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT HTML_View_Sink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT HTML_View_Sink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  // A call that comes after the view was closed touches nothing.
  if (!owner->is_created()) return S_FALSE;
  switch (kind) {
    case HTML_View::sink_browser: return owner->browser_event(id, params);
    case HTML_View::sink_document: return owner->document_event(id, params);
    default: return owner->window_event(id);
  }
}

// ---- browser events ----

HRESULT HTML_View::browser_event(DISPID id, DISPPARAMS* params) {
  switch (id) {
    case html_event_before_navigate: {
      const wchar_t* url = html_event_string(params, before_navigate_url);
      // A true answer means the navigation must not happen. The hook also drops the document's
      // events when it lets the navigation go on, so it has to run once for each such event.
      if (on_before_navigate(url ? url : L"")) {
        const VARIANT* source = event_argument_at(params, before_navigate_browser);
        if (source && source->vt == VT_DISPATCH && source->pdispVal) {
          IWebBrowser2* navigating = nullptr;
          // The event only lends its browser pointer; the query adds a reference, which is
          // released right after the stop.
          if (SUCCEEDED(source->pdispVal->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&navigating))) &&
              navigating) {
            navigating->Stop();
            navigating->Release();
          }
        }
        html_event_cancel(params, before_navigate_cancel);
      }
      return S_OK;
    }
    case html_event_navigate_complete:
      rewrite_resources();
      return S_OK;
    case html_event_document_complete:
      on_document_complete();
      return S_OK;
    case html_event_new_window3:
      return new_window(params);
    case html_event_navigate_error:
      // Recorded for a caller waiting for the document; nothing else.
      navigation_error = true;
      return S_OK;
    default:
      return is_ignored_browser_event(id) ? S_OK : E_NOTIMPL;
  }
}

// A page's new window goes to the shell's default handler instead, unless
// its address would start a program.
HRESULT HTML_View::new_window(DISPPARAMS* params) {
  const wchar_t* url = html_event_string(params, new_window_url);
  if (!url) return S_OK;
  bool known = false;
  for (const wchar_t* scheme : shell_schemes)
    if (event_starts_with_nocase(url, scheme)) known = true;
  // An address with none of the listed prefixes leaves the event uncancelled, so the engine goes
  // on with its own new window.
  if (!known) return S_OK;
  String url_w;
  url_w.append_w(url);
  // Cancelled without calling the shell, so the address is opened neither there nor in a window of
  // the engine.
  if (link_targets_program_w(url_w)) {
    html_event_cancel(params, new_window_cancel);
    return S_OK;
  }
  // The engine's window is cancelled only once the shell call reports success; otherwise the
  // engine may still open the address itself.
  if (shell_execute_w(url, nullptr, nullptr, nullptr, SW_SHOWNORMAL)) html_event_cancel(params, new_window_cancel);
  return S_OK;
}

// True asks the caller to cancel. A "button:" address, compared case-sensitively, leaves the page
// in place, so its document stays connected. For other addresses the document is about to be
// replaced; on_document_complete connects the next one.
bool HTML_View::on_before_navigate(const wchar_t* url) {
  if (url && std::wcsncmp(url, L"button:", 7) == 0) return true;
  disconnect_events(sink_document);
  return false;
}

void HTML_View::on_document_complete() {
  if (IHTMLWindow2* window = document_window()) {
    // The local reference is released once the connection is made; the document below is handled
    // the same way.
    connect_events(sink_window, window, html_diid_window_events);
    window->Release();
  } else {
    disconnect_events(sink_window);
  }
  if (IHTMLDocument2* doc = document()) {
    connect_events(sink_document, doc, html_diid_document_events);
    doc->Release();
  } else {
    disconnect_events(sink_document);
  }
  rewrite_resources();
}

// ---- document and window events ----

HRESULT HTML_View::document_event(DISPID id, DISPPARAMS*) {
  // The view's own Invoke also sends unrecognised identifiers here, so anything but a key press
  // has to be turned away.
  if (!created || id != html_event_key_press) return S_FALSE;
  IHTMLEventObj* event = current_event();
  if (!event) return S_FALSE;
  KeyEvent key;
  long code = 0;
  VARIANT_BOOL shift = VARIANT_FALSE, ctrl = VARIANT_FALSE, alt = VARIANT_FALSE;
  // The results of these calls are not checked: the presets above make a failed read count as no
  // key or an unheld modifier.
  event->get_keyCode(&code);
  event->get_shiftKey(&shift);
  event->get_ctrlKey(&ctrl);
  event->get_altKey(&alt);
  event->Release();
  key.key_code = static_cast<int32_t>(code);
  key.shift = shift != VARIANT_FALSE;
  key.ctrl = ctrl != VARIANT_FALSE;
  key.alt = alt != VARIANT_FALSE;
  // S_OK reports the key as handled, S_FALSE as not.
  return on_key_press(key) ? S_OK : S_FALSE;
}

HRESULT HTML_View::window_event(DISPID id) {
  switch (id) {
    case window_event_focus:
    case window_event_blur:
    case window_event_scroll:
    case window_event_before_print:
    case window_event_after_print:
      return S_OK;
    default:
      return S_FALSE;
  }
}

bool HTML_View::on_key_press(const KeyEvent& key) {
  // Ctrl must be the only modifier, so Ctrl+Shift+C is not taken as a copy.
  if (!key.ctrl || key.shift || key.alt) return false;
  switch (key.key_code) {
    case key_select_all: exec_command(L"SelectAll", false); return true;
    case key_copy:
    case key_copy_insert: exec_command(L"Copy", false); return true;
    case key_unselect: exec_command(L"Unselect", false); return true;
    case key_print: print_document(); return true;
    default: return false;
  }
}
