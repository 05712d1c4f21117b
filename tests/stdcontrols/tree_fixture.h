// Fixture of the tree tests: the editbox fixture's window classes and
// settings, a font of text height 16 through the font seam, a tree, an
// owner and a window that record the tree's events and may refuse.
#pragma once

#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/main_thread.h"
#include "qx/window/font_gdi.h"

// Gives tree tests recording doubles and a fixture, so they can check which hooks ran, in what
// order and with what names. The tree, owner and window doubles append to one static log, so their
// entries interleave in call order, and text() joins them with "; ". Flags that a test sets on a
// double decide whether it refuses. SetUp empties the log, installs fixed-size font functions and
// records the main thread; TearDown restores thread and font before the base fixture is torn down.
struct TreeEvents {
  static inline std::vector<std::string> log;
  static void add(const std::string& s) { log.push_back(s); }
  static std::string text() {
    std::string out;
    for (auto& s : log) {
      if (!out.empty()) out += "; ";
      out += s;
    }
    return out;
  }
};

// A UTF-16 text of ASCII characters as 8-bit.
inline std::string tree_text(const String& s) {
  std::string out;
  // The cast keeps only the low 8 bits, so text outside that range is altered: U+0141 would come
  // out as "A".
  for (int i = 0; i < s.length_w(); ++i) out += static_cast<char>(s.c_str_w()[i]);
  return out;
}

inline std::string tree_name(ControlArg branch) {
  // Hooks pass the branch pointer as a ControlArg; zero is logged as "null" instead of being
  // dereferenced.
  auto* b = reinterpret_cast<TreeControlBranch*>(branch);
  return b ? tree_text(b->name) : std::string("null");
}

// A tree recording its own hooks.
class RecordingTree : public TreeControl {
 public:
  // Change queries answer true to allow, hence the inverted flag. The delete queries that have a
  // refuse flag return it as it is, so there true means refuse.
  bool branch_change_query(int code) override {
    TreeEvents::add("tree query " + std::to_string(code));
    return !refuse_change;
  }
  bool branch_change_notify(int code) override {
    TreeEvents::add("tree notify " + std::to_string(code));
    return false;
  }
  bool tree_branch_delete_query(ControlArg, ControlArg b) override {
    TreeEvents::add("tree delete? " + tree_name(b));
    return false;
  }
  void tree_branch_deleted(ControlArg, ControlArg path) override {
    // Here the argument points to a String holding the path, not to a branch, so tree_name must
    // not be used on it.
    TreeEvents::add("tree deleted " + narrow_w(*reinterpret_cast<const String*>(path)));
  }
  bool tree_branch_added(ControlArg, ControlArg b) override {
    TreeEvents::add("tree added " + tree_name(b));
    return false;
  }
  void branch_toggling(TreeControlBranch* b) override { TreeEvents::add("toggling " + narrow_w(b->name)); }
  bool refuse_change = false;

  static std::string narrow_w(const String& s) { return tree_text(s); }
};

// An owner control recording the owner queries.
class RecordingOwner : public Control {
 public:
  bool owner_query_185(Control*, ControlArg code, ControlArg b, int) override {
    TreeEvents::add("owner query " + std::to_string(code));
    return !refuse;
  }
  bool owner_query_186(Control*, ControlArg code, ControlArg, int) override {
    TreeEvents::add("owner notify " + std::to_string(code));
    return handles_notify;
  }
  bool tree_branch_delete_query(ControlArg, ControlArg b) override {
    TreeEvents::add("owner delete? " + tree_name(b));
    return refuse_delete;
  }
  bool refuse = false;
  bool handles_notify = false;
  bool refuse_delete = false;
};

