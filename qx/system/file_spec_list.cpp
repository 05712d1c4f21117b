// File specification lists (see file_spec_list.h).
#include "qx/system/file_spec_list.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "qx/containers/array.h"
#include "qx/containers/collection.h"
#include "qx/system/environment.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folder_listing.h"
#include "qx/system/folders.h"
#include "qx/system/system_errors.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"

namespace {

// The flags handed on to the listing, as the listing's own. Names stay full
// paths there (the duplicate test and the time sort need them); a pattern
// ending in '\' names that folder.
uint32_t listing_flags(int flags) {
  uint32_t listing = LIST_FOLDER_ITSELF;
  if (flags & FILESPEC_FOLDERS) listing |= LIST_FOLDERS_TOO;
  if (flags & FILESPEC_SUBFOLDERS) listing |= LIST_RECURSE;
  if (flags & FILESPEC_NO_MESSAGE_PUMP) listing |= LIST_NO_PUMP;
  if (flags & FILESPEC_SKIP_SHELL_FILES) listing |= LIST_SKIP_SHELL_FILES;
  return listing;
}

using WString = std::wstring;

WString to_std(const String& s) { return WString(s.c_str_w(), s.length_w()); }
String from_std(const WString& s) {
  String out;
  out.assign_w(s.c_str(), (int)s.size());
  return out;
}

bool is_space(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

WString trim(const WString& s) {
  size_t a = 0, b = s.size();
  while (a < b && is_space(s[a])) ++a;
  while (b > a && is_space(s[b - 1])) --b;
  return s.substr(a, b - a);
}

bool blank(const WString& s) { return trim(s).empty(); }

// Lines end at CR LF, LF CR, CR or LF.
std::vector<WString> split_lines(const WString& text) {
  std::vector<WString> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      lines.push_back(text.substr(start, i - start));
      wchar_t other = c == L'\r' ? L'\n' : L'\r';
      i += (i + 1 < text.size() && text[i + 1] == other) ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

WString lower(const WString& s) {
  WString l = s;
  if (!l.empty()) CharLowerBuffW(&l[0], (DWORD)l.size());
  return l;
}

String current_folder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH + 1, buffer);
  String out;
  out.assign_w(buffer);
  return out;
}

void append(String* errors, const WString& text) {
  if (errors) errors->append_w(text.c_str(), (int)text.size());
}

// The folder relative lines start from: the caller's default path made
// absolute against the current folder, or the current folder.
String default_base(const String& default_path) {
  String base = current_folder();
  if (!default_path.is_empty()) {
    String given = default_path;
    path_make_absolute_w(given, base);
    base = given;
  }
  return base;
}

// One line of the list, split into its folder and its patterns.
struct LineSpec {
  uint32_t listing = 0;            // flags for the listing of its patterns
  bool whole_folder_line = false;  // a folder entry: the line is not split
  bool folder_named = false;       // the line has a folder part
  String folder;                   // the folder part, absolute
  WString patterns;                // patterns separated by ';'
};

// Takes " /s" and environment variables, then splits the line at the last
// separator before its first ';' (see path_last_separator_w).
LineSpec split_line(WString line, int flags, const String& base) {
  LineSpec spec;
  spec.listing = listing_flags(flags);
  if (line.size() >= 3 && line.compare(line.size() - 3, 3, L" /s") == 0) {
    line = trim(line.substr(0, line.size() - 3));
    spec.listing |= LIST_RECURSE;
  }
  String expanded = from_std(line);
  expand_environment_strings_w(expanded);
  line = to_std(expanded);
  spec.patterns = line;
  spec.whole_folder_line = (flags & FILESPEC_FOLDERS) && !line.empty() && line.back() == L'\\' &&
                           line.find(L';') == WString::npos;
  if (spec.whole_folder_line) return spec;
  int cut = path_last_separator_w(from_std(line));
  if (cut < 0) return spec;
  spec.folder_named = true;
  WString f = line.substr(0, cut);
  if (line[cut] == L':' || (f.size() == 2 && f[1] == L':')) f = line.substr(0, cut + 1);
  spec.patterns = line.substr(cut + 1);
  spec.folder = from_std(trim(f));
  if (spec.folder.is_empty())
    spec.folder = base;
  else
    path_make_absolute_w(spec.folder, base);
  return spec;
}

// The patterns of a line, each trimmed, freed of enclosing double quotes
// and trimmed again; empty ones are kept in their places.
std::vector<WString> split_patterns(const WString& patterns) {
  std::vector<WString> out;
  size_t start = 0;
  for (;;) {
    size_t semicolon = patterns.find(L';', start);
    WString one = trim(patterns.substr(start, semicolon == WString::npos ? WString::npos : semicolon - start));
    if (one.size() >= 2 && one.front() == L'"' && one.back() == L'"') one = trim(one.substr(1, one.size() - 2));
    out.push_back(one);
    if (semicolon == WString::npos) return out;
    start = semicolon + 1;
  }
}

// A pattern of a line with a folder part, made absolute against it. A
// pattern that begins with one separator lies in that folder too: taken
// from the drive's root it would walk the whole drive.
String pattern_in_folder(const WString& one, const String& folder) {
  WString inside = one;
  if (inside.size() >= 2 && inside[0] == L'\\' && inside[1] != L'\\') inside = inside.substr(1);
  String pattern = from_std(inside);
  path_make_absolute_w(pattern, folder);
  return pattern;
}

// The message for a pattern whose listing found nothing.
WString no_match_message(const WString& shown, const WString& where) {
  bool wildcard = shown.find_first_of(L"*?") != WString::npos;
  WString message = (!shown.empty() && shown.back() == L'\\') ? L"The folder" : L"The file";
  if (wildcard) message += L" specification";
  message += L" \"" + shown + L"\" " + where;
  message += wildcard ? L"does not match any files.\r\n" : L"does not exist.\r\n";
  return message;
}

// One expansion: the caller's outputs and the duplicate set.
struct Expansion {
  Collection<String>& out;
  String* errors;
  Collection<int32_t>* line_numbers;
  int64_t* total_size;
  int flags;
  FileSpecVisitor* visitor;
  std::unordered_set<WString> seen;

