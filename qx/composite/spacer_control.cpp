// SpacerControl (spacer_control.h).
#include "qx/composite/spacer_control.h"

#include "qx/controls/form_window.h"
#include "qx/window/interface_metrics.h"

// Reserves vertical room in a form: the height stays in interface units and becomes pixels anew at
// each query.
SpacerControl::SpacerControl(double height_units) : height(height_units) {
  transparent_set(true);
  passive_set(true);
}

int SpacerControl::height_preferred_get(int available_width) { return units_to_pixels_int(height, window); }
