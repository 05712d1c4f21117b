// MessageBoxWindow: buttons, texts, the layout and the run of the
// framework's message box.
#include "qx/stdcontrols/message_box_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "qx/controls/popup_services.h"
#include "qx/system/clipboard.h"
#include "qx/system/message_pump.h"
#include "qx/system/sound.h"
#include "qx/window/error_box.h"
#include "qx/window/input_hooks.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/popup_menu.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"
#include "qx/window/window_timers.h"

namespace {

// Window flags of a box (WindowBase::state).
constexpr uint64_t box_state_bits = 0x80;
constexpr uint64_t box_state_created = 0x1800;
constexpr uint64_t box_state_close_kept = 0x100;
constexpr LONG_PTR box_window_style_close_kept = 0x20000;
// Caption layout of the buttons.
constexpr double button_font_scale = 1.175;
constexpr double column_button_margin = 1.0;
constexpr uint32_t column_button_entry = 0x510080;
// Text margins of the message (interface units) and its line spacing.
constexpr double message_margin_left = 0.2;
constexpr double message_margin_top = 0.4;
constexpr double message_margin_right = 0.6;
constexpr double message_margin_bottom = 0.8;
constexpr double message_line_spacing = 1.1;
constexpr double heading_font_scale = 1.4;
constexpr double picture_size_units = 3.5;
constexpr double work_area_share = 0.9;

// One icon choice of the style word, tied to the stock picture that prepare loads and to the
// system sound event that box_layout plays.
struct IconLook {
  uint32_t bits;
  const char* picture;
  const char* sound;
};

// The icon field of the style is three bits wide, and its seven non-zero values each have a row
// here. Three looks appear twice, so two bit patterns may share a picture and a sound.
constexpr IconLook icon_looks[] = {
    {box_icon_error, "Error", "SystemHand"},
    {box_icon_information, "Information", "SystemAsterisk"},
    {box_icon_warning, "Warning", "SystemExclamation"},
    {box_icon_question, "Question", "SystemQuestion"},
    {box_icon_question2, "Question", "SystemQuestion"},
    {box_icon_warning2, "Warning", "SystemExclamation"},
    {box_icon_information2, "Information", "SystemAsterisk"},
};

// Compares the whole icon field, not single bits, since the values overlap: 0x1800000 is the
// warning, not error plus information. A style without icon bits matches no row and gives null,
// which callers take as no picture and no sound.
const IconLook* icon_look(uint32_t style) {
  for (const IconLook& look : icon_looks)
    if ((style & box_icon_mask) == look.bits) return &look;
  return nullptr;
}

String wide_of(const char* text) {
  String out;
  if (!text) {
    out.assign_w(L"");
    return out;
  }
  // The length of -1 makes the count include the terminating zero, and a failed conversion gives
  // 0. The buffer then still holds one zero character, so the result is an empty string.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring w(n > 0 ? n : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), n);
  out.assign_w(w.c_str());
  return out;
}

// An empty string takes the literal instead of its own character pointer, so callers always get a
// valid, possibly empty, std::wstring.
std::wstring std_wide(const String& s) { return s.length > 0 ? std::wstring(s.c_str_w(), s.length_w()) : L""; }

String string_of(const std::wstring& w) {
  String out;
  out.assign_w(w.c_str());
  return out;
}

// Splits "caption~!~balloon" at the marker.
void caption_split(std::wstring& caption, std::wstring& balloon) {
  size_t at = caption.find(box_balloon_marker_w);
  // Without a marker both strings stay as they are, so a balloon passed separately survives. With
  // one, "Save~!~Writes the file" becomes the caption "Save" and the balloon "Writes the file",
  // replacing whatever balloon held before.
  if (at == std::wstring::npos) return;
  balloon = caption.substr(at + wcslen(box_balloon_marker_w));
  caption.erase(at);
}

// The backquote marks the hotkey letter in a caption, as in "`OK". Balloon titles and recorded
// captions need the plain words, so every backquote is dropped.
std::string title_without_backquotes(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '`'), s.end());
  return s;
}

std::wstring without_backquotes(std::wstring s) {
  s.erase(std::remove(s.begin(), s.end(), L'`'), s.end());
  return s;
}


}  // namespace

