// The choices of "Discard paragraphs containing...": their settings in the
// globals INI file, the search text kept for the run and the checks of OK
// (editbox_paragraph_tools.h).
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/editbox_paragraph_tools.h"

namespace {

constexpr const char* discard_section = "Editbox";
// Stands in for both length limits when the INI file has no value.
constexpr int discard_length_default = 100;

}  // namespace

String& discard_search_text_kept() {
  // Created empty at the first call and shared by reference, so discard_choice_store writes
  // through the same call that discard_choice_load reads.
  static String kept;
  return kept;
}

void discard_choice_load(DiscardParagraphsChoice& choice) {
  int mode = globals_ini_read_int(discard_section, "DPC_Mode", discard_mode_text);
  choice.by_longer = mode == discard_mode_longer;
  choice.by_shorter = mode == discard_mode_shorter;
  // Any mode other than longer or shorter, an unknown number included, becomes the text mode, so
  // exactly one of the three is set after loading.
  choice.by_text = !choice.by_longer && !choice.by_shorter;
  choice.how = globals_ini_read_int(discard_section, "DPC_How", discard_test_contains);
  choice.case_sensitive = globals_ini_read_bool(discard_section, "DPC_CS", false);
  choice.whole_word = globals_ini_read_bool(discard_section, "DPC_WW", false);
  choice.longer_than = globals_ini_read_int(discard_section, "DPC_LenMax", discard_length_default);
  choice.shorter_than = globals_ini_read_int(discard_section, "DPC_LenMin", discard_length_default);
  choice.search_w = discard_search_text_kept();
}

const char* discard_choice_problem(const DiscardParagraphsChoice& choice) {
  // The first failing check gives the message, and null means the choice can be used. Each limit
  // is tested only when its mode is chosen, so an unused limit of 0 does no harm.
  if (choice.by_text && choice.search_w.is_empty()) return "A search string must be entered.";
  if (choice.by_longer && choice.longer_than <= 0) return "The length limit must be entered.";
  if (choice.by_shorter && choice.shorter_than <= 0) return "The minimum length must be entered.";
  if (discard_choice_mode(choice) < 0) return "You have not specified any requirements.";
  // This range check relies on discard_test_contains being the lowest test number and
  // discard_test_member the highest.
  if (choice.how < discard_test_contains || choice.how > discard_test_member) return "You must specify the test method.";
  return nullptr;
}

int discard_choice_mode(const DiscardParagraphsChoice& choice) {
  // The order settles a choice with several flags set: by_shorter together with by_text gives the
  // shorter mode.
  if (choice.by_shorter) return discard_mode_shorter;
  if (choice.by_longer) return discard_mode_longer;
  if (choice.by_text) return discard_mode_text;
  return -1;
}

void discard_choice_store(const DiscardParagraphsChoice& choice) {
  // A run by length leaves the earlier search text as it was, ready for the next text search.
  if (choice.by_text) discard_search_text_kept() = choice.search_w;
  globals_ini_write_int(discard_section, "DPC_Mode", discard_choice_mode(choice));
  globals_ini_write_int(discard_section, "DPC_How", choice.how);
  globals_ini_write_bool(discard_section, "DPC_CS", choice.case_sensitive);
  globals_ini_write_bool(discard_section, "DPC_WW", choice.whole_word);
  globals_ini_write_int(discard_section, "DPC_LenMax", choice.longer_than);
  globals_ini_write_int(discard_section, "DPC_LenMin", choice.shorter_than);
}
