// FolderTree: a tree of the drives and their folders, filled lazily: each
// branch is filled once, on its first expansion (or when a path through it
// is selected), with the folders found in it; an unreadable folder stays
// without children. It can also search the network and add the computers,
// domains and shares found as branches, a container resource being
// enumerated when its branch is expanded.
//
// Invariant: the tree owns its network records (network_list and their
// children); a network branch refers to its record by number
// (owner_word1, 1-based into network_records), and every record number in
// use points into network_list. Records and branches are dropped together.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/containers/list.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/net_resources.h"

class WindowBase;

// The drive kind the tree lists (present drives).
constexpr int folder_tree_drive_mask = 1;
// The texts of the network search.
constexpr const wchar_t* folder_tree_network_caption = L"Network";
constexpr const wchar_t* folder_tree_network_searching = L"Searching Network...";
constexpr const char* folder_tree_network_none = "Sorry, no network computers could be found.";
// The code page of the parent resource's name when it is cut from a child's.
constexpr int folder_tree_network_code_page = 1252;

class FolderTree : public TreeControl {
 public:
  FolderTree();
  ~FolderTree() override;

  // The selected branch's path (UTF-16): "C:" gives "C:\"; otherwise a
  // leading backslash is dropped. A branch below a network record starts
  // with the record's remote name. Empty without a selection.
  String branch_path_w() const;
  String branch_path_of(const TreeControlBranch* branch) const;
  // Fills a branch once: a network container's children, else its
  // folders. The wait cursor shows meanwhile.
  void branch_fill(TreeControlBranch* branch);
  // Fills every branch along the path, then selects it (flags as
  // select_path_w); false when a part of it is not there.
  bool folder_select_w(const String& path_w, uint32_t select_flags, int code);
  // Searches the whole network (a message window over the tree's window
  // meanwhile) and adds what it found; nothing found empties the list
  // again and, with report_empty, says so. True when anything was added.
  bool browse_network(bool report_empty);
  // Adds branches for the records below parent_branch; parent_record's
  // name is cut from the front of each child's. True when a branch was
  // added.
  bool network_add(List<NetResource>& records, TreeControlBranch* parent_branch, NetResource* parent_record);
  // The record of a network branch, or null.
  NetResource* network_record(const TreeControlBranch* branch) const;
  // Whether the branch is a drive ("C:") or a network branch at the top.
  bool is_root_branch(const TreeControlBranch* branch) const;
  // Drops the network branches and records.
  void network_clear();

  void branch_toggling(TreeControlBranch* branch) override;

  // A seam over the network search of browse_network (tests): fills the
  // list, false when nothing could be listed. Null: the system's.
  static inline bool (*network_enumerate)(List<NetResource>& out) = nullptr;

  List<NetResource> network_list;
  std::vector<NetResource*> network_records;

 private:
  void folders_add(TreeControlBranch* branch);
};

// The branch text of a network record below a parent record (null: none):
// the remote name, less the parent's name in code page 1252 ("?" for what
// it cannot hold) when it starts with it, less one leading backslash.
String folder_tree_network_text(const NetResource& record, const NetResource* parent);
