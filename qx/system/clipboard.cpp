// Clipboard and data transfer (see clipboard.h).
#include "qx/system/clipboard.h"

#include <cstring>

#include "qx/system/display_metrics.h"
#include "qx/system/folder_listing.h"
#include "qx/system/path_text.h"

namespace {

// Moves Strings between the program and the Windows clipboard, OLE storage media and dropped data
// objects. Clipboard reads go through clipboard_get, which opens, copies the locked block and
// closes; writes go through clipboard_set, which fills a global block and gives it to the system.
// Pasted file lists are fetched as raw bytes and then split by expand_drop_file_list, the
// counterpart of clipboard_set_file_list. A caller that opens the clipboard itself must pass
// CLIPBOARD_ALREADY_OPEN to the writers and close it afterwards.
const char* const standard_format_names[] = {
    "CF_TEXT",  "CF_BITMAP", "CF_METAFILEPICT", "CF_SYLK",        "CF_DIF",        "CF_TIFF",
    "CF_OEMTEXT", "CF_DIB",  "CF_PALETTE",      "CF_PENDATA",     "CF_RIFF",       "CF_WAVE",
    "CF_UNICODETEXT", "CF_ENHMETAFILE", "CF_HDROP", "CF_LOCALE",  "CF_DIBV5",
};

// Size of the terminator a text format carries on the clipboard.
int terminator_size(UINT format) {
  // In bytes, not characters: a UTF-16 terminator takes two.
  if (format == CF_TEXT || format == CF_OEMTEXT) return 1;
  if (format == CF_UNICODETEXT) return 2;
  return 0;
}

// Copies a text block of `size` bytes up to its terminator; empty when there
// is none inside the block.
void copy_text_to_terminator(const char* p, SIZE_T size, UINT format, String& out) {
  if (format == CF_UNICODETEXT) {
    // Rounds down to whole units, so an odd last byte is never read as half a character: 5 bytes
    // give 2 units.
    SIZE_T units = size / 2;
    const wchar_t* w = reinterpret_cast<const wchar_t*>(p);
    for (SIZE_T i = 0; i < units; i++) {
      if (w[i] == 0) {
        out.assign_w(w, static_cast<int>(i));
        return;
      }
    }
  } else {
    // The search is bounded by the block. Without a terminator the output stays as it came in,
    // which is empty when called from clipboard_get.
    const void* zero = memchr(p, 0, size);
    if (zero) out.assign(p, static_cast<int>(static_cast<const char*>(zero) - p));
  }
}

bool get_locked(String& out, UINT format) {
  // CF_BITMAP delivers a GDI handle, not global memory, so it cannot be locked. The String
  // receives the bytes of the handle itself, which clipboard_get_bitmap_handle turns back into an
  // HBITMAP.
  if (format == CF_BITMAP) {
    HANDLE h = GetClipboardData(format);
    if (!h) return false;
    out.assign(reinterpret_cast<const char*>(&h), sizeof(h));
    return true;
  }
  HGLOBAL block = GetClipboardData(format);
  if (!block) return false;
  const char* p = static_cast<const char*>(GlobalLock(block));
  if (!p) return false;
  // GlobalSize can report more than the writer asked for, so bytes may follow the real data; the
  // text formats are cut at their terminator further down.
  SIZE_T size = GlobalSize(block);
  if (size != 0 && size <= CLIPBOARD_BLOCK_LIMIT) {
    out.assign(p, static_cast<int>(size));
  } else if (size != 0 && (format == CF_TEXT || format == CF_UNICODETEXT)) {
    copy_text_to_terminator(p, size, format, out);
  }
  GlobalUnlock(block);
  if (format == CF_TEXT) {
    // Ends the text at the first zero: the bytes "abc", 0, "xx" become "abc". Text without a zero
    // keeps its full length.
    const void* zero = memchr(out.c_str(), 0, out.length);
    if (zero) out.keep_range(0, static_cast<int>(static_cast<const char*>(zero) - out.c_str()));
  } else if (format == CF_UNICODETEXT) {
    const wchar_t* w = out.c_str_w();
    int units = out.length_w();
    for (int i = 0; i < units; i++) {
      if (w[i] == 0) {
        out.keep_range_w(0, i);
        break;
      }
    }
    // Text that had no zero unit may still have an odd byte count; dropping the last byte keeps
    // the String whole UTF-16, for example 5 bytes become 4.
    if (out.length & 1) out.keep_range(0, out.length & ~1);
  }
  return true;
}

// Removes trailing zero bytes (units).
void trim_trailing_zeros(String& s, bool wide) {
  // Wide text is trimmed by units, because the high byte of a plain letter is zero as well:
  // trimming "A" (41 00) by bytes would break it.
  if (wide) {
    int n = s.length_w();
    while (n > 0 && s.wchar_at(n - 1) == 0) n--;
    if (n != s.length_w()) s.keep_range_w(0, n);
  } else {
    int n = s.length;
    while (n > 0 && s.byte_at(n - 1) == 0) n--;
    if (n != s.length) s.keep_range(0, n);
  }
}

}  // namespace

