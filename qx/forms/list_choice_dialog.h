// ListChoiceDialog: lets the user pick one entry of a list, or check
// several, under a message. OK is enabled only when the choice is
// complete: a check list needs one checked entry, a required count needs
// exactly that many selected, otherwise an entry must be current. A double
// click or Enter on an entry presses OK.
// Flag 0x4 is kept for a list option and not acted on.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/collection.h"
#include "qx/containers/throng.h"
#include "qx/forms/dialog.h"

class ListboxControl;
class RadioControl;

// The option form: an entry text ending in this marker gives a disabled
// button; the part after the tip marker becomes the button's tip.
constexpr const char* choice_disabled_marker = "~~D";
constexpr const char* choice_tip_marker = "~!~";
// The option form's window style: 59 with an owner, 27 without (plus the
// input dialogs' 0x20000 unless refused).
constexpr uint32_t choice_option_style_owned = 59;
constexpr uint32_t choice_option_style_alone = 27;

// ---- ListChoiceDialog flags ----
enum ListChoiceFlag : uint32_t {
  choice_sorted = 0x2,
  choice_several = 0x10,
  choice_check_list = 0x20,
  choice_utf16_entries = 0x80,
  choice_keep_checked_only = 0x80000,
  choice_list_size_mask = 0xE00000,  // 1-7: the list's visible rows
  choice_message_larger = 0x1000000,
  choice_message_centred = 0x2000000,
  choice_message_margins = 0x4000000,
};
constexpr int choice_list_size_shift = 21;
// The message's font scale and margins by the flags, in the list form and
// in the option form.
constexpr double choice_message_scale = 1.1;
constexpr double choice_option_message_scale = 1.175;
constexpr double choice_message_margin = 0.5;
constexpr double choice_option_message_margin_vertical = 1.0;

class ListChoiceDialog : public Dialog {
 public:
  ListChoiceDialog();
  // Shows the entries; true after OK, with index the current entry's
  // position (-1 when none). With choice_keep_checked_only the entries not
  // checked are removed from the caller's list.
  bool run(WindowBase* parent, const char* caption, const char* message, Collection<String>& entries, int& index,
           uint32_t flags);
  // The option form: one radio button per entry, the one at index checked
  // first; true after OK with index the first checked button (-1 none).
  bool run_options(WindowBase* parent, const char* caption, const char* message, Collection<String>& entries,
                   int& index, uint32_t flags);
  void ok_refresh();
  // Runs once the list is in the form, before the buttons: a dialog built
  // on this one adds its own controls under the list and sets the list up.
  virtual void list_extras_add() {}
  bool list_changed_hook(Control* control, int code) override;
  // With a help file (help_file_set) the button row has a Help button;
  // Help opens the dialog's help.

  uint32_t flags = 0;
  int32_t required_count = 0;
  ListboxControl* list = nullptr;
  ButtonControl* ok_button = nullptr;
  Throng<RadioControl*> radios;

 private:
  // The message and the window style by the flags; the buttons (Help with
  // a help file).
  void message_add(const char* message, bool option_form);
  void buttons_add();
};
