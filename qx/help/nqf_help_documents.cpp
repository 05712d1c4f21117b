// Opening, compiling and closing the help view's document (nqf_help_view.h).
#include <windows.h>

#include "qx/controls/form_window.h"
#include "qx/help/nqf_help_view.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"

namespace {

bool extension_is(const String& path_w, const wchar_t* wanted) {
  String ext = path_extension_no_dot_w(path_w);
  const int n = lstrlenW(wanted);
  return ext.length_w() == n && CompareStringOrdinal(ext.c_str_w(), n, wanted, n, TRUE) == CSTR_EQUAL;
}

bool same_path(const String& a_w, const String& b_w) {
  return a_w.length_w() > 0 && a_w.length_w() == b_w.length_w() &&
         CompareStringOrdinal(a_w.c_str_w(), a_w.length_w(), b_w.c_str_w(), b_w.length_w(), TRUE) == CSTR_EQUAL;
}

// Reads or compiles the bytes into a document of its own, so that a damaged
// file is found before the shown document is touched.
bool document_sound(NQFDocument& aside, const String& bytes, bool compiled, Canvas* canvas) {
  aside.canvas_set(canvas);
  StringStream in;
  in.text = bytes;
  if (compiled) return aside.compiled_load(in);
  aside.source = &in;
  return aside.compile();
}

}  // namespace

namespace {

// A path as document_open takes it: a relative one in the program's
// folder, ".nqf" added when it has no extension.
String document_path_resolved(const String& given_w) {
  String path_w = given_w;
  path_make_absolute_in_program_folder_w(path_w);
  if (path_extension_offset_w(path_w) < 0) path_w.append_w(L".nqf");
  return path_w;
}

}  // namespace

bool NQFHelpView::document_is_open(const String& given_w) {
  return same_path(document_path_resolved(given_w), document_path_w);
}

bool NQFHelpView::document_open(const String& given_w) {
  String path_w = document_path_resolved(given_w);
  if (same_path(path_w, document_path_w)) return true;
  String bytes;
  const int code = file_load_w(path_w, bytes);
  if (code != 0) {
    String text = String::from_concat_w(L"Error:  failed to open document \"", path_w.c_str_w(), L"\".\r\n\r\n",
                                        file_error_text_w(code), nullptr);
    WindowBase::error_show_w(window, text.c_str_w(), L"Open Failed");
    return false;
  }
  const bool compiled = extension_is(path_w, L"nqfc");
  NQFDocument aside;
  if (!document_sound(aside, bytes, compiled, &compile_canvas)) {
    // The shown document stays, and stays itself: its path, Back steps and
    // settings file are kept.
    document_error_show(path_w, aside);
    return false;
  }
  // The document opens: the one being left keeps its settings and
  // favourites in its own file.
  document_leave();
  // The shown rendition belongs to the document about to be replaced.
  rendition_set(nullptr);
  current_topic = -1;
  highlight_clear();
  document.reset();
  bool ok = compiled ? compiled_open(bytes) : source_set(bytes);
  if (!compiled) source_text.cursor = 0;
  if (!ok) {
    // Nothing of the document left may be written over by this one's state.
    document_path_w.clear();
    settings_path_w.clear();
    return false;
  }
  document_path_w = path_w;
  settings_read();
  return true;
}

void NQFHelpView::document_error_show(const String& path_w, NQFDocument& failed) {
  String text = String::from_concat_w(L"Error:  the file \"", path_w.c_str_w(), L"\" is corrupt.", nullptr);
  // A source that does not compile: the problem that stopped it, where it
  // stands (the last one recorded; those recorded before it let the
  // compile go on).
  if (failed.compile_errors.count > 0) {
    NQFCompilerWarning& problem = *failed.compile_errors.get(failed.compile_errors.count - 1);
    String where = problem.file.is_empty()
                       ? String::from_format("Line %d: ", problem.line)
                       : String::from_format("\"%s\", line %d: ", problem.file.c_str(), problem.line);
    where.append(problem.message);
    text.append_w(L"\r\n\r\n");
    String where_w = path_to_wide(where);
    text.append_w(where_w.c_str_w(), where_w.length_w());
  }
  WindowBase::error_show_w(window, text.c_str_w(), L"File Error");
}

bool NQFHelpView::document_open_narrow(const char* path) {
  return document_open(path_to_wide(path ? path : ""));
}

bool NQFHelpView::document_ensure() {
  if (!window || !window->hwnd) return false;
  if (document.topics.count > 0) return true;
  if (source_text.text.length == 0) return false;
  return source_set(source_text.text) && document.topics.count > 0;
}

void NQFHelpView::document_close() {
  highlight_clear();
  print_settings_reset();
  rendition_set(nullptr);
  current_topic = -1;
  index_list.entries_clear();
  search_results_clear();
  source_set(String());
  document.reset();
  document.topics.clear();
  document_path_w.clear();
  settings_path_w.clear();
  if (drawer.folder_count() > 0) drawer.current_folder_set(0, 0);
  navigation_update();
  invalidate();
}

void NQFHelpView::relayout() {
  const int32_t shown = current_topic;
  const int y = scroll_y();
  rendition_set(nullptr);
  for (NQFTopic& topic : document.topics) topic.rendition.clear();
  current_topic = -1;
  if (shown < 0) return;
  if (topic_show(shown, nqhelp_show_no_history)) scroll_y_set(y);
}

void NQFHelpView::start_topic_show(const String& keyword) {
  // The view takes the keyboard focus: its keys (Alt+Down ...) work at once.
  if (window && is_shown() && !has_focus()) focus_set(true);
  if (!keyword.is_blank() && keyword_follow(keyword)) return;
  topic_show(document.topics.count > 1 ? 1 : 0, nqhelp_show_no_history);
}
