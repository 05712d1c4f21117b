// NQFHelpView: the help viewer's client: an NQFViewer showing the open help
// document's topics, with the side pane (a drawer with the contents tree,
// the index, the search and the favourites) and the row of history and
// topic-stepping buttons.
//
// Invariants: the view owns its document and its pane controls; the panes
// always show the document's contents and index entries after a compile or
// a compiled read (panes_fill). Main thread only.
#pragma once

#include "qx/controls/button.h"
#include "qx/containers/deque.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/slider.h"
#include "qx/composite/drawer.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_print.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/printer_canvas.h"

class NQFPrintDialog;

class SettingsStore;

// Commands of the view and its window.
constexpr int nqhelp_command_forward = 11170;
constexpr int nqhelp_command_back = 11172;
constexpr int nqhelp_command_previous = 11179;
constexpr int nqhelp_command_next = 11180;
constexpr int nqhelp_command_keyword = 11198;
constexpr int nqhelp_command_add_favorite = 11252;
constexpr int nqhelp_command_search = 11365;
constexpr int nqhelp_command_open = 11374;
constexpr int nqhelp_command_about = 11378;
constexpr int nqhelp_command_tools = 11548;
constexpr int nqhelp_command_index_typed = 11557;
constexpr int nqhelp_command_page = 11558;
constexpr int nqhelp_command_locate_contents = 11218;
constexpr int nqhelp_command_locate_index = 11463;
constexpr int nqhelp_command_speak = 11407;

// One key of the view: framework key code, modifier bits, command.
struct NQFHelpKey {
  int key;
  int modifiers;
  int command;
};
// The view's keys; count rows.
const NQFHelpKey* nqhelp_view_keys(int* count);

constexpr int nqhelp_text_limit = 1024;
constexpr int nqhelp_history_entries = 40;
constexpr int nqhelp_repeat_ms = 180;
constexpr double nqhelp_splitter_default = 0.3;
// Pixels between the buttons of the row and below it.
constexpr int nqhelp_button_gap = 2;

// Glyphs of the button row.
constexpr int nqhelp_glyph_back = 27;
constexpr int nqhelp_glyph_forward = 23;
constexpr int nqhelp_glyph_previous = 21;
constexpr int nqhelp_glyph_next = 25;
constexpr int nqhelp_glyph_tools = 77;

// Feature flags of a viewer (this program's viewer has every feature on).
enum NQFHelpFeature : uint32_t {
  nqhelp_favorites_shown = 0x1,
  nqhelp_contents_hidden = 0x2,
  nqhelp_printing_disabled = 0x4,
  nqhelp_history_hidden = 0x8,
  nqhelp_opening_disabled = 0x10,
};

// Documents, topics, history and commands.
// topic_show flag: the move is not recorded in the history.
constexpr uint32_t nqhelp_show_no_history = 0x1;
constexpr int nqhelp_command_print = 11467;
constexpr int nqhelp_command_contact = 11348;
constexpr int nqhelp_command_exit = 11140;

class NQFHelpView : public NQFViewer {
 public:
  NQFHelpView();
  ~NQFHelpView() override;

  // Names, captions, limits, commands, glyphs and balloons of the panes and
  // the button row.
  void controls_setup();
  // The drawer's folders: "Contents", "Index", "Search" and, with
  // favourites shown, "Favorites".
  void panes_build();
  // The contents tree and the index list from the document.
  void panes_fill();
  // Keeps the source text (reading position 0) and compiles it; the panes
  // follow. False when the compile failed.
  bool source_set(const String& text);
  // Reads a compiled document: panes filled, no current topic; on failure
  // the topics and the shown rendition are cleared. False on failure.
  bool compiled_open(const String& bytes);
  // The document's available width from the view's client width.
  void layout_width_update();
  // Favourites: adds the current-topic text (command 11252).
  void favorite_add();
  void highlight_set(const String& text);
  void highlight_clear();
  // Empties the link balloon and forgets the link rectangle.
  void link_balloon_reset();
  // The view's keys (Space, Ctrl+C, Alt+Left ... Alt+Shift+S).
  void keys_bind();
  // Layout changes give the document its width.
  void client_rect_calc() override;
  // The view's text size (Options > Font size, "Doc_FS") is its zoom: the
  // shown topic is laid out again at the new size, at the same share of its
  // height.
  void control_font_size_changed() override;
  // The view's own commands, then the rendition view's.
  bool menu_command(int command) override;
  // Lays the panes and the button row out in the rectangle.
  void arrange(const Rect& client);
  // The height of the button row (the buttons and the gap below them).
  int button_row_height();

  NQFDocument document;
  BitmapCanvas compile_canvas;  // the canvas the document lays out on
  StringStream source_text;
  String document_path_w;
  String highlight_text;
  bool highlight_found = false;
  int32_t current_topic = -1;
  uint32_t features = nqhelp_favorites_shown;
  double layout_scale = 1.0;
  Rect link_rect = Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  String balloon_title;
  String balloon_text;

