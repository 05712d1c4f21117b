// FormWindow: the window events passed on to every control (closing,
// system settings, showing, native notifications, refresh, moves, restored
// positions, setting changes), the enabling of controls by their declared
// dependencies, the error shown at a control, the suspend refusal of a
// running command, and the height fitted to a content height.
#include <cstdarg>
#include <cwchar>

#include "qx/controls/combo_window_hooks.h"
#include "qx/controls/control_error_box.h"
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/system/file.h"
#include "qx/system/file_transfer.h"
#include "qx/system/program_entry.h"
#include "qx/window/help_launcher.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_reload_hooks.h"
#include "qx/window/window_settings.h"

ControlErrorBoxHooks control_error_box_hooks;

namespace {

// Change flags of a setting (window_setting_flags) the controls follow.
constexpr uint32_t setting_change_border = 0x10;
constexpr uint32_t setting_change_metrics = 0x8000;
constexpr uint32_t setting_change_restyle = 0x4000;
// The command that keeps the system awake refuses a suspend.
constexpr uint32_t command_keep_awake_flag = 0x1;

// Runs the step on every control in list order; stops when the window or
// the walk's control went away.
template <typename Step>
void each_control(FormWindow& w, Step step) {
  for (Control* c = w.controls_head; c;) {
    Control* next = c->window_next;
    step(c);
    if (!WindowBase::is_alive(&w)) return;
    if (control_is_alive(c) && c->window == &w)
      next = c->window_next;
    else if (next && (!control_is_alive(next) || next->window != &w))
      return;
    c = next;
  }
}

}  // namespace

// ---- setting changes ----

void FormWindow::on_settings_notify(WPARAM code, LPARAM argument) {
  uint32_t c = static_cast<uint32_t>(code);
  if (c != broadcast_setting_reload && c != broadcast_setting_changed) {
    WindowBase::on_settings_notify(code, argument);
    if (c == broadcast_skin_changed_full && is_alive(this)) form_window_combo_skin_step(*this);
    return;
  }
  int index = static_cast<int>(argument);
  // Step 1: the controls hear of it first.
  each_control(*this, [&](Control* ctl) { ctl->setting_changing(static_cast<ControlArg>(c), index); });
  if (!is_alive(this)) return;
  // Step 2: read once; everything after sees a setting already read.
  if (c == broadcast_setting_reload) {
    window_setting_reload(index);
    c = broadcast_setting_changed;
  }
  // Step 3: what the setting's change flags ask of the controls.
  uint32_t change = window_setting_flags(index);
  bool metrics_done = false;
  if (change & setting_change_border) {
    border_width_update();
    each_control(*this, [](Control* ctl) { ctl->padding_update(); });
  }
  if (change & setting_change_metrics) {
    controls_metrics_invalidate();
    metrics_done = true;
  }
  if (change & setting_change_restyle) {
    controls_restyle();
    if (!metrics_done) controls_metrics_invalidate();
    each_control(*this, [](Control* ctl) { ctl->padding_update(); });
  }
  if (!is_alive(this)) return;
  // Step 4: the window's own behaviour.
  WindowBase::on_settings_notify(c, argument);
  // Step 5: nothing more for a closing window.
  if (!is_alive(this) || state_has(state_closing)) return;
  each_control(*this, [&](Control* ctl) {
    ctl->setting_changed(static_cast<ControlArg>(broadcast_setting_reload), index);
  });
  if (!is_alive(this)) return;
  if (index == setting_control_font_size)
    each_control(*this, [](Control* ctl) { ctl->control_font_size_changed(); });
}

// ---- window events ----

void FormWindow::on_closing() {
  each_control(*this, [](Control* c) { c->window_notify(); });
  if (!is_alive(this)) return;
  closing_hook();
  if (is_alive(this)) WindowBase::on_closing();
}

void FormWindow::on_system_settings_changed() {
  WindowBase::on_system_settings_changed();
  if (!is_alive(this)) return;
  each_control(*this, [](Control* c) {
    if (c->is_shown()) c->system_settings_changed();
  });
}

