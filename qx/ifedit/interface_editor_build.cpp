// InterfaceEditor: building the window: the snapshots, the category tree,
// the settings pages bound from the settings table, the spell-checker
// extras, the preview group and the splitters (interface_editor.h).
#include <cstring>

#include "qx/core/string_stream.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/speller.h"
#include "qx/window/font_faces.h"
#include "qx/window/surface.h"

namespace {

// The settings shown first, in this order; every other index follows in
// ascending order.
constexpr int ifedit_display_order[] = {
    108, 57, 119, 28, 26, 102, 60, 29, 30, 58, 121, 24, 1, 4, 100, 36, 34, 35, 95, 96, 56,
    55, 111, 83, 97, 8, 9, 10, 11, 12, 51, 52, 61, 62, 27, 74, 75, 49, 50, 38, 37, 41, 86, 22,
    120, 112, 79, 80, 117, 118, 115, 88, 106, 110, 109, 113, 18, 20, 21, 19, 105,
};

// The tree's branches, added in this order before the pages.
constexpr const char* ifedit_branches[] = {
    "Skin",           "Controls",           "Controls\\Buttons", "Controls\\Comboboxes",
    "Controls\\Editboxes", "Controls\\Font", "Controls\\Groupboxes", "Controls\\Scrollbars",
    "Controls\\Tables", "Windows\\Caption", "Windows\\Menu Bar",   "Windows\\Toolbar",
    "Menus",          "Balloon Help",       "Sound",             "Spell Checker",
};

// Pairs a tree path with a help topic. A path is only a lookup key: branch_topics_set passes over
// an entry whose branch is not in the tree, so the table may name branches that exist only when
// some setting's category creates them, such as "Networking\\DNS", which ifedit_branches does not
// list.
struct IfeditBranchTopic {
  const char* path;
  const char* topic;
};

constexpr IfeditBranchTopic ifedit_branch_topics[] = {
    {"Controls", "control settings"},
    {"Windows", "window settings"},
    {"Controls\\Font", "control font settings"},
    {"Windows\\Caption", "caption settings"},
    {"Windows\\Menu Bar", "menu bar settings"},
    {"Balloon Help", "balloon help"},
    {"Sound", "sound settings"},
    {"Controls\\Comboboxes", "combobox settings"},
    {"Controls\\Editboxes", "editbox settings"},
    {"Controls\\Groupboxes", "groupbox settings"},
    {"Controls\\Scrollbars", "scrollbar settings"},
    {"Controls\\Tables", "table settings"},
    {"Menus", "menu settings"},
    {"Windows\\Toolbar", "toolbar settings"},
    {"Windows\\Caption\\Buttons", "caption button settings"},
    {"Skin", "skin settings"},
    {"Skin\\Options", "skin options"},
    {"Spell Checker", "spell checker"},
    {"Networking\\DNS", "dns settings"},
    {"Networking\\SMTP", "smtp settings"},
};

// The proportional font-face settings and the fixed one.
constexpr int ifedit_proportional_faces[] = {0, 8, 13, 56};
constexpr int ifedit_fixed_face = 5;

constexpr const char* ifedit_skin_branch = "Skin";
constexpr const char* ifedit_skin_topic = "skin settings";
constexpr const char* ifedit_sample_label = "Preview:";
constexpr const char* ifedit_speller_branch = "Spell Checker";
constexpr const char* ifedit_speller_label = "Window position: ";
constexpr const char* ifedit_speller_balloon_title = "Window Position";
constexpr const char* ifedit_speller_balloon = "Determines where the spell checker's window is positioned.";

// Reuses the branch when the path is already in the tree, so the fixed branches and the settings
// pages can name the same path without making it twice. The result can be null if branch_add gives
// none, and pages_build checks for that.
TreeControlBranch* ifedit_branch_find_or_add(TreePanelControl& panel, const char* path) {
  if (TreeControlBranch* b = panel.tree.find_path(path, 0)) return b;
  return panel.branch_add(nullptr, path, "", nullptr, nullptr);
}

}  // namespace

// The built flag keeps the layout to one run: the controls are members of the window, and a second
// pass would add them to the tree again.
void InterfaceEditor::on_after_create() {
  FormWindow::on_after_create();
  if (!built) layout_build();
}

// The order matters. The snapshots come first, before any control can alter a setting. The fixed
// branches precede the pages so that they keep their listed order, and the topics follow the pages
// because pages can add branches. The speller extras look up a page that pages_build made. Stored
// state is loaded once the controls exist, and the settings' values are put in after that.
void InterfaceEditor::layout_build() {
  built = true;
  snapshots_take();
  tree_build();
  skin_page_build();
  pages_build();
  branch_topics_set();
  spell_checker_extras();
  preview_build();
  state_exchange(false);
  menus_build();
  control_defaults_set();
  settings_reload();
  arrange();
  tree_panel.branch_select_path(ifedit_skin_branch, tree_panel_select_no_slide, 0);
  control_dependencies_update();
  element_sample.refresh();
}

