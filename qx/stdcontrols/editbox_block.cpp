// EditboxControl: the column selection: its rectangle, its lines, its text
// and its deletion (editbox.h, editbox_block.h).
#include "qx/stdcontrols/editbox_block.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qx/stdcontrols/editbox.h"

Rect EditboxControl::block_rect(bool clip) {
  int h = layout.line_height();
  if (h < 1) return Rect(0, 0, -1, -1);
  int left = block_start.x < block_end.x ? block_start.x : block_end.x;
  int right = block_start.x < block_end.x ? block_end.x : block_start.x;
  int top = block_start.y < block_end.y ? block_start.y : block_end.y;
  int bottom = block_start.y < block_end.y ? block_end.y : block_start.y;
  auto line_of_y = [h](int y) { return y < 0 ? (y - h + 1) / h : y / h; };
  Rect r(left, line_of_y(top) * h, right, (line_of_y(bottom) + 1) * h - 1);
  if (clip) {
    if (r.left < 0) r.left = 0;
    if (r.right < 0) r.right = 0;
    if (r.top < 0) r.top = 0;
    int text_bottom = layout.line_count() * h - 1;
    if (r.bottom > text_bottom) r.bottom = text_bottom;
  }
  return r;
}

Point EditboxControl::text_point(int x, int y) {
  return Point(x - text_rect.left + layout.horizontal_scroll,
               y - text_rect.top + layout.first_visible_line * layout.line_height());
}

EditboxBlockIterator::EditboxBlockIterator(EditboxControl& box, bool bottom_up) : box_(box) {
  rect_ = box.block_rect(true);
  int h = box.layout.line_height();
  if (h < 1 || rect_.bottom < rect_.top) return;
  int first = rect_.top / h, last = rect_.bottom / h;
  line_ = bottom_up ? last : first;
  last_ = bottom_up ? first : last;
  step_ = bottom_up ? -1 : 1;
}

bool EditboxBlockIterator::next(int& start, int& end) {
  if (last_ < 0 || (step_ > 0 ? line_ > last_ : line_ < last_)) return false;
  start = box_.layout.char_at_x(line_, rect_.left);
  end = box_.layout.char_at_x(line_, rect_.right);
  line_ += step_;
  if (start < 0 || end < start) end = start = start < 0 ? 0 : start;
  return true;
}

String EditboxControl::block_text() {
  String out;
  bool wide = text_mode() == editbox_mode_utf16;
  EditboxBlockIterator lines(*this);
  int start = 0, end = 0;
  while (lines.next(start, end)) {
    if (end <= start) continue;
    if (wide)
      out.append_w(layout.text.c_str_w() + start, end - start);
    else
      out.append(layout.text.c_str() + start, end - start);
  }
  return out;
}

namespace {

// One crossed line's range [start, end) and what takes its place (bytes
// in the box's encoding).
struct BlockPiece {
  int start;
  int end;
  std::string bytes;
};

// The text with every piece's range replaced, built in one pass (pieces in
// rising order, not overlapping); unit is the bytes per character.
String text_with_pieces(const String& text, int unit, const std::vector<BlockPiece>& pieces) {
  std::string out;
  size_t added = 0;
  for (const BlockPiece& p : pieces) added += p.bytes.size();
  out.reserve(static_cast<size_t>(text.length) + added);
  int kept_from = 0;
  for (const BlockPiece& p : pieces) {
    out.append(text.data + kept_from * unit, static_cast<size_t>(p.start - kept_from) * unit);
    out.append(p.bytes);
    kept_from = p.end;
  }
  out.append(text.data + kept_from * unit, static_cast<size_t>(text.length / unit - kept_from) * unit);
  String result;
  result.assign(out.data(), static_cast<int>(out.size()));
  return result;
}

// The lines of a text in the box's encoding (a final line break ignored,
// CR LF or LF ending a line), each without its break, as bytes.
std::vector<std::string> text_lines(const String& text, int unit, bool& crlf) {
  std::vector<std::string> lines;
  int n = text.length / unit;
  auto at = [&](int i) {
    return unit == 1 ? static_cast<int>(static_cast<unsigned char>(text.data[i]))
                     : static_cast<int>(reinterpret_cast<const uint16_t*>(text.data)[i]);
  };
  crlf = false;
  int line_start = 0;
  for (int i = 0; i < n; ++i) {
    if (at(i) != '\n') continue;
    int end = i;
    if (end > line_start && at(end - 1) == '\r') {
      --end;
      crlf = true;
    }
    lines.emplace_back(text.data + line_start * unit, static_cast<size_t>(end - line_start) * unit);
    line_start = i + 1;
  }
  if (line_start < n || lines.empty())
    lines.emplace_back(text.data + line_start * unit, static_cast<size_t>(n - line_start) * unit);
  return lines;
}

}  // namespace