// ---- construction ----

MessageBoxWindow::MessageBoxWindow() {
  state_set(box_state_bits | state_no_maximize);
  message.layout.margins = Margins(message_margin_left, message_margin_top, message_margin_right,
                                   message_margin_bottom);
  message.layout.line_spacing_set(message_line_spacing);
  // The selection stays locked only until the window exists; on_after_create lifts the lock.
  message.options |= editbox_selection_locked;
  heading.font_scale = heading_font_scale;
  picture_control.flags |= control_unfocusable;
}

// Closes a window that is still open while the member controls still exist, since members are
// destroyed after this body. Overrides in derived classes no longer run at this point, so a
// derived box must do its own clean-up in its own destructor.
MessageBoxWindow::~MessageBoxWindow() {
  if (hwnd) close_now(close_no_ask);
}

// ---- buttons ----

ButtonControl* MessageBoxWindow::button_add_w(const wchar_t* caption, const wchar_t* balloon) {
  // A null caption or balloon counts as empty, because std::wstring may not be built from a null
  // pointer.
  std::wstring text = caption ? caption : L"";
  std::wstring tip = balloon ? balloon : L"";
  caption_split(text, tip);
  auto* button = new ButtonControl();
  // The list owns the button; the pointer returned to the caller is borrowed and dies with the
  // box.
  buttons.emplace_back(button);
  // The plain caption goes into the list that hook_run hands to a hook, while the control itself
  // gets the text with its hotkey mark.
  caption_record(without_backquotes(text));
  button->text_set_w(text.c_str());
  if (!tip.empty()) button->balloon_help_w_set(without_backquotes(text).c_str(), tip.c_str(), nullptr, nullptr);
  // The id is the place in the list: the first button gets 0, the second 1. button_pressed_hook
  // reports the same place as the result, so the order of adding decides what a caller gets back.
  button->id = button_count() - 1;
  // The style is read at the moment of adding, so prepare must have stored the flags before the
  // first button is added.
  if (style & box_buttons_copy_menu) button->button_state |= button_copy_menu;
  return button;
}

ButtonControl* MessageBoxWindow::button_add(const char* caption, const char* balloon) {
  std::string text = caption ? caption : "";
  std::string tip = balloon ? balloon : "";
  size_t at = text.find(box_balloon_marker);
  if (at != std::string::npos) {
    // Text after the marker replaces the balloon argument, as caption_split does for wide
    // captions.
    tip = text.substr(at + strlen(box_balloon_marker));
    text.erase(at);
  }
  auto* button = new ButtonControl();
  buttons.emplace_back(button);
  caption_record(std_wide(wide_of(title_without_backquotes(text).c_str())));
  button->text_set(text.c_str());
  std::string title = text;
  title.erase(std::remove(title.begin(), title.end(), '`'), title.end());
  // Unlike button_add_w, this sets the balloon help even without a tip, with the plain caption as
  // title and null as text.
  button->balloon_help_set(title.c_str(), tip.empty() ? nullptr : tip.c_str(), nullptr, nullptr);
  button->id = button_count() - 1;
  if (style & box_buttons_copy_menu) button->button_state |= button_copy_menu;
  return button;
}

namespace {

// Sets the glyph only for the two known icon selectors; with the default selector 0 the button
// keeps its caption alone. The button is passed through so that the adders can return it in one
// expression.
ButtonControl* with_icon(ButtonControl* button, int icon, int glyph) {
  if ((icon == box_icon_glyph || icon == box_icon_picture) && glyph > 0) button->glyph_set(glyph);
  return button;
}

}  // namespace

ButtonControl* MessageBoxWindow::button_ok_add(int icon) { return with_icon(button_add("`OK"), icon, button_glyph_ok); }
ButtonControl* MessageBoxWindow::button_cancel_add(int icon) { return with_icon(button_add("`Cancel"), icon, button_glyph_cancel); }
ButtonControl* MessageBoxWindow::button_yes_add(int icon) { return with_icon(button_add("`Yes"), icon, button_glyph_ok); }
ButtonControl* MessageBoxWindow::button_no_add(int icon) { return with_icon(button_add("`No"), icon, button_glyph_cancel); }
ButtonControl* MessageBoxWindow::button_continue_add(int icon) { return with_icon(button_add("Continue"), icon, 23); }
ButtonControl* MessageBoxWindow::button_ignore_add(int icon) { return button_add("Ignore"); }

