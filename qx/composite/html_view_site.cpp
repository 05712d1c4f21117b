// What the HTML view answers the engine as its client site, in-place site,
// document host and change sink, and the ambient properties of its own
// IDispatch (html_view.h). Methods the view has nothing to say to answer
// E_NOTIMPL and write none of their outs.
#include <cstring>

#include "qx/composite/html_view.h"

namespace {

// The size the host information is declared with: the structure's size in
// the 32-bit build is 20 bytes; a 64-bit engine gets the size of its own
// structure.
constexpr ULONG host_info_size = sizeof(DOCHOSTUIINFO);
static_assert(sizeof(void*) != 4 || host_info_size == 20, "the host information is 20 bytes in 32-bit programs");

// The message text narrowed to 8 bits, compared with the suppressed one.
bool is_blocked_controls_message(const wchar_t* text) {
  if (!text) return false;
  const char* expected = html_view_blocked_controls_message;
  size_t i = 0;
  for (; text[i] && expected[i]; ++i)
    if (text[i] > 0xFF || static_cast<char>(text[i]) != expected[i]) return false;
  return !text[i] && !expected[i];
}

}  // namespace

// ---- IDispatch: ambient properties ----

HRESULT HTML_View::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT HTML_View::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT HTML_View::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT HTML_View::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                          UINT*) {
  switch (id) {
    case html_ambient_download_control:
      if (!result) return E_POINTER;
      VariantInit(result);
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(html_view_download_control);
      return S_OK;
    case html_ambient_user_agent:
      return S_FALSE;
    default:
      // The document's key and mouse events may come this way too.
      return document_event(id, params);
  }
}

// ---- IDocHostShowUI ----

HRESULT HTML_View::ShowMessage(HWND, LPOLESTR text, LPOLESTR, DWORD, LPOLESTR, DWORD, LRESULT* result) {
  if (result) *result = IDOK;
  return is_blocked_controls_message(text) ? S_OK : S_FALSE;
}

HRESULT HTML_View::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) { return S_OK; }

// ---- IDocHostUIHandler ----

HRESULT HTML_View::ShowContextMenu(DWORD, POINT* point, IUnknown*, IDispatch*) {
  return point ? S_FALSE : S_OK;
}

HRESULT HTML_View::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_INVALIDARG;
  std::memset(info, 0, sizeof *info);
  info->cbSize = host_info_size;
  info->dwFlags = html_view_host_flags;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

HRESULT HTML_View::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                          IOleInPlaceUIWindow*) {
  return E_NOTIMPL;
}
HRESULT HTML_View::HideUI() { return E_NOTIMPL; }
HRESULT HTML_View::UpdateUI() { return E_NOTIMPL; }
HRESULT HTML_View::EnableModeless(WINBOOL) { return E_NOTIMPL; }
HRESULT HTML_View::OnDocWindowActivate(WINBOOL) { return E_NOTIMPL; }
HRESULT HTML_View::OnFrameWindowActivate(WINBOOL) { return E_NOTIMPL; }
HRESULT HTML_View::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) { return E_NOTIMPL; }
HRESULT HTML_View::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }
HRESULT HTML_View::GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }

HRESULT HTML_View::GetDropTarget(IDropTarget*, IDropTarget** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT HTML_View::GetExternal(IDispatch** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT HTML_View::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }

HRESULT HTML_View::FilterDataObject(IDataObject*, IDataObject** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

// ---- IOleClientSite ----

HRESULT HTML_View::SaveObject() { return E_NOTIMPL; }

HRESULT HTML_View::GetMoniker(DWORD, DWORD, IMoniker** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT HTML_View::GetContainer(IOleContainer** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT HTML_View::ShowObject() { return S_OK; }
HRESULT HTML_View::OnShowWindow(WINBOOL) { return E_NOTIMPL; }
HRESULT HTML_View::RequestNewObjectLayout() { return E_NOTIMPL; }

// ---- IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx ----

HRESULT HTML_View::GetWindow(HWND* out) {
  if (!out) return E_INVALIDARG;
  *out = parent;
  return S_OK;
}

HRESULT HTML_View::ContextSensitiveHelp(WINBOOL) { return E_NOTIMPL; }
HRESULT HTML_View::CanInPlaceActivate() { return S_OK; }
HRESULT HTML_View::OnInPlaceActivate() { return S_OK; }
HRESULT HTML_View::OnUIActivate() { return S_OK; }

HRESULT HTML_View::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT, LPRECT,
                                    LPOLEINPLACEFRAMEINFO) {
  if (frame) *frame = nullptr;
  if (document) *document = nullptr;
  return S_OK;
}

HRESULT HTML_View::Scroll(SIZE) { return E_NOTIMPL; }
HRESULT HTML_View::OnUIDeactivate(WINBOOL) { return E_NOTIMPL; }
HRESULT HTML_View::OnInPlaceDeactivate() { return E_NOTIMPL; }
HRESULT HTML_View::DiscardUndoState() { return E_NOTIMPL; }
HRESULT HTML_View::DeactivateAndUndo() { return E_NOTIMPL; }
HRESULT HTML_View::OnPosRectChange(LPCRECT) { return S_OK; }
HRESULT HTML_View::OnInPlaceActivateEx(WINBOOL*, DWORD) { return S_OK; }
HRESULT HTML_View::OnInPlaceDeactivateEx(WINBOOL) { return S_OK; }
HRESULT HTML_View::RequestUIActivate() { return S_OK; }

// ---- IHTMLChangeSink ----

HRESULT HTML_View::Notify() { return S_OK; }
