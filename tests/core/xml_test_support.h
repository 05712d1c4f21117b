// Helper of the XML tests: a document read from a narrow text.
#pragma once

#include <string>

#include "qx/core/string_stream.h"
#include "qx/core/xml.h"

inline bool parse(XML_Document& doc, const std::string& text) {
  StringStream in;
  in.text.assign(text.data(), static_cast<int>(text.size()));
  return doc.read(in);
}