// The block's ranges, top line first.
void EditboxControl::block_ranges(std::vector<std::pair<int, int>>& out) {
  out.clear();
  EditboxBlockIterator lines(*this);
  int start = 0, end = 0;
  while (lines.next(start, end)) out.emplace_back(start, end);
}

// Removes the block's characters, the new text built in one pass and set
// once, as one change; the caret stays where the top line's part was.
bool EditboxControl::block_delete() {
  if (!has_selection() || selection_state != editbox_selection_block) return false;
  int unit = text_mode() == editbox_mode_utf16 ? 2 : 1;
  std::vector<std::pair<int, int>> ranges;
  block_ranges(ranges);
  std::vector<BlockPiece> pieces;
  for (const auto& r : ranges)
    if (r.second > r.first) pieces.push_back(BlockPiece{r.first, r.second, std::string()});
  if (pieces.empty()) return false;
  String copy = text_with_pieces(layout.text, unit, pieces);
  change_begin(true);
  selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  text_restore(copy);
  // The caret where the top line lost its part.
  caret_set(pieces.front().start, true);
  change_end();
  return true;
}

// Replaces the block's part of each crossed line by the next line of the
// text (by the whole text when it is one line); lines left over go in at
// the start of the line after the last one replaced. The text is in the
// box's encoding; the caller brackets the change.
bool EditboxControl::block_insert(const String& text) {
  int unit = text_mode() == editbox_mode_utf16 ? 2 : 1;
  bool crlf = false;
  std::vector<std::string> lines = text_lines(text, unit, crlf);
  std::vector<std::pair<int, int>> ranges;
  block_ranges(ranges);
  if (ranges.empty()) return true;
  std::vector<BlockPiece> pieces;
  size_t used = 0;
  for (const auto& r : ranges) {
    const std::string& piece = lines.size() == 1 ? lines[0] : (used < lines.size() ? lines[used] : std::string());
    if (used < lines.size()) ++used;
    pieces.push_back(BlockPiece{r.first, r.second, piece});
  }
  if (lines.size() > 1 && used < lines.size()) {
    // The rest, its own line breaks kept, before the next line.
    std::string rest;
    std::string line_break = crlf ? std::string("\r\n") : std::string("\n");
    if (unit == 2) line_break = crlf ? std::string("\r\0\n\0", 4) : std::string("\n\0", 2);
    for (size_t i = used; i < lines.size(); ++i) {
      if (i > used) rest += line_break;
      rest += lines[i];
    }
    int last_line = line_of(ranges.back().first);
    int line_start = 0, next = 0;
    if (line_range(last_line + 1, line_start, next)) {
      pieces.push_back(BlockPiece{line_start, line_start, rest});
    } else {
      int end = text_length();
      pieces.push_back(BlockPiece{end, end, line_break + rest});
    }
  }
  String copy = text_with_pieces(layout.text, unit, pieces);
  if (copy.length == layout.text.length && std::memcmp(copy.data, layout.text.data, copy.length) == 0) return true;
  // The caret goes after the last piece, counted in the new text.
  int shift = 0;
  for (size_t i = 0; i + 1 < pieces.size(); ++i)
    shift += static_cast<int>(pieces[i].bytes.size()) / unit - (pieces[i].end - pieces[i].start);
  const BlockPiece& last = pieces.back();
  int new_caret = last.start + shift + static_cast<int>(last.bytes.size()) / unit;
  selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  text_restore(copy);
  scrollbars_refresh();
  caret_set(new_caret, true);
  return true;
}
