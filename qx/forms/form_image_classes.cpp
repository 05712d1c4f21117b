// The image view's and the fancy text's form-class rows (form_image_classes.h).
#include "qx/forms/form_image_classes.h"

#include "qx/composite/outlined_text.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_elements.h"
#include "qx/stdcontrols/image_control.h"

namespace {

// Applied to the row's freshly made control. A control that is no OutlinedTextControl is left as
// it is. "center" and "right" count by presence alone, whatever their value, and "center" wins
// when both are given.
void fancy_text_apply(Control* control, FormProperties& properties) {
  auto* text = dynamic_cast<OutlinedTextControl*>(control);
  if (!text) return;
  if (form_property_has(properties, "center"))
    text->justification = justification_centre;
  else if (form_property_has(properties, "right"))
    text->justification = justification_right;
  // Tests the control's justification, not the properties, so a placement it already had counts
  // too. draw_flags is replaced whole; bits set earlier are lost.
  if (text->justification == justification_centre || text->justification == justification_right)
    text->draw_flags = static_cast<uint32_t>(text->justification);
  if (form_property_has(properties, "text")) text->text_set(form_property_text(properties, "text").c_str());
}

}  // namespace

Control* form_fancy_text_make() { return new FancyTextControl(); }

void form_image_classes_register() {
  form_class_register(form_class_image, image_control_make, nullptr);
  form_class_register(form_class_fancy_text, form_fancy_text_make, fancy_text_apply);
}
