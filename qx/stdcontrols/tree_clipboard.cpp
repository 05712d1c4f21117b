// TreeControl: copying, cutting and pasting branches through the clipboard
// in the branch stream's clipboard form, and the same form in drag data
// (tree_control.h, tree_stream.h).
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/stdcontrols/tree_stream.h"
#include "qx/system/clipboard.h"
#include "qx/window/ole_drag_drop.h"

namespace {

// Magic and count.
constexpr int tree_clip_header_bytes = 8;

uint32_t tree_le32(const String& s, int pos) {
  auto* p = reinterpret_cast<const uint8_t*>(s.data + pos);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

uint32_t TreeControl::clipboard_format_get() {
  if (!clipboard_format) clipboard_format = register_clipboard_format(clipboard_format_name.c_str());
  return clipboard_format;
}

bool TreeControl::copy_branch(TreeControlBranch* branch, bool cut) {
  if (!branch) return false;
  change_query_send(tree_change_before_copy, branch, 0);  // a notice: the answer does not matter
  String stream;
  tree_branch_stream_make(*this, *branch, stream);
  uint32_t format = clipboard_format_get();
  if (!format || !clipboard_set(stream, format, 0)) return false;
  // Only now that the clipboard holds the branch may a cut remove it.
  if (cut) branch_delete(branch);
  return true;
}

bool TreeControl::paste_branch(TreeControlBranch* target, const String& stream, uint32_t paste_flags,
                               TreeControlBranch** out) {
  if (out) *out = nullptr;
  paste_complete = 0;
  if (stream.length < tree_clip_header_bytes || tree_le32(stream, 0) != tree_stream_magic) return false;
  layout_invalidate();
  StringStream in;
  in.text = stream;
  in.cursor = 4;
  // The branch the reader added is the pasted one: its name may hold the
  // separator, so no path could be trusted to find it again.
  TreeControlBranch* pasted = nullptr;
  paste_complete = tree_branches_read(*this, in, target, (paste_flags & tree_paste_no_data) != 0, &pasted) ? 1 : 0;
  if (target) expand_with_ancestors(target);
  if (pasted && (target == current || (paste_flags & tree_paste_make_current)))
    select_branch(pasted, 0, tree_change_plain);
  if (out) *out = pasted;
  return true;
}

bool TreeControl::clipboard_paste(bool names_only) {
  uint32_t format = clipboard_format_get();
  String stream;
  if (!format || !clipboard_get(stream, format)) return false;
  return paste_branch(current, stream, names_only ? uint32_t{tree_paste_no_data} : 0u, nullptr);
}

bool TreeControl::drag_data_fill(ControlArg, ControlArg data, TreeControlBranch* branch) {
  auto* object = reinterpret_cast<DataObject*>(data);
  if (!object || !branch) return false;
  String stream;
  tree_branch_stream_make(*this, *branch, stream);
  object->format_add(static_cast<uint16_t>(clipboard_format_get()), stream, 0);
  return true;
}
