// The shipped skins' colours and their writer.
#include "qx/ifedit/stock_skins.h"

#include <windows.h>

#include "qx/forms/skins.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// The default skin: the built-in colours as they are.
const StockSkinColor default_colors[] = {{"WindowBackground", "207,214,223"}};

// Light and airy, like the windows of this Windows.
const StockSkinColor air_colors[] = {
    {"WindowBackground", "240,240,240"},
    {"WindowBorderActive", "185,209,234"},
    {"WindowBorderInactive", "215,228,242"},
    {"WindowCaptionBackgroundActive", "185,209,234;ctype=2;color2='215,228,242'"},
    {"WindowCaptionBackgroundInactive", "215,228,242"},
    {"WindowCaptionTextActive", "0,0,0"},
    {"WindowCaptionTextInactive", "110,110,110"},
    {"HighlightBackground", "51,153,255"},
    {"HighlightText", "255,255,255"},
    {"Highlight2Background", "204,232,255"},
    {"ButtonBackground", "229,229,229"},
    {"MenuBarBackground", "245,246,247"},
    {"ToolbarBackground", "240,240,240;ctype=2;color2='220,228,240'"},
    {"ListboxBackground", "255,255,255"},
    {"TreeBackground", "255,255,255"},
    {"TableBackground", "255,255,255"},
    {"EditboxBackground", "255,255,255"},
    {"ListboxCaptionBackground", "185,209,234"},
    {"ListboxCaptionText", "0,0,0"},
    {"TreeCaptionBackground", "185,209,234"},
    {"TreeCaptionText", "0,0,0"},
    {"EditboxCaptionBG", "185,209,234"},
    {"EditboxCaptionFG", "0,0,0"},
    {"DrawerBarBG", "220,230,244"},
    {"DefaultButtonBorder", "60,127,177"},
    {"CaptionButtonBackground", "185,209,234"},
};

// Light text on dark grounds.
const StockSkinColor midnight_colors[] = {
    {"WindowBackground", "45,48,54"},
    {"WindowText", "220,220,220"},
    {"WindowBorderActive", "60,64,72"},
    {"WindowBorderInactive", "50,52,58"},
    {"WindowCaptionBackgroundActive", "30,34,42;ctype=2;color2='50,56,70'"},
    {"WindowCaptionBackgroundInactive", "50,52,58"},
    {"WindowCaptionTextActive", "235,235,235"},
    {"WindowCaptionTextInactive", "150,150,150"},
    {"ControlBackgroundDisabled", "70,72,78"},
    {"ControlTextDisabled", "140,140,140"},
    {"HighlightBackground", "52,101,164"},
    {"HighlightText", "255,255,255"},
    {"ScrollbarInterior", "40,42,48"},
    {"ControlBackgroundWithFocus", "58,62,72"},
    {"ControlTextWithFocus", "240,240,240"},
    {"BalloonHelpBackground", "70,70,60"},
    {"BalloonHelpText", "240,240,220"},
    {"BalloonHelpBorder", "150,150,130"},
    {"BalloonHotkey", "255,255,200"},
    {"DrawerBackground", "38,40,46"},
    {"DrawerText", "220,220,220"},
    {"Divider", "80,82,90"},
    {"ControlBox", "220,220,220"},
    {"ControlBackgroundHot", "66,70,80"},
    {"ControlTextHot", "255,255,255"},
    {"ButtonBackground", "64,68,76"},
    {"ButtonText", "230,230,230"},
    {"MenuBackground", "40,42,48"},
    {"MenuText", "220,220,220"},
    {"MenuTextDisabled", "120,120,120"},
    {"MenuBarBackground", "36,38,44"},
    {"MenuBarText", "220,220,220"},
    {"MenuGutter", "50,52,58"},
    {"MenuBorder", "60,62,70"},
    {"ToolbarBackground", "42,44,50"},
    {"ToolbarText", "220,220,220"},
    {"ListboxBackground", "34,36,42"},
    {"ListboxText", "220,220,220"},
    {"TreeBackground", "34,36,42"},
    {"TreeText", "220,220,220"},
    {"CheckboxBackground", "45,48,54"},
    {"CheckboxText", "220,220,220"},
    {"RadioBackground", "45,48,54"},
    {"RadioText", "220,220,220"},
    {"ScrollArrowX", "70,72,80"},
    {"ScrollButtonX", "90,94,104"},
    {"ScrollbarInteriorY", "40,42,48"},
    {"ScrollArrowY", "70,72,80"},
    {"ScrollButtonY", "90,94,104"},
    {"ScrollFG", "220,220,220"},
    {"CaptionButtonBackground", "60,64,72"},
    {"TableBackground", "30,32,38"},
    {"TableText", "225,225,225"},
    {"EditboxBackground", "30,32,38"},
    {"EditboxText", "230,230,230"},
    {"CheckmarkBG", "50,52,58"},
    {"CheckmarkFG", "114,159,207"},
    {"TableDividerX", "70,72,80"},
    {"TableDividerY", "70,72,80"},
    {"Highlight2Background", "44,80,130"},
    {"Highlight2Text", "255,255,255"},
    {"DrawerBarBG", "50,60,80"},
    {"DrawerBarFG", "230,230,230"},
    {"RadioInterior", "50,52,58"},
    {"RadioCheckmark", "114,159,207"},
    {"TreeFurlerBG", "50,52,58"},
    {"DisabledCheckboxFG", "140,140,140"},
    {"Splitter", "70,72,80"},
    {"MeterBG", "34,36,42"},
    {"MeterFG", "78,154,6"},
    {"BreadcrumbBG", "60,62,70"},
    {"BreadcrumbFG", "220,220,220"},
    {"WindowFGHL", "255,160,120"},
};

