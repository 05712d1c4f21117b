// The script's file associations: each extension pointed at a program id
// whose verb runs the product, every default value that is overwritten
// kept first in a backup value named after the product (so that the
// uninstaller can put it back), and each association recorded for the
// uninstall record. An empty program id, or one holding "!", takes over the
// class the extension already has.
#pragma once

#include <windows.h>

#include <cstdint>

#include "installer/setup_script.h"
#include "qx/core/string.h"

// Kinds of an association.
inline constexpr uint32_t ASSOCIATION_DEFAULT_VERB = 1;  // the verb becomes the class's default
inline constexpr uint32_t ASSOCIATION_OPEN_WITH = 2;     // only the extension's "Open With" list

// ProductFlags2 bit: no associations on a removable target.
inline constexpr uint32_t SETUP_HEADER_NO_ASSOCIATIONS_ON_REMOVABLE = 1u << 17;

// The script record's texts by position.
enum AssociationText {
  ASSOCIATION_EXTENSION,
  ASSOCIATION_PROGRAM_ID,
  ASSOCIATION_DESCRIPTION,
  ASSOCIATION_VERB,
  ASSOCIATION_VERB_LABEL,
  ASSOCIATION_COMMAND,
};

enum AssociationOutcome {
  ASSOCIATION_DONE,              // the verb's command was written
  ASSOCIATION_NOT_DONE,          // "Failed to associate file type"
  ASSOCIATION_KEY_INACCESSIBLE,  // take-over of an extension key that cannot be opened
  ASSOCIATION_NO_LABEL,          // take-over of an extension without a class
};

// The backup value's name: the product name and " Backup", without
// backslashes, CR, LF and TAB.
String association_backup_name(const String& product_name_w);

// Writes `text_w` as the key's default value, keeping an old value that is
// not blank and differs under `backup_name_w`; true when written.
bool default_value_replace(HKEY key, const String& text_w, const String& backup_name_w);

// One association (the language already matched): its registry keys, its
// line for the uninstall record, and its log or failure text.
AssociationOutcome association_register(const FileAssociation& association, const String& backup_name_w,
                                        String& failures);

// The install run's step: every association whose language matches, under
// the crash guard; the shell told once at the end.
void associations_pass(String& failures);