  void expand_line(const WString& line, size_t index, const String& base, const WString& where);
  void expand_pattern(const LineSpec& spec, const WString& one, size_t index, const WString& where);
  void add_found(Array<String>& found, const String& folder_of_line, size_t index);
};

void Expansion::expand_line(const WString& line, size_t index, const String& base, const WString& where) {
  LineSpec spec = split_line(line, flags, base);
  for (const WString& one : split_patterns(spec.patterns))
    if (!one.empty() || spec.whole_folder_line) expand_pattern(spec, one, index, where);
}

void Expansion::expand_pattern(const LineSpec& spec, const WString& one, size_t index, const WString& where) {
  String pattern = spec.folder_named ? pattern_in_folder(one, spec.folder) : from_std(one);
  WString shown = to_std(pattern);
  if (!spec.folder_named && !path_is_absolute_w(pattern)) {
    append(errors, L"The file specification \"" + shown + L"\" " + where +
                       L"is not an absolute path.  Please include the drive and directory.\r\n");
    return;
  }
  Array<String> found;
  // Nothing found and a folder that cannot be read are the same here.
  int64_t size = list_files_w(pattern, found, spec.listing);
  if (size < 0 || found.count == 0) {
    if (errors && !(flags & FILESPEC_QUIET_NO_MATCH)) append(errors, no_match_message(shown, where));
    return;
  }
  if (total_size) *total_size += size;
  add_found(found, spec.folder_named ? spec.folder : path_folder_part_w(pattern), index);
}

void Expansion::add_found(Array<String>& found, const String& folder_of_line, size_t index) {
  for (int i = 0; i < found.count; ++i) {
    const String& path = *found.get(i);
    if (!(flags & FILESPEC_ALLOW_DUPLICATES) && !seen.insert(lower(to_std(path))).second) {
      append(errors, L"The file \"" + to_std(path) + L"\" occurs more than once.\r\n");
      continue;
    }
    out.add(path);
    if (line_numbers) line_numbers->add((int32_t)index);
    if (visitor) visitor->file_added(folder_of_line);
  }
}

// The index of the last line that is not blank; -1 when there is none.
long last_filled_line(const std::vector<WString>& lines) {
  for (size_t k = lines.size(); k > 0; --k)
    if (!blank(lines[k - 1])) return (long)(k - 1);
  return -1;
}

// The line's place in messages ("on line 2 "), only in a list of more than
// one line.
WString line_place(size_t index, long last_filled, int flags) {
  bool more_follows = (long)index < last_filled;
  if ((flags & FILESPEC_NO_LINE_NUMBERS) || !(index > 0 || more_follows)) return WString();
  return L"on line " + std::to_wstring(index + 1) + L" ";
}

void sort_result(Collection<String>& out, int flags) {
  int sort = flags & FILESPEC_SORT_MASK;
  bool reverse = (flags & FILESPEC_SORT_REVERSE) != 0;
  if (sort == FILESPEC_SORT_BY_TIME) {
    Array<String> names;
    CollectionPosition p;
    for (String* s = out.iterate_first(&p); s; s = out.iterate_next(&p)) names.add(*s);
    sort_names_by_time_w(names, !reverse);
    out.clear();
    for (int i = 0; i < names.count; ++i) out.add(*names.at(i));
  } else if (sort == FILESPEC_SORT_BY_NAME) {
    std::vector<String> names;
    CollectionPosition p;
    for (String* s = out.iterate_first(&p); s; s = out.iterate_next(&p)) names.push_back(*s);
    std::stable_sort(names.begin(), names.end(), [&](const String& a, const String& b) {
      int c = a.compare_w_nocase(b);
      return reverse ? c > 0 : c < 0;
    });
    out.clear();
    for (auto& s : names) out.add(s);
  }
}

void reduce_result(Collection<String>& out, int flags) {
  if (!(flags & (FILESPEC_NAMES_ONLY | FILESPEC_NO_EXTENSION))) return;
  CollectionPosition p;
  for (String* s = out.iterate_first(&p); s; s = out.iterate_next(&p)) {
    if (flags & FILESPEC_NAMES_ONLY) *s = path_name_part_w(*s);
    if (flags & FILESPEC_NO_EXTENSION) path_remove_extension_w(*s);
  }
}

}  // namespace

