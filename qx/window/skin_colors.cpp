// The constant table of the skin's colour elements.
#include <windows.h>

#include "qx/window/skin_colors.h"

namespace {

// One row of the table as it is written in the source. The colour stays in #RRGGBB order here so
// that it can be compared with a colour picker or a style sheet; ElementTable turns it into the
// form the rest of the program reads.
struct ElementRow {
  uint32_t rrggbb;  // default as written: #RRGGBB
  // A COLOR_ index for GetSysColor, or -1 when the element has no system counterpart. The mark has
  // to be negative because 0 is a real index, COLOR_SCROLLBAR. Two elements may share an index:
  // COLOR_HIGHLIGHT stands in rows 10 and 69, so a system colour does not lead back to a single
  // element.
  int32_t system_color;
  // Null in rows 58 and 59, as is key_name, so code that lists or looks up elements by name must
  // test for null first.
  const char* display_name;
  // Spelled independently of the display name: row 12 shows "scrollbar interior-horizontal" but
  // has the key "ScrollbarInterior". Neither can be derived from the other.
  const char* key_name;
  // -1 in all rows but three: 24 for the hot background and hot text, 97 for the menu gutter.
  int32_t setting;
  // A set of bits, combined by OR: 0x29 in row 40 is 0x20, 0x8 and 0x1 together. Rows 58 and 59,
  // the two without names, are also the only ones with 0x100.
  uint32_t flags;
};

// A row's position is its element index, and the number at the end of each line is only a reading
// aid that nothing checks. Inserting or moving a row shifts every later element under its callers,
// so the order has to agree with the indexes used elsewhere. Too many rows for skin_element_count
// do not compile, but too few do: the remaining rows are filled with zeros, which means black,
// null names, and 0 rather than -1 for system_color and setting, so they would seem to refer to
// COLOR_SCROLLBAR.
const ElementRow rows[skin_element_count] = {
    {0xF0F0F0, COLOR_WINDOW, "window background", "WindowBackground", -1, 0x1},  // 0
    {0x000000, COLOR_WINDOWTEXT, "window text", "WindowText", -1, 0x0},  // 1
    {0xE5EFF9, COLOR_ACTIVEBORDER, "window border-active", "WindowBorderActive", -1, 0x0},  // 2
    {0xB6D2EC, COLOR_INACTIVEBORDER, "window border-inactive", "WindowBorderInactive", -1, 0x0},  // 3
    {0x99B4D1, COLOR_ACTIVECAPTION, "window caption background-active", "WindowCaptionBackgroundActive", -1, 0x1},  // 4
    {0xBFCDDB, COLOR_INACTIVECAPTION, "window caption background-inactive", "WindowCaptionBackgroundInactive", -1, 0x41},  // 5
    {0x000000, COLOR_CAPTIONTEXT, "window caption text-active", "WindowCaptionTextActive", -1, 0x0},  // 6
    {0x617179, COLOR_INACTIVECAPTIONTEXT, "window caption text-inactive", "WindowCaptionTextInactive", -1, 0x40},  // 7
    {0xB9B9B9, -1, "disabled background", "ControlBackgroundDisabled", -1, 0x1},  // 8
    {0x656565, -1, "disabled text", "ControlTextDisabled", -1, 0x0},  // 9
    {0xC6DDFF, COLOR_HIGHLIGHT, "highlight/simple background", "HighlightBackground", -1, 0x0},  // 10
    {0x000000, COLOR_HIGHLIGHTTEXT, "highlight/simplex text", "HighlightText", -1, 0x0},  // 11
    {0xEDEDED, COLOR_SCROLLBAR, "scrollbar interior-horizontal", "ScrollbarInterior", -1, 0x1},  // 12
    {0xEBF4FA, -1, "focus background", "ControlBackgroundWithFocus", -1, 0x1},  // 13
    {0x000000, -1, "focus text", "ControlTextWithFocus", -1, 0x0},  // 14
    {0xFDFDCF, COLOR_INFOBK, "balloon help background", "BalloonHelpBackground", -1, 0x9},  // 15
    {0x2D2D2D, COLOR_INFOTEXT, "balloon help text", "BalloonHelpText", -1, 0x8},  // 16
    {0xFFFFFF, -1, "drawer/tabbed background", "DrawerBackground", -1, 0x89},  // 17
    {0x000000, -1, "drawer/tabbed text", "DrawerText", -1, 0x88},  // 18
    {0xDCDCDC, -1, "divider", "Divider", -1, 0x0},  // 19
    {0x000000, -1, "groupbox", "ControlBox", -1, 0x0},  // 20
    {0xF7F7F7, -1, "hot background", "ControlBackgroundHot", 24, 0x1},  // 21
    {0x000000, -1, "hot text", "ControlTextHot", 24, 0x0},  // 22
    {0xE1E1E1, -1, "button background", "ButtonBackground", -1, 0x9},  // 23
    {0x000000, -1, "button text", "ButtonText", -1, 0x8},  // 24
    {0xF0F0F0, COLOR_MENU, "menu background", "MenuBackground", -1, 0x9},  // 25
    {0x000000, COLOR_MENUTEXT, "menu text", "MenuText", -1, 0x8},  // 26
    {0x808080, -1, "menu text-disabled", "MenuTextDisabled", -1, 0x40},  // 27
    {0xEEF0FA, -1, "menu bar background", "MenuBarBackground", -1, 0x9},  // 28
    {0x000000, -1, "menu bar text", "MenuBarText", -1, 0x8},  // 29
    {0xE9ECFA, -1, "toolbar background", "ToolbarBackground", -1, 0x9},  // 30
    {0x000000, -1, "toolbar text", "ToolbarText", -1, 0x8},  // 31
    {0xF0F0F0, -1, "listbox background", "ListboxBackground", -1, 0x1},  // 32
    {0x000000, -1, "listbox text", "ListboxText", -1, 0x0},  // 33
    {0x285E90, -1, "listbox caption background", "ListboxCaptionBackground", -1, 0x21},  // 34
    {0xFFFFFF, -1, "listbox caption text", "ListboxCaptionText", -1, 0x20},  // 35
    {0xF0F0F0, -1, "tree background", "TreeBackground", -1, 0x1},  // 36
    {0x000000, -1, "tree text", "TreeText", -1, 0x0},  // 37
    {0x285E90, -1, "tree caption background", "TreeCaptionBackground", -1, 0x21},  // 38
    {0xFFFFFF, -1, "tree caption text", "TreeCaptionText", -1, 0x20},  // 39
    {0xF0F0F0, -1, "checkbox background", "CheckboxBackground", -1, 0x29},  // 40
    {0x000000, -1, "checkbox text", "CheckboxText", -1, 0x28},  // 41
    {0xF0F0F0, -1, "radio button background", "RadioBackground", -1, 0x29},  // 42
    {0x000000, -1, "radio button text", "RadioText", -1, 0x28},  // 43
    {0xE9E9E9, -1, "scrollbar arrow-horizontal", "ScrollArrowX", -1, 0x21},  // 44
    {0xD6D7DA, -1, "scroll button-horizontal", "ScrollButtonX", -1, 0x21},  // 45
    {0xEDEDED, -1, "scrollbar interior-vertical", "ScrollbarInteriorY", -1, 0x1},  // 46
    {0xE9E9E9, -1, "scrollbar arrow-vertical", "ScrollArrowY", -1, 0x21},  // 47
    {0xD6D7DA, -1, "scroll button-vertical", "ScrollButtonY", -1, 0x21},  // 48
    {0x353535, -1, "scrollbar foreground", "ScrollFG", -1, 0x20},  // 49
    {0xCAD4E2, -1, "window caption button background", "CaptionButtonBackground", -1, 0x21},  // 50
    {0xFFFFFF, -1, "window caption button foreground", "CaptionButtonText", -1, 0x20},  // 51
    {0xF0F0F0, -1, "table background", "TableBackground", -1, 0x1},  // 52
    {0x000000, -1, "table text", "TableText", -1, 0x0},  // 53
    {0xF0F0F0, -1, "editbox background", "EditboxBackground", -1, 0x1},  // 54
    {0x000000, -1, "editbox text", "EditboxText", -1, 0x0},  // 55
    {0xF6F6F2, -1, "checkmark background", "CheckmarkBG", -1, 0x0},  // 56
    {0x5C6EA0, -1, "checkmark foreground", "CheckmarkFG", -1, 0x0},  // 57
    {0x000000, -1, nullptr, nullptr, -1, 0x100},  // 58
    {0xFFFFFF, -1, nullptr, nullptr, -1, 0x100},  // 59
    {0xB6B6B6, -1, "table divider-horizontal", "TableDividerX", -1, 0x0},  // 60
    {0xB6B6B6, -1, "table divider-vertical", "TableDividerY", -1, 0x0},  // 61
    {0xD60000, -1, "table divider-horizontal focus", "TableDividerFocusX", -1, 0x0},  // 62
    {0xD60000, -1, "table divider-vertical focus", "TableDividerFocusY", -1, 0x0},  // 63
    {0xE6E6E6, -1, "menu gutter", "MenuGutter", 97, 0x1},  // 64
    {0xF0F0F0, -1, "menu border", "MenuBorder", -1, 0x0},  // 65
    {0xDA7062, -1, "window exit button background", "ExitBackground", -1, 0x21},  // 66
    {0xFFFFFF, -1, "window exit button foreground", "ExitForeground", -1, 0x20},  // 67
    {0x2D2D2D, -1, "balloon help border", "BalloonHelpBorder", -1, 0x0},  // 68
    {0xC6DDFF, COLOR_HIGHLIGHT, "highlight/complex background", "Highlight2Background", -1, 0x1},  // 69
    {0x000000, COLOR_HIGHLIGHTTEXT, "highlight/complex text", "Highlight2Text", -1, 0x0},  // 70
    {0xC3DFF5, -1, "drawer/bar background", "DrawerBarBG", -1, 0x9},  // 71
    {0x000000, -1, "drawer/bar text", "DrawerBarFG", -1, 0x8},  // 72
    {0xE8E8E8, -1, "radio interior", "RadioInterior", -1, 0x0},  // 73
    {0x5C6EA0, -1, "radio checkmark", "RadioCheckmark", -1, 0x0},  // 74
    {0xF8F8F8, -1, "tree furler background", "TreeFurlerBG", -1, 0x0},  // 75
    {0x656565, -1, "disabled checkbox text", "DisabledCheckboxFG", -1, 0x0},  // 76
    {0xDCDCDC, -1, "splitter", "Splitter", -1, 0x0},  // 77
    {0x78A0DC, -1, "button/default border", "DefaultButtonBorder", -1, 0x0},  // 78
    {0xF0F0F0, -1, "meter background", "MeterBG", -1, 0x9},  // 79
    {0x008000, -1, "meter foreground", "MeterFG", -1, 0x1},  // 80
    {0xC5C5C5, -1, "breadcrumb background", "BreadcrumbBG", -1, 0x29},  // 81
    {0x2F2F2F, -1, "breadcrumb foreground", "BreadcrumbFG", -1, 0x28},  // 82
    {0x000000, -1, "balloon help hotkey", "BalloonHotkey", -1, 0x0},  // 83
    {0x285E90, -1, "editbox caption background", "EditboxCaptionBG", -1, 0x21},  // 84
    {0xFFFFFF, -1, "editbox caption text", "EditboxCaptionFG", -1, 0x20},  // 85
    {0xFFFFFF, -1, "window caption button transparent foreground", "CaptionButtonTransFG", -1, 0x20},  // 86
    {0x800000, -1, "window text/highlight", "WindowFGHL", -1, 0x0},  // 87
};

// The table in the form handed out, converted once from the rows. The array is default-constructed
// before the loop assigns to it, so SkinColorElement must keep a default constructor and stay
// assignable.
struct ElementTable {
  SkinColorElement elements[skin_element_count];
  ElementTable() {
    for (int i = 0; i < skin_element_count; ++i) {
      const ElementRow& r = rows[i];
      // Swaps red and blue, as a COLORREF holds red in the lowest byte. Row 2, 0xE5EFF9, gives
      // 0xE5 from the red byte, 0xEF00 from green, which stays in place, and 0xF90000 from blue,
      // together 0xF9EFE5. Greys such as 0xF0F0F0 come out unchanged, so a mistake here shows only
      // in the tinted elements.
      const uint32_t ref = (r.rrggbb >> 16 & 0xFF) | (r.rrggbb & 0xFF00) | (r.rrggbb & 0xFF) << 16;
      // The values are matched by position, so a change in the order of SkinColorElement's members
      // has to be made here too.
      elements[i] = SkinColorElement{Color(ref), r.system_color, r.display_name, r.key_name, r.setting, r.flags};
    }
  }
};

const ElementTable& table() {
  // Built on the first call, so code that runs during the start-up of other source files can
  // already ask for a colour, whatever the order of initialisation. The rows themselves are
  // constant data and need no such care.
  static const ElementTable t;
  return t;
}

}  // namespace

const SkinColorElement* skin_element_info(int index) {
  // Both ends are checked, so an index of -1 or one past the last element gives null, which the
  // caller has to test before use.
  if (index < 0 || index >= skin_element_count) return nullptr;
  // Points into the one shared table: the entry must not be deleted, stays valid while the program
  // runs, and is the same pointer for the same index each time. It is constant and describes the
  // default, so a changed colour has to be kept elsewhere.
  return &table().elements[index];
}
