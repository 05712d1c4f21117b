// The edit box's calculator (Ctrl+L: starts on the number around the
// selection, its result inserted) and calendar (Ctrl+D: starts on the date
// in the selection or text, the chosen date inserted in the locale's form).
// A box with editbox2_store_replaces takes either as its whole text.
#include "qx/controls/form_window.h"
#include "qx/core/date.h"
#include "qx/core/locale.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_store.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"

namespace {

constexpr int calculator_precision_trimmed = -1;
// The system's short date form, of the system's locale.
constexpr unsigned calendar_date_flags = 1026;

// The date in the selection (else the whole text), else today.
Date date_in_box(EditboxControl& box) {
  String text = box.has_normal_selection() ? box.selection_text() : box.text();
  if (box.text_mode() == editbox_mode_utf16) {
    String narrow;
    box.to_8bit(text, narrow);
    text = narrow;
  }
  Date date;
  if (!date.parse(text.c_str(), false) || date.is_null()) date = Date::today();
  return date;
}

}  // namespace

bool EditboxControl::calculator_open() {
  if (!is_visible_enabled() || (options2 & editbox2_no_calculator) || !editbox_tool_hooks.calculator_run)
    return false;
  EditboxToolHooks::CalculatorRequest request;
  request.start = static_cast<double>(number_at_selection());
  request.insert_allowed = !is_read_only() && !(flags & control_disabled);
  window_rect_outer_get(request.over);
  request.parent = window ? window->owner_outermost() : nullptr;
  if (!editbox_tool_hooks.calculator_run(this, request) || !control_is_alive(this) || !request.insert_allowed)
    return false;
  String value = String::from_double(request.value, calculator_precision_trimmed);
  change_begin(true);
  if (is_multi_line()) {
    if (options2 & editbox2_store_replaces) select_all(true);
    insert_text(value, editbox_insert_no_notify, editbox_select_none);
  } else {
    text_cstr_set(value.c_str());
    caret_reset();
  }
  change_end();
  focus_set(true);
  return true;
}

bool EditboxControl::calendar_open() {
  if (!is_visible_enabled() || !editbox_tool_hooks.calendar_run) return false;
  EditboxToolHooks::CalendarRequest request;
  Date shown = date_in_box(*this);
  request.year = shown.year;
  request.month = shown.month;
  request.day = shown.day;
  request.read_only = is_read_only();
  window_rect_outer_get(request.over);
  if (!editbox_tool_hooks.calendar_run(this, request) || !control_is_alive(this) || request.read_only) return false;
  String text = format_date_locale_w(request.year, request.month, request.day, nullptr, calendar_date_flags);
  if (options2 & editbox2_store_replaces) select_all(true);
  return insert_text(text, editbox_insert_wide, editbox_select_none);
}
