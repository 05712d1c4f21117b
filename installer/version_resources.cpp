// Resource update, icon replacement and version texts.
#include "installer/version_resources.h"

#include <cstdio>
#include <cstring>

#include "qx/core/dynamic_library.h"
#include "qx/system/path_text.h"

namespace {

// The version functions of "version.dll", bound once on first use.
struct VersionFunctions {
  // The three pointers are set together or all stay null, so testing one of them answers for the
  // others.
  DWORD(WINAPI* info_size)(LPCWSTR, LPDWORD) = nullptr;
  BOOL(WINAPI* info)(LPCWSTR, DWORD, DWORD, LPVOID) = nullptr;
  BOOL(WINAPI* query)(LPCVOID, LPCSTR, LPVOID*, PUINT) = nullptr;
};

const VersionFunctions& version_functions() {
  static const VersionFunctions functions = [] {
    VersionFunctions f;
    // The library stays loaded, because the pointers kept in the static object lead into it.
    HMODULE library = load_library("version.dll", LOAD_FROM_SYSTEM);
    if (!library) return f;
    f.info_size = reinterpret_cast<decltype(f.info_size)>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetFileVersionInfoSizeW")));
    f.info = reinterpret_cast<decltype(f.info)>(reinterpret_cast<void*>(GetProcAddress(library, "GetFileVersionInfoW")));
    // The 8-bit query is used although the block is read through the UTF-16 functions, so value
    // names and texts are 8-bit here.
    f.query = reinterpret_cast<decltype(f.query)>(reinterpret_cast<void*>(GetProcAddress(library, "VerQueryValueA")));
    if (!f.info_size || !f.info || !f.query) f = VersionFunctions{};
    return f;
  }();
  return functions;
}

// VerQueryValueA on a block; false without the function.
bool version_query(const String& block, const char* name, void** value, UINT* size) {
  const VersionFunctions& f = version_functions();
  return f.query && f.query(block.data, name, value, size);
}

const ResourceUpdateFunctions* replaced = nullptr;

const ResourceUpdateFunctions& system_functions() {
  static const ResourceUpdateFunctions functions = [] {
    ResourceUpdateFunctions f;
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return f;
    f.begin = reinterpret_cast<decltype(f.begin)>(reinterpret_cast<void*>(GetProcAddress(kernel, "BeginUpdateResourceW")));
    f.update = reinterpret_cast<decltype(f.update)>(reinterpret_cast<void*>(GetProcAddress(kernel, "UpdateResourceA")));
    f.end = reinterpret_cast<decltype(f.end)>(reinterpret_cast<void*>(GetProcAddress(kernel, "EndUpdateResourceA")));
    // A partial set is dropped, so that no update can be begun that could not be filled or ended.
    if (!f.begin || !f.update || !f.end) f = ResourceUpdateFunctions{};
    return f;
  }();
  return functions;
}

const ResourceUpdateFunctions& functions() { return replaced ? *replaced : system_functions(); }

bool functions_present() {
  // A replacement may leave members null, so the set in use is tested as a whole, whichever it is.
  const ResourceUpdateFunctions& f = functions();
  return f.begin && f.update && f.end;
}

uint16_t u16_at(const String& data, int at) {
  const auto* b = reinterpret_cast<const uint8_t*>(data.data) + at;
  // Reading byte by byte gives little-endian order at any alignment: 34 12 becomes 0x1234. The
  // caller must have checked that both bytes lie inside the data.
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t u32_at(const String& data, int at) {
  return u16_at(data, at) | static_cast<uint32_t>(u16_at(data, at + 2)) << 16;
}

constexpr int ICON_HEADER_SIZE = 6;
// An icon file's directory entry has 12 bytes in common with a group resource's entry. The file
// then holds a 4-byte offset, the group a 2-byte resource id.
constexpr int ICON_ENTRY_SIZE = 16;
constexpr int GROUP_ENTRY_SIZE = 14;

// The image count of sound icon-file data: a directory inside the data and
// every image inside it; 0 otherwise.
int icon_image_count(const String& data) {
  if (data.length < ICON_HEADER_SIZE) return 0;
  int count = u16_at(data, 4);
  // The directory must fit before its entries are read: two images need 6 + 2 * 16 = 38 bytes.
  if (count == 0 || ICON_HEADER_SIZE + static_cast<int64_t>(count) * ICON_ENTRY_SIZE > data.length) return 0;
  for (int i = 0; i < count; ++i) {
    int entry = ICON_HEADER_SIZE + i * ICON_ENTRY_SIZE;
    // The sum is formed in 64 bits because it could wrap in 32: offset 0xFFFFFFF0 plus size 0x20
    // would give 0x10 and pass the test.
    uint64_t size = u32_at(data, entry + 8), offset = u32_at(data, entry + 12);
    if (size == 0 || offset + size > static_cast<uint64_t>(data.length)) return 0;
  }
  return count;
}

// A text with commas made dots and blanks, tabs and line breaks removed.
String version_dots(const String& text) {
  String out;
  for (int i = 0; i < text.length; ++i) {
    char c = text.data[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    // "6, 1, 7601, 17514" becomes "6.1.7601.17514".
    out += c == ',' ? '.' : c;
  }
  return out;
}

String version_padded(const String& dotted) {
  String out;
  int start = 0;
  // The loop runs one step past the end so that the last part is closed like those before a dot.
  // "1.20" becomes "0000000001.0000000020"; an empty part becomes ten zeros, and a part longer
  // than ten digits stays as it is.
  for (int i = 0; i <= dotted.length; ++i) {
    if (i < dotted.length && dotted.data[i] != '.') continue;
    int n = i - start;
    if (start > 0) out += '.';
    for (int pad = n; pad < 10; ++pad) out += '0';
    out.append(dotted.data + start, n);
    start = i + 1;
  }
  return out;
}

}  // namespace

// The set is chosen anew at each step, so it must not change while an updater is open: its handle
// would reach functions that did not create it.
const ResourceUpdateFunctions* resource_update_set(const ResourceUpdateFunctions* f) {
  const ResourceUpdateFunctions* previous = replaced;
  replaced = f;
  return previous;
}

ResourceUpdater::~ResourceUpdater() {
  if (handle) end(true);
}

bool ResourceUpdater::begin_w(const wchar_t* path_w, bool delete_existing) {
  // There is room for one handle, and overwriting an open one would leave that update without an
  // end.
  if (handle) end(true);
  if (!functions_present()) {
    SetLastError(ERROR_INVALID_DLL);
    return false;
  }
  handle = functions().begin(path_w, delete_existing ? TRUE : FALSE);
  return handle != nullptr;
}

bool ResourceUpdater::begin(const String& path, bool delete_existing) {
  String path_w = path_to_wide(path);
  return begin_w(path_w.c_str_w(), delete_existing);
}

bool ResourceUpdater::update(int type, int id, WORD language, const void* data, DWORD size) {
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // The const is cast away only to suit the Windows signature.
  return functions().update(handle, MAKEINTRESOURCEA(type), MAKEINTRESOURCEA(id), language, const_cast<void*>(data),
                            size) != FALSE;
}

bool ResourceUpdater::end(bool discard) {
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  HANDLE h = handle;
  // Cleared before the call, so a failed end is not tried again on the same handle by the
  // destructor or the next begin.
  handle = nullptr;
  return functions().end(h, discard ? TRUE : FALSE) != FALSE;
}

bool icon_resources_replace(const String& data, ResourceUpdater& updater) {
  // The whole directory is checked before the first update, which lets the loop below use offsets
  // and sizes without testing them again.
  int count = icon_image_count(data);
  if (count == 0) {
    // The discard comes before SetLastError, since ending the update could change the error code.
    // Past this point the updater is left open: the caller ends it to write the icons, or its
    // destructor drops them.
    if (updater.handle) updater.end(true);
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  // Step 1: the images, ids 1, 2, 3 ... in directory order.
  String group;
  const uint16_t header[3] = {0, 1, static_cast<uint16_t>(count)};
  group.append(reinterpret_cast<const char*>(header), ICON_HEADER_SIZE);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    int entry = ICON_HEADER_SIZE + i * ICON_ENTRY_SIZE;
    uint32_t size = u32_at(data, entry + 8), offset = u32_at(data, entry + 12);
    // A failed image does not stop the loop; it only makes the result false.
    if (!updater.update(RESOURCE_TYPE_ICON, i + 1, RESOURCE_LANGUAGE_US_ENGLISH, data.data + offset, size)) ok = false;
    // Everything up to the image's byte size is copied, and the id takes the place of the file
    // offset. For two images the group has 6 + 2 * 14 = 34 bytes.
    group.append(data.data + entry, 12);
    const uint16_t id = static_cast<uint16_t>(i + 1);
    group.append(reinterpret_cast<const char*>(&id), 2);
  }
  // Step 2: the group that lists them.
  if (!updater.update(RESOURCE_TYPE_GROUP_ICON, 1, RESOURCE_LANGUAGE_US_ENGLISH, group.data,
                      static_cast<DWORD>(group.length)))
    ok = false;
  return ok;
}

String file_version_block(const String& path_w) {
  String block;
  const VersionFunctions& f = version_functions();
  if (!f.info_size) return block;
  DWORD ignored = 0;
  DWORD size = f.info_size(path_w.c_str_w(), &ignored);
  if (size == 0) return block;
  block.length_set(static_cast<int>(size));
  // A failed read leaves nothing usable in the buffer, so callers get the same empty block as for
  // a file without a version.
  if (!f.info(path_w.c_str_w(), 0, size, block.data)) block.clear();
  return block;
}

String version_translation_text(const String& block) {
  unsigned language = 0x0409, code_page = 0x04E4;
  void* value = nullptr;
  UINT size = 0;
  // One translation is a pair of 16-bit numbers, so anything shorter keeps the defaults. The bytes
  // 09 04 E4 04 give "040904E4".
  if (!block.is_empty() && version_query(block, "\\VarFileInfo\\Translation", &value, &size) && value &&
      size >= 4) {
    const auto* pair = static_cast<const uint8_t*>(value);
    language = pair[0] | pair[1] << 8;
    code_page = pair[2] | pair[3] << 8;
  }
  char text[16];
  snprintf(text, sizeof text, "%04X%04X", language, code_page);
  return String(text);
}

bool version_string(const String& path_w, const char* name, String& out) {
  out.clear();
  String block = file_version_block(path_w);
  if (block.is_empty()) return false;
  // The finished query reads like "\StringFileInfo\040904E4\FileVersion".
  String query("\\StringFileInfo\\");
  query += version_translation_text(block);
  query += "\\";
  query += name;
  void* value = nullptr;
  UINT size = 0;
  if (!version_query(block, query.c_str(), &value, &size) || !value) return false;
  // Only what lies inside the block, up to its first zero.
  const char* begin = static_cast<const char*>(value);
  const char* limit = block.data + block.length;
  if (begin < block.data || begin >= limit) return false;
  const char* end = begin;
  while (end < limit && end < begin + size && *end) ++end;
  // The text is copied out because the value points into block, which ends with this function.
  out.assign(begin, static_cast<int>(end - begin));
  return true;
}

String file_version_text(const String& path_w, bool padded) {
  String text;
  if (!version_string(path_w, "FileVersion", text)) return String();
  String dotted = version_dots(text);
  // A text of blanks alone is empty by now and must not reach the padding, which would turn it
  // into ten zeros.
  if (dotted.is_empty()) return dotted;
  return padded ? version_padded(dotted) : dotted;
}
