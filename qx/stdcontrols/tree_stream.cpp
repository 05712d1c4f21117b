// The branch stream: writing records and reading branch lists
// (tree_stream.h).
#include "qx/stdcontrols/tree_stream.h"

#include "qx/controls/form_window.h"
#include "qx/core/byte_stream.h"
#include "qx/core/codepage.h"
#include "qx/core/string_stream.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/tree_control.h"

namespace {

// Writing and reading must use the same flags, or stored names would no longer decipher.
constexpr int tree_name_cipher = CIPHER_RAW_BYTES | CIPHER_NO_TAG;

// The bytes are shifted out lowest first, so the stream does not depend on the machine's byte
// order: the magic 0x4F9BC281 is written as 81 C2 9B 4F.
bool tree_put32(ByteSink& sink, uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  return sink.write(b, 4);
}

bool tree_get32(ByteStream& in, uint32_t& v) {
  uint8_t b[4];
  if (!in.read_exact(b, 4)) return false;
  // The top byte is widened to unsigned before the shift, as shifting it as an int could run into
  // the sign bit.
  v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

uint32_t tree_record_flags(const TreeControl& tree, const TreeControlBranch& branch) {
  uint32_t flags = branch.flags & branch_alphabetized;
  // With auto_furl on, the open state is not stored; tree_record_read leaves the bit out under the
  // same condition.
  if (!tree.auto_furl) flags |= branch.flags & branch_unfurled;
  if (tree.tree_flags & tree_names_enciphered) flags |= tree_record_enciphered;
  return flags | tree_record_utf16;
}

// Flags, name, data and child count of one branch, without the children.
bool tree_record_head_write(const TreeControl& tree, const TreeControlBranch& branch, ByteSink& sink) {
  uint32_t flags = tree_record_flags(tree, branch);
  bool ok = tree_put32(sink, flags);
  if (flags & tree_record_enciphered) {
    // A copy is enciphered, so the branch keeps its readable name.
    String name = branch.name;
    encipher_setting_text(name, tree_name_cipher);
    ok = ok && sink.write_string32(name.data, name.length);
  } else {
    ok = ok && sink.write_string32(branch.name.data, branch.name.length);
  }
  ok = ok && sink.write_string32(branch.data.data, branch.data.length);
  return ok && tree_put32(sink, static_cast<uint32_t>(branch.child_count()));
}

// A branch may have no child table at all, which gives the same null as an empty chain.
TreeBranchTable::Entry* tree_first_child(const TreeControlBranch& branch) {
  return branch.children.get() ? branch.children->oldest : nullptr;
}

// The record's name: UTF-16 bytes, deciphered when enciphered; old writers
// stored 8-bit text.
bool tree_record_name_read(ByteStream& in, uint32_t flags, String& name_w) {
  uint32_t length = 0;
  if (!tree_get32(in, length)) return false;
  // Read as signed, lengths from 0x80000000 up become negative and are refused before they can be
  // compared with the bytes left.
  auto n = static_cast<int32_t>(length);
  if (n < 0) return false;
  String bytes;
  if (n > 0) {
    int left = in.bytes_left();
    if (left < 0 || n > left) return false;
    if (!in.read_into(bytes, n)) return false;
  }
  // Deciphering comes before the bytes are interpreted as text, because the cipher was applied to
  // the raw bytes. An empty name has nothing to decipher.
  if ((flags & tree_record_enciphered) && n > 0 && !decipher_setting_text(bytes, tree_name_cipher)) return false;
  if (!(flags & tree_record_utf16)) {
    name_w.clear();
    return bytes.is_empty() || multibyte_to_wide_str(bytes, name_w, tree_code_page);
  }
  if (bytes.length % 2 != 0) return false;
  name_w.take(bytes);
  return true;
}

// The data length must lie below the bytes left (the child count follows).
bool tree_record_data_read(ByteStream& in, TreeControlBranch* branch, bool skip_data) {
  uint32_t length = 0;
  if (!tree_get32(in, length)) return false;
  auto n = static_cast<int32_t>(length);
  int left = in.bytes_left();
  if (n < 0 || left < 0 || n >= left) return false;
  // Unwanted data is stepped over rather than ignored, since the child count is read from the
  // position right after it.
  if (skip_data || !branch) return in.move(n);
  if (n == 0) {
    branch->data.clear();
    return true;
  }
  return in.read_into(branch->data, n);
}

// Declared ahead because a record reads its child list and a list reads its records.
bool tree_list_read(TreeControl& tree, ByteStream& in, TreeControlBranch* parent, bool skip_data,
                    TreeControlBranch** single, int depth);

// One record: the branch is added, takes its data and bits, is announced,
// and its children follow.
bool tree_record_read(TreeControl& tree, ByteStream& in, TreeControlBranch* parent, bool skip_data,
                      TreeControlBranch** added, int depth) {
  uint32_t flags = 0;
  if (!tree_get32(in, flags)) return false;
  String name_w;
  if (!tree_record_name_read(in, flags, name_w)) return false;
  TreeControlBranch* branch =
      tree.branch_add_w(name_w, parent, static_cast<uint32_t>(tree.stream_add_flags) & ~tree_add_path, nullptr);
  // The branch is handed back before its data is read, so the caller receives it even if the rest
  // of the record fails.
  if (added) *added = branch;
  if (!tree_record_data_read(in, branch, skip_data)) return false;
  if (branch) {
    // Only these bits are taken from the record. The branch's other bits stay as branch_add_w left
    // them, and stream-only bits such as tree_record_enciphered never enter its flags.
    uint32_t taken = branch_alphabetized | (tree.auto_furl ? 0u : uint32_t{branch_unfurled});
    branch->flags = (branch->flags & ~taken) | (flags & taken);
    // At this point the branch has its data and bits, but its children have not been read yet.
    if (tree.window) tree.window->branch_loaded(&tree, reinterpret_cast<ControlArg>(branch));
  }
  // If no branch was added, its children are read under the parent instead, which keeps the stream
  // in step. The depth still grows by one, so the limit also bounds this recursion.
  return tree_list_read(tree, in, branch ? branch : parent, skip_data, nullptr, depth + 1);
}

bool tree_list_read(TreeControl& tree, ByteStream& in, TreeControlBranch* parent, bool skip_data,
                    TreeControlBranch** single, int depth) {
  uint32_t count = 0;
  if (!tree_get32(in, count)) return true;  // an ended stream is an empty list
  if (count > tree_stream_count_limit) return false;
  // Records of this list lie at level `depth`: an empty list below the
  // deepest branch the tree holds is read like any other.
  if (count > 0 && depth > tree_stream_depth_limit) return false;
  for (uint32_t i = 0; i < count; ++i) {
    TreeControlBranch* added = nullptr;
    bool ok = tree_record_read(tree, in, parent, skip_data, &added, depth);
    // Set before the failure check, so a lone branch is reported even when its record turns out
    // damaged further on.
    if (single && count == 1) *single = added;
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The subtree is walked with a stack of chain cursors, so deep trees do not
// deepen the call stack.
bool tree_record_write(const TreeControl& tree, const TreeControlBranch& branch, ByteSink& sink) {
  if (!tree_record_head_write(tree, branch, sink)) return false;
  Throng<TreeBranchTable::Entry*> cursors;
  // Each cursor is the next unwritten sibling at its level. For a branch with children a and b,
  // where a has a child x, the records come out as branch, a, x, b.
  cursors.add(tree_first_child(branch));
  while (cursors.count > 0) {
    TreeBranchTable::Entry*& top = *cursors.at(cursors.count - 1);
    TreeBranchTable::Entry* e = top;
    if (!e) {
      cursors.remove_last();
      continue;
    }
    // The cursor moves on before the add below, which may relocate the list's storage and leave
    // the reference top dangling. From here only the copy e is used.
    top = e->next;
    if (!tree_record_head_write(tree, e->value, sink)) return false;
    cursors.add(tree_first_child(e->value));
  }
  return true;
}

void tree_branch_stream_make(const TreeControl& tree, const TreeControlBranch& branch, String& out) {
  StringStream sink;
  tree_put32(sink, tree_stream_magic);
  tree_put32(sink, 1);
  tree_record_write(tree, branch, sink);
  out.take(sink.text);
}

void tree_state_stream_make(const TreeControl& tree, String& out) {
  StringStream sink;
  tree_put32(sink, tree_stream_magic);
  tree_put32(sink, tree.alphabetize_main ? tree_header_alphabetized : 0);
  // The 12 bytes cover the magic, the flags and this size field. The count of main branches comes
  // after them, where the reader's seek lands.
  tree_put32(sink, static_cast<uint32_t>(tree_state_header_size));
  tree_put32(sink, static_cast<uint32_t>(tree.main_branches.count));
  for (const TreeControlBranch& b : tree.main_branches) tree_record_write(tree, b, sink);
  out.take(sink.text);
}

bool tree_branches_read(TreeControl& tree, ByteStream& in, TreeControlBranch* parent, bool skip_data,
                        TreeControlBranch** single) {
  if (single) *single = nullptr;
  // The depth is that of the records to be read: 0 at the top level, 3 under a parent at level 2.
  return tree_list_read(tree, in, parent, skip_data, single, parent ? parent->level + 1 : 0);
}

int tree_state_stream_read(TreeControl& tree, const String& value) {
  StringStream in;
  in.text = value;
  uint32_t magic = 0, header_flags = 0, header_size = 0;
  if (value.length < tree_state_header_size || !tree_get32(in, magic) || magic != tree_stream_magic)
    return tree_state_bad_header;
  // These two reads need no check, as the length test above ensured that all 12 header bytes are
  // present.
  tree_get32(in, header_flags);
  tree_get32(in, header_size);
  auto size = static_cast<int32_t>(header_size);
  // A larger header is accepted and its extra bytes are skipped by the seek: a size of 16 passes
  // over four bytes. A smaller one, or one beyond the value's end, is refused.
  if (size < tree_state_header_size || size > value.length) return tree_state_bad_header;
  tree.alphabetize_main = (header_flags & tree_header_alphabetized) ? 1 : 0;
  in.seek(size);
  // A stream that ends right after its header counts as an empty tree, not as damage.
  bool ok = tree_branches_read(tree, in, nullptr, false, nullptr);
  tree.layout_invalidate();
  return ok ? tree_state_read : tree_state_damaged;
}
