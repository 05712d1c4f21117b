// EditboxControl painting its text: what reaches the device, read from the
// text records of an enhanced metafile the box is drawn into.
#include <string>

#include "editbox_fixture.h"
#include "qx/window/canvas.h"
#include "tests/window/draw_test_support.h"

namespace {

// Called for each record of the metafile, with the string to fill passed through the LPARAM. Both
// the wide and the 8-bit text records are gathered.
int CALLBACK collect_text(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
  auto* text = reinterpret_cast<std::wstring*>(out);
  if (record->iType == EMR_EXTTEXTOUTW) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    // offString counts bytes from the start of the record, so the offset is added to a char
    // pointer before the cast.
    auto* p = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(r) + r->emrtext.offString);
    text->append(p, r->emrtext.nChars);
  } else if (record->iType == EMR_EXTTEXTOUTA) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
    auto* p = reinterpret_cast<const char*>(r) + r->emrtext.offString;
    // The unsigned cast keeps bytes above 127 from turning into negative, and so wrong, wide
    // characters.
    for (DWORD i = 0; i < r->emrtext.nChars; ++i) text->push_back(static_cast<unsigned char>(p[i]));
  }
  // A nonzero result keeps the enumeration going.
  return 1;
}

// The text the box writes when drawn.
std::wstring drawn_text(EditboxControl& box) {
  std::wstring text;
  painted_records_visit([&](Canvas& canvas) { box.draw(canvas); }, collect_text, &text);
  return text;
}

TEST_F(EditboxTest, DrawnTextReachesTheDevice) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 209, 40));
  box.text_set("Hello");
  EXPECT_NE(drawn_text(box).find(L"Hello"), std::wstring::npos);
  box.text_set_w(L"\u0101bc");
  EXPECT_NE(drawn_text(box).find(L"\u0101bc"), std::wstring::npos);
  // The placeholder is drawn in place of an empty text, and the disabled box below leaves it out.
  box.text_set("");
  box.placeholder.assign("Search");
  EXPECT_NE(drawn_text(box).find(L"Search"), std::wstring::npos);
  box.flags |= control_disabled;
  EXPECT_EQ(drawn_text(box).find(L"Search"), std::wstring::npos);
  box.flags &= ~control_disabled;
  box.text_set("secret");
  box.password_set();
  std::wstring shown = drawn_text(box);
  EXPECT_EQ(shown.find(L"secret"), std::wstring::npos);
  // One asterisk for each of the six characters of "secret".
  EXPECT_NE(shown.find(L"******"), std::wstring::npos);
  box.window_set(nullptr);
}

}  // namespace
