// OLE drag and drop objects: drop source, data object with its format
// enumerator, the shell's drag-image objects and the drag state.
#include "qx/window/ole_drag_drop.h"

#include "qx/system/clipboard.h"
#include "qx/system/com_support.h"
#include "qx/system/sound.h"
#include "qx/window/live_objects.h"

namespace {

// Supplies the objects and shared state for an OLE drag: a source that decides when the drag ends,
// a data object that serves stored bytes, and the shell's image helpers. A control fills a
// DataObject with format_add and passes it with drop_source to do_drag_drop; a target then lists
// the formats through EnumFormatEtc and Next and fetches bytes through GetData. The flags here are
// plain globals without locking, so they belong to one thread. The drag call, the helpers and the
// error sound each look for a replacement first and use the system's version otherwise.
bool running = false;
bool self_refused = false;
bool armed = false;
DWORD last_effect = DROPEFFECT_NONE;

// A separate flag, because an override with null pointers is valid and means that the helpers are
// absent.
bool helpers_overridden = false;
IDragSourceHelper* source_override = nullptr;
IDropTargetHelper* target_override = nullptr;
bool helpers_made = false;
IDragSourceHelper* source_helper = nullptr;
IDropTargetHelper* target_helper = nullptr;

DoDragDropFunction drag_function = nullptr;

void helpers_make() {
  if (helpers_made) return;
  // Set before the attempt, so a failed creation is not tried again on every drag.
  helpers_made = true;
  ole_initialize_once();
  // The two helpers are created separately, and either can fail and stay null without affecting
  // the other.
  if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDragSourceHelper,
                              reinterpret_cast<void**>(&source_helper))))
    source_helper = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                              reinterpret_cast<void**>(&target_helper))))
    target_helper = nullptr;
}

// One usable bit is enough: a request for TYMED_HGLOBAL or TYMED_FILE together passes.
bool medium_allowed(DWORD tymed) { return (tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)) != 0; }

}  // namespace

bool drag_in_progress() { return running; }
void drag_in_progress_set(bool on) { running = on; }
DWORD drag_last_effect() { return last_effect; }
void drag_last_effect_set(DWORD effect) { last_effect = effect; }
bool drop_on_self_refused() { return self_refused; }
void drop_on_self_refused_set(bool refused) { self_refused = refused; }
bool drag_armed() { return armed; }
void drag_armed_set(bool on) { armed = on; }

// ---- drop source ----

HRESULT STDMETHODCALLTYPE DropSource::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // No AddRef is needed on success: the source is a static object whose counts are constants.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
    *out = static_cast<IDropSource*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE DropSource::QueryContinueDrag(BOOL escape_pressed, DWORD key_state) {
  // Escape is looked at before the buttons, so it cancels even when the button is let go at the
  // same moment.
  if (escape_pressed) {
    cancelled = true;
    armed = false;
    return DRAGDROP_S_CANCEL;
  }
  // The drop happens once neither the left nor the right button is held, so a drag can run with
  // either.
  if ((key_state & (MK_LBUTTON | MK_RBUTTON)) == 0) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

DropSource& drop_source() {
  static DropSource source;
  return source;
}

// ---- data object ----

DataObject::DataObject() { live_object_enter(this, live_kind_data_object); }

DataObject::~DataObject() {
  live_object_leave(this, live_kind_data_object);
  // A bitmap that was only lent stays with its owner.
  if (bitmap_owned && drag_bitmap) DeleteObject(drag_bitmap);
}

void data_object_release(DataObject* data) {
  if (!data) return;
  // Must be set before the Release. With no other holder the count goes from 1 to 0 and the object
  // is freed at once; with a target still holding it, it goes from 2 to 1 and the target's Release
  // frees it.
  data->given_up = true;
  data->Release();
}

HRESULT STDMETHODCALLTYPE DataObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// The count is changed without interlocked operations, so AddRef and Release must be called on one
// thread.
ULONG STDMETHODCALLTYPE DataObject::AddRef() { return static_cast<ULONG>(++references); }
ULONG STDMETHODCALLTYPE DataObject::Release() {
  LONG left = --references;
  // After the delete no member may be touched, so the count to return is kept in a local.
  if (left == 0 && given_up) delete this;
  return static_cast<ULONG>(left);
}

void DataObject::format_add(uint16_t format, const String& bytes, int32_t value) {
  DataFormat* entry = new DataFormat;
  entry->format = format;
  entry->data = bytes;
  entry->value = value;
  formats.adopt(entry);
}

DataFormat* DataObject::format_find(uint16_t format) {
  // If a format is stored more than once, the entry at the lowest index answers; format_add does
  // not look for an existing one.
  for (int i = 0; i < formats.count; ++i) {
    DataFormat* entry = formats.at(i);
    if (entry->format == format) return entry;
  }
  return nullptr;
}

String DataObject::format_prepare(const DataFormat& entry) {
  String out;
  switch (entry.format) {
    case CF_TEXT:
      out = entry.data;
      // The length is given because the byte to add is itself a zero, which would end a plain C
      // string.
      out.append("\0", 1);
      break;
    case CF_UNICODETEXT:
      out = entry.data;
      out.append("\0\0", 2);
      break;
    case CF_HDROP: {
      DROPFILES header{};
      // The offset from the start of the block to the names: with a 30-byte name list the result
      // is 50 bytes and the names begin at byte 20.
      header.pFiles = drop_files_header_size;
      header.fNC = TRUE;
      header.fWide = entry.value;
      out.assign(reinterpret_cast<const char*>(&header), drop_files_header_size);
      out.append(entry.data);
      break;
    }
    default:
      out = entry.data;
  }
  return out;
}

void DataObject::drag_bitmap_set(HBITMAP bitmap, bool owned) {
  // Setting the same bitmap again does not delete it, so a call can change just the ownership.
  if (bitmap_owned && drag_bitmap && drag_bitmap != bitmap) DeleteObject(drag_bitmap);
  drag_bitmap = bitmap;
  bitmap_owned = owned;
  // The size stays 0,0 for a null bitmap or one that GetObjectW can't describe.
  drag_bitmap_size = Size(0, 0);
  BITMAP info{};
  if (bitmap && GetObjectW(bitmap, sizeof info, &info)) drag_bitmap_size = Size(info.bmWidth, info.bmHeight);
}

HRESULT STDMETHODCALLTYPE DataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  if (!medium_allowed(format->tymed)) return DV_E_TYMED;
  DataFormat* entry = format_find(format->cfFormat);
  if (!entry) return DV_E_FORMATETC;
  // No C++ exception may cross a COM call, so a failure while copying becomes an error code.
  try {
    StorageMediumHolder holder;
    // Drops the storage kinds that can't be served: a request for TYMED_HGLOBAL and TYMED_FILE is
    // answered with TYMED_HGLOBAL.
    holder.kind = format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM);
    if (!stgmedium_from_string(holder, format_prepare(*entry))) return E_UNEXPECTED;
    *medium = STGMEDIUM{};
    medium->tymed = holder.kind;
    if (holder.kind == TYMED_ISTREAM) {
      medium->pstm = holder.stream;
    } else {
      medium->hGlobal = holder.global;
    }
    medium->pUnkForRelease = holder.release;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT STDMETHODCALLTYPE DataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_UNEXPECTED; }

