// XML_Document: reading and writing whole documents, files, and removing an
// element from a file.
#include <windows.h>

#include <cstring>

#include "qx/core/charset_names.h"
#include "qx/core/string_stream.h"
#include "qx/core/xml.h"
#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"

XML_Document::XML_Document() { reset(); }

void XML_Document::reset() {
  header_nodes.clear();
  version.clear();
  encoding.clear();
  trailing_text.clear();
  code_page = -1;
  current = nullptr;
  root.children.clear();
  root.attributes.clear();
  root.kind = XML_ELEMENT;
  root.self_closing = false;
  root.leading.clear();
  root.name.assign("root");
  root.tag_tail.clear();
  root.end_tail.clear();
  root.text.assign("\r\n", 2);
}

bool XML_Document::read(StringStream& in) {
  reset();
  for (;;) {
    XML_Node* node = header_nodes.add_new_node();
    if (!node->read(in)) {
      header_nodes.remove_last();
      break;
    }
  }
  for (auto* n = header_nodes.head; n; n = n->next) {
    XML_Node& node = n->payload;
    if (node.kind != XML_NODE_INSTRUCTION || !node.content.equals("xml")) continue;
    if (XML_Attribute* a = node.find_attribute("version")) version = a->value;
    if (XML_Attribute* a = node.find_attribute("encoding")) encoding = a->value;
    code_page = charset_to_codepage_by_name(encoding.c_str());
    if (code_page == -1) code_page = static_cast<int32_t>(GetACP());
  }
  if (!root.read(in)) {
    error_position = in.tell();
    return false;
  }
  if (in.cursor < in.text.length)
    trailing_text.append(in.text.data + in.cursor, in.text.length - in.cursor);
  in.cursor = in.text.length;
  return true;
}

bool XML_Document::write(ByteSink& out) {
  for (auto* n = header_nodes.head; n; n = n->next)
    if (!n->payload.write(out)) return false;
  return root.write(out) && out.write_string(trailing_text);
}

int XML_Document::load_file(const char* path) {
  reset();
  String bytes;
  int rc = file_load(String(path ? path : ""), bytes, 0);
  if (rc != 0) return rc;
  StringStream in;
  in.take_text(bytes);
  return read(in) ? 0 : FILE_ERROR_CORRUPTED;
}

// The document goes to a new file in the same folder first; only when all of
// it is written does that file take the old one's place. A failure at any
// step leaves the old file untouched and removes the new one.
int XML_Document::save_file(const char* path) {
  String name(path ? path : "");
  StringStream buffer;
  if (!write(buffer)) return FILE_ERROR_CORRUPTED;
  // An existing file must be writable now (not read-only, not locked), as
  // it would have to be for writing it in place.
  File probe;
  int rc = probe.open(name, FOPEN_EXISTING | FOPEN_WRITE_ONLY | FOPEN_TEST_ONLY);
  if (rc != 0 && rc != FILE_ERROR_NOT_FOUND) return rc;
  File file;
  rc = file.open_or_fail(name, FOPEN_TEMP_BESIDE | FOPEN_WRITE_ONLY, FILE_ATTRIBUTE_NORMAL);
  if (rc != 0) return rc;
  String temp_w = file.name_w;
  bool written = file.write(buffer.text.data, buffer.text.length) && file.flush();
  file.close();
  if (!written) {
    DeleteFileW(temp_w.c_str_w());
    return FILE_ERROR_CORRUPTED;
  }
  String target_w = path_to_wide(name);
  if (!MoveFileExW(temp_w.c_str_w(), target_w.c_str_w(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
    rc = file_error_from_win32(GetLastError());
    DeleteFileW(temp_w.c_str_w());
    return rc != 0 ? rc : FILE_ERROR_UNKNOWN;
  }
  return 0;
}

int XML_Document::edit_file(const char* path, const char* element_path) {
  XML_Document doc;
  switch (doc.load_file(path)) {
    case 0:
      break;
    case FILE_ERROR_INVALID_NAME:
      return 1;
    case FILE_ERROR_LOCKED:
      return 4;
    case FILE_ERROR_CORRUPTED:
      return 3;
    default:
      return 2;
  }
  const char* p = element_path ? element_path : "";
  if (*p == doc.path_separator) ++p;
  XML_Element* element = &doc.root;
  for (const char* sep = std::strchr(p, doc.path_separator); sep;
       sep = std::strchr(p, doc.path_separator)) {
    element = element->find_child(p, static_cast<int>(sep - p));
    if (!element) return 5;
    p = sep + 1;
  }
  if (!element->remove_child(p)) return 6;
  return doc.save_file(path) == 0 ? 0 : 7;
}
