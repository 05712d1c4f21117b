// "Uninstall.DAT": writing and reading the uninstall record.
#include "installer/uninstall_record.h"

#include <cstdio>
#include <cstring>

#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_writer.h"
#include "qx/system/file_ops.h"

namespace {

// Turns the uninstall record into bytes and back. The text starts with the installed items, which
// have no header, and goes on with bracketed sections; the reader takes it line by line, and a
// header switches the section that later lines belong to. Writer and reader must agree on headers,
// separators and field order. Saving gathers the run's global lists, texts and settings. After a
// read, a separate call puts the stored texts back into the script and the banner title into the
// settings.
constexpr const char* SECTION_BREAK = "\r\n\r\n";
constexpr const char* LINE_END = "\r\n";
constexpr const char* ASSOCIATION_SEPARATOR = "~!~";
// Must match the length of the separator text; read_association steps over it by this count.
constexpr int ASSOCIATION_SEPARATOR_LENGTH = 3;
constexpr const char* LINE_BLANKS = " \r\n\t";

enum Section {
  SECTION_LIST,
  SECTION_STRINGS,
  SECTION_ASSOCIATIONS,
  SECTION_AUTO_CLOSE,
  SECTION_FIREWALL,
  SECTION_INF,
  SECTION_REGISTRY,
  SECTION_MSI,
  SECTION_CONDITIONAL_DELETE,
};

struct SectionHeader {
  const char* header;
  Section section;
};

// These texts must equal what the writing functions put out. A bracketed line missing here is no
// header and is read as a line of the current section.
constexpr SectionHeader HEADERS[] = {
    {"[Strings]", SECTION_STRINGS},
    {"[Associations]", SECTION_ASSOCIATIONS},
    {"[AutoClose]", SECTION_AUTO_CLOSE},
    {"[Firewall]", SECTION_FIREWALL},
    {"[INF]", SECTION_INF},
    {"[Registry2]", SECTION_REGISTRY},
    {"[MSI]", SECTION_MSI},
    {"[ConditionalDelete]", SECTION_CONDITIONAL_DELETE},
};

String utf8_of(const String& text_w) {
  String out;
  wide_to_multibyte_str(text_w, out, CP_UTF8, nullptr);
  return out;
}

String decimal(int value) {
  char buffer[16];
  snprintf(buffer, sizeof buffer, "%d", value);
  return String(buffer);
}

// "\r\n\r\n" + header + "\r\n" + the text, when the text is not empty.
void append_section(String& out, const char* header, const String& text) {
  if (text.is_empty()) return;
  out.append_many(SECTION_BREAK, header, LINE_END, nullptr);
  out.append(text);
}

// Written even when a text is empty, so each listed number has its entry. The banner title follows
// under a number of its own.
void append_strings(String& out, const UninstallRecordSource& source) {
  out.append_many(SECTION_BREAK, "[Strings]", LINE_END, nullptr);
  for (int i = 0; i < UNINSTALL_RECORD_TEXT_COUNT; i++) {
    out.append_many("~", decimal(UNINSTALL_RECORD_TEXTS[i]).c_str(), LINE_END, nullptr);
    out.append(utf8_of(source.texts_w[i]));
    out.append(LINE_END);
  }
  out.append_many("~", decimal(UNINSTALL_RECORD_BANNER_TEXT).c_str(), LINE_END, nullptr);
  out.append(utf8_of(source.banner_title_w));
  out.append(LINE_END);
}

void append_close_list(String& out, const Deque<AutoCloseEntry>* list) {
  if (list == nullptr || list->count == 0) return;
  out.append_many(SECTION_BREAK, "[AutoClose]", LINE_END, nullptr);
  String newline(LINE_END);
  for (const AutoCloseEntry& e : *list) {
    Deque<String> fields;
    fields.add(e.window_class);
    fields.add(e.window_title);
    fields.add(e.program);
    fields.add(decimal(e.mode));
    csv_append_record(out, TEXT_ANSI, 0, fields, ',', &newline);
  }
}

void append_deletions(String& out, const Deque<ConditionalDeleteRecord>& deletions) {
  // Collected first, so that the header is left out when no deletion is meant for uninstalling.
  String records;
  String newline(LINE_END);
  for (const ConditionalDeleteRecord& d : deletions) {
    if ((d.flags & CONDITIONAL_DELETE_AT_UNINSTALL) == 0) continue;
    Deque<String> fields;
    fields.add(d.pattern);
    fields.add(decimal(d.condition));
    fields.add(d.value);
    fields.add(decimal(d.flags));
    csv_append_record(records, TEXT_ANSI, 0, fields, ',', &newline);
  }
  append_section(out, "[ConditionalDelete]", records);
}

// ---- reading ----

// The next line of the text from `pos` (a break is CR, LF, CR LF or LF CR),
// trimmed; false at the end.
bool next_line(const String& text, int& pos, String& line) {
  if (pos >= text.length) return false;
  int start = pos;
  while (pos < text.length && text.data[pos] != '\r' && text.data[pos] != '\n') pos++;
  line.assign(text.data + start, pos - start);
  if (pos < text.length) {
    char first = text.data[pos++];
    // A break takes a second character only if it is the other one, so CR LF is one break and LF
    // LF is two. The text a CR LF CR LF b gives the lines a, empty, b.
    char pair = first == '\r' ? '\n' : '\r';
    if (pos < text.length && text.data[pos] == pair) pos++;
  }
  line.trim_left(LINE_BLANKS);
  line.trim_right(LINE_BLANKS);
  return true;
}

bool header_of(const String& line, Section& section) {
  for (const SectionHeader& h : HEADERS) {
    if (line.equals(h.header)) {
      section = h.section;
      return true;
    }
  }
  return false;
}

// The number after "~" from its first digits (0 when there are none).
int text_number(const String& line) {
  long value = 0;
  // Starts after the ~, and ~12x gives 12.
  for (int i = 1; i < line.length && line.data[i] >= '0' && line.data[i] <= '9'; i++) {
    value = value * 10 + (line.data[i] - '0');
    // Stops before the value can overflow; the result lies just out of range, and read_string_line
    // then opens no entry.
    if (value > UNINSTALL_RECORD_TEXT_MAX) return UNINSTALL_RECORD_TEXT_MAX + 1;
  }
  return static_cast<int>(value);
}

int field_number(const String& field) { return atoi(field.c_str()); }

// The "[Strings]" entry being read.
struct OpenText {
  int number = 0;  // 0: none open
  String text;     // UTF-8
  // Tells a blank first line, which counts, from no line yet.
  bool has_line = false;
};

void close_text(OpenText& open, UninstallRecordContents& out) {
  // Having nothing open is no error, so a ~ line, a header and the end of the text can all call
  // this unconditionally.
  if (open.number == 0) return;
  // Also removes the blank lines that the break before the next header left at the end.
  open.text.trim_right(LINE_BLANKS);
  String text_w;
  multibyte_to_wide_str(open.text, text_w, CP_UTF8);
  if (open.number == UNINSTALL_RECORD_BANNER_TEXT) {
    out.banner_title_w = text_w;
    out.has_banner_title = true;
  } else {
    UninstallRecordText* t = out.texts.add_new();
    t->number = open.number;
    t->text_w = text_w;
  }
  open = OpenText();
}

void read_string_line(const String& line, OpenText& open, UninstallRecordContents& out) {
  if (line.starts_with("~")) {
    close_text(open, out);
    int number = text_number(line);
    // A number out of range leaves no entry open, so the lines up to the next ~ are dropped.
    if (number >= 1 && number <= UNINSTALL_RECORD_TEXT_MAX) open.number = number;
    return;
  }
  if (open.number == 0) return;
  // Breaks go between lines, not after the last, so Hello and World become Hello CR LF World.
  if (open.has_line) open.text.append(LINE_END);
  open.text.append(line);
  open.has_line = true;
}

void read_association(const String& line, UninstallRecordContents& out) {
  String parts[4];
  int start = 0;
  // The line .foo~!~Foo.Doc~!~open~!~ has separators at 4, 14 and 21, so the fields are .foo,
  // Foo.Doc, open and an empty icon.
  for (int i = 0; i < 3; i++) {
    const char* found = strstr(line.c_str() + start, ASSOCIATION_SEPARATOR);
    if (found == nullptr) return;  // fewer than four fields: a key field is missing
    int at = static_cast<int>(found - line.c_str());
    parts[i].assign(line.data + start, at - start);
    start = at + ASSOCIATION_SEPARATOR_LENGTH;
  }
  parts[3].assign(line.data + start, line.length - start);
  // Only the icon may be empty; restore_program then leaves DefaultIcon alone.
  if (parts[0].is_empty() || parts[1].is_empty() || parts[2].is_empty()) return;
  UninstallAssociation* a = out.associations.add_new();
  a->extension = parts[0];
  a->program_id = parts[1];
  a->verb = parts[2];
  a->icon = parts[3];
}

// A record with any other number of fields is skipped by both readers that call this.
bool split_four(const String& line, Deque<String>& fields) {
  csv_split_record(line, fields, ",", TEXT_ANSI, 0);
  return fields.count == 4;
}

void read_auto_close(const String& line, UninstallRecordContents& out) {
  Deque<String> fields;
  if (!split_four(line, fields)) return;
  AutoCloseEntry* e = out.close_list.add_new();
  e->window_class = *fields[0];
  e->window_title = *fields[1];
  e->program = *fields[2];
  e->mode = static_cast<uint8_t>(field_number(*fields[3]));
  // Not stored in the record but derived from the mode.
  e->pass_mask = e->mode == AUTO_CLOSE_MODE_ASK ? AUTO_CLOSE_PASS_ASK : AUTO_CLOSE_PASS_SILENT;
}

void read_deletion(const String& line, UninstallRecordContents& out) {
  Deque<String> fields;
  if (!split_four(line, fields)) return;
  ConditionalDeleteRecord* d = out.deletions.add_new();
  d->pattern = *fields[0];
  d->condition = field_number(*fields[1]);
  d->value = *fields[2];
  d->flags = field_number(*fields[3]);
}

void read_line(Section section, const String& line, OpenText& open, UninstallRecordContents& out) {
  // Handled before the blank-line test, because blank lines inside a text belong to it.
  if (section == SECTION_STRINGS) {
    read_string_line(line, open, out);
    return;
  }
  // Blank lines separate sections; they are no items.
  if (line.is_empty()) return;
  switch (section) {
    case SECTION_LIST: out.items.add(line); break;
    case SECTION_ASSOCIATIONS: read_association(line, out); break;
    case SECTION_AUTO_CLOSE: read_auto_close(line, out); break;
    case SECTION_FIREWALL: out.firewall.add(line); break;
    case SECTION_INF: out.inf.add(line); break;
    case SECTION_MSI: out.msi.add(line); break;
    case SECTION_REGISTRY: out.registry_text.append_pair(line, LINE_END); break;
    case SECTION_CONDITIONAL_DELETE: read_deletion(line, out); break;
    case SECTION_STRINGS: break;
  }
}

}  // namespace