  DrawerControl drawer;
  TreeControl toc;
  HistoryComboboxControl index_search;
  ListboxControl index_list;
  HistoryComboboxControl search;
  ListboxControl search_results;
  CheckboxControl highlight_box;
  ListboxControl favorites;
  EditboxControl fav_topic;
  ButtonControl back_button;
  ButtonControl forward_button;
  ButtonControl previous_button;
  ButtonControl next_button;
  ButtonControl tools_button;
  int32_t favorites_folder = -1;

  // Splitter.
  // The slider between the side pane and the document: name "Splitter",
  // default 0.3; dragging it lays the window out again (arrange reads it).
  SliderControl splitter;

  // Documents, topics, history and commands.
  // ---- documents (nqf_help_documents.cpp) ----
  // Opens a help document: a relative path is taken in the program's folder,
  // a path without extension gets ".nqf"; the open document's path (any
  // case) answers true at once. A file that cannot be read shows "Open
  // Failed"; a damaged one "File Error" (with the compiler's problem for a
  // source). The file is read and compiled aside first: on failure the
  // shown document stays as it was, its path too. Before the new one
  // replaces it, the document left saves its settings (document_leave); on
  // success the new document's settings are read.
  bool document_open(const String& path_w);
  // The same for a path in the system's 8-bit code page.
  bool document_open_narrow(const char* path);
  // Whether the path (taken as document_open takes it) is the open
  // document's.
  bool document_is_open(const String& path_w);
  // Before another document replaces the open one: the window's and the
  // view's settings of the document being left are saved to its file, its
  // favourites and search results emptied.
  void document_leave();
  // "File Error": the document at the path is corrupt; for a source that
  // does not compile, the line and message of the problem that stopped it.
  void document_error_show(const String& path_w, NQFDocument& failed);
  // Before a topic is shown or printed: false without a window that can
  // draw; true when the document has topics; else the kept source text is
  // compiled again and the panes refreshed.
  bool document_ensure();
  // Back to no document: highlight, print settings, index and search lists,
  // topics, paths; the drawer shows "Contents".
  void document_close();
  // Drops every topic's rendition and shows the current topic again (after
  // a zoom, font or width change).
  void relayout();
  // The start of the viewer: the keyword followed when given and found,
  // else topic 1 (the only topic of a one-topic document), without a
  // history entry.
  void start_topic_show(const String& keyword);

  // ---- topics (nqf_help_view_topics.cpp) ----
  // Shows topic n (flag nqhelp_show_no_history: not recorded). False while
  // the document is empty, for n < 0, n beyond the last topic, and n = 0
  // when the document has more than one topic. The topic already shown
  // answers true.
  bool topic_show(int32_t n, uint32_t flags = 0);
  // The topic delta (-1 or +1) away, recorded; the contents tree follows.
  bool topic_step(int delta);
  // Lays the shown topic out once (kept until relayout), its vertical
  // justification from the view's height; the rendition is shown.
  bool topic_layout();
  // The shown topic, or null.
  NQFTopic* topic_shown();
  // Navigation states (buttons and menus).
  bool can_back() const;
  bool can_forward() const;
  bool can_previous();
  bool can_next();
  // Enables the Back, Forward, Previous and Next buttons by the states.
  void navigation_update();
  // A window point in topic layout units (justification taken off), and a
  // topic layout rectangle back in window coordinates.
  Point topic_point(int x, int y) const;
  Rect topic_rect_to_window(const Rect& layout) const;
  // Wheel and line step: control font size x font scale x zoom x 0.1.
  double line_step() const;

  // ---- history (nqf_help_history.cpp) ----
  void history_add();
  void history_back();
  void history_forward();
  // Back and Forward's common step to entry `taken`.
  void history_step_to(int32_t taken);
  void history_clear();
  // Shows an entry: its document opened first when it names another one
  // (failure: false), then its topic without a history entry, scrolled to
  // its position.
  bool history_item_go(const NQFHistoryItem& item);

  // ---- locating and commands (nqf_help_commands.cpp, nqf_help_menus.cpp) ----
  // The shown topic's contents title selected in the tree (drawer to
  // "Contents"); the error sound when not found and with_sound.
  bool toc_locate(bool with_sound = true);
  // The trimmed selection sought as a prefix in the index (drawer to
  // "Index"); the error sound when not found.
  bool index_locate_selection();
  // Command 11557: the first index entry starting with the typed text.
  bool index_typed();
  // The view's command dispatcher; other commands go to the rendition
  // view's.
  bool on_command(int id);
  // Whether a command can act now (menus and the context menu).
  bool command_enabled(int id);
  using Control::context_menu_build;
  // The help entries of the context menu (navigation, locate, print, speak).
  void context_menu_build(Menu& target);
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  // The wheel and the arrow keys scroll by the line step.
  bool wheel(int x, int y, double delta) override;
  bool key_down(int key, int modifiers) override;
  void debug_info_append(String& out) override;