// ---- opening and formats ----

bool clipboard_open() {
  DWORD start = GetTickCount();
  for (;;) {
    if (OpenClipboard(main_window_handle())) return true;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms. The limit is tested after a failed try, so at least one try is made.
    if (GetTickCount() - start >= CLIPBOARD_OPEN_PATIENCE_MS) return false;
    Sleep(10);
  }
}

bool clipboard_has_format(UINT format) { return format != 0 && IsClipboardFormatAvailable(format); }
bool clipboard_has_files() { return clipboard_has_format(CF_HDROP); }
bool clipboard_has_text() { return clipboard_has_format(CF_TEXT); }

UINT register_clipboard_format(const char* name) {
  if (!name || !*name) return 0;
  return RegisterClipboardFormatA(name);
}
UINT register_clipboard_format_html() { return register_clipboard_format("HTML Format"); }
UINT register_clipboard_format_rtf() { return register_clipboard_format("Rich Text Format"); }
UINT register_clipboard_format_xml_spreadsheet() { return register_clipboard_format("XML Spreadsheet"); }
UINT register_clipboard_format_csv() { return register_clipboard_format("Csv"); }

String clipboard_format_name(UINT format) {
  String out;
  char name[513];
  // The system names only registered formats. For a predefined one it returns 0, and the table
  // below answers instead.
  int n = format ? GetClipboardFormatNameA(format, name, sizeof(name)) : 0;
  if (n > 0) {
    out.assign(name, n);
  } else if (format >= 1 && format <= 17) {
    // Format numbers start at 1, so 13 reads entry 12, "CF_UNICODETEXT". The table's order must
    // follow the CF_ numbers.
    out.assign(standard_format_names[format - 1]);
  }
  return out;
}

bool clipboard_enum_formats(const std::function<void(UINT)>& visit) {
  if (!clipboard_open()) return false;
  // The visitor runs with the clipboard open and must not close it, since EnumClipboardFormats
  // would then fail and end the loop early.
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) visit(f);
  CloseClipboard();
  return true;
}

bool add_clipboard_format_listener(HWND window) {
  using Fn = BOOL(WINAPI*)(HWND);
  // Looked up once, on the first call. If user32 lacks the function, the pointer stays null and
  // each call returns false.
  static Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "AddClipboardFormatListener")));
  return fn && fn(window);
}

bool clipboard_clear() {
  if (!clipboard_open()) return false;
  BOOL ok = EmptyClipboard();
  CloseClipboard();
  return ok != 0;
}

// ---- reading ----

bool clipboard_get(String& out, UINT format) {
  out.clear();
  if (format == 0 || !clipboard_open()) return false;
  bool ok = false;
  // Growing the String may throw; catching it here makes sure CloseClipboard is still reached,
  // since an open clipboard blocks other programs.
  try {
    ok = get_locked(out, format);
  } catch (...) {
    out.clear();
    ok = false;
  }
  CloseClipboard();
  return ok;
}

bool clipboard_get_text(String& out) {
  bool ok = clipboard_get(out, CF_TEXT);
  trim_trailing_zeros(out, false);
  return ok;
}

