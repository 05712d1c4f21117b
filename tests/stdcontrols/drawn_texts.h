// The texts a control writes when drawn, read from the records of an
// enhanced metafile it was drawn on: each text followed by "|".
#pragma once

#include <windows.h>

#include <string>

#include "qx/window/canvas.h"
#include "tests/window/draw_test_support.h"

namespace drawn_texts_detail {

inline int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
  auto* text = reinterpret_cast<std::wstring*>(out);
  if (record->iType == EMR_EXTTEXTOUTW) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    auto* p = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(r) + r->emrtext.offString);
    text->append(p, r->emrtext.nChars);
    text->push_back(L'|');
  } else if (record->iType == EMR_EXTTEXTOUTA) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
    auto* p = reinterpret_cast<const char*>(r) + r->emrtext.offString;
    for (DWORD i = 0; i < r->emrtext.nChars; ++i) text->push_back(static_cast<unsigned char>(p[i]));
    text->push_back(L'|');
  }
  return 1;
}

}  // namespace drawn_texts_detail

// The texts PAINT (a callable taking a Canvas&) writes on the metafile.
template <class PAINT>
std::wstring painted_texts_of(PAINT paint) {
  std::wstring text;
  painted_records_visit(paint, drawn_texts_detail::collect, &text);
  return text;
}

// CONTROL is anything with draw(Canvas&).
template <class CONTROL>
std::wstring control_drawn_texts(CONTROL& control) {
  return painted_texts_of([&](Canvas& canvas) { control.draw(canvas); });
}
