// FolderTree (folder_tree.h): the drives, the lazy folder fill, the paths
// of branches and the network branches.
#include "qx/forms/folder_tree.h"

#include "qx/core/codepage.h"
#include "qx/forms/message_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/folder_scan.h"
#include "qx/system/folders.h"
#include "qx/system/path_text.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_base.h"

namespace {

// Fills the tree from two sources: the drives with their folders on disk, and the resource records
// found on the network. Drives become main branches at construction; opening a branch goes through
// branch_toggling to branch_fill, which enumerates a network container or scans the folder that
// branch_path_of names. A network branch carries a number in owner_word1 that leads through
// network_records to an entry of network_list or of a record's children. Those entries must
// therefore stay in place while their branches exist, and network_clear deletes the branches
// before the records.
void drive_visit(char letter, void* user) {
  auto* tree = static_cast<FolderTree*>(user);
  char name[3] = {letter, ':', 0};
  tree->branch_add(name, nullptr, 0, nullptr);
}

// Blank: empty, or spaces and tabs only.
bool network_text_is_blank(const String& text_w) {
  const wchar_t* p = text_w.c_str_w();
  for (int i = 0; i < text_w.length_w(); ++i)
    if (p[i] != L' ' && p[i] != L'\t') return false;
  return true;
}

}  // namespace

// The prefix test is case-sensitive, and a name that does not match stays whole. With parent
// "\\SERVER", the record "\\SERVER\Docs" is cut to "\Docs" and then to "Docs"; without a parent,
// "\\SERVER" loses just one backslash and reads "\SERVER".
String folder_tree_network_text(const NetResource& record, const NetResource* parent) {
  String text = path_to_wide(record.remote_name, folder_tree_network_code_page);
  if (parent && !parent->remote_name.is_empty()) {
    // The parent's name as it reads in code page 1252 ("?" for the rest).
    String parent_w;
    multibyte_to_wide_str(parent->remote_name, parent_w, folder_tree_network_code_page);
    String round_trip;
    wide_to_multibyte_str(parent_w, round_trip, folder_tree_network_code_page);
    String parent_1252;
    multibyte_to_wide_str(round_trip, parent_1252, folder_tree_network_code_page);
    const int n = parent_1252.length_w();
    if (n > 0 && text.length_w() >= n && wcsncmp(text.c_str_w(), parent_1252.c_str_w(), static_cast<size_t>(n)) == 0)
      text.drop_left_w(n);
  }
  if (text.length_w() > 0 && text.c_str_w()[0] == L'\\') text.drop_left_w(1);
  return text;
}

FolderTree::FolderTree() {
  name.assign("Tree");
  tree_flags |= tree_unloaded_children;
  collapsable = 1;
  // The visitor casts its user pointer straight back to FolderTree, so exactly this must be
  // passed. Names arrive as "C:" without a backslash, which branch_path_of adds.
  enumerate_drives(drive_visit, this, folder_tree_drive_mask);
}

FolderTree::~FolderTree() {
  // The branches go with the base; the records they name go here.
  network_records.clear();
  // The pointers into this list went first. Branches the base still holds keep their numbers, but
  // network_record answers null for them once the vector is empty.
  network_list.clear();
}

// ---- paths ----

NetResource* FolderTree::network_record(const TreeControlBranch* branch) const {
  if (!branch) return nullptr;
  // Numbers start at 1, so zero or less means the branch has no record, and 1 reads
  // network_records[0].
  const int number = branch->owner_word1;
  if (number <= 0 || number > static_cast<int>(network_records.size())) return nullptr;
  return network_records[number - 1];
}

// Collects names from the branch upwards, then joins them in reverse: Fonts, Windows, C: becomes
// "C:\Windows\Fonts". Under a record named "\\SERVER\Docs", the folder "Plans" gives
// "\\SERVER\Docs\Plans".
String FolderTree::branch_path_of(const TreeControlBranch* branch) const {
  String path;
  if (!branch) return path;
  // Below a network record the path starts with the record's own name.
  Throng<const TreeControlBranch*> line;
  const NetResource* record = nullptr;
  for (const TreeControlBranch* b = branch; b; b = b->parent) {
    // The loop stops before adding the record's own branch, because the full remote name replaces
    // that branch's shortened text and those of its parents.
    if ((record = network_record(b)) != nullptr && !record->remote_name.is_empty()) break;
    // A record with an empty name must not count as the start of the path, so the pointer survives
    // the loop only after a break.
    record = nullptr;
    line.add(b);
  }
  if (record) path = path_to_wide(record->remote_name, folder_tree_network_code_page);
  for (int i = line.count - 1; i >= 0; --i) {
    if (!path.is_empty() && !path.ends_with_w(L"\\")) path.append_wchar(L'\\');
    const String& part = (*line.at(i))->name;
    path.append_w(part.c_str_w(), part.length_w());
  }
  // On Windows "C:" alone means the current folder of that drive, so the root needs its backslash.
  // The leading backslashes of a network name are kept, since the path would not work without
  // them.
  if (path.ends_with_w(L":"))
    path.append_wchar(L'\\');
  else if (!record && path.length_w() > 0 && path.c_str_w()[0] == L'\\')
    path.drop_left_w(1);
  return path;
}

String FolderTree::branch_path_w() const { return branch_path_of(current); }

bool FolderTree::is_root_branch(const TreeControlBranch* branch) const {
  return branch && !branch->parent;
}

// ---- filling ----

void FolderTree::branch_toggling(TreeControlBranch* branch) {
  if (branch && !(branch->flags & branch_loaded)) branch_fill(branch);
}