// Greens of a meadow.
const StockSkinColor meadow_colors[] = {
    {"WindowBackground", "226,236,216"},
    {"WindowBorderActive", "138,226,52"},
    {"WindowBorderInactive", "196,220,176"},
    {"WindowCaptionBackgroundActive", "78,154,6;ctype=2;color2='115,210,22'"},
    {"WindowCaptionBackgroundInactive", "196,220,176"},
    {"WindowCaptionTextActive", "255,255,255"},
    {"HighlightBackground", "196,232,150"},
    {"Highlight2Background", "196,232,150"},
    {"ListboxCaptionBackground", "78,120,30"},
    {"TreeCaptionBackground", "78,120,30"},
    {"EditboxCaptionBG", "78,120,30"},
    {"ButtonBackground", "214,228,200"},
    {"ToolbarBackground", "220,234,206"},
    {"MenuBarBackground", "220,234,206"},
    {"DrawerBarBG", "200,228,170"},
    {"TableBackground", "246,250,242"},
    {"ListboxBackground", "246,250,242"},
    {"TreeBackground", "246,250,242"},
    {"EditboxBackground", "252,254,250"},
    {"DefaultButtonBorder", "78,154,6"},
    {"CaptionButtonBackground", "160,200,120"},
};

// The grey windows of older Windows.
const StockSkinColor old_school_colors[] = {
    {"WindowBackground", "212,208,200"},
    {"WindowBorderActive", "212,208,200"},
    {"WindowBorderInactive", "212,208,200"},
    {"WindowCaptionBackgroundActive", "10,36,106;ctype=1;color2='166,202,240'"},
    {"WindowCaptionBackgroundInactive", "128,128,128;ctype=1;color2='192,192,192'"},
    {"WindowCaptionTextActive", "255,255,255"},
    {"WindowCaptionTextInactive", "212,208,200"},
    {"HighlightBackground", "10,36,106"},
    {"HighlightText", "255,255,255"},
    {"ButtonBackground", "212,208,200"},
    {"MenuBackground", "212,208,200"},
    {"MenuBarBackground", "212,208,200"},
    {"ToolbarBackground", "212,208,200"},
    {"CheckboxBackground", "212,208,200"},
    {"RadioBackground", "212,208,200"},
    {"TableBackground", "255,255,255"},
    {"EditboxBackground", "255,255,255"},
    {"ListboxBackground", "255,255,255"},
    {"TreeBackground", "255,255,255"},
    {"ListboxCaptionBackground", "10,36,106"},
    {"TreeCaptionBackground", "10,36,106"},
    {"EditboxCaptionBG", "10,36,106"},
    {"CaptionButtonBackground", "212,208,200"},
    {"CaptionButtonText", "0,0,0"},
};

