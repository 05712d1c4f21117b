// Writing a setup script from a SetupScript, field by field in stored
// order; the reader's inverse.
#pragma once

#include "installer/setup_script.h"
#include "qx/core/string.h"

// The script's bytes (not yet compressed). Counts are the lists' sizes;
// the text count is `text_count`, and the table holds text_count texts for
// each language (missing ones written empty).
String write_setup_script(const SetupScript& script);

// The stored forms, for tests that build scripts by hand.
void append_counted(String& out, const String& bytes);
void append_text16(String& out, const String& text_w);

// A script that reads back without error: the product name, one language
// "English" and `texts` texts (all empty).
SetupScript new_setup_script(const wchar_t* product_name_w, int texts = 1);