void expand_file_specification_list_w(const String& text, Collection<String>& out, const String& default_path,
                                      String* errors, Collection<int32_t>* line_numbers, int64_t* total_size,
                                      int flags, FileSpecVisitor* visitor) {
  if (errors) {
    if (flags & FILESPEC_CLEAR_ERRORS) errors->clear();
    if (!default_path.is_empty() && !folder_exists_w(default_path))
      append(errors, L"The default path \"" + to_std(default_path) + L"\" does not exist.\r\n");
  }
  // The outputs are reset before anything can end the expansion.
  if (!(flags & FILESPEC_KEEP_OUTPUT)) out.clear();
  if (line_numbers && (flags & FILESPEC_CLEAR_LINE_NUMBERS)) line_numbers->clear();
  if (total_size) *total_size = 0;
  WString whole = to_std(text);
  if ((flags & FILESPEC_REPORT_EMPTY) && blank(whole)) {
    append(errors, L"No files were specified.\r\n");
    return;
  }
  String base = default_base(default_path);
  Expansion run{out, errors, line_numbers, total_size, flags, visitor, {}};
  std::vector<WString> lines = split_lines(whole);
  long last_filled = last_filled_line(lines);
  for (size_t index = 0; index < lines.size(); ++index) {
    WString line = trim(lines[index]);
    if (line.empty()) continue;
    if ((flags & FILESPEC_COMMENTS) && line[0] == L';') continue;
    run.expand_line(line, index, base, line_place(index, last_filled, flags));
  }
  sort_result(out, flags);
  reduce_result(out, flags);
}

void expand_file_specification_list(const String& text, Collection<String>& out, const String& default_path,
                                    String* errors, Collection<int32_t>* line_numbers, int64_t* total_size,
                                    int flags, FileSpecVisitor* visitor) {
  // Each line of path text to UTF-16 (a line may carry the UTF-8 marker).
  String wide;
  int start = 0;
  for (int i = 0; i <= text.length; ++i) {
    if (i == text.length || text.byte_at(i) == '\r' || text.byte_at(i) == '\n') {
      wide.append(path_to_wide(text.substr(start, i - start)));
      if (i < text.length) wide.append_wchar((wchar_t)(unsigned char)text.byte_at(i));
      start = i + 1;
    }
  }
  Array<String> found;
  String messages;
  expand_file_specification_list_w(wide, found, path_to_wide(default_path), errors ? &messages : nullptr,
                                   line_numbers, total_size, flags & ~FILESPEC_KEEP_OUTPUT, visitor);
  if (errors) {
    if (flags & FILESPEC_CLEAR_ERRORS) errors->clear();
    errors->append(path_lines_from_wide(messages));
  }
  if (!(flags & FILESPEC_KEEP_OUTPUT)) out.clear();
  for (int i = 0; i < found.count; ++i) out.add(path_from_wide(*found.get(i)));
}

bool copy_files_to_folder_w(Collection<String>& paths, const String& folder, int flags, String* errors) {
  if (flags & FILESPEC_COPY_CREATE_FOLDER) create_folder_w(folder);
  bool ok = true;
  CollectionPosition p;
  for (String* s = paths.iterate_first(&p); s; s = paths.iterate_next(&p)) {
    WString one = trim(to_std(*s));
    if (one.size() >= 2 && one.front() == L'"' && one.back() == L'"') one = trim(one.substr(1, one.size() - 2));
    String source = from_std(one);
    if (!file_copy_w(source, path_join_w(folder, path_name_part_w(source)), COPY_RETRY | COPY_CREATION_TIME)) {
      ok = false;
      if (errors) {
        String text = last_error_text_w();
        append(errors, L"Failed to copy \"" + one + L"\": \r\n" + to_std(text) + L"\r\n");
      }
      if (flags & FILESPEC_COPY_STOP_AT_FAILURE) break;
    }
  }
  return ok;
}

bool copy_files_by_specification_w(const String& text, const String& folder, int copy_flags,
                                   const String& default_path, String* errors, int expand_flags) {
  Array<String> files;
  String messages;
  expand_file_specification_list_w(text, files, default_path, &messages, nullptr, nullptr,
                                   expand_flags & ~FILESPEC_CLEAR_ERRORS);
  bool had_messages = !messages.is_empty();
  if (errors) {
    if (expand_flags & FILESPEC_CLEAR_ERRORS) errors->clear();
    errors->append(messages);
  }
  if ((copy_flags & FILESPEC_COPY_NONE_ON_MESSAGES) && had_messages) return false;
  return copy_files_to_folder_w(files, folder, copy_flags, errors);
}
