// The branch stream: a branch with its subtree (or a whole tree) as bytes,
// for the clipboard, drag and drop and the saved state.
//
// All integers are 32-bit little-endian; strings are a 32-bit byte length
// and the bytes. The clipboard and drag form is the magic, a count of 1 and
// one branch record; the saved-state form is the magic, the header flags,
// the header size (12), the count of main branches and their records. A
// record is its flags, the UTF-16 name (enciphered when the tree enciphers
// names), the data bytes, the child count and the child records in chain
// order.
//
// Streams come from other programs: the reader checks every length against
// the bytes left before allocating, refuses odd UTF-16 name lengths, names
// that fail to decipher, counts above 100,000 and records deeper than the
// tree may hold (tree_level_limit, counted from the level of the branch
// read under). A failed read keeps the branches added before the damage.
#pragma once

#include <cstdint>

#include "qx/stdcontrols/tree_control.h"

class ByteSink;
class ByteStream;

constexpr uint32_t tree_stream_magic = 0x4F9BC281;
// Record flags beyond the branch bits carried (branch_alphabetized,
// branch_unfurled).
constexpr uint32_t tree_record_enciphered = 0x2000;
constexpr uint32_t tree_record_utf16 = 0x40000000;
// Header flag of the saved-state form: the main branches are alphabetised.
constexpr uint32_t tree_header_alphabetized = 0x80000;
constexpr int32_t tree_state_header_size = 12;
// The most records one list may announce, and the deepest level of a
// record read (an empty child list below it is read).
constexpr uint32_t tree_stream_count_limit = 100000;
constexpr int tree_stream_depth_limit = tree_level_limit;

// Paste flags (paste_branch).
enum TreePasteFlag : uint32_t {
  tree_paste_no_data = 0x80,       // names, nesting and bits only
  tree_paste_make_current = 0x100,  // the pasted branch becomes current
};

// One branch record with its subtree.
bool tree_record_write(const TreeControl& tree, const TreeControlBranch& branch, ByteSink& sink);
// The clipboard and drag form of one branch.
void tree_branch_stream_make(const TreeControl& tree, const TreeControlBranch& branch, String& out);
// The saved-state form of the whole tree.
void tree_state_stream_make(const TreeControl& tree, String& out);

// Reads a branch list under the parent (null: the top level); its records
// lie one level below the parent's own. With
// skip_data the data bytes are passed over. When the list holds exactly one
// record, *single (when given) receives the branch it added or found. False
// when the stream is damaged; the branches read before stay.
bool tree_branches_read(TreeControl& tree, ByteStream& in, TreeControlBranch* parent, bool skip_data,
                        TreeControlBranch** single);

// Results of reading the saved-state form.
enum TreeStateRead : int {
  tree_state_bad_header = 0,  // too short, another magic or a bad header size
  tree_state_damaged = 1,     // the branches before the damage were added
  tree_state_read = 2,
};
// Reads the saved-state form into the tree: alphabetize_main takes the
// header bit and the main branches are added beside those present.
int tree_state_stream_read(TreeControl& tree, const String& value);