ButtonControl* MessageBoxWindow::button_help_add(int icon, const char* topic) {
  ButtonControl* button = button_add("Help");
  button->button_state |= button_help;
  // A null topic is stored as an empty string.
  button->help_topic.assign(topic ? topic : "");
  return button;
}

void MessageBoxWindow::buttons_yes_no_add(int icon) {
  button_yes_add(icon);
  button_no_add(icon);
}

void MessageBoxWindow::buttons_add(std::initializer_list<const char*> captions) {
  for (const char* c : captions) button_add(c);
}

void MessageBoxWindow::buttons_add(const std::vector<String>& captions) {
  for (const String& c : captions) button_add(c.c_str());
}

void MessageBoxWindow::detail_set_w(const String& text) {
  detail_w = text;
  // An empty text removes the control, so arrange finds no detail area and adds no row for it.
  if (text.length_w() <= 0) {
    detail.reset();
    return;
  }
  if (!detail) detail = std::make_unique<EditboxControl>();
  detail->multi_line_set(true);
  detail->options |= editbox_read_only;
  detail->text_mode_set(editbox_mode_utf16);
  detail->text_wcstr_set(text.c_str_w());
  // As high as its lines, up to the limit; a longer text scrolls.
  int lines = 1;
  for (int i = 0; i < text.length_w(); ++i)
    if (text.c_str_w()[i] == L'\n') ++lines;
  // Counts line feeds, so a text with three of them asks for 4 lines, and one with 24 would ask
  // for 25 but is held to 10.
  detail->preferred_lines = std::min(lines, box_detail_max_lines);
}

// An index outside the list gives null rather than undefined behaviour. The pointer is borrowed
// from the box.
ButtonControl* MessageBoxWindow::button_at(int index) const {
  if (index < 0 || index >= button_count()) return nullptr;
  return buttons[index].get();
}

void MessageBoxWindow::buttons_enable(bool enabled) {
  for (auto& b : buttons) b->enable(enabled);
}

CheckboxControl* MessageBoxWindow::checkbox_add(const char* caption, bool* variable, const char* balloon) {
  auto* box = new CheckboxControl();
  extras.emplace_back(box);
  box->text_set(caption ? caption : "");
  box->balloon_help_set(caption, balloon, nullptr, nullptr);
  if (variable) {
    Var v;
    v.bool_set(*variable);
    box->value_set(v);
    // Only the address is kept. on_closing writes through it, so the variable must live until the
    // box has closed.
    checkbox_variable = variable;
  }
  return box;
}

// ---- a run ----

void MessageBoxWindow::prepare(WindowBase* owner_window, uint32_t flags) {
  // An open popup menu is closed first, and waiting messages other than input are handled, before
  // an owner is chosen. Handling them may close windows, which is why the owner chain is examined
  // only afterwards.
  popup_menu_close_active();
  pump_messages_no_input();
  // The nearest window of the owner's chain that is open and not closing.
  WindowBase* o = owner_window;
  while (o && is_alive(o) && (!o->hwnd || o->state_has(state_closing))) o = o->owner;
  // The search stops at a usable window, at the end of the chain or at a window that is no longer
  // alive. The last case is dropped here, so the owner is then left as it was.
  if (o && !is_alive(o)) o = nullptr;
  if (o) owner_set(o);
  style = flags;
  // While the buttons are held back, Escape must not offer a way round the delay. The flag is not
  // put back when on_timer enables the buttons.
  if (style & box_buttons_delayed) style &= ~box_escape_closes;
  if (const IconLook* look = icon_look(style)) {
    picture_control.image_set(stock_picture_named(look->picture));
    has_picture = true;
  }
  // Only the empty group is made here; box_layout fills it once the buttons are known.
  if (style & box_buttons_grouped) button_group.reset(new GroupboxControl());
}