bool FormWindow::on_show_window(bool shown, int reason) {
  each_control(*this, [&](Control* c) {
    if (c->is_visible()) c->window_shown(shown ? 1 : 0, reason);
  });
  if (!is_alive(this)) return false;
  return WindowBase::on_show_window(shown, reason);
}

bool FormWindow::on_notify(HWND from, UINT_PTR id, UINT code, NMHDR* header, LRESULT* result) {
  for (Control* c = controls_head; c; c = c->window_next) {
    if (!c->is_shown() || !from || c->native_window_get() != from) continue;
    bool answer = c->native_notify(static_cast<ControlArg>(code), reinterpret_cast<ControlArg>(header),
                                   static_cast<ControlArg>(id));
    if (result) *result = answer ? 1 : 0;
    return true;
  }
  if (result) *result = 0;
  return false;
}

void FormWindow::refresh_all() {
  controls_metrics_invalidate();
  hot_clear_all();
  WindowBase::refresh_all();
}

void FormWindow::on_move() {
  popups_cancel_all();
  if (is_alive(this)) WindowBase::on_move();
}

void FormWindow::position_restore() {
  WindowBase::position_restore();
  if (!is_alive(this)) return;
  // The table widths from their weights come with the table's columns.
  each_control(*this, [](Control* c) {
    if (c->kind == control_kind_slider) c->value_reset(0);
  });
}

bool FormWindow::on_power_suspend_query() {
  if (running_command != command_not_running && (running_command_flags & command_keep_awake_flag)) return true;
  return WindowBase::on_power_suspend_query();
}

// ---- dependencies ----

namespace {

enum DependencyKind : int32_t {
  depends_on_checkbox = 2,
  depends_on_radio = 3,
  depends_on_text = 4,
  depends_on_combo_value = 6,
  depends_on_owner = 33,
};

bool is_enabled(const Control* c) { return !(c->flags & control_disabled); }

bool is_checked(Control* c) {
  Var v;
  c->value_get(v);
  return v.to_bool();
}

bool is_text_source(const Control* c) {
  return c->kind == control_kind_editbox || c->kind == control_kind_combobox;
}

// The condition of a named source by its kind; -1 when it gives none.
int named_condition(Control* source) {
  if (!is_enabled(source)) return 0;
  switch (source->kind) {
    case control_kind_checkbox:
    case control_kind_radio: return is_checked(source) ? 1 : 0;
    case control_kind_editbox: return source->text_is_blank() ? 0 : 1;
    default: return 0;
  }
}

// A named source's condition against the dependency value (a combo box
// compares its list's selected value).
int named_condition_for(Control* source, int32_t value) {
  if (source->kind != control_kind_combobox) return named_condition(source);
  return is_enabled(source) && combo_selected_value(source) == value ? 1 : 0;
}

}  // namespace

void FormWindow::control_dependencies_update() {
  Control* last_checkbox = nullptr;
  Control* last_radio = nullptr;
  Control* last_text = nullptr;
  Control* last_combo = nullptr;
  for (Control* c = controls_head; c; c = c->window_next) {
    int condition = -1;  // -1: left alone
    switch (c->dependency_kind) {
      case depends_on_checkbox:
        if (last_checkbox) condition = is_enabled(last_checkbox) && is_checked(last_checkbox);
        break;
      case depends_on_radio:
        if (last_radio) condition = is_enabled(last_radio) && is_checked(last_radio);
        break;
      case depends_on_text:
        if (last_text) condition = is_enabled(last_text) && !last_text->text_is_blank();
        break;
      case depends_on_owner:
        if (Control* o = c->owner()) condition = is_enabled(o) && is_checked(o);
        break;
      case dependency_named:
        if (Control* source = c->dependency_name.is_empty() ? nullptr : control_find(c->dependency_name.c_str()))
          condition = named_condition_for(source, c->dependency_value);
        break;
      case depends_on_combo_value:
        if (last_combo) condition = is_enabled(last_combo) && combo_selected_value(last_combo) == c->dependency_value;
        break;
      default:
        break;
    }
    if (condition >= 0) {
      bool inverted = (c->flags2 & control2_dependency_inverted) != 0;
      c->enable((condition != 0) != inverted);
      if (!is_alive(this) || !control_is_alive(c) || c->window != this) return;
    }
    // A control is a source only after its own dependency was evaluated.
    if (c->flags2 & control2_no_dependency_source) continue;
    if (c->kind == control_kind_checkbox) last_checkbox = c;
    if (c->kind == control_kind_radio) last_radio = c;
    if (is_text_source(c)) last_text = c;
    if (c->kind == control_kind_combobox) last_combo = c;
  }
}

