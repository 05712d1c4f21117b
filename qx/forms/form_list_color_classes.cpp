// The file list's and the colour chooser's rows of the form-class table
// (form_list_color_classes.h).
#include "qx/forms/form_list_color_classes.h"

#include "qx/composite/color_chooser.h"
#include "qx/composite/file_list.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_elements.h"

namespace {

// "format" (clamped to the three forms) first, then "color" read in it.
void color_chooser_properties_apply(Control* control, FormProperties& p) {
  ColorChooserControl* chooser = dynamic_cast<ColorChooserControl*>(control);
  if (!chooser) return;
  int format = form_property_int(p, "format", color_value_hex);
  if (format < color_value_integer || format > color_value_rgb) format = color_value_hex;
  chooser->value_format = format;
  if (form_property_has(p, "color")) chooser->value_set(Var(form_property_text(p, "color")));
}

}  // namespace

Control* form_file_list_make() { return new FileListControl(); }

Control* form_color_chooser_make() { return new ColorChooserControl(); }

void form_list_color_classes_register() {
  form_class_register(form_class_file_list, form_file_list_make, nullptr);
  form_class_register(form_class_color_chooser, form_color_chooser_make, color_chooser_properties_apply);
}
