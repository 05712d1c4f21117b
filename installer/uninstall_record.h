// "Uninstall.DAT": the record an installation leaves for its uninstaller.
//
// The install run collects what it must leave behind (the uninstall list,
// the texts the uninstaller shows, programs to close, associations,
// firewall entries, INF files, packages, registry lines and deletions to run
// at uninstall) and writes it once as plain text with CR LF line ends and no
// byte-order mark: the uninstall list first, then one "[Name]" section per
// collection, empty ones left out. The uninstaller reads the file whole with
// uninstall_record_parse and may write it again with what it could not
// remove.
#pragma once

#include <windows.h>

#include <cstdint>

#include "installer/setup_script.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

// A deletion rule the uninstaller runs (flags bit 3 set) or the installer
// ran itself.
struct ConditionalDeleteRecord {
  String pattern;
  int32_t condition = 0;
  String value;
  int32_t flags = 0;
};
// Flags bit of a deletion rule: it is run at uninstall, so it is recorded.
inline constexpr int32_t CONDITIONAL_DELETE_AT_UNINSTALL = 8;

// The installer's texts the uninstaller shows, in the order they are
// written; number 999 carries the banner title.
inline constexpr int UNINSTALL_RECORD_TEXTS[] = {10, 15, 20, 30, 34, 35, 49, 53,  55,  56,  57,  58,  59,  65,  67, 68,
                                                 69, 70, 71, 74, 79, 80, 99, 100, 101, 104, 107, 108, 109, 110, 111};
inline constexpr int UNINSTALL_RECORD_TEXT_COUNT = sizeof(UNINSTALL_RECORD_TEXTS) / sizeof(UNINSTALL_RECORD_TEXTS[0]);
inline constexpr int UNINSTALL_RECORD_BANNER_TEXT = 999;
// Text numbers outside 1 to this are dropped on reading.
inline constexpr int UNINSTALL_RECORD_TEXT_MAX = 1000;

// Auto-close pass masks given to records read back: mode 2 (ask the user)
// closes in the asking pass, every other mode in the silent one.
inline constexpr uint8_t AUTO_CLOSE_MODE_ASK = 2;
inline constexpr uint8_t AUTO_CLOSE_PASS_ASK = 4;
inline constexpr uint8_t AUTO_CLOSE_PASS_SILENT = 2;

// What the install run accumulates for the record besides the uninstall
// list, the text table, the banner title and the close list (which live in
// the installer's globals).
struct UninstallRecordSections {
  String association_text;  // "%s~!~%s~!~%s~!~%s\r\n" lines, 8-bit
  String firewall_text;     // 8-bit lines
  String inf_text;          // 8-bit lines
  String msi_text;          // 8-bit lines
  String registry_text_w;   // UTF-16 lines
  Deque<ConditionalDeleteRecord> deletions;
};

// The install run's collections (made on first use, kept for the run).
UninstallRecordSections& uninstall_record_sections();

// Everything one record file carries, as written.
struct UninstallRecordSource {
  String list;                                  // the uninstall list, CR LF lines
  String texts_w[UNINSTALL_RECORD_TEXT_COUNT];  // UNINSTALL_RECORD_TEXTS' texts
  String banner_title_w;
  const Deque<AutoCloseEntry>* close_list = nullptr;
  const UninstallRecordSections* sections = nullptr;
};

// The file's bytes for a source.
String uninstall_record_text(const UninstallRecordSource& source);

// One association line read back.
struct UninstallAssociation {
  String extension;
  String program_id;
  String verb;
  String icon;
};

// One "[Strings]" entry read back (UTF-16).
struct UninstallRecordText {
  int number = 0;
  String text_w;
};

// A record file as read.
struct UninstallRecordContents {
  Deque<String> items;               // the uninstall list, one item each
  Deque<UninstallRecordText> texts;  // every entry but the banner title
  String banner_title_w;
  bool has_banner_title = false;
  Deque<AutoCloseEntry> close_list;
  Deque<UninstallAssociation> associations;
  Deque<String> firewall;
  Deque<String> inf;
  Deque<String> msi;
  String registry_text;  // UTF-8 lines, each ended by CR LF
  Deque<ConditionalDeleteRecord> deletions;
};

// Reads the file's bytes into `out` (emptied first).
void uninstall_record_parse(const String& bytes, UninstallRecordContents& out);

// Builds the record from the installer's globals and the run's sections and
// writes it to uninstall_dat_path (created or replaced). True on success;
// on failure the last error is the system's.
bool write_uninstall_dat();
// write_uninstall_dat, a failure added to the failure summary (the write
// failure text, the path and the system's text).
bool write_uninstall_dat_or_report(String& failures);
// Writes the record's bytes for a source to a file; true on success.
bool uninstall_record_save(const String& path_w, const UninstallRecordSource& source);

// Reads a record file; false with the system's error code when it cannot be
// read.
bool read_uninstall_dat(const String& path_w, UninstallRecordContents& out, DWORD* error);
// Puts the texts read into the text table's first language (growing the
// table as needed) and the banner title into the settings.
void uninstall_record_texts_apply(const UninstallRecordContents& contents);