bool clipboard_get_text_w(String& out) {
  bool ok = clipboard_get(out, CF_UNICODETEXT);
  trim_trailing_zeros(out, true);
  return ok;
}

bool clipboard_get_dib(String& out) { return clipboard_get(out, CF_DIB); }
bool clipboard_get_dibv5(String& out) { return clipboard_get(out, CF_DIBV5); }

HBITMAP clipboard_get_bitmap_handle() {
  String s;
  HBITMAP h = nullptr;
  // The length test rejects anything that is not exactly one handle, so a failed read gives null.
  if (clipboard_get(s, CF_BITMAP) && s.length == sizeof(h)) memcpy(&h, s.c_str(), sizeof(h));
  return h;
}

int32_t clipboard_get_locale() {
  String s;
  int32_t id = 0;
  if (clipboard_get(s, CF_LOCALE) && s.length == 4) memcpy(&id, s.c_str(), 4);
  return id;
}

bool clipboard_get_file_list(Vector<String>& out, uint32_t flags) {
  String block;
  if (!clipboard_get(block, CF_HDROP)) return false;
  return expand_drop_file_list(block, out, flags);
}

// ---- writing ----

bool clipboard_set(const String& data, UINT format, uint32_t flags) {
  if (format == 0) return false;
  // Remembers whether this call did the opening; only then may it close, or it would cut off a
  // caller that still has writes to make.
  bool opened = !(flags & CLIPBOARD_ALREADY_OPEN);
  if (opened && !clipboard_open()) return false;
  int n = data.length > 0 ? data.length : 0;
  // The zeroed block supplies the terminator without writing it: 4 bytes of UTF-16 text get 6, the
  // last two zero. Empty data of other formats still gets 1 byte, because a movable block of size
  // 0 has no memory to lock.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n + terminator_size(format) + (n == 0 ? 1 : 0));
  bool ok = false;
  if (block) {
    void* p = GlobalLock(block);
    if (p) {
      if (n) memcpy(p, data.c_str(), n);
      GlobalUnlock(block);
      // Emptied only once the new block is filled, so a failed allocation leaves the old content
      // in place.
      if (!(flags & CLIPBOARD_KEEP_CONTENT)) EmptyClipboard();
      // On success the system owns the block and it must not be freed here; on failure it is still
      // ours.
      if (SetClipboardData(format, block)) {
        ok = true;
      } else {
        GlobalFree(block);
      }
    } else {
      GlobalFree(block);
    }
  }
  if (opened) CloseClipboard();
  return ok;
}

bool clipboard_set_text(const String& text, uint32_t flags, LCID locale) {
  if (!locale) return clipboard_set(text, CF_TEXT, flags);
  bool opened = !(flags & CLIPBOARD_ALREADY_OPEN);
  if (opened && !clipboard_open()) return false;
  // Text goes first, because this write may empty the clipboard. The locale then follows with
  // CLIPBOARD_KEEP_CONTENT, without which it would erase the text just placed. One opening covers
  // both, so no other program can get in between.
  clipboard_set(text, CF_TEXT, flags | CLIPBOARD_ALREADY_OPEN);
  clipboard_set_locale(locale, CLIPBOARD_KEEP_CONTENT | CLIPBOARD_ALREADY_OPEN);
  if (opened) CloseClipboard();
  return true;
}

bool clipboard_set_text_w(const String& text_w, uint32_t flags) { return clipboard_set(text_w, CF_UNICODETEXT, flags); }

bool clipboard_set_dib(const String& dib, uint32_t flags) {
  if (dib.is_empty()) return false;
  return clipboard_set(dib, CF_DIB, flags);
}

bool clipboard_set_locale(LCID locale, uint32_t flags) {
  uint32_t id = locale;
  String s;
  s.assign(reinterpret_cast<const char*>(&id), 4);
  return clipboard_set(s, CF_LOCALE, flags);
}

