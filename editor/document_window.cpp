// The document window's documents: the list kept in step with the bar,
// the current document, its path and modified state, and the caption.
#include "editor/document_window.h"

#include <cwchar>

#include "editor/recent_files_panel.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/recent_files.h"
#include "qx/window/window_class.h"

namespace {

std::wstring wide_path(const String& path) {
  String w = path_to_wide(path);
  return std::wstring(w.c_str_w(), w.length_w());
}

// Both kinds of slash go, so a drive root such as "C:\" becomes "C:". The result is fit for
// comparing, not for opening a file.
std::wstring without_trailing_backslashes(std::wstring path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

// Index of the first character of the file name, just after the last separator or drive colon: 5
// for "C:\a\b.txt". A text without any of them is all name, and a path that ends in a separator
// has an empty one.
size_t name_start(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? 0 : slash + 1;
}

}  // namespace

int64_t document_file_time(const String& path) {
  if (path.is_empty()) return 0;
  String w = path_to_wide(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(w.c_str_w(), GetFileExInfoStandard, &data)) return 0;
  // A folder has a write time too, but it counts as unreadable here.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  ULARGE_INTEGER t;
  t.LowPart = data.ftLastWriteTime.dwLowDateTime;
  t.HighPart = data.ftLastWriteTime.dwHighDateTime;
  return static_cast<int64_t>(t.QuadPart);
}

// A comparison of text only: nothing is looked up on disk, and separators inside a path must
// match, so "a/b" and "a\b" differ. The ordinal comparison does not depend on the user's language.
// Two empty paths are equal.
bool document_paths_equal(const String& a, const String& b) {
  std::wstring x = without_trailing_backslashes(wide_path(a));
  std::wstring y = without_trailing_backslashes(wide_path(b));
  if (x.size() != y.size()) return false;
  if (x.empty()) return true;
  return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()),
                              TRUE) == CSTR_EQUAL;
}

bool document_path_is_untitled(const String& path) {
  // A colon counts as a folder part, so "C:x.txt" is not untitled, while an empty path is.
  return wide_path(path).find_first_of(L"\\/:") == std::wstring::npos;
}

std::wstring document_file_name(const String& path) {
  std::wstring w = wide_path(path);
  return w.substr(name_start(w));
}

DocumentWindow::DocumentWindow() {
  String documents = documents_folder_w();
  std::wstring folder(documents.c_str_w(), documents.length_w());
  // last_directory is kept with its separator at the end, the same form set_current_path gives it.
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  last_directory = path_from_wide(folder.c_str());
  if (vendor_info.product_name_w) display_name = vendor_info.product_name_w;
  class_name.assign(document_window_class);
  window_class_register_w(document_window_class, nullptr, -1);
}

DocumentWindow::~DocumentWindow() = default;

// ---- the current document ----

int DocumentWindow::current_index() const {
  // Without a bar, document 0 is the current one. An index outside the list becomes -1, which
  // callers must test before they use it.
  int index = document_bar ? document_bar->current : 0;
  return index >= 0 && index < document_count() ? index : -1;
}

DocumentInstance* DocumentWindow::current_instance() const {
  int index = current_index();
  return index >= 0 ? documents[index].get() : nullptr;
}

void DocumentWindow::select(int index) {
  if (index < 0 || index >= document_count() || !document_bar) return;
  // Compared before the switch, because bar_folder_open keeps the bar's own report quiet. The
  // change is then reported here, and only when there was one.
  bool changed = document_bar->current != index;
  bar_folder_open(index);
  if (changed) bar_folder_changed();
}

void DocumentWindow::bar_folder_open(int index) {
  if (!document_bar) return;
  // While this is set, folder_change_hook lets the change pass without asking and
  // spare_window_hook_e does not report it.
  bar_switching = true;
  document_bar->current_folder_set(index, drawer_open_keep_focus | drawer_open_no_slide);
  bar_switching = false;
}

void DocumentWindow::bar_folder_changed() {
  caption_update();
  table_event();
}

// True refuses the change. The window's own switch passes, a click during a running command is
// refused, and otherwise the derived window decides through document_switch_veto.
bool DocumentWindow::folder_change_hook(Control* drawer, ControlArg a, ControlArg b, ControlArg c) {
  if (!document_bar || drawer != document_bar.get()) return FormWindow::folder_change_hook(drawer, a, b, c);
  if (bar_switching) return false;
  if (running_command != command_not_running) return true;
  return document_switch_veto();
}

void DocumentWindow::spare_window_hook_e(ControlArg a, ControlArg b, ControlArg c, ControlArg d) {
  FormWindow::spare_window_hook_e(a, b, c, d);
  if (document_bar && a == reinterpret_cast<ControlArg>(document_bar.get()) && !bar_switching) bar_folder_changed();
}

