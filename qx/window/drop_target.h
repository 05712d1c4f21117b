// The OLE drop target that every window object carries.
//
// AddRef and Release count references but never free anything: the window's
// lifetime is governed by its owner, not by OLE. QueryInterface answers
// IUnknown and IDropTarget. The drag events become the window's drag
// operations (drag_enter, drag_over, drag_leave, drop_generic, drop_files_w,
// drop_files, drop_text) with the drag record (DropRecord, plus the key
// state) kept while something is dragged over the window; the shell's
// drag-image service is told of each event when the system offers it.
// Dropped data comes from other programs: file lists and texts are read
// within their blocks. After the seven interface methods come eight
// framework operations (the window handle handed to the shell's drag-image
// service, then hooks), which window classes override through the window's
// own operations.
#pragma once

#include <ole2.h>

#include <climits>
#include <cstdint>

#include "qx/system/clipboard.h"

class WindowBase;

class WindowDropTarget : public IDropTarget {
 public:
  explicit WindowDropTarget(WindowBase* window) : window(window) {}
  virtual ~WindowDropTarget() = default;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDropTarget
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
  DWORD keys = 0;  // the key state of the last event
};
