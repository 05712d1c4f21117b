// OLE drag and drop objects: the one global drop source, the data object a
// dragging control builds (IDataObject and IEnumFORMATETC in one object),
// the shell's drag-image objects and the program-wide drag state.
//
// The data object holds a list of formats, each a clipboard format number,
// its bytes and a value (for CF_HDROP: whether the names are UTF-16). Its
// creator owns it: Release counts down and frees nothing until the creator
// gives the object up with data_object_release (or a DataObjectHold ends);
// from then on the last Release frees it. GetData hands out a
// copy of the bytes, prepared per format: CF_TEXT gets a zero byte, CF_UNICODETEXT
// a zero character, CF_HDROP the 20-byte DROPFILES header in front of the
// stored name list.
//
// The shell's drag-image objects (CLSID_DragDropHelper with IDragSourceHelper
// and IDropTargetHelper) are created once on first use and kept for the life
// of the process; without them drag images are not shown. Tests replace them
// through drag_image_objects_override.
//
// Main thread only.
#pragma once

#include <ole2.h>
#include <shlobj.h>

#include <cstdint>
#include <memory>

#include "qx/containers/deque.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"

// Size of the DROPFILES header put in front of a CF_HDROP name list.
constexpr int drop_files_header_size = 20;
// The drag-image key colour handed to the shell.
constexpr COLORREF drag_image_shell_key_color = 0xCB16F2;
// Allowed-effect bits a drag may carry.
constexpr DWORD drop_effect_mask = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// ---- program-wide drag state ----
// A drag started by this program is running.
bool drag_in_progress();
void drag_in_progress_set(bool running);
// Drops of this program's own drags on its own windows are refused.
bool drop_on_self_refused();
void drop_on_self_refused_set(bool refused);
// Drag detection is armed (cleared when a drag is cancelled).
bool drag_armed();
void drag_armed_set(bool armed);
// The effect the last drag run by WindowBase::drag_image_start ended with
// (DROPEFFECT_NONE when nothing was dropped).
DWORD drag_last_effect();
void drag_last_effect_set(DWORD effect);

// ---- the drop source ----
class DropSource : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape_pressed, DWORD key_state) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

  bool cancelled = false;
};
DropSource& drop_source();

// ---- the data object ----
struct DataFormat {
  uint16_t format = 0;
  String data;
  int32_t value = 0;
};

class DataObject : public IDataObject, public IEnumFORMATETC {
 public:
  // Entered in the live-object registry (live_kind_data_object) for its life.
  DataObject();
  virtual ~DataObject();
  DataObject(const DataObject&) = delete;
  DataObject& operator=(const DataObject&) = delete;

  static constexpr int32_t offset_unset = INT32_MIN;

  // IUnknown (answers IDataObject and IUnknown)
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDataObject
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override;
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override;
  // IEnumFORMATETC
  HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override;

  void format_add(uint16_t format, const String& bytes, int32_t value);
  // The stored entry of a format, or null.
  DataFormat* format_find(uint16_t format);
  int format_count() const { return formats.count; }
  // The bytes GetData hands out for an entry.
  static String format_prepare(const DataFormat& entry);
  // The drag bitmap (owned: deleted with the object).
  void drag_bitmap_set(HBITMAP bitmap, bool owned);

  LONG references = 1;
  Deque<DataFormat> formats;
  int32_t position = 0;
  DWORD allowed_effects = DROPEFFECT_COPY;
  HBITMAP drag_bitmap = nullptr;
  Size drag_bitmap_size{0, 0};
  Point drag_offset{offset_unset, offset_unset};
  float drag_fx = 0.5f;
  float drag_fy = 0.5f;
  bool bitmap_owned = false;
  // Set by data_object_release: the last Release frees the object.
  bool given_up = false;
};

// Gives up the creator's hold on a data object it made with new: freed now
// when no one else holds it, else by the Release that lets go of it last.
void data_object_release(DataObject* data);

// The creator's hold on a data object made with new, given up
// (data_object_release) when the holder ends, on every way out of a drag.
struct DataObjectRelease {
  void operator()(DataObject* data) const { data_object_release(data); }
};
using DataObjectHold = std::unique_ptr<DataObject, DataObjectRelease>;

// ---- the shell's drag-image objects ----
// Created once on demand (COM initialised first); null when the system has
// none.
IDragSourceHelper* drag_source_helper();
IDropTargetHelper* drop_target_helper();
// Tests: replaces both (null: absent) until called with present false,
// which returns to the system's objects.
void drag_image_objects_override(bool active, IDragSourceHelper* source, IDropTargetHelper* target);

// Hands the object's drag bitmap, when it has one, to the shell's
// drag-image object (window_drag.cpp); nothing without either.
void drag_image_attach(DataObject* data);

// DoDragDrop, replaceable for tests (null restores the system's).
using DoDragDropFunction = HRESULT (*)(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);
DoDragDropFunction do_drag_drop_function_set(DoDragDropFunction function);
HRESULT do_drag_drop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);

// The error sound of a refused drop (sound_play_error), replaceable for
// tests (null restores it).
using DropErrorSound = void (*)();
DropErrorSound drop_error_sound_set(DropErrorSound sound);
void drop_error_sound();
