// The OLE drop target that every window object carries.
//
// AddRef and Release count references but never free anything: the window's
// lifetime is governed by its owner, not by OLE. QueryInterface answers
// IUnknown and IDropTarget. After the seven interface methods come eight
// framework operations (the window handle handed to the shell's drag-image
// service, then hooks), which window classes override through the window's
// own operations.
#pragma once

#include <ole2.h>

#include <climits>
#include <cstdint>

class WindowBase;

// The record filled for each drag event.
struct DropRecord {
  IDataObject* data = nullptr;
  int32_t x = INT_MIN;  // screen coordinates; INT_MIN = unset
  int32_t y = INT_MIN;
  int32_t button = -1;  // -1 at start; 0 left, 1 right, 2 middle
  DWORD* effect = nullptr;
  int32_t flag = 1;
};

class WindowDropTarget : public IDropTarget {
 public:
  explicit WindowDropTarget(WindowBase* window) : window(window) {}
  virtual ~WindowDropTarget() = default;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDropTarget (no drop is accepted until the window asks for drops)
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override;

  // Framework operations (slots 7 to 14).
  virtual HWND helper_window_get();
  virtual void drop_hook8() {}
  virtual void drop_hook9() {}
  virtual bool drop_query10() { return false; }
  virtual bool drop_query11() { return false; }
  virtual bool drop_query12() { return false; }
  virtual bool drop_query13() { return false; }
  virtual bool drop_query14() { return false; }

  WindowBase* window;
  LONG references = 1;
  int32_t drag_state = -1;
  DropRecord record;
};