int DocumentWindow::index_of_path(const String& path) const {
  for (int i = 0; i < document_count(); ++i)
    if (document_paths_equal(documents[i]->path, path)) return i;
  return -1;
}

// Compares addresses and never reads through the pointer, so it can be asked about an instance
// that may have been destroyed meanwhile.
int DocumentWindow::index_of_instance(const DocumentInstance* instance) const {
  for (int i = 0; i < document_count(); ++i)
    if (documents[i].get() == instance) return i;
  return -1;
}

String DocumentWindow::current_path() const {
  DocumentInstance* instance = current_instance();
  return instance ? instance->path : String();
}

void DocumentWindow::set_current_path(const String& path) {
  DocumentInstance* instance = current_instance();
  if (!instance) return;
  if (!(instance->path == path)) instance->path = path;
  // An untitled name leaves the last folder, the last document and the history alone. For
  // "C:\a\b.txt" last_directory becomes "C:\a\".
  if (!document_path_is_untitled(path)) {
    std::wstring w = wide_path(path);
    last_directory = path_from_wide(w.substr(0, name_start(w)).c_str());
    last_document = path;
    if (RecordHistory) recent_file_add(path, 0);
  }
  caption_update();
}

bool DocumentWindow::modified_query() const {
  DocumentInstance* instance = current_instance();
  return instance && instance->modified;
}

void DocumentWindow::modified_set(bool modified) {
  DocumentInstance* instance = current_instance();
  if (!instance || instance->modified == modified) return;
  instance->modified = modified;
  caption_update();
}

// The caption keeps its old star until the next caption_update.
void DocumentWindow::modified_set_quiet(bool modified) {
  if (DocumentInstance* instance = current_instance()) instance->modified = modified;
}

// ---- the caption ----

void DocumentWindow::caption_update() {
  std::wstring text;
  // With the default name, a modified "C:\a\b.txt" gives "Tabrelle - C:\a\b.txt *", or "Tabrelle -
  // b.txt *" when FullPath is off. Without a document, only the display name is left.
  if (DocumentInstance* instance = current_instance())
    text = FullPath ? wide_path(instance->path) : document_file_name(instance->path);
  if (!text.empty() && modified_query()) text += L" *";
  std::wstring caption_text = display_name;
  if (!text.empty()) caption_text += L" - " + text;
  caption_set_w(caption_text.c_str());
  caption_updated();
}

// ---- adding and removing documents ----

String DocumentWindow::document_bar_name(const String& path) {
  String name;
  name.assign_w(document_file_name(path).c_str());
  String shortened;
  path_shorten_w(name, shortened, document_bar_name_max);
  return shortened;
}

void DocumentWindow::document_add(const String& path) {
  documents.push_back(std::make_unique<DocumentInstance>());
  DocumentInstance* instance = documents.back().get();
  instance->path = path;
  int index = document_count() - 1;
  if (document_bar) {
    int folder = document_bar->folder_add_w(document_bar_name(path).c_str_w(), nullptr, nullptr);
    // The documents and the folders go in step: a bar that did not take the
    // folder at the document's index gives the document up again.
    if (folder != index) {
      if (folder >= 0) document_bar->folder_delete(folder);
      documents.pop_back();
      return;
    }
    bar_folder_open(index);
  }
  // Reached only when the document was kept. A window without a bar gets null for it.
  create_document_view(index, instance, document_bar.get());
}

void DocumentWindow::document_remove(int index) {
  if (index < 0 || index >= document_count()) return;
  // Destroys the instance, so a caller that still needs its path must copy it first. The document
  // goes before its folder, so whatever the bar calls back during the delete finds the shorter
  // list.
  documents.erase(documents.begin() + index);
  if (document_bar) document_bar->folder_delete(index);
}

void DocumentWindow::document_new() {
  if (document_new_veto()) return;
  // For example "new document.txt", when the extension is "txt", stored without its dot. The name
  // has no folder part, so the document counts as untitled and its first save asks for a file.
  std::wstring name = L"new " + document_noun;
  if (!default_extension.empty()) name += L"." + default_extension;
  document_add(path_from_wide(name.c_str()));
  if (document_bar) bar_folder_open(document_bar->folder_count() - 1);
  start_page_refresh();
  caption_update();
  new_document_created();
}

bool DocumentWindow::ensure_document() {
  if (document_count() > 0) return true;
  document_new();
  // Counted again, because document_new can be vetoed and document_add can give the document up.
  return document_count() > 0;
}

std::wstring DocumentWindow::noun_title() const {
  std::wstring out = document_noun;
  bool word_start = true;
  for (wchar_t& c : out) {
    if (c == L' ') {
      word_start = true;
      continue;
    }
    // "text document" becomes "Text Document". Only a space starts a new word, and the letters
    // inside a word are lowered.
    c = word_start ? towupper(c) : towlower(c);
    word_start = false;
  }
  return out;
}