HRESULT STDMETHODCALLTYPE DataObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  // The aspect is checked here but not in GetData, so this answer is the stricter of the two.
  if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!medium_allowed(format->tymed)) return DV_E_TYMED;
  if (!format_find(format->cfFormat)) return DV_E_FORMATETC;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->cfFormat = 0;
  return E_UNEXPECTED;
}

HRESULT STDMETHODCALLTYPE DataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_INVALIDARG;
  try {
    StorageMediumHolder holder;
    holder.kind = medium->tymed;
    holder.handle = medium->hGlobal;
    if (medium->tymed == TYMED_ISTREAM) holder.stream = medium->pstm;
    String bytes;
    if (!stgmedium_to_string(holder, bytes)) return DV_E_TYMED;
    format_add(format->cfFormat, bytes, 0);
    // Freed only after the bytes are stored; on each failure return before this the medium still
    // belongs to the caller.
    if (release) ReleaseStgMedium(medium);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT STDMETHODCALLTYPE DataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  // Each enumeration starts at the first format.
  position = 0;
  *out = static_cast<IEnumFORMATETC*>(this);
  // The enumerator is this same object, so the caller's Release of it needs a reference of its
  // own. The one position is shared by all enumerations handed out.
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT STDMETHODCALLTYPE DataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT STDMETHODCALLTYPE DataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT STDMETHODCALLTYPE DataObject::Next(ULONG count, FORMATETC* out, ULONG* fetched) {
  ULONG n = 0;
  // With three formats and a count of 2, the first call gives two entries and S_OK, the second
  // gives one and S_FALSE.
  while (n < count && out && position >= 0 && position < formats.count) {
    FORMATETC& f = out[n];
    f.cfFormat = formats.at(position)->format;
    f.ptd = nullptr;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    // Only global memory is announced, though GetData also serves a stream when asked.
    f.tymed = TYMED_HGLOBAL;
    ++position;
    ++n;
  }
  if (fetched) *fetched = n;
  return n == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE DataObject::Skip(ULONG count) {
  // Added in 64 bits, so a huge count can't overflow. With three formats and position 1, skipping
  // 2 reaches the end with S_OK, while skipping 3 stops at the end with S_FALSE.
  int64_t next = static_cast<int64_t>(position) + count;
  if (next > formats.count) {
    position = formats.count;
    return S_FALSE;
  }
  position = static_cast<int32_t>(next);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DataObject::Reset() {
  position = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DataObject::Clone(IEnumFORMATETC** out) {
  if (out) *out = nullptr;
  return E_UNEXPECTED;
}

// ---- drag-image objects ----

IDragSourceHelper* drag_source_helper() {
  // An active override answers even when it is null, and the system's objects are then not
  // created.
  if (helpers_overridden) return source_override;
  helpers_make();
  return source_helper;
}

IDropTargetHelper* drop_target_helper() {
  if (helpers_overridden) return target_override;
  helpers_make();
  return target_helper;
}

void drag_image_objects_override(bool active, IDragSourceHelper* source, IDropTargetHelper* target) {
  helpers_overridden = active;
  // The pointers are stored without AddRef, so the caller must keep the objects alive while the
  // override is active.
  source_override = active ? source : nullptr;
  target_override = active ? target : nullptr;
}

DoDragDropFunction do_drag_drop_function_set(DoDragDropFunction function) {
  // The previous function is returned so that a caller can put it back afterwards.
  DoDragDropFunction old = drag_function;
  drag_function = function;
  return old;
}

HRESULT do_drag_drop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
  if (drag_function) return drag_function(data, source, allowed, effect);
  // Blocks until the drag ends; meanwhile OLE keeps calling the source's QueryContinueDrag and
  // GiveFeedback.
  return DoDragDrop(data, source, allowed, effect);
}

namespace {
DropErrorSound error_sound = nullptr;
}

DropErrorSound drop_error_sound_set(DropErrorSound sound) {
  DropErrorSound old = error_sound;
  error_sound = sound;
  return old;
}

void drop_error_sound() {
  if (error_sound) {
    error_sound();
  } else {
    sound_play_error();
  }
}