// Records the state that has_changes compares with and undo_all_restore returns to. Both read it
// back by position, so the order of the two lists must match the order in which elements and
// settings are walked there.
void InterfaceEditor::snapshots_take() {
  skin_name_at_open = skin_name();
  skin_version_at_open = skin_version();
  element_snapshot.clear();
  for (int i = 0; i < interface_editor_elements; ++i) {
    String text;
    // An index without a surface still gets an entry, with empty text, so that element_snapshot[i]
    // belongs to skin_element(i) for each i.
    if (Surface* s = skin_element(i)) s->to_text(text);
    element_snapshot.push_back(text);
  }
  settings_snapshot.clear();
  int cursor = 0;
  // The values are stored in iteration order. Later walks use the iteration cursor as the index
  // into this list, so the set of settings must not change while the window is open.
  for (Quillox_Setting* s = settings_iterate_first(&cursor); s; s = settings_iterate_next(&cursor))
    settings_snapshot.push_back(s->value);
}

void InterfaceEditor::tree_build() {
  tree_panel.name_set(interface_editor_tree_name);
  tree_panel.tree.watermark.assign(interface_editor_tree_watermark);
  tree_panel.splitter.name_set(interface_editor_tree_splitter);
  tree_panel.splitter.value = interface_editor_tree_split;
  // The same constant is the starting value and the default, so the default split is the one a
  // fresh window shows.
  tree_panel.splitter.default_value.double_set(interface_editor_tree_split);
  tree_panel.window_set(this);
  for (const char* path : ifedit_branches) ifedit_branch_find_or_add(tree_panel, path);
}

// Fills the Skin branch by hand, since its controls are members of the window and not forms from
// the settings table. Without that branch nothing is added, and element_page_build is not called
// either.
void InterfaceEditor::skin_page_build() {
  TreeControlBranch* skin = tree_panel.tree.find_path(ifedit_skin_branch, 0);
  if (!skin) return;
  element_list.help_topic.assign(ifedit_skin_topic);
  element_sample_label.text_set(ifedit_sample_label);
  element_sample_label.focusable_set(false);
  // The arguments are pairs of control and flags, ended by a null pointer. The casts matter
  // because a variable argument list does no conversion to the type the callee reads.
  tree_panel.branch_controls_add(skin, &element_list, static_cast<uint32_t>(arrange_fills_height),
                                 &element_sample_label, static_cast<uint32_t>(arrange_new_row), &element_sample,
                                 static_cast<uint32_t>(arrange_new_row), nullptr);
  element_page_build();
}

// Finds a page by its exact, case-sensitive path, and adds one at the end only when make is true.
// An empty or null path gives null. Pages are held by unique_ptr, so a returned pointer stays
// valid when the vector grows.
InterfaceEditorPage* InterfaceEditor::page_of(const char* path, bool make) {
  if (!path || !*path) return nullptr;
  for (auto& page : pages)
    if (std::strcmp(page->path.c_str(), path) == 0) return page.get();
  if (!make) return nullptr;
  pages.push_back(std::make_unique<InterfaceEditorPage>());
  pages.back()->path.assign(path);
  return pages.back().get();
}

// Compiles the setting's form text onto the end of its category's page and binds the setting to
// the first focusable control that this added. Several settings share a page, so the order of the
// calls is the order of the controls on it.
void InterfaceEditor::setting_bind(int index) {
  if (index < 0 || index >= interface_editor_settings) return;
  Quillox_Setting* s = setting_at(index);
  // A setting without form text or category gets no control. Its slot in setting_controls stays
  // null, which is why users of setting_control test the result.
  if (!s || !s->form || !*s->form || !s->category || !*s->category) return;
  InterfaceEditorPage* page = page_of(s->category, true);
  int before = page->form.count();
  StringStream text;
  text.text.append(s->form);
  page->form.compile_form(text, nullptr, nullptr);
  // Only controls added by this form are looked at. With 4 controls already on the page and a form
  // that adds a label and an edit box, the scan starts at 4, skips the unfocusable label and binds
  // the edit box at 5.
  for (int i = before; i < page->form.count(); ++i) {
    Control* c = page->form.control_at(i);
    if (!c || (c->flags & control_unfocusable)) continue;
    setting_controls[index] = c;
    // The id carries the setting's index, offset by interface_editor_id_base, so the index can be
    // had back by subtracting the base.
    c->id = index + interface_editor_id_base;
    c->balloon_title.assign(s->display_name);
    break;
  }
}

