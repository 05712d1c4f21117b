// The texture browser (stock_textures.h): the display order, the options,
// the events and the run.
#include "qx/ifedit/stock_textures.h"

#include <algorithm>

#include <vector>
#include "qx/controls/group_box.h"
#include "qx/core/cstr.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/texture_usage.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu.h"

namespace {

// Null means that stock_browser_run opens the real browser. It is a plain variable without a lock,
// which suffices because all of this runs on the main thread.
StockBrowserRunner browser_runner = nullptr;

// Turns a missing name into "", so that sorting and the building of strings always get a valid
// pointer.
const char* name_or_empty(int index) {
  const char* name = skin_module_texture_name(index);
  return name ? name : "";
}

}  // namespace

// ---- the option's two controls ----

// The name as a radio embedded in the sample: checking it unchecks the
// other options; a double click ends with OK.
class StockLabel : public RadioControl {
 public:
  explicit StockLabel(StockTexturePicker* owner_picker) : picker(owner_picker) {}
  // Keeps at most one option checked. The base call changes this radio first; only a change to
  // checked then goes through the others. If 2 was checked and 5 is now checked, the loop clears
  // 2.
  void check_set(bool checked, int set_flags) override {
    RadioControl::check_set(checked, set_flags);
    if (!checked || !picker) return;
    for (int i = 0; i < picker->options.count; ++i) {
      RadioControl* other = picker->options[i]->label;
      // The qualified call goes past this override, and the silent flag marks the change as a side
      // effect of the user's choice. A label can be null while options_build is still filling the
      // options.
      if (other && other != this && other->is_checked()) other->RadioControl::check_set(false, check_set_silent);
    }
  }
  // The identifier is the texture index, so it can be passed to check directly. OK is posted and
  // not carried out here, so this handler can finish before the form ends.
  bool mouse_left_double(int, int, int) override {
    picker->check(id);
    picker->ok = true;
    picker->command_post(form_command_ok, 0);
    return true;
  }
  StockTexturePicker* picker;
};

// The tiled sample with its name along its bottom: a press checks its
// option, a double click ends with OK.
class StockSample : public SurfaceControl {
 public:
  explicit StockSample(StockTexturePicker* owner_picker) : picker(owner_picker), label(owner_picker) {
    subcontrol_add(&label);
  }
  // The label is a member and is destroyed right after this body, so its links to its owner and
  // window must be cut first.
  ~StockSample() override {
    label.owner_detach();
    label.detach_window();
  }
  void subcontrols_register() override { subcontrol_add(&label); }
  void window_set_children() override { label.window_set(window); }
  int width_preferred_get() override { return units_to_pixels_int(stock_option_sample_units, window); }
  // The same units as the width, whatever width is available, so that samples are square.
  int height_preferred_get(int) override { return units_to_pixels_int(stock_option_sample_units, window); }
  // The base runs first because the label is placed from rect. With a 100 x 100 rect at the
  // origin, padding 1 and a label height of 20, the inset is 3 and the label spans 3 to 97 across
  // and 77 to 97 down. Without a window the height counts as 0.
  void client_rect_calc() override {
    SurfaceControl::client_rect_calc();
    int h = window ? label.height_preferred_get(rect.right - rect.left) : 0;
    int inset = padding + 2;
    label.rect_set(Rect(rect.left + inset, rect.bottom - inset - h, rect.right - inset, rect.bottom - inset));
    if (is_shown()) label.shown_set(true);
  }
  bool mouse_left_down(int, int, int) override {
    picker->check(id);
    return true;
  }
  // The press has already checked the option, so the click is taken here and does nothing more.
  bool mouse_left_click(int, int, int) override { return true; }
  bool mouse_left_double(int, int, int) override {
    picker->check(id);
    picker->ok = true;
    picker->command_post(form_command_ok, 0);
    return true;
  }
  StockTexturePicker* picker;
  StockLabel label;
};