// A window recording the tree hooks.
class TreeWindow : public FormWindow {
 public:
  bool branch_select_query(Control*, ControlArg b, uint32_t& select_flags) override {
    TreeEvents::add("select? " + tree_name(b));
    // The extra bits are merged even when the selection is then refused. With the default of 0 the
    // caller's flags stay as they were; 1 with 4 added becomes 5.
    select_flags |= add_select_flags;
    return !refuse_select;
  }
  bool branch_change_query_hook(Control*, int code, ControlArg b, uint32_t) override {
    TreeEvents::add("window query " + std::to_string(code));
    return !refuse_change;
  }
  bool branch_change_notify_hook(Control*, int code, ControlArg b, uint32_t) override {
    TreeEvents::add("window notify " + std::to_string(code));
    return false;
  }
  bool branch_delete_query(Control*, ControlArg b) override {
    TreeEvents::add("window delete? " + tree_name(b));
    return refuse_delete;
  }
  void branch_deleted(Control*, ControlArg path) override {
    TreeEvents::add("window deleted " + RecordingTree::narrow_w(*reinterpret_cast<const String*>(path)));
  }
  void branch_added(Control*, ControlArg b) override { TreeEvents::add("window added " + tree_name(b)); }
  bool refuse_select = false;
  bool refuse_change = false;
  bool refuse_delete = false;
  uint32_t add_select_flags = 0;
};

// Every character 10 pixels wide, 16 high.
struct TreeTestFont {
  static BOOL metrics(HDC, TEXTMETRICA* out) {
    *out = TEXTMETRICA{};
    out->tmHeight = 16;
    // Ascent and descent must add up to tmHeight: 13 + 3 = 16.
    out->tmAscent = 13;
    out->tmDescent = 3;
    out->tmAveCharWidth = 10;
    out->tmMaxCharWidth = 10;
    // In GDI a clear TMPF_FIXED_PITCH bit means a fixed-pitch font, so zero agrees with the
    // constant widths.
    out->tmPitchAndFamily = 0;
    return TRUE;
  }
  static BOOL extent(HDC, const wchar_t*, int length, SIZE* size) {
    // Must agree with the per-character widths below: three characters measure 30 by 16, and an
    // empty text is 0 wide but still 16 high.
    size->cx = 10 * length;
    size->cy = 16;
    return TRUE;
  }
  static DWORD kerning(HDC, DWORD, KERNINGPAIR*) { return 0; }
  static BOOL widths(HDC, UINT first, UINT last, int* out) {
    // The range includes last, so out needs last - first + 1 entries; 65 to 67 fills out[0] to
    // out[2].
    for (UINT c = first; c <= last; ++c) out[c - first] = 10;
    return TRUE;
  }
  static BOOL abc_widths(HDC, UINT first, UINT last, ABC* out) {
    for (UINT c = first; c <= last; ++c) out[c - first] = ABC{0, 10, 0};
    return TRUE;
  }
};

class TreeTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    TreeEvents::log.clear();
    FontGdi calls;
    calls.text_metrics = TreeTestFont::metrics;
    calls.text_extent_w = TreeTestFont::extent;
    calls.kerning_pairs = TreeTestFont::kerning;
    calls.char_widths = TreeTestFont::widths;
    calls.char_abc_widths = TreeTestFont::abc_widths;
    previous_font_ = font_gdi_set(&calls);
    // Kept before the next call records the thread running the test, so that TearDown can put it
    // back.
    previous_thread_ = main_thread_id;
    main_thread_id_record();
  }
  void TearDown() override {
    main_thread_id = previous_thread_;
    // A saved set without text_metrics means no replacement was installed before, so null is
    // passed instead of an empty table.
    font_gdi_set(previous_font_.text_metrics ? &previous_font_ : nullptr);
    EditboxTest::TearDown();
  }

  static void host_tree(FormWindow& w, TreeControl& tree, const Rect& r) {
    tree.window_set(&w);
    tree.rect_set(r);
    tree.shown_set(true);
  }

  static String w(const char* text) {
    String s;
    // Going through unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, not U+FFE9.
    for (const char* p = text; *p; ++p) s.append_wchar(static_cast<unsigned char>(*p));
    return s;
  }

  // The names of a chain of branches in display order, "," between.
  static std::string shown_names(TreeControl& tree) {
    std::string out;
    for (TreeControlBranch* b = tree.first_visible; b; b = b->next_visible) {
      if (!out.empty()) out += ",";
      out += RecordingTree::narrow_w(b->name);
    }
    return out;
  }

  // Lists one level only, without descending into children: a main branch a holding a1 and a2,
  // followed by b, gives "a,b". An empty table gives an empty string, but the pointer must not be
  // null.
  static std::string chain_names(TreeBranchTable* table) {
    std::string out;
    for (TreeControlBranch& b : *table) {
      if (!out.empty()) out += ",";
      out += RecordingTree::narrow_w(b.name);
    }
    return out;
  }

  FontGdi previous_font_;
  uint32_t previous_thread_ = 0;
};
