// The HTML view's life: creating the browser in place, navigating, closing,
// and the one reference count and interface table of all its faces
// (html_view.h).
#include "qx/composite/html_view.h"

#include "qx/system/com_support.h"
#include "qx/window/error_box.h"
#include "qx/window/window_class.h"

const char* const html_view_blocked_controls_message =
    "Your current security settings prohibit running ActiveX controls on this page.  As a result, the "
    "page may not display correctly.";
const wchar_t* const html_view_create_failed_text =
    L"Failed to create the HTML control.  There may be a problem with Internet Explorer.";
const wchar_t* const html_view_create_failed_caption = L"Error";

const GUID html_command_group_mshtml = {0xDE4BA900, 0x59CA, 0x11CF, {0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID html_iid_doc_host_show_ui = {0xC4D244B0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};
const IID html_iid_change_sink = {0x3050F64A, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
const IID html_diid_window_events = {0x96A0A4E0, 0xD062, 0x11CF, {0x94, 0xB6, 0x00, 0xAA, 0x00, 0x60, 0x27, 0x5C}};
const IID html_diid_document_events = {0x3050F260, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

namespace {

// In-place activation and hiding of the browser object.
constexpr LONG verb_in_place_activate = -5;
constexpr LONG verb_hide = -3;

// Reports a plain HRESULT and leaves the reference in out to the caller, the same contract a
// creator passed to html_browser_creator_set has to keep.
HRESULT view_create_with_system(const CLSID& class_id, DWORD context, IUnknown** out) {
  return CoCreateInstance(class_id, nullptr, context, IID_IUnknown, reinterpret_cast<void**>(out));
}

// Never null: html_browser_creator_set puts the default in place of null, so create_browser calls
// it without a check.
HtmlBrowserCreator browser_creator = view_create_with_system;
// Shared by every view in the process, so after one view has warned, the failures of the others
// stay silent until html_view_warning_reset.
bool creation_warning_shown = false;

// Takes the pointer by reference so that the member itself becomes null; a second release of the
// same member then does nothing.
template <typename T>
void view_release_into_null(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// The warning box, owned by the parent window, through the box path.
void view_creation_warning(HWND parent) {
  if (creation_warning_shown) return;
  // Set before the box runs, so a further failure reported while the box is still up does not open
  // another.
  creation_warning_shown = true;
  MessageBoxRequest request;
  request.kind = box_kind_system;
  request.owner = parent ? window_from_hwnd(parent) : nullptr;
  request.text.append_w(html_view_create_failed_text);
  request.caption.append_w(html_view_create_failed_caption);
  request.style = MB_OK | MB_ICONWARNING;
  message_box_request_run(request);
}

}  // namespace

// Returns null when the default was in place. The result can therefore be handed back to this
// function as it is to restore the earlier state.
HtmlBrowserCreator html_browser_creator_set(HtmlBrowserCreator creator) {
  HtmlBrowserCreator old = browser_creator;
  browser_creator = creator ? creator : view_create_with_system;
  return old == view_create_with_system ? nullptr : old;
}

bool html_view_warning_shown() { return creation_warning_shown; }
void html_view_warning_reset() { creation_warning_shown = false; }

HTML_View::HTML_View() = default;

// close returns at once for a view that is not created, and it keeps a connection point whose
// Advise failed (cookie 0), so both points are released here as well. The sinks go last because
// the engine may call them until it is detached.
HTML_View::~HTML_View() {
  close();
  view_release_into_null(document_point);
  view_release_into_null(window_point);
  for (HTML_View_Sink*& s : sinks) {
    delete s;
    s = nullptr;
  }
}

// Makes the sinks that are still missing. They survive close, so a view that is created again
// after closing goes on using the same three objects.
void HTML_View::sinks_make() {
  if (!sinks[sink_browser]) sinks[sink_browser] = new HTML_View_Sink(this, sink_browser);
  if (!sinks[sink_window]) sinks[sink_window] = new HTML_View_Sink(this, sink_window);
  if (!sinks[sink_document]) sinks[sink_document] = new HTML_View_Sink(this, sink_document);
}

bool HTML_View::create(HWND parent_window) {
  if (created) return true;
  parent = parent_window;
  try {
    created = create_browser();
  } catch (...) {
    // An exception counts as an ordinary failure and goes through the same cleanup and warning
    // below.
    created = false;
  }
  if (!created) {
    // What was reached before the failure goes again (the object stays
    // connected to nothing).
    unadvise_browser_events();
    // The client site is this view, so the browser must drop it before the last references go. The
    // cleanup has to happen here because created is false and a later close would return without
    // doing it.
    if (browser_object) {
      IOleObject* object = nullptr;
      if (SUCCEEDED(browser_object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))) &&
          object) {
        object->SetClientSite(nullptr);
        object->Release();
      }
    }
    view_release_into_null(browser);
    view_release_into_null(browser_object);
    view_creation_warning(parent_window);
  }
  return created;
}

// The steps of creation; false at the first that fails.
bool HTML_View::create_browser() {
  sinks_make();
  ole_initialize_once();
  IUnknown* object_unknown = nullptr;
  if (FAILED(browser_creator(CLSID_WebBrowser, html_view_class_context, &object_unknown)) || !object_unknown)
    return false;
  // Stored in the member before any further step, so that create can find and undo the half-built
  // browser if one of the following steps fails.
  browser_object = object_unknown;

  IOleObject* object = nullptr;
  if (FAILED(browser_object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))) || !object)
    return false;
  IOleClientSite* site = static_cast<IOleClientSite*>(this);
  // The site is set before the activation verb, since the control asks its site for the window and
  // the position while it activates.
  object->SetClientSite(site);
  RECT position{-1, -1, -1, -1};
  object->DoVerb(verb_in_place_activate, nullptr, site, 0, parent, &position);
  object->Release();

  IConnectionPointContainer* container = nullptr;
  if (FAILED(browser_object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      !container)
    return false;
  IConnectionPoint* point = nullptr;
  HRESULT found = container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
  container->Release();
  if (FAILED(found) || !point) return false;
  // Zero means no connection to unadvise_browser_events, so the cookie is cleared before Advise
  // fills it.
  browser_cookie = 0;
  point->Advise(sinks[sink_browser], &browser_cookie);
  point->Release();

  // The last step: only with this interface does creation count as successful, and navigate,
  // ready_state and is_visible all depend on it.
  if (FAILED(browser_object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))))
    browser = nullptr;
  return browser != nullptr;
}