  // ---- calls filled by the other subjects of the viewer ----
  // Settings file (nqf_help_view_settings_calls.cpp): read after a document
  // opened, saved before another one opens, applied after it is shown.
  void settings_read();
  void settings_save();
  void settings_apply();
  // Keyword (nqf_help_view_keyword_calls.cpp): shows the topic of an index
  // keyword; false when not found.
  bool keyword_follow(const String& keyword);
  // Search and speech (nqf_help_view_search_calls.cpp): the after-show step
  // (search highlight again), the search text highlighted after a fresh
  // layout, the search results emptied, command 11365 and command 11407.
  void topic_after_show();
  void highlight_after_layout();
  void search_results_clear();
  void search_command();
  void speak_command();
  // Printing (nqf_help_view_print_calls.cpp): command 11467 and the print
  // settings back to their defaults.
  void print_command();
  void print_settings_reset();

  Deque<NQFHistoryItem> history;
  int32_t history_position = 0;
  String settings_path_w;  // the document's settings file (empty: none)
  bool print_busy = false;  // a print is running
  int32_t topic_justify_y = 0;  // the shown topic's vertical offset (layout units)

  // Links.
  // Follow flags: 1 = the move is not recorded in the history; 2 = a target
  // that leads nowhere is reported in the window's error display.
  static constexpr uint32_t follow_no_history = 0x1;
  static constexpr uint32_t follow_report = 0x2;
  // Follows a link target ("i:", "s:", "mailto:"/"http:"/"https:", "file:",
  // "toc:", "topic:"); true when it was reached (nqf_help_links.cpp).
  bool hyperlink_follow(const String& target, uint32_t flags);
  // The index keyword, section or contents entry of that text (A-Z lower-
  // cased, exact) shown at its place; blank text or no entry: false.
  bool keyword_go(const String& keyword, uint32_t flags);
  bool section_go(const String& name, uint32_t flags);
  bool toc_go(const String& entry, uint32_t flags);
  // Shows the topic (history unless flag 1) scrolled so that the topic's
  // anchor (prefixed, lower-cased name) is at the top; without the anchor
  // the fallback position (layout units). False when the topic cannot be
  // shown; then no history entry is left.
  bool target_go(int32_t topic, const String& anchor, int32_t position, uint32_t flags);
  // The "file:" form's rest: "path[;further target]", one history entry
  // for the whole move (none when the document does not open).
  bool file_link_open(const String& text, uint32_t flags);
  // Whether topic_show would show topic n.
  bool topic_showable(int32_t n);
  // The mouse over the rendition (nqf_help_link_mouse.cpp): a click follows
  // the link under the window point with messages; a move sets the hand or
  // arrow cursor and the balloon of an external address.
  bool link_clicked(int x, int y);
  void link_hover(int x, int y);
  // The link under a window point in the shown topic, or null.
  NQFLink* link_under(int x, int y);
  bool mouse_left_click(int x, int y, int keys) override;
  bool mouse_move(int x, int y, int keys) override;
  void mouse_leave() override;
  bool appearance_query(ControlArg request) override;
  String balloon_text_get() override { return balloon_text; }
  // The panes' and the window's ways in (nqf_help_link_entries.cpp): an
  // index list entry, a contents node, a favourite, and a keyword handed
  // over by a second start (command 11198).
  bool index_entry_follow(int index);
  bool contents_node_follow();
  bool favorite_follow(int index);
  bool keyword_handed_over(const String& keyword);
  // Whether the link under the mouse has been looked at (the hover state).
  bool link_hovered = false;

  // Search, per-document settings and reading aloud (nqf_search.cpp,
  // nqf_help_settings.cpp, nqf_speak.cpp).
  // Command 11365: the search box's text goes into its history, the results
  // are emptied and filled with the matching topics by title (data: the
  // whole "toc:" result). A blank text shows "No search text was entered.",
  // no match "No matches found." (the window's error display). True when
  // something was found.
  bool search_run();
  // The result at the index is shown (its "toc:" target followed without
  // messages) and the search text highlighted; false when nothing was shown.
  bool search_result_choose(int index);
  // highlight_set with the search box's text: after the check box changed,
  // a topic was shown or the layout was made afresh.
  void search_highlight_apply();
  // The settings file of a document: folder + the document's name without
  // extension + ".nqfd" (settings_path_w, UTF-16). False, the earlier path kept, for
  // a name that is empty, not a valid file name or a device's, or a folder
  // that cannot be created.
  bool settings_path_set(const String& document_path_w);
  // Sections "General", "Printer" and "Controls" of the settings file, read
  // (load) or written. False without a window; nothing (true) without a
  // path.
  bool settings_exchange(bool load);
  // The keys of the "Printer" section (the store stands inside it); the
  // print settings own them (nqf_print_settings.cpp).
  void printer_settings_exchange(SettingsStore& store);
  // Command 11407: the selection, else the shown topic's text, read aloud.
  void speak();

  // Printing.
  // File > Print (11467): the dialog, then the engine after OK; the shown
  // topic is laid out for the screen again afterwards (print_busy is set
  // meanwhile).
  void print();
  // Prints with the dialog's values (its topic list, when shown); true on
  // success.
  bool print_engine(NQFPrintDialog& dialog);
  void print_settings_default() { print_settings.reset(); }
  NQFPrintSettings print_settings;
  // The printer the dialog attaches (tests read its pages).
  PrinterCanvas print_printer;
};
