/*
 * Wraps Windows OLE calls in owning types and plain functions. The create functions of COM_Object
 * all end in create(), which starts OLE on first need, and ole_initialize_once registers the
 * matching shutdown with atexit. The shared state is the flag ole_initialized. It has no lock, and
 * OLE is initialised for the calling thread alone.
 */
#include "qx/system/com_support.h"

#include <ole2.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "qx/core/string.h"

namespace {

bool ole_initialized = false;

void ole_uninitialize_at_exit() {
  try {
    OleUninitialize();
  } catch (...) {
  }
  ole_initialized = false;
}

bool is_zero(const GUID& guid) {
  static const GUID zero = {};
  return std::memcmp(&guid, &zero, sizeof guid) == 0;
}

// {13709620-C279-11CE-A49E-444553540000}: the shell's Application object.
const GUID shell_application_clsid = {
    0x13709620, 0xC279, 0x11CE, {0xA4, 0x9E, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

}  // namespace

bool COM_Object::create() {
  if (is_zero(clsid)) return false;
  ole_initialize_once();
  // The object held so far is released first, so one COM_Object can be created again without
  // leaking a reference.
  release();
  void* created = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, context, IID_IUnknown, &created);
  object = static_cast<IUnknown*>(created);
  if (FAILED(hr)) object = nullptr;
  return SUCCEEDED(hr);
}

bool COM_Object::create_from(const GUID& class_id) {
  clsid = class_id;
  return create();
}

bool COM_Object::create_with_context(const GUID& class_id, DWORD class_context) {
  // The context stays set, so a later create or create_from uses it too.
  context = class_context;
  return create_from(class_id);
}

bool COM_Object::create_shell_application() {
  return create_with_context(shell_application_clsid, COM_CONTEXT_SHELL_APPLICATION);
}

bool COM_Object::query(const IID& interface_id, void** out) {
  if (!out) return false;
  *out = nullptr;
  if (!object) return false;
  object->QueryInterface(interface_id, out);
  return *out != nullptr;
}

ULONG COM_Object::release() {
  ULONG result = 0;
  if (object) result = object->Release();
  object = nullptr;
  return result;
}

void BSTR_String::free() {
  if (text) SysFreeString(text);
  text = nullptr;
}

// Converts in two passes: the first call only counts the UTF-16 units, the second fills the BSTR.
// Null, a length of zero or less and a failed conversion all leave it empty, as the old text is
// freed at the start.
void BSTR_String::set_text(const char* value, int n) {
  free();
  if (!value) return;
  if (n == INT_MAX) n = static_cast<int>(std::strlen(value));
  if (n <= 0) return;
  int units = MultiByteToWideChar(CP_THREAD_ACP, 0, value, n, nullptr, 0);
  if (units <= 0) return;
  text = SysAllocStringLen(nullptr, static_cast<UINT>(units));
  if (!text) return;
  if (MultiByteToWideChar(CP_THREAD_ACP, 0, value, n, text, units) != units) free();
}

void BSTR_String::set_cstr(const char* value) { set_text(value, INT_MAX); }

void BSTR_String::set_string(const String& value) { set_text(value.c_str(), value.length); }

void BSTR_String::to_string(String& out) const {
  out.clear();
  if (text) out.assign_w(text, length());
}

void guid_text(const GUID& guid, String& out) {
  wchar_t buffer[39] = {};
  // StringFromGUID2 counts the terminator as well, so its 39 becomes a length of 38 below.
  int n = StringFromGUID2(guid, buffer, 39);
  out.clear();
  if (n > 1) out.assign_narrowed(buffer, n - 1);
}

void new_guid_text(String& out) {
  GUID guid = {};
  CoCreateGuid(&guid);
  guid_text(guid, out);
}

bool stream_on_hglobal(IStream** out, const String& bytes) {
  if (!out) return false;
  *out = nullptr;
  HGLOBAL block = nullptr;
  // Empty bytes leave the block null, and CreateStreamOnHGlobal then allocates one of its own.
  if (!bytes.is_empty()) {
    block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.length));
    if (!block) return false;
    void* p = GlobalLock(block);
    if (!p) {
      GlobalFree(block);
      return false;
    }
    std::memcpy(p, bytes.data, static_cast<size_t>(bytes.length));
    GlobalUnlock(block);
  }
  // TRUE hands the block to the stream, which frees it on its last release. After a failure it
  // still belongs to this function.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, out))) {
    if (block) GlobalFree(block);
    *out = nullptr;
    return false;
  }
  return *out != nullptr;
}

bool stream_read_all(IStream* stream, String& out) {
  out.clear();
  if (!stream) return false;
  STATSTG stat = {};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
  // Sizes that an int length cannot hold are refused before the cast below.
  if (stat.cbSize.HighPart != 0 || stat.cbSize.LowPart > static_cast<DWORD>(INT_MAX - 2))
    return false;
  ULONG size = stat.cbSize.LowPart;
  if (size == 0) return true;
  LARGE_INTEGER start = {};
  // The stream may stand anywhere when it is passed in.
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return false;
  char* p = out.length_exact_set(static_cast<int>(size));
  ULONG read = 0;
  HRESULT hr = p ? stream->Read(p, size, &read) : E_OUTOFMEMORY;
  if (FAILED(hr) || read != size) {
    out.clear();
    return false;
  }
  return true;
}

bool ole_initialize_once() {
  if (ole_initialized) return true;
  if (OleInitialize(nullptr) != S_OK) return false;
  ole_initialized = true;
  std::atexit(ole_uninitialize_at_exit);
  return true;
}

bool ole_initialized_by_framework() { return ole_initialized; }

void variant_to_string(VARIANT value, String& out) {
  out.clear();
  if (value.vt == VT_NULL) return;
  // Source and destination may be the same variant. After a failed change the text stays empty and
  // the original contents are cleared below.
  if (SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BSTR)) && value.vt == VT_BSTR &&
      value.bstrVal)
    out.assign_w(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
  VariantClear(&value);
}
