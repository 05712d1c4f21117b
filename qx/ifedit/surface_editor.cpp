// SurfaceEditor (surface_editor.h): the window's controls, filling them from
// a surface and building a surface from them, the refresh and the
// dependencies, the run and the window's state.
#include "qx/ifedit/surface_editor.h"

#include <cmath>
#include <cstdlib>

#include "qx/composite/color_chooser.h"
#include "qx/composite/file_chooser.h"
#include "qx/composite/surface_control.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/stock_textures.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/ini_settings_store.h"

namespace {

// Edits one Surface through a form of controls. The constructor builds the form once; after that
// surface_load copies a Surface into the controls and surface_store reads them back, limiting what
// was typed. Change events lead to preview_refresh, which stores into the sample's own surface,
// repaints it and then enables or disables the controls that depend on the chosen types. The
// loading flag holds refreshes back while code sets several controls in a row. run joins the steps
// in a fixed order: create, show, load, modal loop, and a store into the caller's surface only
// after OK.
constexpr int radio_group_image_source = 1;
constexpr int size_box_chars = 4;
constexpr int brightness_box_chars = 5;
constexpr double brightness_step = 0.1;

constexpr const char* image_filter = "Image Files (*.bmp;*.gif;*.jpg;*.png and others)";

// A numeric size box whose "%" button toggles pixel and percentage mode.
class SizeBox : public EditboxControl {
 public:
  // The command arrives at the box whose "%" button was pressed, so the editor learns which of the
  // two size boxes to toggle. It counts as handled even when the window is not a SurfaceEditor.
  bool menu_command(int command) override {
    if (command != surface_command_percent_toggle) return EditboxControl::menu_command(command);
    auto* editor = dynamic_cast<SurfaceEditor*>(window);
    if (editor) editor->percent_toggle(this);
    return true;
  }
};

// The form owns the box once it is added; callers keep a plain pointer. Entries are added later
// with a number of their own, which selected_value reads back and select_by_id looks for.
ComboboxControl* static_box(DynamicInterface& form, uint32_t flags) {
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_number;
  form.add(box, flags);
  return box;
}

// Hands back the box it was given, so a box can be created, limited and assigned in one
// expression. Typed numbers are limited again when surface_store reads them.
EditboxControl* numeric_box(EditboxControl* box, double low, double high, int chars) {
  box->incdec_set(low, high);
  box->max_length_set(chars);
  return box;
}

// Text without a leading number reads as 0 and is then clamped like any other value. With the
// range 0 to high, "-5" gives 0 and "12abc" gives 12; a number too large for long saturates in
// strtol and ends at high.
int box_int(EditboxControl* box, int low, int high) {
  long v = std::strtol(box->text().c_str(), nullptr, 10);
  return v < low ? low : v > high ? high : static_cast<int>(v);
}

// Tells a real image path from an empty one or one of blanks only; surface_load picks the radio
// button by it.
bool has_non_blank(const String& text) {
  for (const char* p = text.c_str(); *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return true;
  return false;
}

}  // namespace

// No window exists yet: the constructor only sets style and size and fills the form, and run calls
// create later. The controls can therefore be loaded and read only through their own state, not
// through window handles.
SurfaceEditor::SurfaceEditor() {
  creation_style = surface_editor_style;
  size_chars_set(surface_editor_width_chars, surface_editor_height_chars);
  framework_help_file_set(surface_editor_help_topic);
  build();
}

// The menu bar's list is a member: the window lets go of it first.
SurfaceEditor::~SurfaceEditor() { menu_bar_set(nullptr); }

// ---- building ----

void SurfaceEditor::build() {
  color_group_build();
  image_group_build();
  form.add_text(form_new_row, "Surface Preview");
  // sample is null until here, and preview_refresh returns at once on a null sample. A change
  // event raised while the two groups above are being built thus finds nothing to refresh.
  sample = new SurfaceControl();
  sample->font_scale = surface_editor_sample_scale;
  sample->height_factor = surface_editor_sample_lines;
  form.add(sample, form_new_row);
  form.add_divider_large_buttons(form_new_row);
  ButtonControl* ok = form.add_ok_button_cmd(form_button_row | form_new_row);
  ok->default_set(true);
  default_control = ok;
  form.add_cancel_button_cmd(0);
  form.add_help_button(0, surface_editor_help_topic);
  // Needs color_group_build to have run, since that creates the box.
  form.focus_control = color_type_box;
  menus_build();
}

void SurfaceEditor::color_group_build() {
  form.add_group(form_new_row, "Color", nullptr, 0);
  form.add_text(form_new_row, "Color type:");
  color_type_box = static_box(form, 0);
  for (const SurfaceTypeEntry& e : surface_color_type_entries) color_type_box->entry_add(e.text, e.value);
  color_type_box->balloon_help_set("Color Type",
                                   "This specifies whether or not the Surface uses a solid color or a color "
                                   "gradient.  Even when using an image, this will affect the appearance of the "
                                   "Surface's border.",
                                   nullptr, nullptr);
  for (int i = 0; i < 4; ++i) {
    // Rows count from 0 here, while the colour functions and command tables count from 1, hence i
    // + 1. The solid type's labels are only a start; labels_update replaces them after a load or a
    // change of type.
    color_labels[i] = form.add_text_right(form_new_row, surface_color_label(surface_solid, i + 1));
    color_choosers[i] = new ColorChooserControl();
    // A changed colour reaches the editor as this command through on_command, which refreshes the
    // preview. change_hook skips the choosers for that reason.
    color_choosers[i]->command = surface_command_color_changed;
    form.add(color_choosers[i], 0);
    average_buttons[i] = form.add_button(0, "Average");
    // The four ids are not consecutive, so they come from the table and cannot be computed from
    // the row.
    average_buttons[i]->command_plain = surface_command_average[i];
    average_buttons[i]->balloon_help_set("Average", "Set the color to the image's average.", nullptr, nullptr);
  }
  form.pop_container();
}

// Adds a check box and its size box side by side, returning the box and handing the check box out
// through the reference. The two belong together: dependents_update enables the box only while the
// check is set, and surface_size_parse ignores the text when it is not.
EditboxControl* SurfaceEditor::size_box_add(uint32_t row_flags, const char* check_text, const char* check_title,
                                            const char* check_balloon, const char* box_title,
                                            const char* box_balloon, CheckboxControl*& check) {
  check = form.add_checkbox(row_flags, check_text);
  check->balloon_help_set(check_title, check_balloon, nullptr, nullptr);
  auto* box = new SizeBox();
  form.add(box, 0);
  numeric_box(box, 0, surface_size_pixels_max, size_box_chars);
  // The text is more than digits: a "%" marks a percentage and a "*" a factor, and
  // surface_size_parse tells the three forms apart by these marks.
  box->options2 |= editbox2_number_keeps_unit;
  box->balloon_help_set(box_title, box_balloon, nullptr, nullptr);
  box->feature_button_append("%", surface_command_percent_toggle, "Toggle between pixel mode and percentage mode.",
                             0, nullptr, nullptr);
  return box;
}

void SurfaceEditor::image_group_build() {
  form.add_group(form_new_row, "Image", nullptr, 0);
  form.add_text(form_new_row, "Image type:");
  image_type_box = static_box(form, 0);
  for (const SurfaceTypeEntry& e : surface_image_type_entries) image_type_box->entry_add(e.text, e.value);
  image_type_box->balloon_help_set(
      "Image Type",
      "This specifies whether or not the Surface will draw an image.\r\n\r\nNone - no image is used, only a solid "
      "color or color gradient.\r\nTile - the image is tiled across the entire surface.\r\nCenter - the image is "
      "centered in the surface.\r\nStretch - the image is stretched to fit the entire surface.",
      nullptr, nullptr);
  stock_radio = form.add_radio(form_new_row, "Use stock texture:");
  stock_radio->group = radio_group_image_source;
  stock_radio->balloon_help_set("Use Stock Texture", "If checked, a stock texture is used.", nullptr, nullptr);
  // The list stays empty at first. It is filled when it first opens, when a surface with a stock
  // texture is loaded, or after a choice in the texture browser.
  stock_box = static_box(form, 0);
  stock_box->balloon_help_set("Stock Texture", "Choose a Quillox stock texture.", nullptr, nullptr);
  stock_browse_button = form.add_button(0, "Browse");
  stock_browse_button->command_plain = surface_command_stock_browse;
  stock_browse_button->balloon_help_set("Browse", "Browse the stock textures.", nullptr, nullptr);
  file_radio = form.add_radio(form_new_row, "Use image file:");
  file_radio->group = radio_group_image_source;
  file_radio->balloon_help_set("Use Image File", "If checked, the image is located in a file.", nullptr, nullptr);
  file_chooser = new FileChooserControl();
  file_chooser->name.assign(surface_editor_image_file_name);
  file_chooser->filter_set(image_filter, nullptr, nullptr);
  file_chooser->balloon_help_set("Image Filepath", "The filepath of the surface's image file.", nullptr, nullptr);
  form.add(file_chooser, 0);
  // Width and height share one row.
  width_box = size_box_add(form_new_row, "Alter width:", "Alter Width", "If checked, the image is resized to the specified width.",
                           "Width",
                           "The image width in pixels, or a percentage of the surface width.  When specifying a "
                           "percentage, make sure the last character is the percent (%) character.",
                           width_check);
  height_box = size_box_add(0, "Alter height:", "Alter Height",
                            "If checked, the image is resized to the specified height.", "Height",
                            "The image height in pixels, or a percentage of the surface height.  When specifying a "
                            "percentage, make sure the last character is the percent (%) character.",
                            height_check);
  form.add_text(form_new_row, "Tile offset X:");
  offset_x_box = numeric_box(form.add_edit(0), 0, surface_tile_offset_max, size_box_chars);
  offset_x_box->balloon_help_set("Tile Offset/Horizontal",
                                 "A non-zero value entered here makes a tiled image horizontally offset.", nullptr,
                                 nullptr);
  form.add_text(0, "Y:");
  offset_y_box = numeric_box(form.add_edit(0), 0, surface_tile_offset_max, size_box_chars);
  offset_y_box->balloon_help_set("Tile Offset/Vertical",
                                 "A non-zero value entered here makes a tiled image vertically offset.", nullptr,
                                 nullptr);
  form.add_text(0, "Tile offset delta:");
  offset_d_box = numeric_box(form.add_edit(0), 0, surface_tile_offset_max, size_box_chars);
  offset_d_box->balloon_help_set(
      "Tile Offset/Delta",
      "A non-zero value entered here will cause each row of the tiled images to be offset by a different amount.",
      nullptr, nullptr);
  form.add_text(form_new_row, "Brightness:");
  brightness_box = numeric_box(form.add_edit(0), 0, surface_brightness_max, brightness_box_chars);
  brightness_box->number_step = brightness_step;
  // A neutral factor until surface_load writes the surface's own brightness.
  brightness_box->text_set("1.0");
  brightness_box->balloon_help_set(
      "Brightness", "The brightness factor of the image.  A value greater than 1.0 will brighten the image.", nullptr,
      nullptr);
  form.pop_container();
}

// ---- values ----

int32_t SurfaceEditor::color_type_get() {
  // With nothing selected, or a value outside 0 to surface_color_type_count - 1 (0-13), the type
  // is solid, so callers can use the result without a check of their own.
  int32_t t = color_type_box->list.has_current() ? color_type_box->selected_value() : surface_solid;
  return t >= 0 && t < surface_color_type_count ? t : surface_solid;
}

int32_t SurfaceEditor::image_type_get() {
  // The range test relies on surface_image_none being the lowest image type and
  // surface_image_tiled the highest. A type added beyond either end would read as none until this
  // line is widened.
  int32_t i = image_type_box->list.has_current() ? image_type_box->selected_value() : surface_image_none;
  return i >= surface_image_none && i <= surface_image_tiled ? i : surface_image_none;
}

// A row outside 1-4 yields 0 and never reaches the array; color_put ignores such a row in the same
// way.
uint32_t SurfaceEditor::color_get(int n) { return n >= 1 && n <= 4 ? color_choosers[n - 1]->color : 0; }

void SurfaceEditor::color_put(int n, uint32_t color) {
  if (n >= 1 && n <= 4) color_choosers[n - 1]->color_set(color & color_max_drawable, 0);
}

void SurfaceEditor::stock_list_fill() {
  // Set before the entries change, so dropdown_changed_hook does not start a second fill.
  stock_list_filled = true;
  // Clearing the list loses the selection, so its id is kept and selected again at the end. The id
  // is the texture's index, not its place in the list, and so survives the sorting.
  int32_t selected = stock_box->list.has_current() ? stock_box->selected_value() : -1;
  stock_box->entries_clear();
  Throng<int> order;
  stock_texture_order(order);
  for (int k = 0; k < order.count; ++k) {
    const char* name = skin_module_texture_name(*order[k]);
    // A texture without a name still gets an entry, with empty text, so its index can be selected.
    stock_box->entry_add(name ? name : "", *order[k]);
  }
  if (selected >= 0) stock_box->select_by_id(selected);
}

void SurfaceEditor::surface_load(const Surface& s) {
  // From here to the end of the filling the controls hold a mix of old and new values.
  // preview_refresh returns early meanwhile, so the sample is not built from that mix.
  loading = true;
  color_type_box->select_by_id(s.ctype);
  image_type_box->select_by_id(s.itype);
  const uint32_t colors[4] = {s.color1, s.color2, s.color3, s.color4};
  for (int i = 0; i < 4; ++i) color_choosers[i]->color_set(colors[i] & color_max_drawable, color_set_no_history);
  String text;
  // One call gives both halves: the return value is the check state and text receives the box
  // text. A width of -25 gives a set check and "25%". The same String serves every number below,
  // so each text goes into its box before the next call overwrites it.
  width_check->check_set(surface_size_text(s.width, s.widthf_used, s.widthf, text), check_set_silent);
  width_box->text_set(text.c_str());
  height_check->check_set(surface_size_text(s.height, s.heightf_used, s.heightf, text), check_set_silent);
  height_box->text_set(text.c_str());
  text.format_set("%d", s.offsetx);
  offset_x_box->text_set(text.c_str());
  text.format_set("%d", s.offsety);
  offset_y_box->text_set(text.c_str());
  text.format_set("%d", s.offsetd);
  offset_d_box->text_set(text.c_str());
  brightness_box->text_set(surface_number_text(s.bright, true).c_str());
  // A negative stock means that no stock texture is set, so the file path decides. A blank path
  // leaves the stock radio chosen, which keeps one source marked even for a surface without an
  // image.
  if (s.stock < 0) {
    file_chooser->text_set(s.imagefile.c_str());
    bool file = has_non_blank(s.imagefile);
    (file ? file_radio : stock_radio)->check_set(true, check_set_silent);
    (file ? stock_radio : file_radio)->check_set(false, check_set_silent);
  } else {
    stock_radio->check_set(true, check_set_silent);
    file_radio->check_set(false, check_set_silent);
    // The list may still be empty at this point, and select_by_id needs an entry with that id to
    // find.
    stock_list_fill();
    stock_box->select_by_id(s.stock);
  }
  // Must be cleared before the refresh, which would otherwise do nothing. The labels are updated
  // by hand because the change hooks skip them while loading is set.
  loading = false;
  preview_refresh();
  labels_update();
}

// Writes the fields the editor knows and leaves the rest of the surface as it is. Both the preview
// and the final result pass through here, so the sample obeys the same limits as the surface the
// caller gets.
void SurfaceEditor::surface_store(Surface& s) {
  s.ctype = color_type_get();
  s.itype = image_type_get();
  s.color1 = color_get(1);
  s.color2 = color_get(2);
  s.color3 = color_get(3);
  s.color4 = color_get(4);
  // The check state goes in with the text: an unchecked box means "not altered" whatever text it
  // still holds. A checked "150%" is clamped to 100 and stored as -100.
  SurfaceSize w = surface_size_parse(width_box->text().c_str(), width_check->is_checked());
  SurfaceSize h = surface_size_parse(height_box->text().c_str(), height_check->is_checked());
  s.width = w.value;
  s.widthf_used = w.is_factor;
  s.widthf = w.factor;
  s.height = h.value;
  s.heightf_used = h.is_factor;
  s.heightf = h.factor;
  s.offsetx = box_int(offset_x_box, 0, surface_tile_offset_max);
  s.offsety = box_int(offset_y_box, 0, surface_tile_offset_max);
  s.offsetd = box_int(offset_d_box, 0, surface_tile_offset_max);
  double bright = std::strtod(brightness_box->text().c_str(), nullptr);
  // strtod accepts "inf" and "nan" as numbers, and a comparison alone would let "nan" through.
  // Those and negative values become 0; text without a number is already 0.
  if (!std::isfinite(bright) || bright < 0) bright = 0;
  s.bright = bright > surface_brightness_max ? surface_brightness_max : bright;
  // Both sources are cleared first, so at most one of stock and imagefile is set below and nothing
  // remains of an earlier choice.
  s.stock = -1;
  s.imagefile = String();
  // Without an image the old picture is dropped, and the chosen texture or file is not stored with
  // the surface, although the controls still show it.
  if (s.itype == surface_image_none) {
    s.picture_delete();
    return;
  }
  // The file radio decides first. Otherwise the stock list counts, and with no entry selected the
  // surface keeps stock -1 and an empty path.
  if (file_radio->is_checked()) {
    s.imagefile = file_chooser->path();
  } else if (stock_box->list.has_current()) {
    s.stock = stock_box->selected_value();
  }
  // Every surface loads a picture of its own (or borrows the cached one of
  // its file): never two owners of one picture.
  if (!s.picture_load() && s.stock >= 0) s.picture_delete();
}

// ---- refresh and dependencies ----

void SurfaceEditor::preview_refresh() {
  if (loading || !sample) return;
  // The sample has a Surface of its own, so trying out values does not touch the caller's before
  // OK.
  surface_store(sample->surface);
  sample->refresh();
  // Follows every refresh because a changed type, check or radio button can change which controls
  // apply.
  dependents_update();
}

void SurfaceEditor::labels_update() {
  int32_t t = color_type_get();
  for (int i = 0; i < 4; ++i) {
    color_labels[i]->text_set(surface_color_label(t, i + 1));
    color_labels[i]->invalidate();
  }
}

// Disabling blocks input only: surface_store still reads the disabled controls, so their values
// are kept and come back when the type is changed again.
void SurfaceEditor::dependents_update() {
  int32_t t = color_type_get();
  int32_t i = image_type_get();
  for (int n = 1; n <= 4; ++n) {
    bool used = surface_color_used(t, n);
    color_choosers[n - 1]->enable(used);
    // An average can be taken only where the colour is in use and there is an image to take it
    // from.
    average_buttons[n - 1]->enable(used && i != surface_image_none);
  }
  // A stretched image fills the surface, so a size of its own applies only to tiled and centred
  // ones. The two boxes also need their check box set.
  bool sized = i == surface_image_tiled || i == surface_image_centered;
  width_check->enable(sized);
  height_check->enable(sized);
  width_box->enable(sized && width_check->is_checked());
  height_box->enable(sized && height_check->is_checked());
  for (EditboxControl* box : {offset_x_box, offset_y_box, offset_d_box}) box->enable(i == surface_image_tiled);
  bool image = i != surface_image_none;
  stock_radio->enable(image);
  file_radio->enable(image);
  brightness_box->enable(image);
  file_chooser->enable(image && file_radio->is_checked());
  stock_box->enable(image && stock_radio->is_checked());
  stock_browse_button->enable(image && stock_radio->is_checked());
}

// ---- the run ----

bool SurfaceEditor::run(WindowBase* parent, Surface& surface, const char* name) {
  String caption(surface_editor_caption);
  // A null or empty name leaves the plain caption; a name such as "Button" gives "Surface Editor -
  // Button".
  if (name && *name) caption = String::from_concat(surface_editor_caption, " - ", name, nullptr);
  if (!create(parent, caption.c_str())) return false;
  // Shown first: the window's state (the chooser's remembered paths among
  // it) is read before the surface fills the controls.
  show();
  // Ends with a refresh, so the sample shows the caller's surface before the user has changed
  // anything.
  surface_load(surface);
  int answer = modal_loop();
  if (answer != dialog_result_ok) return false;
  // Reads the controls after the loop has ended; they belong to this object's form and still hold
  // their values. Every earlier return leaves the caller's surface untouched.
  surface_store(surface);
  return true;
}

void SurfaceEditor::on_modal_start() {
  if (opened_script) opened_script(*this);
}

bool SurfaceEditor::settings_exchange(int direction, int flags) {
  INI_SettingsStore store(globals_ini_path());
  store.set_path(surface_editor_section);
  // One routine serves both directions: any direction other than saving reads. The path is set
  // first, so position, options and chooser state share one section.
  store.writing = direction == dialog_state_save;
  exchange_position(store, surface_editor_position_key);
  options_exchange(store);
  if (store.writing)
    file_chooser->state_save(store);
  else
    file_chooser->state_load(store);
  return true;
}

// ---- events ----

int SurfaceEditor::color_row_of(Control* control) const {
  // Gives the row as 1-4, so that 0 can mean "not a colour chooser" and callers can test the
  // result directly.
  for (int i = 0; i < 4; ++i)
    if (control == color_choosers[i]) return i + 1;
  return 0;
}

bool SurfaceEditor::on_command(int id, LPARAM source) {
  if (id == surface_command_color_changed) {
    preview_refresh();
    return true;
  }
  // The tools are tried before the base class. Save, Cancel and Help from the menu are not among
  // tool_command's ids and pass on to FormDialog.
  if (tool_command(id)) return true;
  return FormDialog::on_command(id, source);
}

bool SurfaceEditor::command_hook(Control* control, int command) {
  if (command == surface_click_command && control == sample) {
    Rect r = sample->rect;
    // A negative inset grows the rectangle: with a margin of 20, a side from 100 to 200 becomes 80
    // to 220.
    r.inset(-surface_editor_sample_repaint_margin);
    if (hwnd) {
      RECT area{r.left, r.top, r.right, r.bottom};
      // FALSE leaves the background unerased before the repaint.
      InvalidateRect(hwnd, &area, FALSE);
    }
    return true;
  }
  // Left to SizeBox::menu_command, which knows the box that was pressed; here only the id would be
  // known.
  if (command == surface_command_percent_toggle) return false;
  return tool_command(command);
}

bool SurfaceEditor::button_pressed_hook(Control* button) {
  // The Average and Browse buttons post their commands; only OK and Cancel
  // end the window.
  for (ButtonControl* b : average_buttons)
    if (button == b) return false;
  if (button == stock_browse_button) return false;
  return FormDialog::button_pressed_hook(button);
}

void SurfaceEditor::check_changed_hook(Control* control, bool checked) {
  FormDialog::check_changed_hook(control, checked);
  // Covers the radio buttons as well as the size checks, so the boxes that belong to them are
  // enabled or disabled in the same step.
  preview_refresh();
}

void SurfaceEditor::edit_changed_hook(Control* control, int code) {
  FormDialog::edit_changed_hook(control, code);
  // Labels depend on the colour type alone, so other boxes skip this. change_hook makes the same
  // test, so the labels follow whichever of the two hooks reports the change.
  if (control == color_type_box && !loading) labels_update();
  preview_refresh();
}

void SurfaceEditor::dropdown_changed_hook(Control* control, int code) {
  FormDialog::dropdown_changed_hook(control, code);
  // The stock list fills when it first opens.
  if (control == stock_box && code == 1 && !stock_list_filled) stock_list_fill();
}

void SurfaceEditor::change_hook(Control* control, int code) {
  FormDialog::change_hook(control, code);
  if (color_row_of(control)) return;  // the chooser posts its command
  if (control == color_type_box && !loading) labels_update();
  preview_refresh();
}