// Sorts a list of indexes and leaves the module's own numbering alone. Names "Oak", "ash", "oak"
// at 0, 1, 2 give the order 1, 0, 2. With a count of 0 the result is empty.
void stock_texture_order(Throng<int>& out) {
  out.clear();
  int n = skin_module_texture_count();
  std::vector<int> indexes;
  for (int i = 0; i < n; ++i) indexes.push_back(i);
  // By the whole name (never cut at a fixed column), ties by index.
  std::stable_sort(indexes.begin(), indexes.end(), [](int a, int b) {
    // Equal names compare as not less in both directions, and the stable sort then keeps them in
    // ascending index order.
    return compare_cstr_nocase(name_or_empty(a), name_or_empty(b)) < 0;
  });
  for (int i : indexes) out.add(i);
}

// ---- the browser ----

StockTexturePicker::StockTexturePicker() {
  creation_style = stock_picker_style;
  no_state_exchange = false;
  // Its scale, as the Interface Editor's: the share of the screen it opens
  // on (a placement it saved takes over).
  screen_fraction_set(stock_picker_scale);
}

// Lets callers pass any index, such as -1 for no current texture, and test for null instead of
// checking the range.
StockTextureOption* StockTexturePicker::option_of(int32_t index) {
  return index >= 0 && index < options.count ? options[index] : nullptr;
}

StockTextureOption* StockTexturePicker::option_at(int position) {
  return position >= 0 && position < order.count ? option_of(*order[position]) : nullptr;
}

int32_t StockTexturePicker::checked_index() {
  for (int i = 0; i < options.count; ++i)
    if (options[i]->label && options[i]->label->is_checked()) return i;
  return stock_picker_none;
}

// Uses the label's own check_set, not the base one, so the option checked before is cleared too.
// An index outside the options changes nothing.
void StockTexturePicker::check(int32_t index) {
  if (StockTextureOption* o = option_of(index)) o->label->check_set(true, 0);
}

// Accepts null, since on_modal_start hands over the result of option_of without a test.
void StockTexturePicker::scroll_into_view(StockTextureOption* option) {
  if (option && group) group->item_scroll_into_view(option->sample, false);
}

// Searches in display order, so the match is the topmost one on screen. Both sides are folded to
// capitals, for ASCII letters only; an empty name yields 0 and matches no letter. Pressing the
// same letter again finds the same option.
bool StockTexturePicker::letter_jump(int letter) {
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  if (letter < 'A' || letter > 'Z') return false;
  for (int p = 0; p < order.count; ++p) {
    StockTextureOption* o = option_at(p);
    int first = static_cast<unsigned char>(o->name.c_str()[0]);
    if (first >= 'a' && first <= 'z') first -= 'a' - 'A';
    if (first != letter) continue;
    jumped = o->index;
    scroll_into_view(o);
    return true;
  }
  return false;
}

void StockTexturePicker::options_build() {
  stock_texture_order(order);
  options.clear();
  // All options are created before any is filled, because they are stored by texture index but
  // visited in display order: with the order 1, 0, 2 the first pass fills options[1].
  for (int i = 0; i < order.count; ++i) options.add_new();
  group = form.add_group(form_new_row, nullptr, nullptr, 0);
  for (int p = 0; p < order.count; ++p) {
    int index = *order[p];
    StockTextureOption& o = *options[index];
    o.index = index;
    o.position = p;
    o.name = String(name_or_empty(index));
    auto* sample = new StockSample(this);
    o.sample = sample;
    o.label = &sample->label;
    sample->id = index;
    sample->surface.itype = surface_image_tiled;
    sample->surface.stock = index;
    sample->surface.picture_load();
    sample->label.id = index;
    sample->label.text_set(o.name.c_str());
    // The base version suffices here: at most one index equals current, so there is nothing to
    // uncheck, and no choice of the user to announce.
    if (index == current) sample->label.RadioControl::check_set(true, check_set_silent);
    // Positions 0, 4, 8 and so on start a new row.
    uint32_t flags = form_natural_width | (p % stock_picker_per_row == 0 ? uint32_t(form_new_row) : 0u);
    form.add(sample, flags);
  }
  // Closes the group, so that the divider and the buttons stay outside the part that scrolls.
  form.pop_container();
  form.add_divider(form_new_row);
  ButtonControl* ok_button = form.add_ok_button_cmd(form_button_row | form_new_row);
  ok_button->default_set(true);
  ok_button->font_scale = stock_picker_button_scale;
  default_control = ok_button;
  ButtonControl* cancel = form.add_cancel_button_cmd(0);
  cancel->font_scale = stock_picker_button_scale;
}

