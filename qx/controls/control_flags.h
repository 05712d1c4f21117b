// Named values of the control object: the bits of its two flag words, its
// kind numbers, its live mark, the default skin colour elements, the framework
// settings it reads and the font-size step commands.
#pragma once

#include <climits>
#include <cstdint>

// ---- first flag word (Control::flags) ----
enum ControlFlag : uint32_t {
  control_disabled = 0x1,
  control_shown = 0x2,
  control_hidden = 0x4,
  control_show_refused = 0x8,
  control_unfocusable = 0x10,
  control_transparent = 0x20,
  control_fills_row_height = 0x40,
  control_highlighted = 0x80,
  control_balloon_owner_union = 0x100,
  control_balloon_beside = 0x200,
  control_has_focus = 0x400,
  control_in_tick_list = 0x800,
  control_no_hwheel = 0x1000,
  control_click_keeps_focus = 0x2000,
  control_wants_double_clicks = 0x4000,
  control_may_look_inactive = 0x8000,
  control_inactive_look = 0x10000,
  control_caret_shown = 0x20000,
  control_focus_change_running = 0x40000,
  control_no_font_size_menu = 0x80000,
  control_repaint_on_hover = 0x100000,
  control_never_disabled = 0x200000,
  control_active_child_keys_first = 0x400000,
  control_fixed_width = 0x800000,
  control_mouse_inside = 0x1000000,
  control_remembers_child_focus = 0x2000000,
  control_font_fits_height = 0x4000000,
  control_balloon_armed = 0x8000000,
  control_menu_without_owners = 0x10000000,
  control_accepts_drops = 0x20000000,
  control_padding_off = 0x40000000,
  control_inplace_editor = 0x80000000,
};

// ---- second flag word (Control::flags2) ----
enum ControlFlag2 : uint32_t {
  control2_owner_clips_ignored = 0x1,
  control2_has_capture = 0x2,
  control2_metrics_stale = 0x4,
  control2_clip_state_saved = 0x8,
  control2_fixed_pitch = 0x10,
  control2_state_not_saved = 0x20,
  control2_outside_focus_chain = 0x40,
  control2_own_tab_stop = 0x80,
  control2_accelerators_off = 0x100,
  control2_menu_open = 0x200,
  control2_no_focus_colors = 0x400,
  control2_no_focus_dimming = 0x800,
  control2_load_default_offered = 0x1000,
  control2_centred_in_row = 0x2000,
  control2_rounded = 0x4000,
  control2_whole_rect_hits = 0x8000,
  control2_no_wheel = 0x10000,
  control2_value_escaped = 0x20000,
  control2_not_shown_with_all = 0x40000,
  control2_not_tab_stop = 0x80000,
  control2_font_steps = 0x100000,
  control2_step_not_to_subcontrols = 0x200000,
  control2_changed_mark = 0x400000,
  control2_no_dependency_source = 0x800000,
  control2_passive = 0x1000000,
  control2_dependency_inverted = 0x2000000,
  control2_balloon_every_move = 0x4000000,
  control2_ignores_mouse = 0x8000000,
  control2_view_fixed = 0x10000000,
  control2_state_not_loaded = 0x20000000,
  control2_kept_hidden = 0x40000000,
};

// ---- kinds (Control::kind) ----
enum ControlKind : int32_t {
  control_kind_plain_base = 0,
  control_kind_button = 1,
  control_kind_checkbox = 2,
  control_kind_radio = 3,
  control_kind_editbox = 4,
  control_kind_listbox = 5,
  control_kind_combobox = 6,
  control_kind_scrollbar = 7,
  control_kind_text = 8,
  control_kind_table = 9,
  control_kind_drawer = 10,
  control_kind_plain = 11,
  control_kind_slider = 12,
  control_kind_windowed = 14,
  control_kind_tree = 15,
  control_kind_splitter = 16,
  control_kind_groupbox = 17,
  control_kind_color_chooser = 19,
  control_kind_help_view = 20,
  control_kind_glyph_combobox = 23,
  control_kind_image = 26,
  control_kind_tool = 30,
  control_kind_texture = 34,
  control_kind_divider = 36,
  control_kind_rich_edit = 37,
  control_kind_composite = 38,
};

// ---- enabling dependencies (Control::dependency_kind) ----
enum ControlDependency : int32_t {
  dependency_none = 0,
  dependency_named = 35,
};

constexpr uint32_t control_live_mark = 0x4E97C25A;
constexpr int32_t control_id_none = INT_MIN;
constexpr int32_t control_menu_anchor_default = 6;

// Text justification codes.
constexpr int32_t justification_left = 96;
constexpr int32_t justification_centre = 97;
constexpr int32_t justification_right = 98;

// Repaint requests (Control::repaint_pending).
enum ControlRepaint : int32_t {
  repaint_none = 0,
  repaint_whole = 1,
  repaint_inner = 2,
};

// Default skin colour elements.
enum ControlElement : int32_t {
  element_disabled_background = 8,
  element_disabled_text = 9,
  element_highlight_background = 10,
  element_highlight_text = 11,
  element_focus_background = 13,
  element_focus_text = 14,
  element_hot_background = 21,
  element_hot_text = 22,
  element_editbox_background = 54,
  element_editbox_text = 55,
};

// Framework settings the control object reads.
enum ControlSetting : int {
  setting_control_font_bold = 2,
  setting_control_font_italics = 3,
  setting_control_font_charset = 4,
  setting_fixed_font_bold = 6,
  setting_fixed_font_italics = 7,
  setting_separate_hot = 24,
  setting_scrollbar_size = 27,
  setting_black_control_edge = 29,
  setting_separate_focus = 58,
  setting_focus_brightness = 121,
};

// Directions of Control::controls_slide.
enum SlideDirection : int {
  slide_up = 1,
  slide_right = 2,
  slide_down = 3,
  slide_left = 4,
};

// Options of Control::highlight_set.
constexpr int highlight_subcontrols = 0x1;
constexpr int highlight_no_repaint = 0x2;

// Edge flags of a background fill.
constexpr uint32_t edge_black = 0x2;
constexpr uint32_t edge_round = 0x10;

// Font-size step commands and the "Font size" submenu.
constexpr int command_font_tiny = 12900;
constexpr int command_font_normal = 12902;
constexpr int command_font_huge = 12905;
constexpr int command_font_size_menu = 11497;
constexpr int command_help_item = 11377;
constexpr int command_not_running = 11000;
// Standard commands of a control's context menu.
constexpr int command_context_menu_at_control = 11082;
constexpr int command_load_default = 11154;
constexpr int command_context_menu_open = 11214;
constexpr int command_image_copy = 11312;
constexpr int command_image_capture = 11372;
// Options of Control::command_run.
constexpr int command_run_post = 0x1;
constexpr int command_run_not_window = 0x2;
// Option flags the context-menu builder reads on a control's own options.
constexpr uint32_t menu_option_not_disabled = 0x8;
constexpr uint32_t menu_option_needs_text = 0x800;
// Popup flags of context_menu_open.
constexpr int context_menu_open_flags = 384;

// Framework key codes the controls handle themselves.
constexpr int key_tab = 0x9;
constexpr int key_enter = 0xD;
constexpr int key_f10 = 0x10000014;
constexpr int key_context_menu = 0x10000026;
