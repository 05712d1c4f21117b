// Clipboard and data transfer: opening with a short retry, putting and
// getting Strings in any format (raw bytes; text formats carry their
// terminator on the clipboard but not in the String), text with its locale,
// file lists (CF_HDROP), bitmaps, format names and registration, a listener
// for clipboard changes; and the byte-level pieces of OLE data transfer: the
// DROPFILES block of a drop or paste, a String as an OLE storage medium, and
// a format read out of a dropped data object.
//
// The clipboard owner is main_window_handle(). Main thread only.
// Every operation returns false (or an empty result) instead of raising, and
// a failing call never leaves open a clipboard it opened. Data placed by
// other programs is read within the block's own size.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "qx/containers/array.h"
#include "qx/core/string.h"

// ---- opening and formats ----
// Retries every 10 ms until this many milliseconds have passed since the
// first try.
inline constexpr DWORD CLIPBOARD_OPEN_PATIENCE_MS = 150;
bool clipboard_open();
bool clipboard_has_format(UINT format);
bool clipboard_has_files();
bool clipboard_has_text();
UINT register_clipboard_format(const char* name);
UINT register_clipboard_format_html();             // "HTML Format"
UINT register_clipboard_format_rtf();              // "Rich Text Format"
UINT register_clipboard_format_xml_spreadsheet();  // "XML Spreadsheet"
UINT register_clipboard_format_csv();              // "Csv"
// The registered name, else "CF_TEXT".."CF_DIBV5" for 1..17, else "".
String clipboard_format_name(UINT format);
// Opens, visits every format in the system's order, closes. False when the
// clipboard cannot be opened.
bool clipboard_enum_formats(const std::function<void(UINT)>& visit);
bool add_clipboard_format_listener(HWND window);
bool clipboard_clear();

// ---- reading ----
// Blocks larger than this are copied only for text (up to the terminator).
inline constexpr SIZE_T CLIPBOARD_BLOCK_LIMIT = 99999999;
bool clipboard_get(String& out, UINT format);
bool clipboard_get_text(String& out);
bool clipboard_get_text_w(String& out);
bool clipboard_get_dib(String& out);
bool clipboard_get_dibv5(String& out);
HBITMAP clipboard_get_bitmap_handle();
int32_t clipboard_get_locale();
bool clipboard_get_file_list(Vector<String>& out, uint32_t flags);

// ---- writing ----
inline constexpr uint32_t CLIPBOARD_KEEP_CONTENT = 0x1;  // do not empty first
inline constexpr uint32_t CLIPBOARD_ALREADY_OPEN = 0x2;  // neither open nor close
bool clipboard_set(const String& data, UINT format, uint32_t flags);
bool clipboard_set_text(const String& text, uint32_t flags, LCID locale = 0);
bool clipboard_set_text_w(const String& text_w, uint32_t flags);
bool clipboard_set_dib(const String& dib, uint32_t flags);
bool clipboard_set_locale(LCID locale, uint32_t flags);
// UTF-16 names.
bool clipboard_set_file_list(const Vector<String>& names_w);
bool clipboard_set_file(const String& name_w);

// ---- drop lists and data objects ----
inline constexpr uint32_t DROP_EXPAND_FOLDERS = 0x1;  // folders become their files
inline constexpr uint32_t DROP_WIDE_NAMES = 0x2;      // UTF-16 results (else path text)
// The 20-byte DROPFILES header (offset field, point, non-client and wide flags).
inline constexpr int DROPFILES_HEADER_SIZE = 20;
// Appends the block's names. False for an empty block, or a header whose
// name offset lies outside the block.
bool expand_drop_file_list(const String& block, Vector<String>& out, uint32_t flags);

// Kinds a storage-medium holder allows / holds.
inline constexpr uint32_t MEDIUM_NONE = 0;
inline constexpr uint32_t MEDIUM_GLOBAL = TYMED_HGLOBAL;  // 1
inline constexpr uint32_t MEDIUM_STREAM = TYMED_ISTREAM;  // 4
struct StorageMediumHolder {
  uint32_t kind = MEDIUM_NONE;
  union {
    HGLOBAL global;
    IStream* stream;
    void* handle = nullptr;
  };
  IUnknown* release = nullptr;
};
// kind on entry: the kinds allowed; on return: the kind made.
bool stgmedium_from_string(StorageMediumHolder& holder, const String& data);
bool stgmedium_to_string(const StorageMediumHolder& holder, String& out);
bool data_object_get(IDataObject* object, UINT format, String& out);
// The holder form: the data object is the first field of the record.
struct DataObjectHolder {
  IDataObject* object = nullptr;
};
bool data_object_get(const DataObjectHolder* holder, UINT format, String& out);

// Drop record filled by the window system's drop target per drag event.
inline constexpr int DROP_BUTTON_START = -1;
inline constexpr int DROP_BUTTON_LEFT = 0;
inline constexpr int DROP_BUTTON_RIGHT = 1;
inline constexpr int DROP_BUTTON_MIDDLE = 2;
struct DropRecord {
  IDataObject* object = nullptr;
  int x = INT_MIN;
  int y = INT_MIN;
  int button = DROP_BUTTON_START;
  DWORD* effect = nullptr;
  int flag = 1;
};
DWORD drop_effect_set(DropRecord& record, DWORD effect);
// The button of a drag from its key state.
int drop_button_from_key_state(DWORD key_state);

bool register_drag_drop(HWND window, IDropTarget* target);
bool revoke_drag_drop(HWND window);