void MessageBoxWindow::texts_set_w(const String& title_w, const String& text) {
  caption_set_w(title_w.length > 0 ? title_w.c_str_w() : L"");
  std::wstring body = std_wide(text);
  // The first line becomes the heading and the rest the message: "Disk full\r\nFree some space"
  // gives the heading "Disk full" and the message "Free some space". A text of one line leaves the
  // message empty.
  if (style & box_heading_line) {
    size_t end = body.find_first_of(L"\r\n");
    std::wstring first = end == std::wstring::npos ? body : body.substr(0, end);
    if (end != std::wstring::npos) {
      size_t rest = end;
      // Exactly one line break is removed, be it CR, LF or CR LF. A blank line after the heading
      // therefore stays at the start of the message.
      if (body[rest] == L'\r') ++rest;
      if (rest < body.size() && body[rest] == L'\n') ++rest;
      body.erase(0, rest);
    } else {
      body.clear();
    }
    heading.text_put(string_of(first), true);
  }
  // Trailing white space is trimmed.
  size_t last = body.find_last_not_of(L" \t\r\n");
  // If the text holds nothing but white space, the search finds no last character and the whole
  // body is erased. Otherwise erasing starts just after that character, so "Done. \n" becomes
  // "Done.".
  body.erase(last == std::wstring::npos ? 0 : last + 1);
  text_w = string_of(body);
  message.text_put(text_w, true);
  // The layout measures the heading and the message and also shows the box, so both texts, the
  // style and the buttons must be in place by now.
  box_layout();
}

void MessageBoxWindow::texts_set(const char* title, const char* text) { texts_set_w(wide_of(title), wide_of(text)); }

String MessageBoxWindow::message_text_w() { return text_w; }

bool MessageBoxWindow::message_copy() {
  String text = text_w;
  // The heading was cut off the message by texts_set_w, so it is joined on again to copy the full
  // text the user sees.
  if (style & box_heading_line) {
    String head = heading.text_w();
    std::wstring joined = std_wide(head) + L"\r\n" + std_wide(text);
    text = string_of(joined);
  }
  return clipboard_set_text_w(text, 0);
}

// The limit is a number of average-style character widths, 104 unless the style picks another
// class. At 7 pixels a character the default is 728 pixels and the narrow class 595.
int MessageBoxWindow::width_class_limit() const {
  double chars = 104;
  switch (style & box_width_class_mask) {
    case box_width_narrow: chars = 85; break;
    case box_width_wide: chars = 135; break;
    case box_width_widest: chars = 167; break;
    default: break;
  }
  return static_cast<int>(std::lround(chars * const_cast<MessageBoxWindow*>(this)->control_char_width()));
}

