// The texture-usage report (texture_usage.h).
#include "qx/ifedit/texture_usage.h"

#include "qx/core/codepage.h"
#include "qx/forms/skins.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/window/error_box.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Finds the skin elements that draw a given stock texture and reports them. texture_usage_names
// collects the names, and texture_usage_show turns an empty result into a plain message and any
// other into a read-only box. That box's texts are first converted here from the ANSI code page to
// wide.
String wide_of(const String& text) {
  String w = text;
  w.to_wide(CODEPAGE_ANSI);
  return w;
}

}  // namespace

String texture_usage_names(int32_t index) {
  String names;
  for (int i = 0; i < skin_element_count; ++i) {
    const SkinColorElement* info = skin_element_info(i);
    const Surface* s = skin_element_surface(i);
    if (!info || !info->display_name || !s) continue;
    // The stock index counts only while an image type is set; an element with no image is skipped
    // even if its index matches.
    if (s->itype == surface_image_none || s->stock != index) continue;
    // The break goes before each name but the first, so the text has no trailing empty line.
    if (!names.is_empty()) names.append("\r\n");
    names.append(info->display_name);
  }
  return names;
}

void texture_usage_show(WindowBase* parent, int32_t index) {
  const char* name = skin_module_texture_name(index);
  if (!name) return;
  String names = texture_usage_names(index);
  if (names.is_empty()) {
    String text = String::from_concat("No skin elements are using the texture \"", name, "\".", nullptr);
    message_box(texture_usage_caption, text.c_str(), texture_usage_box_style, parent, nullptr);
    return;
  }
  MessageBoxRequest request;
  request.kind = box_kind_input;
  request.owner = parent;
  request.caption = wide_of(String(texture_usage_caption));
  request.heading =
      wide_of(String::from_concat("The following skin elements use the texture \"", name, "\".", nullptr));
  request.text = wide_of(names);
  request.style = texture_usage_box_style;
  request.read_only = true;
  message_box_request_run(request);
}