UninstallRecordSections& uninstall_record_sections() {
  // Created on first use and not deleted, so references to it stay valid until the process ends.
  static UninstallRecordSections* sections = new UninstallRecordSections();
  return *sections;
}

String uninstall_record_text(const UninstallRecordSource& source) {
  String out;
  // The list must come first: it has no header, and the reader takes lines before the first header
  // as list items.
  out.append(source.list);
  append_strings(out, source);
  append_close_list(out, source.close_list);
  if (source.sections != nullptr) {
    const UninstallRecordSections& s = *source.sections;
    append_section(out, "[Associations]", s.association_text);
    append_section(out, "[Firewall]", s.firewall_text);
    append_section(out, "[INF]", s.inf_text);
    append_section(out, "[MSI]", s.msi_text);
    append_section(out, "[Registry2]", utf8_of(s.registry_text_w));
    append_deletions(out, s.deletions);
  }
  return out;
}

void uninstall_record_parse(const String& bytes, UninstallRecordContents& out) {
  // Results of an earlier parse are cleared, because the line readers only add to the lists.
  out = UninstallRecordContents();
  Section section = SECTION_LIST;
  OpenText open;
  String line;
  int pos = 0;
  while (next_line(bytes, pos, line)) {
    Section next;
    if (header_of(line, next)) {
      close_text(open, out);
      section = next;
      continue;
    }
    read_line(section, line, open, out);
  }
  // The last text may have no header after it to close it.
  close_text(open, out);
}

