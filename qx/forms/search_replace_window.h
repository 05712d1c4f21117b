// SearchReplaceWindow: the "Search and Replace" window. It shows and edits
// the options of a search-and-replace engine (the texts with their
// histories, case, whole word, the advanced mode, the direction,
// prompting and replace-all); Begin checks them and copies them into the
// engine, which the caller then runs. The options are read from and saved
// to the settings section "Search"; the window keeps its position and the
// two histories there too.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class ButtonControl;
class CheckboxControl;
class ComboboxControl;
class HistoryComboboxControl;
class SearchReplace;

// Flags of setup and run.
enum SearchWindowFlag : uint32_t {
  search_window_replace = 0x1,           // start with "Replace occurrences with:" checked
  search_window_search_only = 0x2,       // the replace controls disabled
  search_window_options_finding = 0x10,  // Option1/Option2 only when not replacing
  search_window_no_direction = 0x20,     // no direction choice (the direction is then 0)
  search_window_no_prompting = 0x40,     // "Prompt on replace" not offered
  search_window_wide = 0x80,             // the engine's texts are UTF-16
  search_window_options_replacing = 0x100,  // Option1/Option2 only when replacing
  search_window_keep_options = 0x200,    // the engine's options stay (the settings are not read)
  search_window_from_here = 0x400,       // start with "Forward from here"
};

// The window's size in character units, and its help topic.
constexpr double search_window_width_chars = 85;
constexpr double search_window_height_chars = 19;
constexpr const char* search_window_help_topic = "search and replace";
constexpr const char* search_window_caption = "Search and Replace";
// The histories: entries and characters each.
constexpr int search_history_entries = 25;
constexpr int search_text_max = 4096;
// The page the regular-expression error box's Help opens.
constexpr const wchar_t* search_regex_help_url = L"https://www.pcre.org/current/doc/html/pcre2pattern.html";

class SearchReplaceWindow : public Dialog {
 public:
  SearchReplaceWindow();

  // Prepares the engine (see the flags) and builds the form; the
  // selection becomes the search text when it is one non-empty line.
  void setup(WindowBase* owner, SearchReplace& engine, uint32_t flags, const char* caption,
             const String& selection_text);
  // setup, then the modal run: true when Begin was pressed with valid
  // options (they are then in the engine).
  bool run(WindowBase* owner, SearchReplace& engine, uint32_t flags, const char* caption,
           const String& selection_text);

  // Begin: validates, shows a refusal at its control (the window stays),
  // or copies the options into the engine.
  bool on_ok() override;
  // The modal run's start: the script when one is set (tests drive the
  // window through it), else nothing.
  void on_modal_start() override;
  static inline void (*start_script)(SearchReplaceWindow& window) = nullptr;
  void check_changed_hook(Control* control, bool checked) override;
  void edit_changed_hook(Control* control, int code) override;
  void dropdown_changed_hook(Control* control, int code) override;
  // Typing into a text field (which sends no edit change) refreshes too.
  void editbox_changed(Control* editbox) override;
  // The position and the two histories in the section "Search" (unless
  // settings are off).
  bool settings_exchange(int direction, int flags) override;

  // The enabled states after a change.
  void states_refresh();
  // The direction and the advanced mode as chosen.
  int direction_chosen() const;
  int mode_chosen() const;

  // ---- switches of the opener ----
  bool no_advanced = false;
  bool no_regex = false;
  bool no_settings = false;
  // Opened for a multi-line edit box: the text fields take several lines,
  // with CR LF (keep_crlf) or LF.
  bool multi_line_fields = false;
  bool keep_crlf = false;
  // Captions of the two caller-defined options (none: not shown).
  String option1_caption;
  String option2_caption;

  // ---- controls (owned by the form) ----
  HistoryComboboxControl* search_box = nullptr;
  CheckboxControl* case_box = nullptr;
  CheckboxControl* whole_word_box = nullptr;
  CheckboxControl* advanced_box = nullptr;
  ComboboxControl* mode_box = nullptr;
  ComboboxControl* direction_box = nullptr;
  CheckboxControl* replace_box = nullptr;
  HistoryComboboxControl* replacement_box = nullptr;
  CheckboxControl* prompt_box = nullptr;
  CheckboxControl* replace_all_box = nullptr;
  CheckboxControl* option1_box = nullptr;
  CheckboxControl* option2_box = nullptr;
  ButtonControl* begin_button = nullptr;
  ButtonControl* cancel_button = nullptr;
  ButtonControl* help_button = nullptr;

  SearchReplace* engine = nullptr;
  uint32_t window_flags = 0;
  bool confirmed = false;

 private:
  void search_group_add(const String& selection_text);
  void replace_group_add();
  void buttons_add();
  void presets_apply();
  bool refused(Control* control, const char* message);
  bool pattern_refused();
  void options_store();
  String field_text(ComboboxControl* box);
};
