// The window's drop target: OLE drag events turned into the window's drag
// operations, and the drop dispatch (generic drop, file names, texts).
#include "qx/window/drop_target.h"

#include "qx/containers/array.h"
#include "qx/core/codepage.h"
#include "qx/system/path_text.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/ole_drag_drop.h"
#include "qx/window/window_base.h"

namespace {

// The code page of the control font's character set, else the ANSI one.
int drop_text_code_page() {
  CHARSETINFO info{};
  FontSpec spec = control_font_spec();
  // With TCI_SRCCHARSET the first argument is the character set's value itself, passed in the
  // pointer's place, hence the cast.
  if (spec.charset != DEFAULT_CHARSET &&
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(spec.charset)), &info, TCI_SRCCHARSET))
    return static_cast<int>(info.ciACP);
  return CP_ACP;
}

// Cuts a text at its first zero, since a data block may be larger than the text it holds and
// whatever follows the terminator must not be shown or converted.
void cut_at_zero(String& text, bool wide) {
  if (wide) {
    int n = text.length_w();
    for (int i = 0; i < n; ++i)
      if (text.wchar_at(i) == 0) {
        text.truncate_w(i);
        return;
      }
    // Without a terminator an odd byte count leaves half a UTF-16 unit at the end; a block of 7
    // bytes is cut to its 3 whole units.
    if (text.length & 1) text.truncate_w(n);
  } else {
    for (int i = 0; i < text.length; ++i)
      if (text.byte_at(i) == 0) {
        text.keep_range(0, i);
        return;
      }
  }
}

POINT point_of(POINTL p) { return POINT{p.x, p.y}; }

}  // namespace

HRESULT STDMETHODCALLTYPE WindowDropTarget::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    // COM hands out an interface with a reference the caller has to release.
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE WindowDropTarget::AddRef() { return static_cast<ULONG>(++references); }

ULONG STDMETHODCALLTYPE WindowDropTarget::Release() { return static_cast<ULONG>(--references); }

HRESULT STDMETHODCALLTYPE WindowDropTarget::DragEnter(IDataObject* data, DWORD key_state, POINTL point,
                                                      DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  // The helper is told before the window answers, so it sees the effect OLE passed in and not the
  // window's choice.
  if (IDropTargetHelper* helper = drop_target_helper()) {
    POINT p = point_of(point);
    helper->DragEnter(helper_window_get(), data, &p, *effect);
  }
  record.object = data;
  record.button = drop_button_from_key_state(key_state);
  record.x = point.x;
  record.y = point.y;
  // The record carries the caller's own effect pointer, which belongs to this event; DragOver and
  // Drop store theirs anew.
  record.effect = effect;
  keys = key_state;
  // The window is checked for being alive before it is called. A refusal is reported through the
  // effect, while the call itself still succeeds.
  if (!WindowBase::is_alive(window) || !window->drag_enter(record)) *effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WindowDropTarget::DragOver(DWORD key_state, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  // The object is set by DragEnter and cleared by DragLeave and Drop, so a DragOver outside that
  // span is refused.
  if (!record.object) return E_UNEXPECTED;
  if (IDropTargetHelper* helper = drop_target_helper()) {
    POINT p = point_of(point);
    helper->DragOver(&p, *effect);
  }
  record.x = point.x;
  record.y = point.y;
  record.effect = effect;
  keys = key_state;
  if (!WindowBase::is_alive(window) || !window->drag_over(record)) *effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WindowDropTarget::DragLeave() {
  if (IDropTargetHelper* helper = drop_target_helper()) helper->DragLeave();
  if (WindowBase::is_alive(window)) window->drag_leave();
  record = DropRecord{};
  keys = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE WindowDropTarget::Drop(IDataObject* data, DWORD key_state, POINTL point,
                                                 DWORD* effect) {
  if (IDropTargetHelper* helper = drop_target_helper()) {
    POINT p = point_of(point);
    helper->Drop(data, &p, effect ? *effect : DROPEFFECT_NONE);
  }
  // A refused drop of the program's own drag ends quietly, without the error sound. The helper has
  // been told of the drop by then, so it can finish with its drag image.
  if (drag_in_progress() && drop_on_self_refused()) {
    if (effect) *effect = DROPEFFECT_NONE;
    record = DropRecord{};
    return S_OK;
  }
  record.object = data;
  record.button = drop_button_from_key_state(key_state);
  record.x = point.x;
  record.y = point.y;
  record.effect = effect;
  keys = key_state;
  // The offers run from general to specific: the generic drop, UTF-16 file names, 8-bit file
  // names, then text. The first operation that answers true ends the search.
  bool taken = false;
  try {
    if (WindowBase::is_alive(window) && data) {
      taken = window->drop_generic(record);
      String block;
      // A block no longer than its header has no room for a file name.
      if (!taken && data_object_get(data, CF_HDROP, block) && block.length > DROPFILES_HEADER_SIZE) {
        Array<String> names_w;
        if (expand_drop_file_list(block, names_w, DROP_WIDE_NAMES) && names_w.count > 0) {
          taken = window->drop_files_w(record, names_w);
          // The window is checked again after each refused offer, because the handler just run may
          // have destroyed it.
          if (!taken && WindowBase::is_alive(window)) {
            Array<String> names;
            for (int i = 0; i < names_w.count; ++i) names.add(path_from_wide(*names_w.at(i)));
            taken = window->drop_files(record, names);
          }
        }
      }
      if (!taken && WindowBase::is_alive(window)) {
        String text, text_w;
        bool has_8 = data_object_get(data, CF_TEXT, text);
        bool has_w = data_object_get(data, CF_UNICODETEXT, text_w);
        if (has_8) cut_at_zero(text, false);
        if (has_w) cut_at_zero(text_w, true);
        if (has_8 || has_w) {
          int code_page = drop_text_code_page();
          // The window gets the text in both forms, so a missing one is made from the other;
          // characters the code page lacks become "?".
          if (!has_w) multibyte_to_wide_str(text, text_w, code_page);
          if (!has_8) wide_to_multibyte_str(text_w, text, code_page, "?");
          taken = window->drop_text(record, text, text_w);
        }
      }
    }
  } catch (...) {
    // No C++ exception may cross the COM boundary into OLE, so a failing handler counts as a
    // refused drop.
    taken = false;
  }
  if (!taken) {
    if (effect) *effect = DROPEFFECT_NONE;
    drop_error_sound();
  }
  record.object = nullptr;
  return S_OK;
}

HWND WindowDropTarget::helper_window_get() { return window ? window->hwnd : nullptr; }