bool uninstall_record_save(const String& path_w, const UninstallRecordSource& source) {
  String bytes = uninstall_record_text(source);
  return file_save_w(path_w, bytes) == 0;
}

bool write_uninstall_dat() {
  UninstallRecordSource source;
  // The globals are used only if they were built, so a record can be written even when some are
  // absent.
  if (uninstall_list.built()) source.list = uninstall_list->text;
  if (setup_script.built()) {
    int language = installer_settings.built() ? installer_settings->language : 0;
    for (int i = 0; i < UNINSTALL_RECORD_TEXT_COUNT; i++) {
      const String* text = setup_script->text_at(UNINSTALL_RECORD_TEXTS[i], language);
      if (text != nullptr) source.texts_w[i] = *text;
    }
    source.close_list = &setup_script->close_list;
  }
  if (installer_settings.built()) source.banner_title_w = installer_settings->banner_title_w;
  source.sections = &uninstall_record_sections();
  return uninstall_record_save(uninstall_dat_path(), source);
}

bool write_uninstall_dat_or_report(String& failures) {
  if (write_uninstall_dat()) return true;
  failure_append_write_error(failures, uninstall_dat_path());
  return false;
}

bool read_uninstall_dat(const String& path_w, UninstallRecordContents& out, DWORD* error) {
  String bytes;
  // Cleared so that a failure which sets no system error reports 0 and not an older call's code.
  SetLastError(0);
  if (file_load_w(path_w, bytes) != 0) {
    if (error) *error = GetLastError();
    // Emptied so that nothing of an earlier read is taken for this one.
    out = UninstallRecordContents();
    return false;
  }
  uninstall_record_parse(bytes, out);
  if (error) *error = 0;
  return true;
}

void uninstall_record_texts_apply(const UninstallRecordContents& contents) {
  if (contents.has_banner_title && installer_settings.built())
    installer_settings->banner_title_w = contents.banner_title_w;
  if (!setup_script.built()) return;
  SetupScript& script = *setup_script;
  for (const UninstallRecordText& t : contents.texts) {
    if (installer_text_slot(t.number + 1) == nullptr) continue;
    int languages = script.language_names_w.count;
    // The table holds one row of languages per text, and only the first cell of the row is set:
    // with 3 languages, text 5 goes to cell 15.
    String* cell = script.texts_w[t.number * languages];
    if (cell != nullptr) *cell = t.text_w;
  }
}
