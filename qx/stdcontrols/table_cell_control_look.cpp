// The in-table look of controls held in cells (table_cell_control_look.h).
#include "qx/stdcontrols/table_cell_control_look.h"

#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/editbox.h"

// The kind chooses the branch and the cast confirms it: a null control, a control of another kind,
// or one whose cast yields null is left as it was.
void table_cell_control_look_apply(Control* control, double cell_margin) {
  if (!control) return;
  if (control->kind == control_kind_checkbox || control->kind == control_kind_radio) {
    auto* box = dynamic_cast<CheckboxControl*>(control);
    if (!box) return;
    box->box_align = box_align_centred;
    box->box_face = false;
    box->box_style = box_style_transparent;
    // The bit is added to the flags already set, so applying the look twice changes nothing more.
    box->flags |= control_transparent;
    return;
  }
  if (control->kind == control_kind_text) {
    if (auto* text = static_cast<EditboxControl*>(control->as_editbox())) {
      text->flags |= control_transparent;
      text->layout.margins = Margins{cell_margin, 0.0, cell_margin, 0.0};
    }
  }
}