// Looks the connection point up again through browser_object, so it must run before that pointer
// is released. The cookie is cleared even if the lookup fails, which makes a repeated call
// harmless.
void HTML_View::unadvise_browser_events() {
  if (!browser_cookie) return;
  IConnectionPointContainer* container = nullptr;
  if (browser_object &&
      SUCCEEDED(browser_object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) &&
      container) {
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point)) && point) {
      point->Unadvise(browser_cookie);
      point->Release();
    }
    container->Release();
  }
  browser_cookie = 0;
}

void HTML_View::close() {
  if (!created) return;
  IOleObject* object = nullptr;
  if (browser_object &&
      SUCCEEDED(browser_object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))) && object) {
    try {
      object->DoVerb(verb_hide, nullptr, static_cast<IOleClientSite*>(this), 0, parent, nullptr);
    } catch (...) {
      // The engine's failure to hide changes nothing of the teardown.
    }
  }
  // Cleared only now because the hide verb above still passes the parent window.
  parent = nullptr;
  unadvise_browser_events();
  // Event connections are cut while the browser is still held; the client site and the references
  // follow.
  disconnect_events(sink_window);
  disconnect_events(sink_document);
  if (object) {
    object->SetClientSite(nullptr);
    object->Release();
  }
  view_release_into_null(browser);
  view_release_into_null(browser_object);
  created = false;
}

HRESULT HTML_View::navigate_file(const wchar_t* path, const wchar_t* target) {
  std::wstring url = L"file:///";
  if (path) url += path;
  return navigate(url.c_str(), target);
}

HRESULT HTML_View::navigate(const wchar_t* url, const wchar_t* target) {
  if (!browser) return E_UNEXPECTED;
  // Both flags belong to one navigation. They are cleared before Navigate, so anything the events
  // of this navigation set is kept, and rewrite_resources may run again for the new document.
  resources_rewritten = false;
  navigation_error = false;
  BSTR url_text = SysAllocString(url ? url : L"");
  VARIANT flags, frame, post, headers;
  VariantInit(&flags);
  VariantInit(&frame);
  VariantInit(&post);
  VariantInit(&headers);
  if (target) {
    frame.vt = VT_BSTR;
    frame.bstrVal = SysAllocString(target);
  }
  HRESULT hr = browser->Navigate(url_text, &flags, &frame, &post, &headers);
  // Frees the target string if there was one; the other three variants stay empty and own nothing.
  VariantClear(&frame);
  SysFreeString(url_text);
  return hr;
}