namespace {

// Step 1 of the layout: buttons and look.
void look_prepare(MessageBoxWindow& box) {
  // A box without buttons gets OK, so the list is never empty below and front() is valid.
  if (box.buttons.empty()) box.button_ok_add(box_icon_picture);
  if (box.style & box_first_default) box.buttons.front()->default_set(true);
  // A tab anywhere in the message switches table mode on, even if the caller did not ask for it.
  if (std::wcschr(box.text_w.length > 0 ? box.text_w.c_str_w() : L"", L'\t')) box.style |= box_table_mode;
  if (box.style & box_backslash_escapes) box.message.layout.escape = '\\';
  if (box.style & box_centred_text) {
    box.message.justification = justification_centre;
    box.heading.justification = justification_centre;
  }
  // An existing divider is kept, so a second layout does not replace a control already attached to
  // the window.
  if (!(box.style & box_no_divider) && !box.divider) box.divider.reset(new DividerControl());
  for (auto& b : box.buttons) {
    if (!(box.style & box_button_font_kept)) b->font_scale = button_font_scale;
    if (box.style & box_buttons_column) {
      b->label.margins.left = column_button_margin;
      b->label.margins.right = column_button_margin;
    }
  }
  // The two bits choose the divisor 3, 4 or 5; with neither set, wrap_divisor keeps its value, 2
  // by default.
  switch (box.style & box_wrap_divisor_mask) {
    case 0x4000000: box.wrap_divisor = 3; break;
    case 0x8000000: box.wrap_divisor = 4; break;
    case 0xC000000: box.wrap_divisor = 5; break;
    default: break;
  }
}

// The row width of the buttons: each as wide as the widest captioned one
// plus 2 units, the gap between them.
int button_row_width(MessageBoxWindow& box) {
  // Buttons without a caption keep their own width in `kept`; the captioned ones share one width.
  // With captioned widths 60 and 80, one bare button of 20, 2 units equal to 16 pixels and a gap
  // of 8, the row is 20 + 2 * 96 + 2 * 8 = 228.
  int widest = 0, count = 0, kept = 0;
  for (auto& b : box.buttons) {
    int w = b->width_preferred_get();
    ++count;
    if (b->text_get().is_empty())
      kept += w;
    else
      widest = std::max(widest, w);
  }
  if (count == 0) return 0;
  int captioned_width = widest > 0 ? widest + units_to_pixels_int(2, &box) : 0;
  int captioned = 0;
  for (auto& b : box.buttons)
    if (!b->text_get().is_empty()) ++captioned;
  return kept + captioned * captioned_width + (count - 1) * box.gap_pixels_font();
}

// Step 2: the width of the box from its text, buttons, caption and class.
int box_width(MessageBoxWindow& box) {
  RECT frame_r{}, client_r{};
  GetWindowRect(box.hwnd, &frame_r);
  GetClientRect(box.hwnd, &client_r);
  // The borders' width is the window's width less the client width. Controls are measured inside
  // the client area, so it is added to each candidate width.
  int frame = (frame_r.right - frame_r.left) - (client_r.right - client_r.left);
  int gap = box.gap_pixels_font();
  Rect margins = Margins(box.margin_units, box.margin_units, box.margin_units, box.margin_units).to_pixels(&box);
  int picture_part = box.has_picture ? gap + box.picture_size_get() + margins.left + margins.right : 0;
  int wanted = box.message.width_preferred_get();
  // With a heading the picture stands beside the heading and the message starts its own row, so
  // the picture counts towards the heading's width further down and not here.
  if (!(box.style & box_heading_line)) wanted += picture_part;
  // The aligned row must stay narrower than the area it is aligned in.
  if (!(box.style & box_buttons_column)) wanted = std::max(wanted, button_row_width(box) + 1);
  wanted += frame + 2 * gap;
  // The order of the limits matters. The width class caps the text and the button row, but the
  // caption and the heading may then widen the box past that class. The share of the work area
  // comes last and wins over them all.
  int width = std::min(box.width_class_limit(), wanted);
  width = std::max(width, box.caption_min_width() + frame);
  if (box.style & box_heading_line)
    width = std::max(width, box.heading.width_preferred_get() + frame + 3 * gap + picture_part);
  Rect work = box.work_area_get();
  // With a work area from 0 to 1919 this is 0.9 * 1920 = 1728 pixels.
  int most = static_cast<int>(work_area_share * (work.right - work.left + 1));
  return std::min(width, most);
}

}  // namespace

