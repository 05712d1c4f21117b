// A stand-in for the shell's drag-image object (IDragSourceHelper) in drag
// tests: it records the images it is given and deletes each bitmap, which
// the shell would take over. Install it with drag_image_objects_override.
#pragma once

#include <ole2.h>
#include <shlobj.h>

class DragImageSeen : public IDragSourceHelper {
 public:
  int inits = 0;
  SHDRAGIMAGE last{};
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE InitializeFromBitmap(LPSHDRAGIMAGE image, IDataObject*) override {
    ++inits;
    last = *image;
    if (image->hbmpDragImage) DeleteObject(image->hbmpDragImage);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InitializeFromWindow(HWND, POINT*, IDataObject*) override { return E_NOTIMPL; }
};
