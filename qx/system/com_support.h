// COM support: an owning COM object created by class id, an owning BSTR,
// GUID texts, an IStream over a copy of a String, VARIANT to text, and a
// once-only OLE initialisation undone at exit.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oaidl.h>

#include <cstdint>

class String;

// Class contexts.
constexpr DWORD COM_CONTEXT_ALL_SERVERS =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD COM_CONTEXT_SHELL_APPLICATION =
    CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

class COM_Object {
 public:
  GUID clsid = {};
  IUnknown* object = nullptr;
  DWORD context = COM_CONTEXT_ALL_SERVERS;

  COM_Object() = default;
  ~COM_Object() { release(); }
  COM_Object(const COM_Object&) = delete;
  COM_Object& operator=(const COM_Object&) = delete;

  // False for an all-zero class id (OLE is then not initialised).
  bool create();
  bool create_from(const GUID& class_id);
  bool create_with_context(const GUID& class_id, DWORD class_context);
  bool create_shell_application();
  bool query(const IID& interface_id, void** out);
  ULONG release();
};

class BSTR_String {
 public:
  BSTR text = nullptr;

  BSTR_String() = default;
  ~BSTR_String() { free(); }
  BSTR_String(const BSTR_String&) = delete;
  BSTR_String& operator=(const BSTR_String&) = delete;

  void free();
  bool is_empty() const { return !text || !text[0]; }
  int length() const { return text ? static_cast<int>(SysStringLen(text)) : 0; }
  // From 8-bit text in the thread's ANSI code page; null gives empty.
  void set_cstr(const char* value);
  void set_text(const char* value, int length);  // INT_MAX: measure
  void set_string(const String& value);
  void to_string(String& out) const;  // UTF-16
};

void new_guid_text(String& out);
// The braced form of 38 characters, as 8-bit text.
void guid_text(const GUID& guid, String& out);
bool stream_on_hglobal(IStream** out, const String& bytes);
bool stream_read_all(IStream* stream, String& out);
bool ole_initialize_once();
bool ole_initialized_by_framework();
// VT_NULL gives an empty text; otherwise the value changed to a BSTR in
// place. The variant is consumed: its contents are cleared at the end, so a
// caller hands over a copy it no longer frees itself.
void variant_to_string(VARIANT value, String& out);
