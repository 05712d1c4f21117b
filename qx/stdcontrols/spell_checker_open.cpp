// The spell-checker opener shared by the controls.
#include "qx/stdcontrols/spell_checker_open.h"

#include "qx/controls/developer_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/message_pump.h"
#include "qx/system/speller.h"
#include "qx/system/vendor_info.h"
#include "qx/window/window_base.h"
#include "qx/window/window_settings.h"

namespace {

bool speller_path_known() { return !speller_dll_path().is_empty(); }

SpellerConfiguredQuery configured_query = nullptr;

// A replaced query decides alone; the path is looked at only while none is set.
bool speller_configured() { return configured_query ? configured_query() : speller_path_known(); }

String wide(const char* text) {
  String out;
  out.assign_widened(text);
  return out;
}

// The module is missing: the download page is offered.
void download_offer(WindowBase* window) {
  if (message_box_yes_no("Spell Checker",
                         "The spell checker module is not installed.  Would you like to open the website where "
                         "it can be downloaded?",
                         box_icon_question, window))
    vendor_info.speller_page_open();
}

// Loads the module and then the language under the please-wait window;
// false when the module failed, else the language's code (0 success).
bool module_and_language_load(WindowBase* window, int language, int& result) {
  const DeveloperHooks& hooks = developer_hooks();
  if (hooks.global_message_show) hooks.global_message_show(window, wide("Spell Check"), wide("Opening the spell checker..."));
  // Lets the please-wait window paint before the load blocks this thread.
  pump_messages_no_input();
  bool loaded = speller().load();
  if (loaded) {
    pump_messages_no_input();
    result = speller().load_language(language);
  }
  // Reached after a failed load too, so the please-wait window does not stay up. In that case
  // result keeps the caller's value.
  if (hooks.global_message_close) hooks.global_message_close();
  return loaded;
}

}  // namespace

// Returns the previous query so that a test can put it back afterwards.
SpellerConfiguredQuery spell_checker_configured_set(SpellerConfiguredQuery query) {
  SpellerConfiguredQuery old = configured_query;
  configured_query = query;
  return old;
}

bool spell_checker_open(WindowBase* window, int language) {
  // An unconfigured speller fails silently; the failures further down put something before the
  // user.
  if (!speller_configured()) return false;
  // Resolved before the comparison below, which needs the real language and not -1.
  if (language == -1) language = window_setting_int(setting_spell_language);
  Speller& s = speller();
  // Repeated calls with the same language end here, without a please-wait window or a reload.
  if (s.is_loaded() && s.get_language() == language) return true;
  if (!s.is_available()) {
    download_offer(window);
    return false;
  }
  int result = SPELLER_OK;
  if (!module_and_language_load(window, language, result)) {
    WindowBase::error_show(window, "Failed to open the spell checker DLL.");
    return false;
  }
  if (result == SPELLER_OK) return true;
  String text = wide("Failed to load the spell checker language.\r\n");
  String description = wide(speller_error_text(result));
  text.append_w(description.c_str_w());
  // For a missing settings file the path expected is added on a line of its own, so the user sees
  // where it was looked for.
  if (result == SPELLER_INI_MISSING) {
    text.append_w(L"\r\n");
    text.append_w(speller_ini_path().c_str_w());
  }
  WindowBase::error_show_w(window, text.c_str_w());
  return false;
}
