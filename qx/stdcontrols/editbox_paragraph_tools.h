// The paragraph tools' names and settings: the tests of "Discard paragraphs
// containing...", the flags of the text test, and the dialog's choices with
// their settings (globals INI, section "Editbox") and the checks of OK.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// How a paragraph is tested against the search text (the test combo box's
// values).
enum DiscardTest : int32_t {
  discard_test_contains = 0,
  discard_test_lacks = 1,
  discard_test_prefix = 2,
  discard_test_suffix = 3,
  discard_test_member = 4,
};

// What the dialog discards by ("DPC_Mode").
enum DiscardMode : int32_t {
  discard_mode_text = 0,
  discard_mode_longer = 1,
  discard_mode_shorter = 2,
};

// Flags of EditboxControl::paragraphs_discard_matching.
constexpr uint32_t editbox_discard_ignore_case = 0x1;
constexpr uint32_t editbox_discard_whole_word = 0x2;

constexpr int discard_length_max = 999999;
constexpr int discard_search_text_max = 4096;
// Texts above this many characters show the "Working..." window while
// alphabetized or cleared of duplicates.
constexpr int editbox_working_window_length = 500000;

// The dialog's state: filled from the settings before it opens, the
// user's after OK.
struct DiscardParagraphsChoice {
  bool by_text = false;        // "Discard if paragraph"
  int32_t how = -1;            // the test combo box's value, -1: none chosen
  String search_w;             // UTF-16
  bool case_sensitive = false;
  bool whole_word = false;
  bool by_longer = false;      // "Discard if longer than:"
  int32_t longer_than = 100;
  bool by_shorter = false;     // "Discard if shorter than:"
  int32_t shorter_than = 100;
  // A normal selection: the heading says only it is affected.
  bool selection_only = false;
};

// The dialog's fields from the settings and the search text kept for the
// run.
void discard_choice_load(DiscardParagraphsChoice& choice);
// The checks of OK in order: the failing one's message, or null.
const char* discard_choice_problem(const DiscardParagraphsChoice& choice);
// The mode the checked boxes give (shorter before longer before text).
int discard_choice_mode(const DiscardParagraphsChoice& choice);
// Writes the six settings and keeps the search text for the run.
void discard_choice_store(const DiscardParagraphsChoice& choice);
// The search text kept for the run (UTF-16).
String& discard_search_text_kept();