int32_t StockTexturePicker::run(WindowBase* parent, int32_t current_index, const char* suffix) {
  current = current_index;
  ok = false;
  options_build();
  String caption(stock_picker_caption);
  if (suffix && *suffix) caption = String::from_concat(stock_picker_caption, " - ", suffix, nullptr);
  // A window that could not be created is reported like a cancel.
  if (!create(parent, caption.c_str())) return stock_picker_cancelled;
  int answer = modal_loop();
  if (answer != dialog_result_ok) return stock_picker_cancelled;
  // May be stock_picker_none, which is negative like the cancelled answer, so a caller that tests
  // for zero or more rejects both.
  return checked_index();
}

// The script comes after the scrolling, so it finds the window as the user would first see it.
void StockTexturePicker::on_modal_start() {
  scroll_into_view(option_of(current));
  if (opened_script) opened_script(*this);
}

// A menu or command can come from the sample or from the label embedded in it, so both count as
// the option. Other controls, such as the buttons, give -1.
int32_t StockTexturePicker::index_of_control(Control* control) {
  for (int i = 0; i < options.count; ++i)
    if (control == options[i]->sample || control == options[i]->label) return i;
  return -1;
}

bool StockTexturePicker::on_command(int id, LPARAM source) {
  if (id == stock_command_usage) {
    // The value is only compared with the known controls and never dereferenced, so one that
    // matches none of them is harmless.
    int32_t index = index_of_control(reinterpret_cast<Control*>(source));
    if (index >= 0) texture_usage_show(this, index);
    return true;
  }
  return FormDialog::on_command(id, source);
}

bool StockTexturePicker::command_hook(Control* control, int command) {
  if (command == stock_command_usage) {
    int32_t index = index_of_control(control);
    if (index >= 0) texture_usage_show(this, index);
    return true;
  }
  // Checking was done on the press, so a sample's click command is swallowed before it reaches the
  // form.
  if (command == surface_click_command) return true;
  return FormDialog::command_hook(control, command);
}

void StockTexturePicker::context_menu_end_hook(Control* control, Menu& menu) {
  FormDialog::context_menu_end_hook(control, menu);
  if (index_of_control(control) >= 0) menu.item_add("Usage", stock_command_usage);
}

// A plain letter jumps, whichever option or button has the focus.
bool StockTexturePicker::control_key_hook(Control* control, int key, int modifiers) {
  // Ctrl and Alt combinations go on to the base. A letter that matches no name is still consumed.
  if (key >= 'A' && key <= 'Z' && !(modifiers & (input_ctrl | input_alt))) {
    letter_jump(key);
    return true;
  }
  return FormDialog::control_key_hook(control, key, modifiers);
}

// The same rule for keys that reach the window itself and not one of its controls.
bool StockTexturePicker::on_key(int key, int flags) {
  if (key >= 'A' && key <= 'Z' && !(flags & (input_ctrl | input_alt))) {
    letter_jump(key);
    return true;
  }
  return FormDialog::on_key(key, flags);
}

// The wheel anywhere in the window scrolls the options.
bool StockTexturePicker::on_mouse_wheel(const Point& screen_point, double steps, int flags) {
  if (!group) return FormDialog::on_mouse_wheel(screen_point, steps, flags);
  // Hands the group its own corner in place of the pointer's position, so it scrolls wherever the
  // pointer is.
  group->wheel(group->rect.left, group->rect.top, steps);
  return true;
}

bool StockTexturePicker::settings_exchange(int direction, int flags) {
  INI_SettingsStore store(globals_ini_path());
  store.set_path(stock_picker_section);
  store.writing = direction == dialog_state_save;
  exchange_position(store, stock_picker_position_key);
  return true;
}

// ---- the runner ----

StockBrowserRunner stock_browser_runner_set(StockBrowserRunner runner) {
  StockBrowserRunner before = browser_runner;
  browser_runner = runner;
  return before;
}

int32_t stock_browser_run(WindowBase* parent, int32_t current) {
  if (browser_runner) return browser_runner(parent, current);
  StockTexturePicker picker;
  return picker.run(parent, current);
}
