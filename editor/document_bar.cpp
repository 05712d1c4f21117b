// The document bar: tabs of equal width from the left, the close icon at
// the right end.
#include "editor/document_bar.h"

#include <algorithm>

#include "editor/document_window.h"
#include "qx/system/message_pump.h"
#include "qx/window/canvas.h"

namespace {

constexpr uint32_t bar_background = 0xD8D8D8;
constexpr uint32_t tab_current_fill = 0xFFFFFF;
constexpr uint32_t tab_other_fill = 0xC0C0C0;
constexpr uint32_t tab_text_color = 0x000000;
constexpr uint32_t close_icon_fill = 0xA0A0A0;

}  // namespace

DocumentBar::DocumentBar(DocumentWindow* owner_window) : owner(owner_window) {}

int DocumentBar::folder_add(const std::wstring& name) {
  folders.push_back(name);
  // The two vectors run parallel, so each addition or removal has to touch both.
  flags_of_folders.push_back(0);
  invalidate();
  return folder_count() - 1;
}

void DocumentBar::folder_remove(int index) {
  if (index < 0 || index >= folder_count()) return;
  folders.erase(folders.begin() + index);
  flags_of_folders.erase(flags_of_folders.begin() + index);
  // Keeps current within the remaining folders: removing one of three while current is 2 makes it
  // 1, and an empty bar has 0.
  if (current >= folder_count()) current = std::max(0, folder_count() - 1);
  invalidate();
}

void DocumentBar::folder_rename(int index, const std::wstring& name) {
  if (index < 0 || index >= folder_count()) return;
  folders[index] = name;
  invalidate();
}

void DocumentBar::folder_flags_set(int index, uint32_t value) {
  // No redraw is requested, since draw does not use the flags.
  if (index >= 0 && index < folder_count()) flags_of_folders[index] = value;
}

uint32_t DocumentBar::folder_flags(int index) const {
  return index >= 0 && index < folder_count() ? flags_of_folders[index] : 0;
}

bool DocumentBar::folder_select(int index, bool ask) {
  if (index < 0 || index >= folder_count()) return false;
  if (index == current) return true;
  // A true answer from the hook vetoes the change. Without ask, the owner is neither consulted nor
  // notified.
  if (ask && owner && owner->folder_change_hook(this, current, index, 0)) return false;
  current = index;
  invalidate();
  // Sent after current is updated, so the owner sees the new folder.
  if (ask && owner) owner->bar_folder_changed();
  return true;
}

int DocumentBar::height_preferred_get(int available_width) { return bar_height; }

Rect DocumentBar::tab_rect(int index) const {
  int left = rect.left + index * tab_width;
  // The last two pixels of each tab's width stay free as a gap showing the bar's background.
  return Rect(left, rect.top, left + tab_width - 2, rect.bottom);
}

Rect DocumentBar::close_icon_rect() const {
  // A bar 24 high gives a square of 20 with a margin of 2; below 4 the side is held at 0.
  int side = std::max(0, static_cast<int>(rect.bottom - rect.top) - 4);
  return Rect(rect.right - side - 2, rect.top + 2, rect.right - 2, rect.top + 2 + side);
}

void DocumentBar::draw(Canvas& canvas) {
  canvas.rect_fill(rect, bar_background);
  FontData* font = font_select(canvas);
  canvas.bk_transparent_set(true);
  canvas.text_color_set(tab_text_color);
  for (int i = 0; i < folder_count(); ++i) {
    Rect tab = tab_rect(i);
    canvas.rect_fill(tab, i == current ? tab_current_fill : tab_other_fill);
    Rect text = tab;
    text.left += 4;
    canvas.text_draw_w(text, folders[i].c_str(), DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Filled after the tabs, so it covers a tab that reaches this far, matching the click test,
  // which tries the icon first.
  if (folder_count() > 0) canvas.rect_fill(close_icon_rect(), close_icon_fill);
  if (font) canvas.font_restore();
}

bool DocumentBar::mouse_left_click(int x, int y, int keys) {
  Rect close = close_icon_rect();
  if (folder_count() > 0 && x >= close.left && x < close.right && y >= close.top && y < close.bottom) {
    // Posted, not called, so the close command is handled after this click handler has returned.
    if (owner && close_command) post_command(owner->hwnd, close_command, 0);
    return true;
  }
  // The guard avoids a division by zero. A click in the gap after a tab counts as that tab.
  int index = tab_width > 0 ? (x - rect.left) / tab_width : -1;
  if (index >= 0 && index < folder_count()) folder_select(index, true);
  return true;
}
