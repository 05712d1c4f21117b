// The update check's values from text (see update_values.h).
#include "editor/update_values.h"

#include <cctype>
#include <cwctype>

namespace {

// Turns the home page URL and texts from the product-information file into the addresses, file
// names and command line of the update check, and decides which of those texts are acceptable. The
// checks answer yes or no and change nothing, so a caller has to ask them before it builds from a
// server's value. The path check and the saved name both work on a value's last segment.
bool ends_with(const std::string& text, const char* tail) {
  std::string t(tail);
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

std::string lower(std::string text) {
  // tolower is undefined for negative values, which a plain char above 0x7F can hold, hence the
  // cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::wstring lower_w(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string update_info_url(const std::string& home_page) {
  std::string url = home_page;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/" + update_info_file_name;
}

std::string update_file_url(const std::string& home_page, const std::string& value, bool keep_double_slash) {
  bool slash_needed = value.empty() || value[0] != '/';
  // Home page "H//" and value "a.exe" give "H//a.exe" here instead of gaining a third slash.
  if (keep_double_slash && ends_with(home_page, "//")) slash_needed = false;
  return home_page + (slash_needed ? "/" : "") + value;
}

bool update_version_is_dotted(const std::string& version) {
  std::string v = trimmed(version);
  if (v.empty()) return false;
  // Tells whether the previous character was a digit: ".5" and "16..1" fail at a full stop, "16."
  // fails at the end.
  bool digit_before = false;
  for (char c : v) {
    if (c >= '0' && c <= '9') {
      digit_before = true;
    } else if (c == '.' && digit_before) {
      digit_before = false;
    } else {
      return false;
    }
  }
  return digit_before;
}

bool update_path_is_safe(const std::string& value, bool need_exe) {
  if (value.empty() || value.back() == '/') return false;
  for (const char* bad : {"://", "\\", "..", "?", "#", ":"})
    if (value.find(bad) != std::string::npos) return false;
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  // "//host/..." would leave the maker's server.
  if (value.compare(0, 2, "//") == 0) return false;
  if (!need_exe) return true;
  std::string name = update_path_file_name(value);
  // More than four characters means a name before the extension: "a.exe" passes, ".exe" does not.
  return name.size() > 4 && ends_with(lower(name), ".exe");
}

std::string update_path_file_name(const std::string& value) {
  size_t slash = value.rfind('/');
  return slash == std::string::npos ? value : value.substr(slash + 1);
}

// Expects a bare file name: given "v1.2/setup" it would return ".2/setup".
std::string update_file_extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string update_saved_name(const std::string& product, const std::string& version,
                              const std::string& installer_value) {
  return "Setup " + product + " " + trimmed(version) +
         update_file_extension(update_path_file_name(installer_value));
}

bool update_path_inside(const std::wstring& folder, const std::wstring& path) {
  if (folder.empty() || path.size() <= folder.size() + 1) return false;
  std::wstring f = lower_w(folder), p = lower_w(path);
  while (!f.empty() && (f.back() == L'\\' || f.back() == L'/')) f.pop_back();
  // The separator must follow the folder at once, so "C:\Updates2\a.exe" is not inside
  // "C:\Updates". The length test above keeps this index in range.
  if (p.compare(0, f.size(), f) != 0 || p[f.size()] != L'\\') return false;
  std::wstring rest = p.substr(f.size() + 1);
  // Accepts direct children only; a colon could name an alternate data stream of a file.
  return rest.find(L'\\') == std::wstring::npos && rest.find(L'/') == std::wstring::npos &&
         rest.find(L':') == std::wstring::npos && rest != L"." && rest != L"..";
}

std::wstring update_installer_arguments(const std::wstring& program_path, bool portable,
                                        const std::wstring& program_folder) {
  std::wstring arguments = L" /a /r:\"`" + program_path + L"` /qx_new_version\"";
  // The folder should come without a trailing backslash, which by the usual Windows argument rules
  // would escape the closing quote.
  if (portable) arguments += L" /d:\"" + program_folder + L"\"";
  return arguments;
}

int64_t update_bytes_per_second(int64_t bytes, int64_t elapsed_ms) {
  if (elapsed_ms <= 0) elapsed_ms = 1;
  // Multiplying first keeps slow rates: 500 bytes in 2000 ms give 250, where dividing first would
  // give 0.
  return bytes * 1000 / elapsed_ms;
}
