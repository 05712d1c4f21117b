// The HTML view's current document: reaching it, its commands and
// printing, its HTML text, and the repair of local resource references
// (html_view.h).
#include <cwchar>
#include <cwctype>

#include "qx/composite/html_view.h"
#include "qx/core/html_entities.h"
#include "qx/core/html_text.h"
#include "qx/core/string.h"
#include "qx/system/file.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/program_entry.h"

namespace {

// An empty page's text is at most this long and holds an empty body.
constexpr size_t empty_page_limit = 50;
constexpr const char* empty_body = "<BODY></BODY>";

// The print arguments: header, footer, two unused, and the print flags.
constexpr LONG print_argument_count = 5;
constexpr LONG print_argument_header = 0;
constexpr LONG print_argument_footer = 1;
constexpr LONG print_argument_flags = 4;
constexpr SHORT print_flags_no_prompt = 3;

// Gives a new reference the caller must release, or null. A null source is accepted, so the result
// of document() can be passed on unchecked.
template <typename T>
T* doc_query(IUnknown* from, const IID& iid) {
  T* out = nullptr;
  if (!from || FAILED(from->QueryInterface(iid, reinterpret_cast<void**>(&out)))) return nullptr;
  return out;
}

// Compares only the prefix's length; a text shorter than the prefix never matches.
bool doc_starts_with_nocase(const std::wstring& text, const wchar_t* prefix) {
  size_t n = std::wcslen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
  return true;
}

// Returns 0 to 15, or -1 for anything that is not a hex digit, which the decoder uses to tell an
// escape from a plain percent sign.
int doc_hex_digit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// %XX escapes decoded as bytes of UTF-8 (other characters kept as they are).
std::wstring doc_percent_decoded(const std::wstring& text) {
  std::wstring out;
  std::string bytes;
  // Neighbouring escapes are collected and converted together, because one character can span
  // several bytes: %C3%A9 becomes the bytes C3 A9 and then a single é. Converted one by one,
  // neither byte would be valid UTF-8.
  auto flush = [&]() {
    if (bytes.empty()) return;
    // The first call asks for the length, the second fills the buffer. An empty run has already
    // returned, as the conversion rejects a length of zero.
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    out += wide;
    bytes.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    int high = -1, low = -1;
    // Needs two characters after the percent sign, both hex digits. In "100%" or "%zz" the sign
    // falls through and is copied as it stands.
    if (text[i] == L'%' && i + 2 < text.size() && (high = doc_hex_digit(text[i + 1])) >= 0 &&
        (low = doc_hex_digit(text[i + 2])) >= 0) {
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
      continue;
    }
    // Pending bytes are written before the plain character, which keeps the text in order; the
    // call after the loop handles escapes at the very end.
    flush();
    out += text[i];
  }
  flush();
  return out;
}

void doc_backslashes(std::wstring& path) {
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
}

// A directory counts as absent, since a resource reference has to lead to a file.
bool doc_file_present(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Null and empty text both leave the variant VT_EMPTY, so no string is passed for that argument.
// The caller clears the variant.
void doc_text_argument(VARIANT& v, const wchar_t* text) {
  VariantInit(&v);
  if (text && *text) {
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
  }
}

}  // namespace

// ---- document access ----

IHTMLDocument2* HTML_View::document() {
  // Null before create and after close, and every accessor built on this one then returns null
  // too.
  if (!browser) return nullptr;
  IDispatch* dispatch = nullptr;
  if (FAILED(browser->get_Document(&dispatch)) || !dispatch) return nullptr;
  IOleContainer* container = doc_query<IOleContainer>(dispatch, IID_IOleContainer);
  dispatch->Release();
  if (!container) return nullptr;
  // Each interface is released once the next one has been obtained, so the caller ends up owning
  // just the document reference.
  IHTMLDocument2* doc = doc_query<IHTMLDocument2>(container, IID_IHTMLDocument2);
  container->Release();
  return doc;
}

// No check of doc is needed before the query, as doc_query turns null into null.
IHTMLDocument3* HTML_View::document3() {
  IHTMLDocument2* doc = document();
  IHTMLDocument3* doc3 = doc_query<IHTMLDocument3>(doc, IID_IHTMLDocument3);
  if (doc) doc->Release();
  return doc3;
}

IOleCommandTarget* HTML_View::command_target() {
  IHTMLDocument2* doc = document();
  IOleCommandTarget* target = doc_query<IOleCommandTarget>(doc, IID_IOleCommandTarget);
  if (doc) doc->Release();
  return target;
}

IHTMLWindow2* HTML_View::document_window() {
  IHTMLDocument2* doc = document();
  if (!doc) return nullptr;
  IHTMLWindow2* window = nullptr;
  if (FAILED(doc->get_parentWindow(&window))) window = nullptr;
  doc->Release();
  return window;
}

// Goes through the document's window, which holds the event being handled; the result is a new
// reference or null.
IHTMLEventObj* HTML_View::current_event() {
  IHTMLWindow2* window = document_window();
  if (!window) return nullptr;
  IHTMLEventObj* event = nullptr;
  if (FAILED(window->get_event(&event))) event = nullptr;
  window->Release();
  return event;
}

IHTMLElement* HTML_View::root_element() {
  IHTMLElement* root = nullptr;
  // The document element is the first choice. If it can't be had, the code below takes item 0 of
  // the document's collection of all elements.
  if (IHTMLDocument3* doc3 = document3()) {
    if (FAILED(doc3->get_documentElement(&root))) root = nullptr;
    doc3->Release();
    if (root) return root;
  }
  IHTMLDocument2* doc = document();
  if (!doc) return nullptr;
  IHTMLElementCollection* all = nullptr;
  if (SUCCEEDED(doc->get_all(&all)) && all) {
    VARIANT name, index;
    VariantInit(&name);
    name.vt = VT_I4;
    name.lVal = 0;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = 0;
    IDispatch* item = nullptr;
    if (SUCCEEDED(all->item(name, index, &item)) && item) {
      root = doc_query<IHTMLElement>(item, IID_IHTMLElement);
      item->Release();
    }
    all->Release();
  }
  doc->Release();
  return root;
}

// ---- commands and printing ----

HRESULT HTML_View::exec_command(const wchar_t* command, bool show_ui) {
  // Three failures can be told apart: E_NOINTERFACE without a document, E_UNEXPECTED after an
  // exception, and E_FAIL when the call succeeded but the command reported that it was not done.
  IHTMLDocument2* doc = document();
  if (!doc) return E_NOINTERFACE;
  HRESULT hr = E_UNEXPECTED;
  try {
    BSTR name = SysAllocString(command ? command : L"");
    VARIANT value;
    VariantInit(&value);
    VARIANT_BOOL done = VARIANT_FALSE;
    hr = doc->execCommand(name, show_ui ? VARIANT_TRUE : VARIANT_FALSE, value, &done);
    SysFreeString(name);
    if (done != VARIANT_TRUE && SUCCEEDED(hr)) hr = E_FAIL;
  } catch (...) {
    // Caught here so that the document reference is still released below.
    hr = E_UNEXPECTED;
  }
  doc->Release();
  return hr;
}

// Saves the page's HTML to a temporary .htm file and prints that. If the name, the file, the write
// or the print fails, the engine's own Print command with its dialog takes over.
HRESULT HTML_View::print_document() {
  std::string text;
  document_html(text);
  String extension;
  extension.assign_w(L"htm");
  String path = temp_file_name_with_extension_w(extension);
  if (path.length > 0) {
    File file;
    bool written = false;
    if (file.open(path, FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY | FOPEN_WIDE_NAME) == 0) {
      // An empty page has nothing to write and counts as written, so the empty file is still sent
      // to print.
      written = text.empty() || file.write(text.data(), static_cast<int>(text.size()));
      file.close();
    }
    // Registered even when the write failed, so a partial file is covered too.
    exit_delete_register_w(path);
    if (written && print_html_file(path.c_str_w())) return S_OK;
  }
  return exec_command(L"Print", true);
}

// Returns true in every case; a missing root, a failed read and an empty page all show as empty
// text.
bool HTML_View::document_html(std::string& out) {
  out.clear();
  IHTMLElement* root = root_element();
  if (!root) return true;
  BSTR html = nullptr;
  if (SUCCEEDED(root->get_outerHTML(&html)) && html) {
    String encoded;
    // The length comes from the BSTR itself, so a null character inside the HTML would not cut it
    // short.
    html_encode_w(encoded, html, static_cast<int>(SysStringLen(html)));
    if (encoded.length > 0) out.assign(encoded.data, static_cast<size_t>(encoded.length));
    SysFreeString(html);
  }
  root->Release();
  // An empty page still has its skeleton: <HTML><HEAD></HEAD><BODY></BODY></HTML> is 39
  // characters, below the limit of 50, and contains the empty body, so it is reported as empty.
  // The search is case-sensitive and expects upper-case tags.
  if (out.size() < empty_page_limit && out.find(empty_body) != std::string::npos) out.clear();
  return true;
}

HRESULT HTML_View::print(const wchar_t* header, const wchar_t* footer, unsigned flags) {
  IOleCommandTarget* target = command_target();
  if (!target) return E_UNEXPECTED;
  // A vector with lower bound 0, so the loop counter serves directly as the element index.
  SAFEARRAY* arguments = SafeArrayCreateVector(VT_VARIANT, 0, print_argument_count);
  if (!arguments) {
    target->Release();
    return E_OUTOFMEMORY;
  }
  for (LONG i = 0; i < print_argument_count; ++i) {
    VARIANT v;
    VariantInit(&v);
    // Positions that match none of the three cases stay VT_EMPTY, as do a missing header or
    // footer.
    if (i == print_argument_header) doc_text_argument(v, header);
    if (i == print_argument_footer) doc_text_argument(v, footer);
    if (i == print_argument_flags) {
      v.vt = VT_I2;
      v.iVal = (flags & html_print_no_prompt) ? print_flags_no_prompt : 0;
    }
    SafeArrayPutElement(arguments, &i, &v);  // copies the value
    // The array holds its own copy by now, so the local string must be freed on each pass.
    VariantClear(&v);
  }
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_ARRAY | VT_BYREF;
  // Passed by reference to the local pointer, so the array has to live until Exec returns and is
  // destroyed only afterwards.
  in.pparray = &arguments;
  // The wish not to prompt is passed twice: in the flags argument of the array and as the
  // command's execution option.
  DWORD option = (flags & html_print_no_prompt) ? OLECMDEXECOPT_DONTPROMPTUSER : OLECMDEXECOPT_PROMPTUSER;
  HRESULT hr = target->Exec(&html_command_group_mshtml, html_command_print, option, &in, nullptr);
  SafeArrayDestroy(arguments);
  target->Release();
  return hr;
}

// ---- local resource references ----

bool HTML_View::resolve_resource(std::wstring& text) {
  if (text.empty()) return false;
  // Works on a copy, so text is unchanged whenever the result is false.
  std::wstring rest = text;
  if (rest.compare(0, 11, L"about:blank") == 0) rest.erase(0, 11);
  if (rest.compare(0, 6, L"about:") == 0) rest.erase(0, 6);
  if (doc_starts_with_nocase(rest, L"data:")) return false;
  // Without a percent sign there is nothing to repair, and schemes other than file: are left
  // alone.
  if (rest.compare(0, 5, L"file:") != 0 || rest.find(L'%') == std::wstring::npos) return false;
  size_t start = 5;
  while (start < rest.size() && rest[start] == L'/') ++start;
  std::wstring path = doc_percent_decoded(rest.substr(start));
  doc_backslashes(path);
  // A second decoding covers references escaped twice: a%2520b.png first gives a%20b.png, then a
  // b.png. It runs only if the first result is not a file, so a file whose real name contains %20
  // is found as it is.
  if (!doc_file_present(path) && path.find(L'%') != std::wstring::npos) path = doc_percent_decoded(path);
  if (!doc_file_present(path)) return false;
  text = L"file:///" + path;
  return true;
}

namespace {

// Reads a text property, resolves it and writes it back when rewritten.
template <typename Element>
void doc_rewrite_property(Element* element, HRESULT (STDMETHODCALLTYPE Element::*get)(BSTR*),
                      HRESULT (STDMETHODCALLTYPE Element::*put)(BSTR)) {
  BSTR value = nullptr;
  if (FAILED((element->*get)(&value)) || !value) return;
  std::wstring text(value, SysStringLen(value));
  SysFreeString(value);
  // Unchanged values are not written back, so the engine sees a property change only for repaired
  // references.
  if (!HTML_View::resolve_resource(text)) return;
  BSTR rewritten = SysAllocString(text.c_str());
  (element->*put)(rewritten);
  SysFreeString(rewritten);
}

// The item's kind is found by asking for each interface in turn. An image has its src repaired; a
// table cell, a table and the body have their background repaired.
void doc_rewrite_element(IDispatch* item) {
  if (auto* image = doc_query<IHTMLImgElement>(item, IID_IHTMLImgElement)) {
    doc_rewrite_property(image, &IHTMLImgElement::get_src, &IHTMLImgElement::put_src);
    image->Release();
  }
  if (auto* cell = doc_query<IHTMLTableCell>(item, IID_IHTMLTableCell)) {
    doc_rewrite_property(cell, &IHTMLTableCell::get_background, &IHTMLTableCell::put_background);
    cell->Release();
  }
  if (auto* table = doc_query<IHTMLTable>(item, IID_IHTMLTable)) {
    doc_rewrite_property(table, &IHTMLTable::get_background, &IHTMLTable::put_background);
    table->Release();
  }
  if (auto* body = doc_query<IHTMLBodyElement>(item, IID_IHTMLBodyElement)) {
    doc_rewrite_property(body, &IHTMLBodyElement::get_background, &IHTMLBodyElement::put_background);
    body->Release();
  }
}

}  // namespace

void HTML_View::rewrite_resources() {
  // Once per navigation: navigate clears the flag, and repeated calls for the same document return
  // here.
  if (resources_rewritten) return;
  IHTMLDocument2* doc = document();
  if (!doc) return;
  IHTMLElementCollection* all = nullptr;
  long count = 0;
  if (FAILED(doc->get_all(&all)) || !all || FAILED(all->get_length(&count)) || count <= 0) {
    if (all) all->Release();
    doc->Release();
    return;  // a later call tries again
  }
  // Set before the loop, so a call arriving while properties are being written returns at once
  // instead of starting a second pass.
  resources_rewritten = true;
  for (long i = 0; i < count; ++i) {
    VARIANT name, index;
    VariantInit(&name);
    name.vt = VT_I4;
    // The position goes in the first argument as a number; the second stays empty because it
    // matters only when a name matches several elements.
    name.lVal = i;
    VariantInit(&index);
    IDispatch* item = nullptr;
    // An element that can't be fetched is skipped, and the rest are still processed.
    if (SUCCEEDED(all->item(name, index, &item)) && item) {
      doc_rewrite_element(item);
      item->Release();
    }
  }
  all->Release();
  doc->Release();
}
