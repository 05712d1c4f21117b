// link_targets_program_w (editbox_link_target.h).
#include "qx/stdcontrols/editbox_link_target.h"

#include <windows.h>

#include <cwctype>
#include <string>

#include "qx/core/url.h"

namespace {

// These count as programs whatever the PATHEXT list says. They are compared with a lower-cased
// extension, so new entries need lower case and the leading dot.
const wchar_t* const link_program_extensions[] = {L".scr", L".pif", L".lnk", L".hta", L".msi",
                                                   L".exe", L".com", L".bat", L".cmd"};

std::wstring link_lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// The scheme of a URL ("" when the text has none: a drive letter or a path).
std::wstring link_scheme(const std::wstring& url) {
  size_t colon = url.find(L':');
  // A scheme needs at least two characters before the colon, so "C:\a.exe" is taken as a path. A
  // character that no scheme can hold, such as a slash before the colon, also gives "".
  if (colon == std::wstring::npos || colon < 2) return L"";
  for (size_t i = 0; i < colon; ++i) {
    wchar_t c = url[i];
    if (!(std::iswalnum(c) || c == L'+' || c == L'-' || c == L'.')) return L"";
  }
  return link_lower(url.substr(0, colon));
}

// The extension of a path's last name, lower-cased with its dot; trailing
// dots and spaces (which the system drops) are ignored.
std::wstring link_extension(std::wstring path) {
  // "setup.exe. " is cut to "setup.exe" before the dot is searched; otherwise the last dot would
  // yield an empty-looking extension.
  while (!path.empty() && (path.back() == L'.' || path.back() == L' ' || path.back() == L'/' ||
                           path.back() == L'\\'))
    path.pop_back();
  size_t name = path.find_last_of(L"\\/");
  size_t dot = path.find_last_of(L'.');
  // A dot before the last separator belongs to a folder: "v1.2\readme" has no extension.
  if (dot == std::wstring::npos || (name != std::wstring::npos && dot < name)) return L"";
  return link_lower(path.substr(dot));
}

// ext must already be lower case, since only the list's items are converted. Empty items, as in
// ".COM;;.EXE", are skipped, and the last item needs no semicolon after it.
bool link_in_list(const std::wstring& ext, const std::wstring& list) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    if (end > start && link_lower(list.substr(start, end - start)) == ext) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool link_targets_program_w(const String& url_w, const wchar_t* path_ext_w) {
  std::wstring url(url_w.c_str_w(), url_w.length_w());
  while (!url.empty() && std::iswspace(url.front())) url.erase(0, 1);
  while (!url.empty() && std::iswspace(url.back())) url.pop_back();
  std::wstring scheme = link_scheme(url), path;
  if (scheme == L"file") {
    String decoded;
    file_url_to_path(decoded, url.c_str());
    path.assign(decoded.c_str_w(), decoded.length_w());
  } else if (scheme.empty()) {
    path = url;
    // A bare path loses its query or fragment first, so "tool.exe?x=1" is judged as "tool.exe".
    size_t query = path.find_first_of(L"?#");
    if (query != std::wstring::npos) path.erase(query);
  } else {
    return false;
  }
  std::wstring ext = link_extension(path);
  if (ext.empty()) return false;
  for (const wchar_t* known : link_program_extensions)
    if (ext == known) return true;
  std::wstring list;
  if (path_ext_w) {
    list = path_ext_w;
  } else {
    wchar_t buffer[1024];
    DWORD n = GetEnvironmentVariableW(L"PATHEXT", buffer, 1024);
    // The call returns 0 for a missing variable and the needed size when the buffer is too small;
    // in both cases the list stays empty and matches nothing.
    if (n > 0 && n < 1024) list.assign(buffer, n);
  }
  return link_in_list(ext, list);
}
