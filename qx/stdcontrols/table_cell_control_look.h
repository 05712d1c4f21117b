// The look a control takes when a table cell holds it: a check box or radio
// shows only its box, centred, without a face of its own, over the row's
// background; a text control lets the row's background through and keeps
// the cells' side margin.
#pragma once

class Control;

// cell_margin: the table's cell margin in interface units.
void table_cell_control_look_apply(Control* control, double cell_margin);