// Works in two passes: first every setting is compiled into its page, then each finished page is
// handed to the tree. A page's row layout is complete only after the last setting of its category
// is bound.
void InterfaceEditor::pages_build() {
  for (Control*& c : setting_controls) c = nullptr;
  bool listed[interface_editor_settings] = {};
  // Numbers in the display order index listed directly, before setting_bind checks the range, so
  // each must be below interface_editor_settings. A number given twice would compile its form
  // twice.
  for (int index : ifedit_display_order) {
    listed[index] = true;
    setting_bind(index);
  }
  for (int index = 0; index < interface_editor_settings; ++index)
    if (!listed[index]) setting_bind(index);
  for (auto& page : pages) {
    TreeControlBranch* branch = ifedit_branch_find_or_add(tree_panel, page->path.c_str());
    if (!branch) continue;
    page->form.attach_to(this);
    // The row layout's flags go to the tree with each control, which keeps the rows as the form
    // text laid them out.
    const ArrangeEntry* entries = page->form.row_layout.entries();
    for (int i = 0; i < page->form.row_layout.count(); ++i)
      tree_panel.branch_control_add(branch, entries[i].control, entries[i].flags);
  }
}

void InterfaceEditor::branch_topics_set() {
  for (const IfeditBranchTopic& t : ifedit_branch_topics) {
    TreeControlBranch* branch = tree_panel.tree.find_path(t.path, 0);
    if (!branch) continue;
    if (BranchRecord* record = tree_panel.record_of(branch)) record->help_text.assign(t.topic);
    tree_panel.tree.help_topic_set(t.path, t.topic);
  }
}

// Sets the values that the font controls fall back to as defaults; it does not change the current
// settings. It needs setting_controls filled, so it runs after pages_build.
void InterfaceEditor::control_defaults_set() {
  String proportional = font_face_choose(default_proportional_fonts().c_str());
  for (int index : ifedit_proportional_faces) {
    Control* c = setting_control(index);
    if (!c || c->kind != control_kind_combobox) continue;
    static_cast<ComboboxControl*>(c)->list.sort();
    Var v;
    v.string_set(proportional);
    c->value_default_set(v);
  }
  if (Control* c = setting_control(ifedit_fixed_face)) {
    Var v;
    v.string_set(font_face_choose(default_fixed_fonts().c_str()));
    c->value_default_set(v);
  }
  if (Control* c = setting_control(ifedit_font_size_setting))
    if (c->kind == control_kind_editbox) static_cast<EditboxControl*>(c)->number_step = ifedit_font_size_arrow_step;
}

void InterfaceEditor::spell_checker_extras() {
  if (InterfaceEditorPage* page = page_of(ifedit_speller_branch, false)) {
    // The language box is found by position, as the second control on the page. Reordering the
    // spell checker's settings, or adding a control before it, would move it; the kind test then
    // skips a control that is not a combobox.
    Control* second = page->form.count() > 1 ? page->form.control_at(1) : nullptr;
    if (second && second->kind == control_kind_combobox) {
      auto* box = static_cast<ComboboxControl*>(second);
      box->entries_clear();
      Deque<String> languages;
      speller_languages(languages);
      // An entry's value is its position in the speller's list, so the third language is stored as
      // 2.
      for (int i = 0; i < languages.count; ++i) box->entry_add(languages[i]->c_str(), i);
    }
  }
  // The box exists (and follows the file) whether or not it is shown.
  speller_position_box.list_only_set();
  speller_position_box.entry_add("Remember last position", ifedit_speller_remember);
  speller_position_box.entry_add("Adjacent to misspelled word", ifedit_speller_adjacent);
  speller_position_box.balloon_title.assign(ifedit_speller_balloon_title);
  speller_position_box.balloon_text.assign(ifedit_speller_balloon);
  // Without the branch the box keeps its entries but is not placed in the tree, and
  // speller_position_added is not set.
  TreeControlBranch* branch = tree_panel.tree.find_path(ifedit_speller_branch, 0);
  if (!branch) return;
  speller_position_label.text_set(ifedit_speller_label);
  speller_position_label.focusable_set(false);
  tree_panel.branch_controls_add(branch, &speller_position_label, static_cast<uint32_t>(arrange_new_row),
                                 &speller_position_box, 0u, nullptr);
  speller_position_added = true;
}

void InterfaceEditor::preview_build() {
  preview_group.text_set(interface_editor_preview_text);
  preview_group.font_scale = interface_editor_preview_scale;
  preview_group.window_set(this);
  horz_splitter.name_set(interface_editor_horz_splitter);
  horz_splitter.value = interface_editor_horz_split;
  horz_splitter.default_value.double_set(interface_editor_horz_split);
  horz_splitter.minimum = interface_editor_horz_split_min;
  horz_splitter.maximum = interface_editor_horz_split_max;
  horz_splitter.window_set(this);
  // The previews are built last, when the group and the splitter already belong to this window.
  previews_build();
}

// No control asks for a new row, so the tree, the splitter and the preview group share one row in
// that order, with the tree and the group taking the full height.
int InterfaceEditor::arrange() {
  return controls_arrange_va(0, &tree_panel, static_cast<uint32_t>(arrange_fills_height), &horz_splitter, 0u,
                             &preview_group, static_cast<uint32_t>(arrange_fills_height), nullptr);
}