// ---- an error at a control ----

void FormWindow::control_error_show_for_w(Control* control, const String& message_w, const String& detail_w,
                                          Picture* picture) {
  if (control && control_is_alive(control)) {
    control_focus(control);
    if (!is_alive(this)) return;
    if (control_is_alive(control)) control->highlight_set(true, 0);
  }
  if (is_minimized()) minimize_set(false, 0);
  if (!is_alive(this)) return;
  bool has_detail = detail_w.length > 0 && detail_w.c_str_w()[0] != 0;
  int message_length = message_w.length > 0 ? message_w.length_w() : 0;
  uint32_t style = (!has_detail && message_length < control_error_narrow_limit) ? control_error_style_narrow
                                                                                   : control_error_style;
  WindowBase* owner_window = this;
  while (owner_window->owner && is_alive(owner_window->owner)) owner_window = owner_window->owner;
  String title;
  title.assign_w(L"Error");
  if (control_error_box_hooks.run) {
    control_error_box_hooks.run(owner_window, control, title, message_w, detail_w, picture, style);
  } else {
    WindowBase::error_show_w(owner_window, message_w.length > 0 ? message_w.c_str_w() : L"", L"Error");
  }
  if (!is_alive(this)) return;
  if (control && control_is_alive(control) && control_is_hosted(control)) control->highlight_set(false, 0);
}

void FormWindow::control_error_show_w(Picture* picture, Control* control, const String& message_w,
                                      const String& detail_w) {
  control_error_show_for_w(control, message_w, detail_w, picture);
}

void FormWindow::control_error_show(Picture* picture, Control* control, const char* message, const char* detail) {
  control_error_show_for(control, message, detail, picture);
}

void FormWindow::control_error_show_default(Control* control, const char* message, const char* detail) {
  control_error_show_for(control, message, detail, stock_picture_named("Error"));
}

void FormWindow::control_error_show_fmt(Picture* picture, Control* control, const char* format, ...) {
  va_list args;
  va_start(args, format);
  String message = String::from_format_va(format, args);
  va_end(args);
  control_error_show_for(control, message.c_str(), nullptr, picture);
}

// ---- height fitting ----

void FormWindow::client_height_fit(int content_height) {
  if (!hwnd || is_maximized_or_docked() || is_fixed()) return;
  Rect content = content_rect_get();
  int uncovered = client_height() - (content.bottom - content.top + 1);
  // The horizontal bar lies under the content: its height and one pixel
  // are kept free for it.
  int bar = hscrollbar.get() ? hscroll_height(true) + 1 : 0;
  client_height_set(content_height + uncovered + bar);
}

// ---- help keywords ----

bool FormWindow::help_keywords_show() {
  String keywords;
  each_control(*this, [&](Control* c) { c->help_keywords_add(keywords); });
  if (!is_alive(this)) return false;
  String extension;
  extension.assign_w(L"txt");
  String path = temp_file_name_with_extension_w(extension);
  if (path.length <= 0) return false;
  File file;
  if (file.open(path, FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY | FOPEN_WIDE_NAME) != 0) return false;
  bool written = keywords.length <= 0 || file.write(keywords.data, keywords.length);
  file.close();
  exit_delete_register_w(path);
  if (!written) return false;
  help_keywords_written(path);
  if (!is_alive(this)) return false;
  // The viewer: the help file in quotes, then /t and the keyword file in
  // quotes.
  String help_file_w;
  multibyte_to_wide(texts[0].c_str(), texts[0].length, help_file_w, CP_ACP);
  String line = help_viewer_command();
  line.append_w(L" \"");
  if (help_file_w.length > 0) line.append_w(help_file_w.c_str_w(), help_file_w.length_w());
  line.append_w(L"\" /t\"");
  line.append_w(path.c_str_w(), path.length_w());
  line.append_w(L"\"");
  return help_viewer_start(line);
}
