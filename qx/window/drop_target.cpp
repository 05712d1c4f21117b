// The window's drop target: reference counting and interface answers.
#include "qx/window/drop_target.h"

#include "qx/window/window_base.h"

HRESULT STDMETHODCALLTYPE WindowDropTarget::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE WindowDropTarget::AddRef() { return static_cast<ULONG>(++references); }

ULONG STDMETHODCALLTYPE WindowDropTarget::Release() { return static_cast<ULONG>(--references); }

HRESULT STDMETHODCALLTYPE WindowDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point,
                                                      DWORD* effect) {
  record.data = data;
  record.x = point.x;
  record.y = point.y;
  record.effect = effect;
  if (effect) *effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WindowDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  record.x = point.x;
  record.y = point.y;
  record.effect = effect;
  if (effect) *effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WindowDropTarget::DragLeave() {
  record = DropRecord{};
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WindowDropTarget::Drop(IDataObject*, DWORD, POINTL, DWORD* effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  record = DropRecord{};
  return S_OK;
}

HWND WindowDropTarget::helper_window_get() { return window ? window->hwnd : nullptr; }
