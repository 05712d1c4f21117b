// Surface: the one-line text form of skin files and settings.
//
// The leading colour is "r,g,b"; the name/value list after it takes raw
// values (plain text up to the next ";"), and only a text that holds a ";"
// is quoted. Values are read back through the list's lookups, so that a
// damaged list leaves the fields it could not read at their defaults.
#include <cstring>

#include "qx/core/chars.h"
#include "qx/core/name_value_list.h"
#include "qx/core/string_stream.h"
#include "qx/window/color.h"
#include "qx/window/surface.h"

namespace {

// Sets up the list format shared by to_text and from_text. Both must configure their list here,
// because text written under one set of rules would not read back under another.
void surface_list_syntax(NameValueList& list) {
  list.raw_values = true;
  list.always_quote = false;
  list.line_breaks_separate = false;
  list.value_codec = 0;  // no escapes: values are written as they are
  list.value_codec_flags = 0;
}

// Stores the colour as its "r,g,b" text, the same form as the leading colour. The commas need no
// quoting, since only a ";" ends a raw value.
void color_put(NameValueList& list, const char* name, uint32_t color) {
  Var v;
  v.string_set(Color(color).rgb_text_get());
  list.set(name, v);
}

void int_put(NameValueList& list, const char* name, int32_t value) {
  Var v;
  v.int_set(value);
  list.set(name, v);
}

void double_put(NameValueList& list, const char* name, double value) {
  Var v;
  v.double_set(value);
  list.set(name, v);
}

// The colour of a value's text; false when the name is absent.
bool color_get(NameValueList& list, const char* name, uint32_t& out) {
  const String* text = list.text_get(name);
  // An absent name leaves out untouched, so the value that reset() put in the field survives.
  if (!text) return false;
  Color c;
  c.parse(text->c_str());
  out = c.value;
  return true;
}

// Falls back to missing only when the name is absent; a value that is present goes through
// to_double() whatever its text.
double double_get(NameValueList& list, const char* name, double missing) {
  Var* v = list.find(name);
  return v ? v->to_double() : missing;
}

}  // namespace

// Appends to out without clearing it. Fields at their defaults are mostly left out, and from_text
// fills them in again, so the defaults tested here and those used there must stay in step.
void Surface::to_text(String& out) const {
  out.append(Color(color1).rgb_text_get());
  // A plain solid surface is just its first colour, with no list after it.
  if (ctype == surface_solid && itype == surface_image_none) return;
  NameValueList list;
  surface_list_syntax(list);
  int_put(list, "ctype", ctype);
  if (ctype != surface_solid) {
    color_put(list, "color2", color2);
    if (uses_color3()) color_put(list, "color3", color3);
    if (uses_color4()) color_put(list, "color4", color4);
  }
  if (itype != surface_image_none) {
    int_put(list, "itype", itype);
    // A stretched image takes no size or offsets, so none are written; from_text skips the same
    // fields.
    if (itype != surface_image_stretched) {
      // The fractional width wins over the pixel width, and only one of the two is written. An
      // unset pixel width is left out altogether.
      if (widthf_used)
        double_put(list, "widthf", widthf);
      else if (width != surface_size_unset)
        int_put(list, "width", width);
      if (heightf_used)
        double_put(list, "heightf", heightf);
      else if (height != surface_size_unset)
        int_put(list, "height", height);
    }
    if (itype == surface_image_tiled) {
      if (offsetx) int_put(list, "offsetx", offsetx);
      if (offsety) int_put(list, "offsety", offsety);
      if (offsetd) int_put(list, "offsetd", offsetd);
    }
  }
  // A stock number replaces the file name: imagefile is written only when stock is negative.
  if (stock >= 0) {
    int_put(list, "stock", stock);
  } else if (imagefile.length > 0) {
    Var v;
    v.string_set(imagefile);
    list.set("imagefile", v);
  }
  if (bright != 1.0) double_put(list, "bright", bright);
  list.write(out);
}

// Consumes everything from the cursor to the end of the stream. Fields are reset first, so empty
// input yields a default surface and nothing from an earlier parse lingers.
void Surface::from_text(StringStream& in) {
  reset();
  const int start = in.cursor < 0 ? 0 : in.cursor;
  const int end = in.text.length;
  // Moved before the early returns, so that the stream counts as consumed on every path.
  in.cursor = end;
  if (start >= end) return;
  const char* text = in.text.data + start;
  const int length = end - start;
  int rest = 0;
  // A leading digit marks the colour form. In "255,0,0;" plus items, the ";" is at 7, so
  // colour_length is 7 and the list starts at 8. Without a leading digit the whole text is taken
  // as the list, and color1 can then come only from an item of that name.
  if (is_digit(static_cast<unsigned char>(text[0]))) {
    const void* semicolon = std::memchr(text, ';', size_t(length));
    const int colour_length = semicolon ? int(static_cast<const char*>(semicolon) - text) : length;
    String colour;
    colour.assign(text, colour_length);
    Color c;
    c.parse(colour.c_str());
    color1 = c.value;
    if (!semicolon) return;
    rest = colour_length + 1;
  }
  String items;
  items.assign(text + rest, length - rest);
  NameValueList list;
  surface_list_syntax(list);
  list.parse_text(items);

  int value = 0;
  // ctype has to be assigned before the colours are read, as it decides which of them are looked
  // up. The shared value is used only when get_int succeeds.
  ctype = list.get_int("ctype", &value) ? value : surface_solid;
  color_get(list, "color1", color1);
  if (ctype != surface_solid) {
    color_get(list, "color2", color2);
    if (uses_color3()) color_get(list, "color3", color3);
    if (uses_color4()) color_get(list, "color4", color4);
  }
  itype = list.get_int("itype", &value) ? value : surface_image_none;
  if (itype != surface_image_none) {
    if (itype != surface_image_stretched) {
      // The presence of "widthf" selects the fractional width, and "width" is then not looked at,
      // mirroring the choice made in to_text.
      if (Var* f = list.find("widthf")) {
        widthf = f->to_float();
        widthf_used = true;
      } else {
        width = list.get_int("width", &value) ? value : surface_size_unset;
      }
      if (Var* f = list.find("heightf")) {
        heightf = f->to_float();
        heightf_used = true;
      } else {
        height = list.get_int("height", &value) ? value : surface_size_unset;
      }
    }
    if (itype == surface_image_tiled) {
      offsetx = list.get_int("offsetx", &value) ? value : 0;
      offsety = list.get_int("offsety", &value) ? value : 0;
      offsetd = list.get_int("offsetd", &value) ? value : 0;
    }
  }
  stock = list.get_int("stock", &value) ? value : -1;
  if (stock < 1) list.get_string("imagefile", imagefile);
  bright = double_get(list, "bright", 1.0);
}

// A null text is read as an empty one, which leaves the surface at its defaults.
void Surface::from_text(const char* text) {
  StringStream in;
  in.text.assign(text ? text : "");
  from_text(in);
}
