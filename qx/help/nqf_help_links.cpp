// Following link targets in the help view: the target forms, the index,
// section and contents lookups, going to a place in a topic, and links to
// other documents (nqf_help_view.h, "Links.").
#include <windows.h>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/help/nqf_help_view.h"
#include "qx/help/nqf_link_targets.h"
#include "qx/system/message_pump.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/error_box.h"
#include "qx/window/window_system.h"

namespace {

constexpr const char* link_keyword_missing = "The keyword \"%s\" does not appear in the index.";
constexpr const char* link_section_missing = "There is no section named \"%s\".";
constexpr const char* link_contents_missing = "There is no Table of Contents entry for \"%s\".";
constexpr const char* link_target_invalid = "The hyperlink \"%s\" is invalid.";

void link_report(NQFHelpView& view, uint32_t flags, const char* format, const String& text) {
  if (!(flags & NQFHelpView::follow_report)) return;
  WindowBase::error_show_format(view.window, error_box_caption, format, text.c_str());
}

// The whole target to the shell's default verb, unchanged.
bool link_shell_open(const String& target) {
  String wide;
  if (!multibyte_to_wide_str(target, wide, CP_ACP)) return false;
  return shell_execute_w(wide.c_str_w(), nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}

// The ordinary cursor again after a move, when the mouse is over the window.
void link_cursor_restore(NQFHelpView& view) {
  view.cursor_set(nullptr);
  view.link_hovered = false;
  if (!view.window || !view.window->hwnd) return;
  POINT p{};
  RECT r{};
  if (!GetCursorPos(&p) || !GetWindowRect(view.window->hwnd, &r)) return;
  if (PtInRect(&r, p)) SetCursor(stock_cursor(cursor_arrow));
}

// The history as it was before a move, put back when the move fails.
struct LinkHistoryKept {
  explicit LinkHistoryKept(NQFHelpView& v) : view(v), items(v.history), position(v.history_position) {}
  void restore() {
    view.history = items;
    view.history_position = position;
    view.navigation_update();
  }
  NQFHelpView& view;
  const Deque<NQFHistoryItem> items;
  const int32_t position;
};

}  // namespace

bool NQFHelpView::hyperlink_follow(const String& target, uint32_t flags) {
  NQFTarget t = nqf_target_parse(target);
  switch (t.kind) {
    case nqf_target_keyword:
      if (keyword_go(t.rest, flags)) return true;
      if (!t.rest.is_blank()) link_report(*this, flags, link_keyword_missing, t.rest);
      return false;
    case nqf_target_section:
      if (section_go(t.rest, flags)) return true;
      if (!t.rest.is_blank()) link_report(*this, flags, link_section_missing, t.rest);
      return false;
    case nqf_target_shell:
      return link_shell_open(t.rest);
    case nqf_target_file:
      return file_link_open(t.rest, flags);
    case nqf_target_contents:
      if (toc_go(t.rest, flags)) return true;
      if (!t.rest.is_blank()) link_report(*this, flags, link_contents_missing, t.rest);
      return false;
    case nqf_target_topic: {
      int32_t n = -1;
      // A broken number or a topic that does not exist shows nothing and
      // leaves no history entry behind.
      if (!nqf_topic_number_read(t.rest, n) || !topic_showable(n)) return false;
      return topic_show(n, flags & follow_no_history);
    }
    case nqf_target_invalid:
      break;
  }
  link_report(*this, flags, link_target_invalid, target);
  return false;
}

bool NQFHelpView::topic_showable(int32_t n) {
  if (document.empty || n < 0 || n >= document.topics.count) return false;
  return n > 0 || document.topics.count == 1;
}

bool NQFHelpView::keyword_go(const String& keyword, uint32_t flags) {
  if (keyword.is_blank()) return false;
  NQFIndexKeyword* k = document.index_keyword_find(keyword);
  if (!k) return false;
  return target_go(k->topic, String("i:") + nqf_key_lower(keyword), k->position, flags);
}

bool NQFHelpView::section_go(const String& name, uint32_t flags) {
  if (name.is_blank()) return false;
  NQFSection* s = document.section_find(name);
  if (!s) return false;
  return target_go(s->first_topic, String("s:") + nqf_key_lower(name), s->start_position, flags);
}

bool NQFHelpView::toc_go(const String& entry, uint32_t flags) {
  if (entry.is_blank()) return false;
  NQFTOCKeyword* k = document.toc_entry_find(entry);
  if (!k) return false;
  return target_go(k->topic, String("toc:") + nqf_key_lower(entry), k->position, flags);
}

bool NQFHelpView::target_go(int32_t topic, const String& anchor, int32_t position, uint32_t flags) {
  if (!topic_showable(topic)) return false;
  LinkHistoryKept kept(*this);
  if (!(flags & follow_no_history)) history_add();
  if (!topic_show(topic, follow_no_history)) {
    // Nothing moved: no history entry is left behind.
    kept.restore();
    return false;
  }
  // Positions are known once the topic has run: its own anchor first.
  int32_t y = position;
  if (NQFTopic* t = document.topic_get(topic))
    if (int32_t* at = t->anchor_find(anchor)) y = *at;
  // The view's scroll bar counts layout units: the place goes in as it is.
  scroll_y_set(y);
  link_cursor_restore(*this);
  invalidate();
  return true;
}

bool NQFHelpView::file_link_open(const String& text, uint32_t flags) {
  String path, further;
  nqf_file_target_split(text, path, further);
  if (path.is_blank()) return false;
  // A document that does not open leaves the history as it was (nothing
  // moved, so no Back step may lead to the same place).
  LinkHistoryKept kept(*this);
  if (!(flags & follow_no_history)) history_add();
  // The view's open resolves the path against the program's folder, adds
  // ".nqf" and reports its own failures; the document shown stays then.
  if (!document_open_narrow(path.c_str())) {
    kept.restore();
    return false;
  }
  pump_messages_no_input();
  if (!further.is_empty()) hyperlink_follow(further, follow_no_history);
  // A document reached without a place (or with one that leads nowhere)
  // shows its first topic rather than an empty page.
  if (current_topic < 0 && !topic_show(1, follow_no_history)) topic_show(0, follow_no_history);
  toc_locate(false);
  navigation_update();
  invalidate();
  return true;
}