void MessageBoxWindow::box_layout() {
  // Runs before the window is created, because on_after_create attaches the buttons and the
  // divider that exist by then.
  look_prepare(*this);
  if (!(style & (box_escape_closes | box_close_kept))) state_set(box_state_close_kept);
  if (!hwnd) {
    uint32_t creation = creation_caption | creation_sysmenu | creation_owned_popup;
    if (maximizable) creation |= creation_maximize_box | creation_sizable;
    create_with_style(creation);
    // Without a window nothing can be arranged or shown, and run then returns the stored result,
    // -1 unless something changed it.
    if (!hwnd) return;
    if (!(style & (box_escape_closes | box_close_kept))) style_set(window_style() | box_window_style_close_kept);
  }
  state_set(box_state_created);
  // The group is filled only while it is empty, so laying out again does not add the buttons
  // twice. The group's items point at buttons the box's list still owns.
  if (button_group && button_group->items.count == 0) {
    for (auto& b : buttons) {
      b->glyph_style_set();
      button_group->item_add(b.get(), 0);
    }
  }
  // The width, then the height follows the arrangement.
  int width = box_width(*this);
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  // SWP_NOMOVE makes the zero position irrelevant; only the size changes. The height is
  // provisional, at least 100 pixels, until arrange fits it.
  SetWindowPos(hwnd, nullptr, 0, 0, width, std::max<LONG>(wr.bottom - wr.top, 100),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  arrange();
  // Arranging can end the life of the box, so liveness is tested before any member is read.
  if (!is_alive(this) || !hwnd) return;
  // Step 3: centred, un-maximised, no balloon, no pending input.
  if (explicit_rect.left == INT_MIN) centre();
  if (is_maximized_or_docked()) maximize_set(false, 0);
  if (input_hooks().balloon_hide_owned) input_hooks().balloon_hide_owned(this);
  // Keys and clicks made before the box appeared must not press one of its buttons. The same is
  // done again after showing.
  discard_input_messages();
  // Step 4: shown.
  if (style & box_show_only) {
    show(true);
  } else if (style & box_show_activate) {
    // A hidden owner is brought up first, so that the box does not stand alone in front of a
    // window the user cannot see.
    if (owner && is_alive(owner) && owner->hwnd && !IsWindowVisible(owner->hwnd)) owner->bring_to_front();
    show(true);
    activate();
    activate_if_top();
  } else {
    activate_or_restore();
  }
  discard_input_messages();
  // Step 5: the sound of the icon.
  if (!(style & box_no_sound) && !window_setting_bool(setting_sound_disable_mw))
    if (const IconLook* look = icon_look(style)) play_sound_event(look->sound);
}

int MessageBoxWindow::arrange() {
  if (!hwnd || buttons.empty()) return 0;
  ArrangeList list;
  // The six hook calls mark the gaps between the parts, from before the picture to after the
  // buttons, so a derived box can slip its own controls in at a fixed place.
  arrange_hook(1, list);
  if (has_picture) {
    // The picture in a square of the picture size inside the box's margins.
    picture_control.margins = Margins{margin_units, margin_units, margin_units, margin_units};
    picture_control.square_size_set(picture_size_get());
    picture_control.align = image_align_centre;
    list.add(&picture_control, arrange_fixed);
  }
  arrange_hook(2, list);
  bool with_heading = (style & box_heading_line) != 0;
  if (with_heading) list.add(&heading, arrange_no_wrap | 0x20);
  arrange_hook(3, list);
  // Without a heading the message goes on in the picture's row; with one it starts a row below.
  list.add(&message, with_heading ? static_cast<uint32_t>(arrange_new_row) : 0u);
  if (detail) list.add(detail.get(), arrange_new_row);
  arrange_hook(4, list);
  for (size_t i = 0; i < extras.size(); ++i) {
    // With 2 per row and five extras, rows start at extras 0, 2 and 4. A count of zero or less
    // starts no new row and also avoids a division by zero.
    uint32_t f = (extras_per_row > 0 && i % extras_per_row == 0) ? static_cast<uint32_t>(arrange_new_row) : 0u;
    list.add(extras[i].get(), f);
  }
  arrange_hook(5, list);
  if (button_group) list.add(button_group.get(), arrange_new_row);
  if (divider && !(style & box_buttons_grouped)) list.add(divider.get(), arrange_new_row);
  if (!button_group) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      ButtonControl* b = buttons[i].get();
      uint32_t f;
      if (style & box_buttons_column)
        f = column_button_entry;
      else
        f = i == 0 ? (arrange_new_row | arrange_button_row) : arrange_fixed;
      // A button with no caption, glyph or picture stays in the arrangement but hidden, so results
      // still match the places in the list.
      if (b->text_get().is_empty() && b->glyph == 0 && !b->picture_shown()) f |= arrange_hidden;
      list.add(b, f);
    }
  }
  arrange_hook(6, list);
  int used = controls_arrange_list(static_cast<uint32_t>(size_mode), list);
  // A fixed wrap width holds; otherwise the text wraps at its width.
  if (wrap_width > 0) message.layout.wrap_width_set(wrap_width);
  return used;
}

void MessageBoxWindow::caption_record(const std::wstring& caption_w) {
  // The line feed is added only when something is recorded already, so "Yes" and "No" give
  // "Yes\nNo" without a trailing break.
  if (button_captions_w.length > 0) button_captions_w.append_w(L"\n");
  button_captions_w.append_w(caption_w.c_str());
}