// Taking the table by reference to an array lets the compiler deduce N, so the count follows the
// table as rows come and go. A plain pointer does not compile here, which keeps a table from being
// listed with a wrong size. For default_colors it gives 1, for old_school_colors 24.
template <int N>
constexpr int count_of(const StockSkinColor (&)[N]) {
  return N;
}

// Walks the framework's elements from 0 and returns the first whose key equals the given one,
// ignoring case, so "windowbackground" finds the same element as "WindowBackground". The tables
// refer to elements by key and not by number, so they do not depend on the order of the
// framework's own list.
int element_index(const char* key) {
  for (int i = 0; i < skin_element_count; ++i) {
    // An element may have no info or no key name; such a one cannot be named by a table and is
    // passed over before the comparison.
    const SkinColorElement* e = skin_element_info(i);
    if (e && e->key_name && lstrcmpiA(e->key_name, key) == 0) return i;
  }
  // The caller must test for -1 before using the result as an element number; stock_skin_write
  // turns it into a null surface and fails.
  return -1;
}

}  // namespace

// Each row must take its count from the same array it points to, since stock_skin_write reads
// exactly that many entries. The header's extern declarations give this table and its count
// external linkage; a namespace-level const without them would be visible in this file only.
const StockSkin stock_skins[] = {
    {"Zurareverov.skin", default_colors, count_of(default_colors)},
    {"Air.skin", air_colors, count_of(air_colors)},
    {"Midnight.skin", midnight_colors, count_of(midnight_colors)},
    {"Meadow.skin", meadow_colors, count_of(meadow_colors)},
    {"Old School.skin", old_school_colors, count_of(old_school_colors)},
};
// Worked out from the table itself, so a new row is counted without a further edit; the five rows
// above give 5.
const int stock_skin_count = int(sizeof stock_skins / sizeof stock_skins[0]);

// Works on the skin held in memory, not on a private copy: afterwards the current colours are
// those of this skin, also when it returns false part way. A caller that wants another skin on
// screen has to load it again.
bool stock_skin_write(const StockSkin& skin, const String& path) {
  // Must come before the table is applied, because a table lists only what differs. Air has no
  // "WindowText" row, for example; written straight after Midnight without this reset, it would
  // inherit Midnight's 220,220,220.
  if (!load_builtin_skin(false)) return false;
  // Rows are applied in table order, so if a key stood twice the later row would win.
  for (int c = 0; c < skin.color_count; ++c) {
    int i = element_index(skin.colors[c].element);
    Surface* s = i >= 0 ? skin_element(i) : nullptr;
    // An unknown key ends the work before the file is touched, so an existing skin file survives a
    // mistake in a table.
    if (!s) return false;
    // The surface's old picture is dropped first, so the element is left with what the row's text
    // describes and not with an image from the skin loaded before.
    s->picture_delete();
    // The text is a colour, optionally followed by settings split by semicolons: "240,240,240"
    // alone, or "185,209,234;ctype=2;color2='215,228,242'" with a second colour.
    s->from_outside_text(skin.colors[c].surface);
  }
  String path_w = path_to_wide(path);
  // Starting from no file means that no entry of an older skin can linger among the new ones. The
  // result is not tested, because a file that does not exist yet is an ordinary case.
  DeleteFileW(path_w.c_str_w());
  // The file was removed without the profile functions knowing, so what they may still hold for
  // this path is flushed between the deletion and the first write.
  ini_flush_cache(path_w);
  write_skin_to(path, false);
  set_skin_file_version(path, 1);
  // The version is written last and read back as the test of success: where the file could not be
  // created there is no 1 to read, and the result is false.
  return skin_file_version(path) == 1;
}
