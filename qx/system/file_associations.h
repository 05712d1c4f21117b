// File associations and installed program versions, read from the registry:
// the command line the shell runs to open (or apply another verb to) files
// of an extension, honouring the user's own choice of program; a readable
// description of a file type (cached per extension for the life of the
// program); and the versions of Internet Explorer and Microsoft Word.
//
// Class keys are looked up in the user's own classes
// (HKEY_CURRENT_USER\Software\Classes) first, then in HKEY_CLASSES_ROOT, as
// the system merges them. Nothing here creates a key.
#pragma once

#include "qx/core/string.h"

// Flag of registry_associated_command: the command is read as UTF-16 text.
inline constexpr int ASSOC_COMMAND_WIDE = 0x1000;

// The registered command for an 8-bit extension (with or without its '.')
// and verb (null or blank: the class's default verb, else "open"); empty when
// none is registered.
void registry_associated_command(String& out, const char* extension, const char* verb, int flags);
// UTF-16 description; "<EXT> File" when the system knows none; "" for a blank
// extension.
String file_type_description(const String& extension_w);
// True and the description when the registry has one (extension with '.').
bool file_type_description_from_registry(const String& extension_w, String& out);
// Forgets the cached descriptions (tests).
void file_type_description_cache_clear();
// The "Version" value of the browser's key, "" when absent.
String internet_explorer_version();
// The number after the last '.' of Word's current version class ("16"), ""
// without Word; the release name ("2016") when the number is a known one and
// name is given (other numbers leave it unchanged).
void office_version_text(String& out, String* name);