// Zero stands for no browser, a failed query and the uninitialized state alike; a loaded document
// gives 4 (html_ready_complete).
int HTML_View::ready_state() {
  if (!browser) return 0;
  READYSTATE state = READYSTATE_UNINITIALIZED;
  if (FAILED(browser->get_ReadyState(&state))) return 0;
  return static_cast<int>(state);
}

bool HTML_View::is_visible() {
  if (!browser) return false;
  VARIANT_BOOL visible = VARIANT_FALSE;
  if (FAILED(browser->get_Visible(&visible))) return false;
  // Compared with VARIANT_FALSE because VARIANT_TRUE is -1, not 1.
  return visible != VARIANT_FALSE;
}

// ---- the interface table ----

HRESULT HTML_View::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Each base has its own address inside the object, so every answer needs its explicit cast.
  // IUnknown always gives the IDispatch face, as COM identity requires one fixed pointer.
  if (iid == IID_IUnknown || iid == IID_IDispatch)
    *out = static_cast<IDispatch*>(this);
  else if (iid == IID_IOleClientSite)
    *out = static_cast<IOleClientSite*>(this);
  else if (iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx)
    *out = static_cast<IOleInPlaceSiteEx*>(this);
  else if (iid == DIID_DWebBrowserEvents2)
    *out = sinks[sink_browser];
  else if (iid == html_diid_window_events)
    *out = sinks[sink_window];
  else if (iid == html_diid_document_events)
    *out = sinks[sink_document];
  else if (iid == IID_IDocHostUIHandler)
    *out = static_cast<IDocHostUIHandler*>(this);
  else if (iid == html_iid_doc_host_show_ui)
    *out = static_cast<IDocHostShowUI*>(this);
  else if (iid == html_iid_change_sink)
    *out = static_cast<IHTMLChangeSink*>(this);
  // Also reached when a sink is asked for before sinks_make has run, since its slot is still null.
  if (!*out) return E_NOINTERFACE;
  // Counted directly on the view, whichever face or sink was handed out, because they share this
  // one count.
  ++references;
  return S_OK;
}

ULONG HTML_View::AddRef() { return static_cast<ULONG>(++references); }
// Reaching zero frees nothing; the owner destroys the view.
ULONG HTML_View::Release() { return static_cast<ULONG>(--references); }

// ---- event connections of the document and its window ----

void HTML_View::connect_events(SinkKind kind, IUnknown* source, const IID& events) {
  // The old connection goes first, even when source is null, so passing null simply disconnects.
  disconnect_events(kind);
  if (!source || !sinks[kind]) return;
  IConnectionPointContainer* container = nullptr;
  if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      !container)
    return;
  // References to the members, so the code below serves both kinds. Any kind but sink_window
  // selects the document's pair; the browser sink is connected in create_browser instead.
  IConnectionPoint*& kept = kind == sink_window ? window_point : document_point;
  DWORD& cookie = kind == sink_window ? window_cookie : document_cookie;
  IConnectionPoint* point = nullptr;
  if (SUCCEEDED(container->FindConnectionPoint(events, &point)) && point) {
    // A point may still be held here with cookie 0 after an earlier failed Advise, which
    // disconnect_events leaves alone.
    view_release_into_null(kept);
    kept = point;
    if (FAILED(kept->Advise(sinks[kind], &cookie))) cookie = 0;
  }
  container->Release();
}

void HTML_View::disconnect_events(SinkKind kind) {
  IConnectionPoint*& kept = kind == sink_window ? window_point : document_point;
  DWORD& cookie = kind == sink_window ? window_cookie : document_cookie;
  // Without a cookie there is nothing to unadvise, and a point kept from a failed Advise stays
  // until the next connect or the destructor.
  if (!cookie) return;
  if (kept) {
    kept->Unadvise(cookie);
    view_release_into_null(kept);
  }
  cookie = 0;
}