void FolderTree::branch_fill(TreeControlBranch* branch) {
  if (!branch || (branch->flags & branch_loaded)) return;
  BusyCursor busy;
  busy.begin();
  // Set before the listing, so a nested call for the same branch returns at once and a folder that
  // cannot be read is not scanned again.
  branch->flags |= branch_loaded;
  NetResource* record = network_record(branch);
  // Only a container not yet listed is enumerated over the network; a drive, a folder or a share
  // goes to folders_add.
  if (record && net_resource_is_container(*record) && !record->children_listed) {
    enumerate_network_children(record->children, 0, record);
    // network_add stores pointers to the entries of record->children, so the list must be filled
    // before this call.
    network_add(record->children, branch, record);
  } else {
    folders_add(branch);
  }
  layout_invalidate();
}

void FolderTree::folders_add(TreeControlBranch* branch) {
  String pattern = branch_path_of(branch);
  // An empty path would turn into the pattern "\*.*" and list the root of the current drive.
  if (pattern.is_empty()) return;
  if (!pattern.ends_with_w(L"\\")) pattern.append_wchar(L'\\');
  pattern.append_w(L"*.*");
  FolderScanner scanner;
  FileInfoW entry;
  for (bool more = scanner.find_first_w(pattern, entry); more; more = scanner.find_next_w(entry)) {
    if (!entry.is_folder()) continue;
    // These entries lead back to the folder itself and its parent, so as branches they could be
    // opened without end.
    if (entry.name.equals_w(L".") || entry.name.equals_w(L"..")) continue;
    branch_add_w(entry.name, branch, 0, nullptr);
  }
}

// For "C:\Windows\Fonts" the parts end at 2, 10 and 16: "C:" and "Windows" are filled, "Fonts" is
// only looked up. A missing part stops the filling, but select_path_w still runs and gives the
// result.
bool FolderTree::folder_select_w(const String& path_w, uint32_t select_flags, int code) {
  if (path_w.is_empty()) return false;
  // Each branch on the way is filled before its child is looked for; the
  // selection then goes as far as the path leads (a file's path selects
  // its folder).
  const wchar_t* p = path_w.c_str_w();
  const int n = path_w.length_w();
  TreeControlBranch* at = nullptr;
  for (int i = 0; i < n;) {
    int end = i;
    while (end < n && p[end] != L'\\') ++end;
    if (end > i) {
      String part;
      part.assign_exact_w(p + i, end - i);
      at = child_find_w(part, at);
      if (!at) break;
      // The last part is not filled, even with one backslash after it: in "C:\" the part ends at 2
      // and n - 1 is also 2.
      if (end < n - 1) branch_fill(at);
    }
    i = end + 1;
  }
  return select_path_w(path_w, select_flags, code);
}

// ---- the network ----

bool FolderTree::network_add(List<NetResource>& records, TreeControlBranch* parent_branch,
                             NetResource* parent_record) {
  bool added = false;
  for (NetResource& record : records) {
    // Skipping a nameless record also leaves out its children.
    if (record.remote_name.is_empty()) continue;
    String text = folder_tree_network_text(record, parent_record);
    TreeControlBranch* branch = nullptr;
    // The text is blank when the record's name equals its parent's, as the cut then removes all of
    // it.
    if (!network_text_is_blank(text)) {
      branch = branch_add_w(text, parent_branch, 0, nullptr);
      if (branch) {
        added = true;
        network_records.push_back(&record);
        // Taken after the push, so the first record gets number 1, matching the subtraction in
        // network_record.
        branch->owner_word1 = static_cast<int32_t>(network_records.size());
        // A container is filled when opened; anything else is a share,
        // whose folders are read like any folder's.
        if (net_resource_is_container(record) && record.children_listed) branch->flags |= branch_loaded;
      }
    }
    // Children known already go under the new branch (or, for a blank
    // text, under the parent) at once.
    if (record.children.count > 0 && network_add(record.children, branch ? branch : parent_branch, &record))
      added = true;
  }
  if (added) layout_invalidate();
  return added;
}

void FolderTree::network_clear() {
  // Network branches are main branches or lie below one.
  Throng<TreeControlBranch*> doomed;
  for (TreeControlBranch& b : main_branches)
    if (network_record(&b)) doomed.add(&b);
  // Deleted only after the loop above has ended, so main_branches does not change while it is
  // walked.
  for (int i = 0; i < doomed.count; ++i) branch_delete(*doomed.at(i));
  network_records.clear();
  network_list.clear();
}

bool FolderTree::browse_network(bool report_empty) {
  WindowBase* owner_window = window;
  int32_t own_serial = serial;
  show_global_message(owner_window, folder_tree_network_caption, folder_tree_network_searching, 0,
                      stock_picture_named("Network"));
  BusyState busy;
  busy.begin();
  // The tree may be destroyed while messages are handled. The alive test comes first, as serial
  // can be read only from a living tree; the serial then tells this tree from another at the same
  // address.
  if (!control_is_alive(this) || serial != own_serial) {
    close_global_message();
    return false;
  }
  // Old branches and records go before network_list is filled again, so no number refers to an
  // entry of the earlier search.
  network_clear();
  if (network_enumerate)
    network_enumerate(network_list);
  else
    enumerate_network_resources(network_list, NET_ENUM_RECURSIVE, nullptr);
  const bool added = network_add(network_list, nullptr, nullptr);
  close_global_message();
  busy.end();
  if (!control_is_alive(this) || serial != own_serial) return false;
  if (!added) {
    // Records may have been found without giving a branch, for example with empty names; they are
    // dropped too.
    network_clear();
    if (report_empty) WindowBase::error_show(owner_window, folder_tree_network_none, "Network");
  }
  return added;
}
