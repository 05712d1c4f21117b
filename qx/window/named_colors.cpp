// The table of named colours offered by the colour pickers.
#include "qx/core/string.h"
#include "qx/window/color.h"

namespace {

// Keeps a fixed table of colours with display names and serves it by index or as an iteration. The
// table holds values in web order, and each value handed out passes through to_colorref, so
// callers see Win32 order only. An iteration starts with named_color_first, which sets the
// caller's index to 0, and goes on with named_color_next, which returns the entry and moves the
// index on by one. The caller's index is the only iteration state, so several iterations can run
// side by side.
struct NamedColor {
  uint32_t rrggbb;  // as written: #RRGGBB
  const char* name;
};

// The position in this table is the index callers use, so inserting or moving a row changes what a
// stored index means. named_color_count must match the rows: too many don't compile, and too few
// leave black entries with a null name. Values can repeat, as 0xC0C0C0 does for "Gray, Medium" and
// "Silver", so a value does not identify one name.
const NamedColor named_colors[named_color_count] = {
    {0xFFBF00, "Amber"},
    {0x00FFFF, "Aqua"},
    {0xE0FFFF, "Aqua, Light"},
    {0x80FFD4, "Aquamarine"},
    {0x6F351A, "Auburn"},
    {0xF0FFFF, "Azure"},
    {0x000000, "Black"},
    {0xF5F5DC, "Beige"},
    {0xFFE4C4, "Bisque"},
    {0x0000FF, "Blue"},
    {0x5F9EA0, "Blue, Cadet"},
    {0x0047AB, "Blue, Cobalt"},
    {0x151B8D, "Blue, Cornflower"},
    {0x000096, "Blue, Dark"},
    {0x1E90FF, "Blue, Dodger"},
    {0x1560BD, "Blue, Denim"},
    {0x00C0FF, "Blue-Green"},
    {0x002395, "Blue, Imperial"},
    {0x002FA7, "Blue, Klein"},
    {0x191970, "Blue, Midnight"},
    {0x000080, "Blue, Navy"},
    {0xB0E0E6, "Blue, Powder"},
    {0x4069E0, "Blue, Royal"},
    {0x0F52BA, "Blue, Sapphire"},
    {0x6A5ACD, "Blue, Slate"},
    {0x4682B4, "Blue, Steel"},
    {0x87CEEB, "Blue, Sky"},
    {0x8A2BE2, "Blue, Violet"},
    {0xC7A36C, "Brass"},
    {0xC06000, "Brown"},
    {0x996515, "Brown, Golden"},
    {0xBD8453, "Brown, Hazel"},
    {0xCC7722, "Brown, Ochre"},
    {0xBC8F8F, "Brown, Rosy"},
    {0x80461B, "Brown, Russet"},
    {0xF4A460, "Brown, Sandy"},
    {0xCD5700, "Brown, Tawny"},
    {0xDEB887, "Burlywood"},
    {0x80FF00, "Chartreuse"},
    {0xD2691E, "Chocolate"},
    {0xFF8050, "Coral"},
    {0xFFF8DC, "Cornsilk"},
    {0xB87333, "Copper"},
    {0xFAF0F0, "Cream"},
    {0xDC143C, "Crimson"},
    {0x00E0E0, "Cyan"},
    {0x00A0A0, "Cyan, Dark"},
    {0xFF0080, "Fuchsia"},
    {0xFFD700, "Gold"},
    {0xDAA520, "Goldenrod"},
    {0xC0C0C0, "Gray, Medium"},
    {0x808080, "Gray, Dark"},
    {0xE0E0E0, "Gray, Light"},
    {0x778899, "Gray, Light Slate"},
    {0x008000, "Green"},
    {0x848F6B, "Green, Avocado"},
    {0x00FFC0, "Green-Blue"},
    {0x005A00, "Green, Dark"},
    {0x50C878, "Green, Emerald"},
    {0x228B22, "Green, Forest"},
    {0x408080, "Green, Grass"},
    {0x00E000, "Green, Light"},
    {0x20B2AA, "Green, Light Sea"},
    {0x00FF00, "Green, Lime"},
    {0x32BA9C, "Green, Malachite"},
    {0x2E8157, "Green, Sea"},
    {0x00FF7F, "Green, Spring"},
    {0xF0FFF0, "Honeydew"},
    {0x4B0082, "Indigo"},
    {0xF0E68C, "Khaki"},
    {0xE6E6FA, "Lavender"},
    {0xFFFACD, "Lemon Chiffon"},
    {0xFF00FF, "Magenta"},
    {0xE0C864, "Manila"},
    {0x800000, "Maroon"},
    {0xFFE4E1, "Misty Rose"},
    {0xFFE4B5, "Moccasin"},
    {0x808000, "Olive"},
    {0x6B8E23, "Olive, Drab"},
    {0xFFA500, "Orange"},
    {0xC04000, "Orange, Dark"},
    {0xDA70D6, "Orchid"},
    {0xEBD5B3, "Parchment"},
    {0xFFE5B4, "Peach"},
    {0xFFCC99, "Peach, Orange"},
    {0xFFDAB9, "Peach, Puff"},
    {0xFFEBB8, "Peach, Yellow"},
    {0xCD853F, "Peru"},
    {0xFF006E, "Pink"},
    {0xFF69B4, "Pink, Hot"},
    {0xDDA0DD, "Plum"},
    {0xA020F0, "Purple"},
    {0x7818B4, "Purple, Dark"},
    {0xFF0000, "Red"},
    {0x800000, "Red, Burgundy"},
    {0xC40000, "Red, Cherry"},
    {0xB22222, "Red, Firebrick"},
    {0xCD5C5C, "Red, Indian"},
    {0xB7410E, "Rust"},
    {0xFA8072, "Salmon"},
    {0xD6B075, "Sand"},
    {0xA0522D, "Sienna"},
    {0xC0C0C0, "Silver"},
    {0xC08C3C, "Tan"},
    {0xB3AF95, "Taupe"},
    {0x008080, "Teal"},
    {0xD8BFD8, "Thistle"},
    {0xFF6347, "Tomato"},
    {0x40E0D0, "Turquoise"},
    {0x635147, "Umber"},
    {0x8A3324, "Umber, Burnt"},
    {0x826644, "Umber, Raw"},
    {0xE34234, "Vermilion/Cinnabar"},
    {0xEE80EE, "Violet"},
    {0xF5DEB3, "Wheat"},
    {0xFFFFFF, "White"},
    {0xD2D200, "Yellow"},
    {0xFFFF00, "Yellow, Bright"},
    {0x909000, "Yellow, Dark"},
};

// #RRGGBB as written to the Win32 word (red in the low byte).
uint32_t to_colorref(uint32_t rrggbb) {
  // Red and blue change places and green stays: Amber, 0xFFBF00, gives 0xFF, 0xBF00 and 0,
  // together 0x00BFFF.
  return (rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16;
}

}  // namespace

// An index outside the table gives color_none, so callers may pass an unchecked one.
uint32_t named_color_value(int i) {
  if (i < 0 || i >= named_color_count) return color_none;
  return to_colorref(named_colors[i].rrggbb);
}

// Returns the table's own literal, which stays valid for the whole run and must not be freed; null
// for an index outside the table.
const char* named_color_name(int i) {
  if (i < 0 || i >= named_color_count) return nullptr;
  return named_colors[i].name;
}

// Whatever the index held before is overwritten. After this call it is 1, ready for
// named_color_next.
Color named_color_first(Color* value, int* index, String* name) {
  *index = 0;
  return named_color_next(value, index, name);
}

// The index must not be null, while value and name may be.
Color named_color_next(Color* value, int* index, String* name) {
  Color result;
  // Past the end the index and name are left as they were, and a default Color is returned and
  // stored. The call for the last entry leaves the index at named_color_count, which is how a
  // caller can tell that the table is used up.
  if (*index >= 0 && *index < named_color_count) {
    result = Color(named_color_value(*index));
    if (name) name->assign(named_colors[*index].name);
    ++*index;
  }
  if (value) *value = result;
  return result;
}
