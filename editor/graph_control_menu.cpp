// GraphControl: the context menu (grid lines and inner box, an appearance
// submenu per dataset, mouse tracking, dataset visibility) and its
// commands.
#include "editor/graph_control.h"

// Builds the chart's context menu and carries out its choices. The entries are bound to fields of
// the control and its datasets by pointer, and each also has a command id that leads back to
// menu_command or menu_value_chosen. Those two bring the values into range, clear the tracking
// marker where it may no longer apply, and repaint. The appearance commands form a block of
// consecutive ids, one for each dataset slot.
bool GraphControl::context_menu_entries_add(Control* requester, int x, int y) {
  menu_entries_add();
  return false;
}

void GraphControl::menu_entries_add() {
  // The full-screen copy gets no entries of its own.
  if (is_fullscreen_copy) return;
  // Step 1: the switches, each repainting.
  menu.check_item_add("Draw horizontal lines", graph_command_repaint, &draw_lines_x);
  menu.check_item_add("Draw vertical lines", graph_command_repaint, &draw_lines_y);
  menu.check_item_add("Draw inner box", graph_command_repaint, &draw_inner_box);
  int count = dataset_count();
  // Step 2: the appearance of each dataset.
  for (int i = 0; i < graph_dataset_count; ++i) {
    GraphDataSet* ds = dataset_find(i);
    if (!ds) continue;
    String title_text("Appearance");
    // The name is added when there is something to tell apart: "Appearance" for one dataset,
    // "Appearance (Dataset 1)" for an unnamed slot 1 among several.
    if (count > 1) {
      String name = dataset_name(i);
      title_text.append(" (");
      title_text.append(name.c_str(), name.length);
      title_text.append(")");
    }
    // The number serves as radio group and command id alike. Slot 2 gets first + 2, and the
    // handlers subtract first to find the slot again.
    int group = graph_command_appearance_first + i;
    Menu* sub = menu_submenu_add(title_text.c_str(), nullptr, 0);
    for (int a = 0; a < graph_appearance_count; ++a)
      sub->radio_item_add(graph_appearances[a], a, group)->command_id_set(group);
    // Uses the stored value, not appearance_get, so that "Default" stays checked instead of the
    // appearance it stands for.
    sub->radio_check(appearances[i], group);
    sub->bound_radio = &appearances[i];
  }
  // Step 3: mouse tracking.
  if (tracking_allowed && count > 0) {
    Menu* sub = menu_submenu_add("Mouse tracking", nullptr, 0);
    // -1 is no valid slot, so dataset_find returns null for it and marker_rect draws no marker.
    sub->radio_item_add("Disabled", -1, graph_command_tracking)->command_id_set(graph_command_tracking);
    for (int i = 0; i < graph_dataset_count; ++i) {
      GraphDataSet* ds = dataset_find(i);
      if (!ds) continue;
      String name = dataset_name(i);
      MenuOption* o = sub->radio_item_add(name.c_str(), i, graph_command_tracking);
      o->command_id_set(graph_command_tracking);
      // With several datasets, the entry's colour shows which one it means.
      if (count > 1) o->color = ds->color;
    }
    sub->radio_check(tracked_dataset, graph_command_tracking);
    sub->bound_radio = &tracked_dataset;
  }
  // Step 4: visibility, bound inversely to the hidden flags.
  if (visibility_menu && count > 1) {
    Menu* sub = menu_submenu_add("Dataset visible", nullptr, 0);
    for (int i = 0; i < graph_dataset_count; ++i) {
      GraphDataSet* ds = dataset_find(i);
      if (!ds) continue;
      String name = dataset_name(i);
      // The entry points into the dataset, which therefore has to exist for as long as the entry
      // is used.
      MenuOption* o = sub->check_item_add(name.c_str(), graph_command_visibility, &ds->hidden, menu_option_inverted);
      o->color = ds->color;
    }
  }
}

bool GraphControl::menu_value_chosen(int value, int command) {
  if (command >= graph_command_appearance_first && command < graph_command_appearance_first + graph_dataset_count) {
    appearance_set(command - graph_command_appearance_first, value);
    return true;
  }
  if (command == graph_command_tracking) {
    // A value outside -1 and the valid slots turns tracking off. The marker is cleared next,
    // because its position came from the dataset tracked before.
    tracked_dataset = (value >= -1 && value < graph_dataset_count) ? value : -1;
    marker_clear();
    invalidate();
    return true;
  }
  return Control::menu_value_chosen(value, command);
}

// Handles commands that arrive without a value, so it works from what the fields already hold.
bool GraphControl::menu_command(int command) {
  if (command == graph_command_repaint) {
    invalidate();
    return true;
  }
  if (command == graph_command_tracking) {
    if (tracked_dataset < -1 || tracked_dataset >= graph_dataset_count) tracked_dataset = -1;
    marker_clear();
    invalidate();
    return true;
  }
  if (command == graph_command_visibility) {
    // The marker may sit on a dataset that has just been hidden.
    marker_clear();
    invalidate();
    return true;
  }
  if (command >= graph_command_appearance_first && command < graph_command_appearance_first + graph_dataset_count) {
    int i = command - graph_command_appearance_first;
    // Sends the stored value through appearance_set, which checks its range and repaints.
    appearance_set(i, appearances[i]);
    return true;
  }
  return PlainControl::menu_command(command);
}