// With a box hook installed the box is not shown: the hook answers the
// request the box describes (its buttons named one a line).
int MessageBoxWindow::hook_run(MessageBoxRunner hook) {
  MessageBoxRequest request;
  request.kind = box_kind_choice;
  request.owner = owner;
  if (caption_w.length > 0)
    request.caption = caption_w;
  else
    request.caption = wide_of(caption.c_str());
  request.text = text_w;
  request.detail = detail_w;
  request.style = style;
  request.picture = icon_picture;
  request.area_width = message.area_width;
  request.area_height = message.area_height;
  request.buttons = button_captions_w;
  // box_layout may already have made the window, so it is closed before the hook answers. The
  // request is filled in earlier, and the hook's answer then replaces any result set so far.
  if (hwnd) close_now(close_no_ask);
  result = hook(request);
  return result;
}

int MessageBoxWindow::run() {
  if (MessageBoxRunner hook = message_box_hook_get()) return hook_run(hook);
  if (!hwnd) return result;
  discard_input_messages();
  message_loop();
  // Input left over from the box is dropped, so it cannot reach the window that is active next.
  discard_input_messages();
  return result;
}

int MessageBoxWindow::run_with_buttons(const char* title, const char* text,
                                       std::initializer_list<const char*> captions, uint32_t flags,
                                       WindowBase* owner_window) {
  // The order is fixed: prepare stores the style that the button adders read, and texts_set lays
  // the box out with the buttons it finds.
  prepare(owner_window, flags);
  buttons_add(captions);
  texts_set(title, text);
  return run();
}

// ---- window operations ----

void MessageBoxWindow::on_after_create() {
  FormWindow::on_after_create();
  result = -1;
  mnemonic_modifiers = 0;
  // Interface units are converted only now that the window exists; box_width and arrange read the
  // pixel size afterwards.
  picture_size = units_to_pixels_int(picture_size_units, this);
  picture_control.window_set(this);
  if (style & box_heading_line) heading.window_set(this);
  message.window_set(this);
  message.options &= ~editbox_selection_locked;
  if (detail) detail->window_set(this);
  for (auto& e : extras) e->window_set(this);
  if (divider) divider->window_set(this);
  if (button_group) button_group->window_set(this);
  for (auto& b : buttons) b->window_set(this);
  if (style & box_buttons_delayed) buttons_enable(false);
  // Start of both time limits that on_timer checks, the delayed buttons and the automatic closing.
  shown_at = window_tick_count();
  window_timer_start(this, box_timer, box_timer_period_ms);
}

void MessageBoxWindow::on_timer(UINT_PTR id) {
  if (id != box_timer) return FormWindow::on_timer(id);
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 gives
  // 0x200, or 512 ms.
  uint32_t elapsed = window_tick_count() - shown_at;
  if ((style & box_buttons_delayed) && elapsed >= box_buttons_delay_ms) {
    buttons_enable(true);
    // Clearing the flag makes the enabling happen once and lets the timer stop below.
    style &= ~box_buttons_delayed;
  }
  if ((style & (box_auto_close_0 | box_auto_close_1)) && elapsed >= box_auto_close_ms) {
    // If both automatic closings are asked for, the result is 1.
    result = (style & box_auto_close_1) ? 1 : 0;
    close(close_no_ask);
    return;
  }
  // The timer runs on only while a delay or an automatic closing is pending; a plain box stops it
  // at the first tick.
  if (!(style & (box_buttons_delayed | box_auto_close_0 | box_auto_close_1))) window_timer_stop(this, box_timer);
}

bool MessageBoxWindow::on_command(int id, LPARAM source) {
  if (id >= box_command_first_result && id <= box_command_last_result) {
    // The ten commands map to the results 0 to 9, so 11289 gives 2. The value is not compared with
    // the number of buttons.
    result = id - box_command_first_result;
    close(close_no_ask);
    return true;
  }
  switch (id) {
    case command_copy_text: message_copy(); return true;
    case box_command_focus_next: focus_cycle(true); return true;
    case box_command_focus_previous: focus_cycle(false); return true;
    case box_command_default_button: default_button_press(); return true;
    case box_command_ignored: return true;
    case box_command_focus_restore: focus_restore(); return true;
    case box_command_balloons_off:
      balloon_disabled = 1;
      if (input_hooks().balloon_hide_owned) input_hooks().balloon_hide_owned(this);
      return true;
    case box_command_mute: {
      bool muted = window_setting_bool(setting_sound_disable_mw);
      // The setting is flipped from its current value; if the store has no writer installed, the
      // command is still taken as handled.
      if (window_settings_store().bool_set) window_settings_store().bool_set(setting_sound_disable_mw, !muted);
      return true;
    }
    default: return standard_command(id);
  }
}

