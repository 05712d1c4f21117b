// The popup menu window writes an option's text with a mnemonic in one
// piece, its characters at their measured advances, and underlines the
// mnemonic where the text before it measures to end: written in pieces,
// each at the measured end of the one before, the system's own spacing of
// a piece (which under Wine falls short of its measured width) opened a
// gap before the mnemonic ("Save file  as").
#include <string>
#include <vector>

#include "menu_test_support.h"

namespace {

// Each text the menu writes: its characters, where, and the advances it
// was given (empty: the system's own).
struct PlacedText {
  std::wstring text;
  int x = 0;
  std::vector<int> advances;
};

int CALLBACK collect_placed_text(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
  auto* seen = reinterpret_cast<std::vector<PlacedText>*>(out);
  if (record->iType != EMR_EXTTEXTOUTW) return 1;
  auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
  const char* base = reinterpret_cast<const char*>(r);
  PlacedText t;
  t.text.assign(reinterpret_cast<const wchar_t*>(base + r->emrtext.offString), r->emrtext.nChars);
  t.x = static_cast<int>(r->emrtext.ptlReference.x);
  if (r->emrtext.offDx) {
    auto* dx = reinterpret_cast<const INT*>(base + r->emrtext.offDx);
    t.advances.assign(dx, dx + r->emrtext.nChars);
  }
  seen->push_back(t);
  return 1;
}

std::vector<PlacedText> placed_texts(MenuWindow& mw) {
  std::vector<PlacedText> seen;
  menu_paint_records(mw, collect_placed_text, &seen);
  return seen;
}

// Widths that differ by character, so that a misplaced piece shows.
int uneven_width(Canvas&, HFONT, const wchar_t* text, int count) {
  int w = 0;
  for (int i = 0; i < count; ++i) w += text[i] == L' ' ? 4 : (text[i] == L'i' || text[i] == L'l') ? 3 : 7;
  return w;
}

}  // namespace

TEST_F(MenuTest, TextWithAMnemonicIsWrittenInOnePieceAtItsMeasuredAdvances) {
  menu_text_width_function_set(uneven_width);
  FormWindow owner;
  open(owner);
  Menu m;
  m.item_add("Save file &as\tCtrl+A", 100);
  m.item_add("&New file", 101);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    std::vector<PlacedText> seen = placed_texts(*mw);
    const struct {
      const wchar_t* text;
      int option;
    } cases[] = {{L"Save file as", 0}, {L"New file", 1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
      const PlacedText* found = nullptr;
      for (const PlacedText& t : seen)
        if (t.text == c.text) found = &t;
      ASSERT_NE(found, nullptr) << "the text is not written in one piece";
      // The advances are the measured widths, character by character.
      ASSERT_EQ(found->advances.size(), wcslen(c.text));
      for (size_t i = 0; i < found->advances.size(); ++i)
        EXPECT_EQ(found->advances[i], uneven_width(*mw, nullptr, c.text + i, 1)) << "character " << i;
      // The text before the mnemonic adds up to the width the underline
      // starts at.
      const MenuOption* o = m.option_at(c.option);
      int marker = o->mnemonic_index - 1;
      int before = 0;
      for (int i = 0; i < marker; ++i) before += found->advances[static_cast<size_t>(i)];
      EXPECT_EQ(before, o->width_before);
    }
    mw->close();
  });
}
