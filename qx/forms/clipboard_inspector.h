// ClipboardInspector: a tool window that lists every format on the system
// clipboard and shows the selected one in the view that suits it: text,
// rich text, an image (zoomed by the wheel), a table (CSV), a list of
// files, a locale report, or a hex dump of the raw bytes. It follows
// clipboard changes by itself, one second after the last one.
//
// At most one inspector exists; its opener allocates it, runs its loop and
// frees it. Opening another closes the one there is (its loop ends and its
// own opener frees it) before the new one opens.
//
// Data on the clipboard comes from any program: every format is read
// within its own size, and a block too short for what it claims to hold is
// shown as a hex dump. Settings: section "ClipboardInspector" of
// globals.ini (the window, the base options, the control states, the
// splitter and the text view's fixed pitch). Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/composite/hex_view.h"
#include "qx/controls/rich_edit_control.h"
#include "qx/controls/slider.h"
#include "qx/forms/tool_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"

// ---- commands and timers ----
constexpr int clipboard_inspector_command = 11537;  // the Interface menu's
constexpr int clipboard_command_refresh = 11138;    // also the timer's id
constexpr UINT clipboard_refresh_delay_ms = 1000;

// ---- names ----
constexpr const char* clipboard_inspector_caption = "Clipboard Inspector";
constexpr const char* clipboard_inspector_help_topic = "clipboard inspector";
constexpr const char* clipboard_inspector_section = "ClipboardInspector";
constexpr double clipboard_inspector_screen_share = 0.8;

// ---- the image view ----
constexpr double clipboard_zoom_step = 0.1;
constexpr double clipboard_zoom_min = 0.1;
constexpr double clipboard_zoom_max = 100.0;
// The image view's layout flags.
constexpr uint32_t clipboard_image_layout = 448;
// The widest the zoomed image view may be laid out.
constexpr int64_t clipboard_image_width_limit = 32767;
// import_csv's flags for the table view (quiet, no progress, no repaint).
constexpr uint32_t clipboard_csv_import_flags = 145;

// The content views.
enum ClipboardView : int {
  clipboard_view_text = 0,
  clipboard_view_rich,
  clipboard_view_image,
  clipboard_view_table,
  clipboard_view_hex,
  clipboard_view_count,
};

// A zoom changed by notches of the wheel (+ up), kept in 0.1..100.
double clipboard_zoom_after(double zoom, double notches);
// The width of the zoomed image: image width x zoom in 64 bits, limited to
// 1..clipboard_image_width_limit.
int clipboard_zoomed_width(int image_width, double zoom);
// The report of a CF_LOCALE block (four bytes); "Error" when the block is
// short or the locale cannot be read.
String clipboard_locale_report(const String& block);

class ClipboardInspector;

// The image view: the wheel zooms.
class ClipboardImageView : public DibImageControl {
 public:
  bool wheel(int x, int y, double delta) override;
  ClipboardInspector* inspector = nullptr;
};

class ClipboardInspector : public ToolWindow {
 public:
  ClipboardInspector();
  ~ClipboardInspector() override;

  // Creates the window over the parent, lists the clipboard and shows it;
  // false when no window exists afterwards.
  bool open(WindowBase* parent);

  // Rebuilds the list and selects the preferred format (see
  // format_preferred); an empty clipboard shows an empty text view.
  void refresh();
  // The format to select among those listed: the one shown before, "Csv",
  // CF_HDROP, "Rich Text Format", "HTML Format", "XML Spreadsheet",
  // CF_DIB, CF_UNICODETEXT, CF_TEXT, else the first entry; 0 with none.
  UINT format_preferred(UINT previous);
  // Shows the selected format (guarded by busy).
  void selection_show();
  void format_show(UINT format);
  // Exactly this view visible, then the layout.
  void view_show(int view);
  int view_visible() const { return visible_view; }
  // The wheel over the image.
  void zoom_by(double notches);
  // The two lines painted over an image ("" without one).
  bool image_overlay_lines(String& size_line, String& color_line);

  // ---- the window ----
  void on_after_create() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  void on_timer(UINT_PTR id) override;
  void on_clipboard_update() override;
  void selection_changed_hook(Control* control, int code) override;
  // The formats list reports the user's choice (keys, clicks) here.
  bool list_changed_hook(Control* control, int code) override;
  void paint_content(Canvas& canvas) override;
  void own_options_exchange(SettingsStore& store) override;
  void position_restore() override;

  // ---- fields ----
  ListboxControl formats;
  SliderControl splitter;
  EditboxControl text_view;
  RichEditControl rich_view;
  ClipboardImageView image_view;
  TableControl table_view;
  HexViewControl hex_view;
  UINT rtf_format = 0;
  UINT csv_format = 0;
  UINT html_format = 0;
  UINT xml_format = 0;
  bool busy = false;
  UINT last_format = 0;
  double zoom = 1.0;
  int visible_view = clipboard_view_text;
  // The splitter's place read from the settings (0: none).
  double splitter_kept = 0;
  // How many times the list was rebuilt (for the checks of the timer).
  int refresh_count = 0;

 private:
  bool text_show(const String& text_w);
  bool image_show(UINT format);
  bool table_show(const String& data);
  void hex_show(const String& data);
  void image_zoom_apply();
};

// The inspector there is (null: none).
ClipboardInspector* clipboard_inspector_current();
// The Interface menu's entry: closes an open inspector, then opens a new
// one over the parent and runs it until it closes.
void clipboard_inspector_show(WindowBase* parent);
// Fills the Interface menu's entry, then the font picker's start-up
// entries (font_picker_install).
void clipboard_font_tools_install();
