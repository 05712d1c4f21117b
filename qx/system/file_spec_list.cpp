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
#include "qx/system/file_stand_ins.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/system_errors.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"

namespace {

// Flags handed on to the listing.
constexpr int listing_flags = FILESPEC_FOLDERS | FILESPEC_SUBFOLDERS | FILESPEC_NAMES_ONLY |
                              FILESPEC_NO_MESSAGE_PUMP | FILESPEC_SKIP_SHELL_FILES;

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

}  // namespace

void expand_file_specification_list_w(const String& text, Collection<String>& out, const String& default_path,
                                      String* errors, Collection<int32_t>* line_numbers, int64_t* total_size,
                                      int flags, FileSpecVisitor* visitor) {
  if (errors) {
    if (flags & FILESPEC_CLEAR_ERRORS) errors->clear();
    if (!default_path.is_empty() && !file_stand_in::folder_exists_w(default_path))
      append(errors, L"The default path \"" + to_std(default_path) + L"\" does not exist.\r\n");
  }
  WString whole = to_std(text);
  if ((flags & FILESPEC_REPORT_EMPTY) && blank(whole)) {
    append(errors, L"No files were specified.\r\n");
    return;
  }
  if (!(flags & FILESPEC_KEEP_OUTPUT)) out.clear();
  if (line_numbers && (flags & FILESPEC_CLEAR_LINE_NUMBERS)) line_numbers->clear();
  if (total_size) *total_size = 0;
  String base = current_folder();
  if (!default_path.is_empty()) {
    String given = default_path;
    path_make_absolute_w(given, base);
    base = given;
  }

  std::unordered_set<WString> seen;
  std::vector<WString> lines = split_lines(whole);
  for (size_t index = 0; index < lines.size(); ++index) {
    WString line = trim(lines[index]);
    if (line.empty()) continue;
    if ((flags & FILESPEC_COMMENTS) && line[0] == L';') continue;
    int line_flags = flags & listing_flags;
    if (line.size() >= 3 && line.compare(line.size() - 3, 3, L" /s") == 0) {
      line = trim(line.substr(0, line.size() - 3));
      line_flags |= FILESPEC_SUBFOLDERS;
    }
    {
      String expanded = from_std(line);
      expand_environment_strings_w(expanded);
      line = to_std(expanded);
    }

    // Folder part and patterns.
    String folder;
    WString patterns = line;
    bool folder_named = false;
    bool whole_folder_line = (flags & FILESPEC_FOLDERS) && !line.empty() && line.back() == L'\\' &&
                             line.find(L';') == WString::npos;
    if (!whole_folder_line) {
      int cut = path_last_separator_w(from_std(line));
      if (cut >= 0) {
        folder_named = true;
        WString f = line.substr(0, cut);
        if (line[cut] == L':' || (f.size() == 2 && f[1] == L':')) f = line.substr(0, cut + 1);
        patterns = line.substr(cut + 1);
        folder = from_std(trim(f));
        if (folder.is_empty()) {
          folder = base;
        } else {
          path_make_absolute_w(folder, base);
        }
      }
    }
    // The line's place in messages ("on line 2 "), only in a list of more
    // than one line.
    bool more_follows = false;
    for (size_t k = index + 1; k < lines.size() && !more_follows; ++k) more_follows = !blank(lines[k]);
    WString where;
    if (!(flags & FILESPEC_NO_LINE_NUMBERS) && (index > 0 || more_follows))
      where = L"on line " + std::to_wstring(index + 1) + L" ";

    size_t start = 0;
    for (;;) {
      size_t semicolon = patterns.find(L';', start);
      WString one = patterns.substr(start, semicolon == WString::npos ? WString::npos : semicolon - start);
      start = semicolon == WString::npos ? patterns.size() + 1 : semicolon + 1;
      one = trim(one);
      if (one.size() >= 2 && one.front() == L'"' && one.back() == L'"') one = trim(one.substr(1, one.size() - 2));
      if (!one.empty() || whole_folder_line) {
        String pattern = from_std(one);
        if (folder_named) path_make_absolute_w(pattern, folder);
        WString shown = to_std(pattern);
        if (!folder_named && !path_is_absolute_w(pattern)) {
          append(errors, L"The file specification \"" + shown + L"\" " + where +
                             L"is not an absolute path.  Please include the drive and directory.\r\n");
        } else {
          Array<String> found;
          int64_t size = 0;
          int n = file_stand_in::list_files_w(pattern, line_flags, found, &size);
          if (n <= 0) {
            if (errors && !(flags & FILESPEC_QUIET_NO_MATCH)) {
              bool wildcard = shown.find_first_of(L"*?") != WString::npos;
              WString message = (!shown.empty() && shown.back() == L'\\') ? L"The folder" : L"The file";
              if (wildcard) message += L" specification";
              message += L" \"" + shown + L"\" " + where;
              message += wildcard ? L"does not match any files.\r\n" : L"does not exist.\r\n";
              append(errors, message);
            }
          } else {
            if (total_size) *total_size += size;
            String folder_of_line = folder_named ? folder : path_folder_part_w(pattern);
            for (int i = 0; i < found.count; ++i) {
              const String& path = *found.get(i);
              if (!(flags & FILESPEC_ALLOW_DUPLICATES)) {
                if (!seen.insert(lower(to_std(path))).second) {
                  append(errors, L"The file \"" + to_std(path) + L"\" occurs more than once.\r\n");
                  continue;
                }
              }
              out.add(path);
              if (line_numbers) line_numbers->add((int32_t)index);
              if (visitor) visitor->file_added(folder_of_line);
            }
          }
        }
      }
      if (start > patterns.size()) break;
    }
  }

  int sort = flags & FILESPEC_SORT_MASK;
  bool reverse = (flags & FILESPEC_SORT_REVERSE) != 0;
  if (sort == FILESPEC_SORT_BY_TIME) {
    file_stand_in::sort_names_by_time_w(out, reverse);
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
  if (flags & (FILESPEC_NAMES_ONLY | FILESPEC_NO_EXTENSION)) {
    CollectionPosition p;
    for (String* s = out.iterate_first(&p); s; s = out.iterate_next(&p)) {
      if (flags & FILESPEC_NAMES_ONLY) *s = path_name_part_w(*s);
      if (flags & FILESPEC_NO_EXTENSION) path_remove_extension_w(*s);
    }
  }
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