bool clipboard_set_file_list(const Vector<String>& names_w) {
  if (names_w.count == 0) return false;
  String block;
  // The first field says that the names start right after these 20 bytes, and the last marks them
  // as UTF-16.
  uint32_t header[5] = {DROPFILES_HEADER_SIZE, 0, 0, 0, 1};
  block.assign(reinterpret_cast<const char*>(header), sizeof(header));
  Vector<String>& names = const_cast<Vector<String>&>(names_w);
  for (int i = 0; i < names.count; i++) {
    const String* name = names.at(i);
    block.append(name->c_str(), name->length);
    block.append_wchar(0);
  }
  // An extra zero unit after the last name's own ends the list. For "a" and "bc" the block has 20
  // + 4 + 6 + 2 = 32 bytes.
  block.append_wchar(0);
  return clipboard_set(block, CF_HDROP, 0);
}

bool clipboard_set_file(const String& name_w) {
  if (name_w.is_empty()) return false;
  Array<String> names;
  names.add(name_w);
  return clipboard_set_file_list(names);
}

// ---- drop lists ----

bool expand_drop_file_list(const String& block, Vector<String>& out, uint32_t flags) {
  // At least the 4-byte offset field must be present.
  if (block.length <= 0 || block.length < 4) return false;
  try {
    uint32_t offset = 0;
    memcpy(&offset, block.c_str(), 4);
    // An offset equal to the length passes: the list is then empty and the call still succeeds.
    if (offset > static_cast<uint32_t>(block.length)) return false;
    uint32_t wide = 0;
    // Byte 16 holds the header's fifth field, the wide flag. A block too short for the full header
    // is read as ANSI names.
    if (block.length >= DROPFILES_HEADER_SIZE) memcpy(&wide, block.c_str() + 16, 4);
    Array<String> names;
    const char* p = block.c_str() + offset;
    const char* end = block.c_str() + block.length;
    if (wide) {
      // Whole units only; a name runs to its zero unit or the block's end.
      const wchar_t* w = reinterpret_cast<const wchar_t*>(p);
      const wchar_t* wend = w + (end - p) / 2;
      // An empty name marks the end of the list, so anything after two zeros in a row is ignored.
      while (w < wend && *w) {
        const wchar_t* s = w;
        while (w < wend && *w) w++;
        String name;
        name.assign_w(s, static_cast<int>(w - s));
        if (!(flags & DROP_WIDE_NAMES)) path_from_wide_in_place(name);
        names.add(name);
        if (w < wend) w++;
      }
    } else {
      while (p < end && *p) {
        const char* s = p;
        while (p < end && *p) p++;
        String name;
        name.assign(s, static_cast<int>(p - s));
        // Names in the ANSI form are in the system code page and are converted only when the
        // caller wants UTF-16.
        if (flags & DROP_WIDE_NAMES) path_to_wide_in_place(name, CP_ACP);
        names.add(name);
        if (p < end) p++;
      }
    }
    if (flags & DROP_EXPAND_FOLDERS) {
      if (flags & DROP_WIDE_NAMES) {
        expand_folders_in_list_w(names, LIST_RECURSE);
      } else {
        expand_folders_in_list(names, LIST_RECURSE);
      }
    }
    // Names are gathered locally and appended last, so an exception during parsing or folder
    // expansion leaves the caller's list as it was.
    for (int i = 0; i < names.count; i++) out.add(*names.at(i));
    return true;
  } catch (...) {
    return false;
  }
}

// ---- storage media and data objects ----

namespace {

HGLOBAL global_copy(const String& data) {
  int n = data.length > 0 ? data.length : 0;
  // Asks for at least one byte, since an empty movable block could not be locked.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  if (n) memcpy(p, data.c_str(), n);
  GlobalUnlock(block);
  return block;
}

}  // namespace

