// The system lines of reports (system_report.h).
#include "qx/system/system_report.h"

#include <windows.h>

#include <cstdio>

#include "qx/core/locale.h"
#include "qx/system/file_associations.h"
#include "qx/system/os_version.h"

void system_report_lines(String& out) {
  String os;
  os_name_text(os, 0);
  out.append("OS: ");
  out.append(os);
  out.append("\r\nIE: ");
  out.append(internet_explorer_version());
  out.append("\r\n");
  String office, release;
  office_version_text(office, &release);
  // An empty version text drops the whole Office line, including its line end.
  if (!office.is_empty()) {
    out.append("Office: ");
    out.append(office);
    out.append(" (");
    out.append(release);
    out.append(")\r\n");
  }
  out.append("Language: ");
  out.append(locale_language_name());
  // The leading CR LF ends the language line. With LCID 0x409 and code page 1252 the rest reads
  // "Locale: 0x409  Codepage: 1252"; even the longest values stay far below 160 characters.
  char line[160];
  snprintf(line, sizeof line, "\r\nLocale: 0x%lX  Codepage: %u\r\n", static_cast<unsigned long>(GetUserDefaultLCID()),
           GetACP());
  out.append(line);
}