namespace {

bool escape_or_alt_f4(MessageBoxWindow& box, int key, int modifiers) {
  bool escape = key == key_escape && modifiers == 0;
  bool alt_f4 = key == key_f4 && modifiers == static_cast<int>(input_alt);
  if (!escape && !alt_f4) return false;
  if (box.style & box_escape_closes) {
    box.result = -1;
    box.close(close_no_ask);
    return true;
  }
  // Without the style Escape is not handled and Alt+F4 is swallowed.
  return alt_f4;
}

}  // namespace

bool MessageBoxWindow::on_key(int key, int flags) {
  int modifiers = flags & static_cast<int>(input_modifier_mask);
  if (escape_or_alt_f4(*this, key, modifiers)) return true;
  // The key counts as handled only if message_copy succeeds.
  if (modifiers == static_cast<int>(input_ctrl) && (key == 'C' || key == 'c')) return message_copy();
  if (modifiers == static_cast<int>(input_shift | input_alt) && (key == 'S' || key == 's')) {
    String text = text_w;
    popup_services().speak(text.length > 0 ? text.c_str_w() : L"");
    return true;
  }
  return FormWindow::on_key(key, flags);
}

bool MessageBoxWindow::control_key_hook(Control* control, int key, int modifiers) {
  int mods = modifiers & static_cast<int>(input_modifier_mask);
  // Keys that go to a focused control get the same Escape and Alt+F4 treatment as those that reach
  // on_key.
  if (escape_or_alt_f4(*this, key, mods)) return true;
  // Arrows move the focus only without modifiers; other combinations are left to the control.
  if (mods != 0) return false;
  if (key == key_arrow_up || key == key_arrow_left) {
    focus_cycle(false);
    return true;
  }
  if (key == key_arrow_down || key == key_arrow_right) {
    focus_cycle(true);
    return true;
  }
  return false;
}

bool MessageBoxWindow::button_pressed_hook(Control* button) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].get() != button) continue;
    result = static_cast<int32_t>(i);
    close(close_no_ask);
    return true;
  }
  // A button that is not in the list, such as one a derived box adds itself, is left to the
  // caller.
  return false;
}

bool MessageBoxWindow::on_query_end_session() {
  // If the base class agrees, the box stays open and its result is untouched. Otherwise it closes
  // with cancel_value, -2 by default, so that a caller can tell this from an ordinary close, and
  // the answer remains false.
  if (FormWindow::on_query_end_session()) return true;
  result = cancel_value;
  close(close_no_ask);
  return false;
}

void MessageBoxWindow::on_closing() {
  if (checkbox_variable && !extras.empty()) {
    Var v;
    // The state is read before the base class does its closing work, while the control is still
    // attached.
    extras.front()->value_get(v);
    *checkbox_variable = v.to_bool();
  }
  window_timer_stop(this, box_timer);
  FormWindow::on_closing();
}

void MessageBoxWindow::window_menu_extend(Menu* menu) {
  FormWindow::window_menu_extend(menu);
  if (!menu) return;
  menu->item_add("Mute message window sounds", box_command_mute, nullptr,
                 window_setting_bool(setting_sound_disable_mw) ? static_cast<uint32_t>(menu_option_checked) : 0u);
  menu->separator_add();
  menu->item_add("Copy message text", command_copy_text);
}

void MessageBoxWindow::activate_if_top() {
  FormWindow::activate_if_top();
  // The focus goes to the first button, so the keyboard works at once. Grouped buttons are left
  // out of this.
  if (!(style & box_buttons_grouped) && !buttons.empty() && is_alive(this)) control_focus(buttons.front().get());
}