bool stgmedium_from_string(StorageMediumHolder& holder, const String& data) {
  // Must be read before the reset below, because kind carries the request in and the result out.
  // With both kinds allowed (1 | 4 = 5) global memory wins. When nothing can be made, the holder
  // is left empty.
  uint32_t allowed = holder.kind;
  holder.kind = MEDIUM_NONE;
  holder.handle = nullptr;
  holder.release = nullptr;
  if (allowed & MEDIUM_GLOBAL) {
    HGLOBAL block = global_copy(data);
    if (!block) return false;
    holder.kind = MEDIUM_GLOBAL;
    holder.global = block;
    return true;
  }
  if (allowed & MEDIUM_STREAM) {
    HGLOBAL block = global_copy(data);
    if (!block) return false;
    IStream* stream = nullptr;
    // TRUE makes the stream free the block on its final release, so it is freed here only when no
    // stream was made.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
      GlobalFree(block);
      return false;
    }
    ULARGE_INTEGER size;
    size.QuadPart = data.length > 0 ? data.length : 0;
    // The stream takes its size from the block, which may be larger than the data (1 byte for an
    // empty String), so the true length is set explicitly.
    stream->SetSize(size);
    holder.kind = MEDIUM_STREAM;
    holder.stream = stream;
    return true;
  }
  return false;
}

bool stgmedium_to_string(const StorageMediumHolder& holder, String& out) {
  out.clear();
  if (holder.kind == MEDIUM_GLOBAL && holder.global) {
    const char* p = static_cast<const char*>(GlobalLock(holder.global));
    if (!p) return false;
    SIZE_T size = GlobalSize(holder.global);
    if (size > CLIPBOARD_BLOCK_LIMIT) size = 0;
    out.assign(p, static_cast<int>(size));
    GlobalUnlock(holder.global);
    return true;
  }
  if (holder.kind == MEDIUM_STREAM && holder.stream) {
    STATSTG stat{};
    if (FAILED(holder.stream->Stat(&stat, STATFLAG_NONAME))) return false;
    if (stat.cbSize.QuadPart > CLIPBOARD_BLOCK_LIMIT) return false;
    LARGE_INTEGER zero{};
    // The stream may arrive with its position anywhere, for instance at the end after being
    // written.
    holder.stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    int n = static_cast<int>(stat.cbSize.QuadPart);
    if (n == 0) return true;
    char* p = out.length_set(n);
    ULONG got = 0;
    holder.stream->Read(p, n, &got);
    // A short read keeps only the bytes that arrived, so no unfilled tail stays in the String.
    if (static_cast<int>(got) < n) out.keep_range(0, static_cast<int>(got));
    return true;
  }
  return false;
}

bool data_object_get(IDataObject* object, UINT format, String& out) {
  out.clear();
  if (!object) return false;
  // Offers both media that stgmedium_to_string can read; the data object picks one and reports it
  // in tymed.
  FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM};
  STGMEDIUM medium{};
  if (FAILED(object->GetData(&fe, &medium))) return false;
  StorageMediumHolder holder;
  holder.kind = medium.tymed;
  if (medium.tymed == TYMED_HGLOBAL) holder.global = medium.hGlobal;
  else if (medium.tymed == TYMED_ISTREAM) holder.stream = medium.pstm;
  bool ok = stgmedium_to_string(holder, out);
  // The holder only borrowed the handle, and the medium still owns it. Release has to wait until
  // the bytes are copied.
  ReleaseStgMedium(&medium);
  return ok;
}

bool data_object_get(const DataObjectHolder* holder, UINT format, String& out) {
  return data_object_get(holder ? holder->object : nullptr, format, out);
}

DWORD drop_effect_set(DropRecord& record, DWORD effect) {
  // A record without an effect pointer is allowed; the effect is then only returned.
  if (record.effect) *record.effect = effect;
  return effect;
}

int drop_button_from_key_state(DWORD key_state) {
  // With several buttons held, right wins over middle. With neither of them the answer is left,
  // even when no button is down.
  if (key_state & MK_RBUTTON) return DROP_BUTTON_RIGHT;
  if (key_state & MK_MBUTTON) return DROP_BUTTON_MIDDLE;
  return DROP_BUTTON_LEFT;
}

bool register_drag_drop(HWND window, IDropTarget* target) {
  HRESULT hr = RegisterDragDrop(window, target);
  // A window that is already registered counts as success, so a repeated call returns true. The
  // thread needs OleInitialize before RegisterDragDrop can work.
  return hr == S_OK || hr == DRAGDROP_E_ALREADYREGISTERED;
}

bool revoke_drag_drop(HWND window) {
  if (!window) return false;
  return SUCCEEDED(RevokeDragDrop(window));
}
