// The setup-script reader: the inflated script into a SetupScript, with the
// checks of each field, the reader's defaults and the values derived from
// the fields.
//
// Reading stops at the first failed check with its corrupt-installer error
// number. A failed read of a text or block is not an error by itself: the
// field stays empty and a misaligned script ends at the end mark. A counted
// field of UTF-16 text whose byte count is odd is damage (error 32): every
// text made from it would be misaligned, and so would a script written
// back from what was read. Every
// length is checked against the bytes left before anything is allocated.
#pragma once

#include <cstdint>

#include "installer/setup_script.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

// What the reader needs from outside the script.
struct ScriptReadContext {
  // Header field 5, compared with the checksum of the whole script right
  // after field 6.
  uint32_t expected_checksum = 0;
  // Product name from the command line (UTF-16); null when none was given.
  const String* command_line_name_w = nullptr;
  // Automatic mode from the command line; field 2 may change it.
  bool automatic = false;
  // Folders for field 19 (UTF-16, without trailing backslash).
  String windows_folder_w;
  String program_files_32_w;
  String program_files_64_w;
  // Expands the installer's variables in the default install folder once it
  // is made absolute; null leaves it as it is.
  String& (*expand_variables)(String& text_w) = nullptr;
  // Header flags (the second product flag word); the reader may clear the
  // button-images bit in it.
  uint32_t header_flags = 0;
  // The system keeps button images (version 6 or later, or the 5.2 server).
  bool button_images_supported = true;
  // Called right after field 6 (the background window is made there).
  void (*after_field_6)(const SetupScript& script) = nullptr;
  // Switches file-system redirection off for 64-bit products (field 13 = 1);
  // false when the system refused.
  bool (*redirection_off)() = nullptr;
};

struct ScriptReadResult {
  int error = 0;  // 0, or the corrupt-installer number
  String product_name_w;
  // The description in code page 1252 ("?" for what it cannot hold).
  String description_8;
  // The version as UTF-16 (system ANSI code page), for %Version%.
  String version_w;
  // The default install folder made absolute (field 19).
  String install_folder_w;
  bool automatic = false;
  bool mono_color = false;
  int default_language = 0;
  // The text table was read (so the script's texts may be used even when the
  // end mark is missing).
  bool table_read = false;
  bool redirection_switched_off = false;
  bool redirection_failed = false;
  uint32_t header_flags = 0;
};

ScriptReadResult read_setup_script(StringStream& script, const ScriptReadContext& context,
                                   SetupScript& out);

// Field 19's rule: "<os>" becomes the Windows folder; an empty folder is
// the product name; unless "<master>" or a "HKLM\" / "HKCU\" value path,
// the folder is made absolute below the given Program Files folder.
String resolve_install_folder(const String& folder_w, const String& product_name_w,
                              const String& windows_folder_w, const String& program_files_w);

// The index of the language named "English" (any case; the last one wins),
// else 0.
int default_language_of(const Deque<String>& language_names_w);
