// The help view's panes, document opening and favourites (nqf_help_view.h).
#include "qx/help/nqf_help_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "qx/core/var.h"
#include "qx/controls/form_window.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"

namespace {

// One row drives a button through its whole setup and layout. The pointer to member lets a single
// constant table serve any view: controls_setup, button_row_height and arrange each walk it and
// reach the real button with this->*button. The key field is only text for the balloon; the
// working shortcut is bound from view_keys, so a changed shortcut has to be changed in both
// tables.
struct ButtonRow {
  ButtonControl NQFHelpView::*button;
  const char* caption;
  int command;
  int glyph;
  const char* title;
  const char* text;
  const char* key;
  bool repeats;
};

// The order of the rows is the order of the buttons on screen, left to right, because arrange
// places them as it walks the table.
const ButtonRow button_rows[] = {
    {&NQFHelpView::back_button, "Back", nqhelp_command_back, nqhelp_glyph_back, "History/Back",
     "Go back to the previous topic that was visited.", "Alt+Left", false},
    {&NQFHelpView::forward_button, "Forward", nqhelp_command_forward, nqhelp_glyph_forward, "History/Forward",
     "Go forward to the next topic that was visited (after pressing the Back button).", "Alt+Right", false},
    {&NQFHelpView::previous_button, "Previous", nqhelp_command_previous, nqhelp_glyph_previous, "Topic/Previous",
     "Go back to the previous sequential topic.", "Alt+Up", true},
    {&NQFHelpView::next_button, "Next", nqhelp_command_next, nqhelp_glyph_next, "Topic/Next",
     "Go forward to the next sequential topic.", "Alt+Down", true},
    {&NQFHelpView::tools_button, "", nqhelp_command_tools, nqhelp_glyph_tools, "Context Menu",
     "Display a menu of tools and options.", nullptr, false},
};

constexpr const char* search_balloon_text =
    "Enter a search expression.  This supports quoted phrases, the \"or\" and \"and\" keywords, sub-expressions "
    "within parenthesis, and the \"-\" operator for exclusions.  Example:\r\nkeyword1 \"keyword phrase\" and "
    "(-keyword2 or keyword3)";

// Several keys may lead to one command, as Ctrl+B and Alt+Left both do for Back. keys_bind
// registers these rows on the view, and nqhelp_view_keys hands out the same table.
const NQFHelpKey view_keys[] = {
    {key_space, 0, nqhelp_command_page},
    {'C', input_ctrl, nqf_command_copy},
    {key_insert, input_ctrl, nqf_command_copy},
    {'A', input_ctrl, nqf_command_select_all},
    {'B', input_ctrl, nqhelp_command_back},
    {key_arrow_left, input_alt, nqhelp_command_back},
    {'F', input_ctrl, nqhelp_command_forward},
    {key_arrow_right, input_alt, nqhelp_command_forward},
    {'N', input_ctrl, nqhelp_command_next},
    {key_arrow_down, input_alt, nqhelp_command_next},
    {'P', input_ctrl, nqhelp_command_previous},
    {key_arrow_up, input_alt, nqhelp_command_previous},
    {'L', input_ctrl, nqhelp_command_locate_contents},
    {'I', input_ctrl, nqhelp_command_locate_index},
    {'S', input_alt | input_shift, nqhelp_command_speak},
};

void history_box_setup(HistoryComboboxControl& box, const char* name) {
  box.name_set(name);
  box.history_limit = nqhelp_history_entries;
  box.max_length_set(nqhelp_text_limit);
}

}  // namespace

NQFHelpView::NQFHelpView() {
  // The twips mapping is set only when the memory device context could be created. The document is
  // given the member's address in either case, before the controls are set up.
  if (compile_canvas.memory_dc_create()) compile_canvas.mapping_twips_set();
  document.canvas_set(&compile_canvas);
  controls_setup();
}

NQFHelpView::~NQFHelpView() = default;

// The returned pointer leads into the static table: it stays valid for the whole run and must not
// be freed.
const NQFHelpKey* nqhelp_view_keys(int* count) {
  *count = static_cast<int>(sizeof view_keys / sizeof view_keys[0]);
  return view_keys;
}

void NQFHelpView::keys_bind() {
  for (const NQFHelpKey& k : view_keys) control_accelerator_add(this, k.key, k.modifiers, k.command);
}

// The base class settles the client rectangle first; the document's width is then taken from the
// result.
void NQFHelpView::client_rect_calc() {
  NQFViewer::client_rect_calc();
  layout_width_update();
}

bool NQFHelpView::menu_command(int command) { return on_command(command); }

void NQFHelpView::control_font_size_changed() {
  NQFViewer::control_font_size_changed();
  // The zoom carries only the part of the text size that font_scale does not already give, so that
  // font_scale times zoom equals the step factor: a factor of 1.5 at a font_scale of 1.25 makes a
  // zoom of 1.2. A font_scale of zero or less gives zoom 1.
  const double factor = font_scale > 0 ? font_step_factor() / font_scale : 1.0;
  if (factor == zoom) return;
  const NQFTopic* shown = topic_shown();
  const int32_t height = shown ? shown->rendition.content_height : 0;
  // The reading position is kept as a share of the height and must be taken before zoom_set, since
  // the new layout changes the height. Scrolled to 300 of 1200, the share is 0.25; if the topic is
  // then 1600 high, the view scrolls to 400.
  const double share = height > 0 ? static_cast<double>(scroll_y()) / height : 0.0;
  zoom_set(factor);
  layout_width_update();
  if (const NQFTopic* again = topic_shown())
    scroll_y_set(static_cast<int>(std::lround(share * again->rendition.content_height)));
}

void NQFHelpView::controls_setup() {
  name_set("NQFHelpView");
  keys_bind();
  toc.name_set("TOC");
  toc.text_set("Table Of Contents");
  history_box_setup(index_search, "IndexSearch");
  index_search.label.assign("Search: ");
  index_list.name_set("IndexList");
  history_box_setup(search, "Search");
  search.balloon_help_set("Search Expression", search_balloon_text, nullptr, nullptr);
  search.feature_button_append(" Search ", nqhelp_command_search, "Perform the search.", 0, nullptr, "Enter");
  // Enter is bound to the search box itself, not to the view, so it is not part of view_keys.
  control_accelerator_add(&search, key_enter, 0, nqhelp_command_search);
  search_results.name_set("SearchResults");
  highlight_box.text_set("Highlight occurrences");
  highlight_box.value_set(Var(true));
  highlight_box.balloon_help_set("Highlight Occurrences",
                                 "If checked, all occurrences of the search keyword are highlighted.", nullptr, nullptr);
  favorites.name_set("Favorites");
  fav_topic.name_set("FavTopic");
  fav_topic.label.assign("Current topic: ");
  fav_topic.feature_button_append("Add", nqhelp_command_add_favorite, "Add the current topic to the list of favorites.",
                                  0, nullptr, nullptr);
  splitter.name_set("Splitter");
  splitter.orientation_set(true);
  splitter.value = nqhelp_splitter_default;
  splitter.default_value.double_set(nqhelp_splitter_default);
  for (const ButtonRow& row : button_rows) {
    ButtonControl& b = this->*row.button;
    b.setup(row.caption, nullptr, row.command, nullptr);
    b.glyph_set(row.glyph);
    b.balloon_help_set(row.title, row.text, row.key, nullptr);
    // Only the Previous and Next rows ask for repeating; the other buttons keep their own
    // interval.
    if (row.repeats) b.repeat_interval = nqhelp_repeat_ms;
  }
}

void NQFHelpView::panes_build() {
  // The folders are built once. A later call returns here, so the favourites flag in features has
  // to be set before the first one.
  if (drawer.folder_count() > 0) return;
  int contents = drawer.folder_add("Contents", nullptr, &toc);
  drawer.folder_control_add(contents, &toc, 0);
  int index = drawer.folder_add("Index", nullptr, &index_search);
  drawer.folder_control_add(index, &index_search, 0);
  drawer.folder_control_add(index, &index_list, drawer_item_new_row);
  int searching = drawer.folder_add("Search", nullptr, &search);
  drawer.folder_control_add(searching, &search, 0);
  drawer.folder_control_add(searching, &search_results, drawer_item_new_row);
  drawer.folder_control_add(searching, &highlight_box, drawer_item_new_row);
  if (features & nqhelp_favorites_shown) {
    // The index stays -1 when favourites are not shown, and favorite_add tests for that before it
    // switches the drawer.
    favorites_folder = drawer.folder_add("Favorites", nullptr, &fav_topic);
    drawer.folder_control_add(favorites_folder, &fav_topic, 0);
    drawer.folder_control_add(favorites_folder, &favorites, drawer_item_new_row);
  }
}

void NQFHelpView::panes_fill() {
  if (!(features & nqhelp_contents_hidden)) {
    toc.entries_clear();
    // The table keeps its entries in the order the document gave them.
    for (NQFTOCKeyword& entry : document.toc_entries)
      toc.branch_add(entry.text.c_str(), nullptr, tree_add_path, nullptr);
  }
  index_list.entries_clear();
  // Sorting is switched on before the entries go in; the contents tree above keeps document order
  // instead.
  index_list.sorted_set(true);
  for (NQFIndexKeyword& entry : document.index_keywords) index_list.entry_add(entry.keyword);
  index_list.scroll_to_entry(0, list_scroll_to_top);
}

bool NQFHelpView::source_set(const String& text) {
  source_text.text = text;
  source_text.cursor = 0;
  // The document holds a pointer to the member, not to the caller's text, so source_text has to
  // stay in place as long as the document may read from it.
  document.source = &source_text;
  bool ok = document.compile();
  if (ok) document.empty = false;
  // The panes are refilled after a failed compile too, so they show what the document holds then,
  // not the entries from before.
  panes_fill();
  return ok;
}

bool NQFHelpView::compiled_open(const String& bytes) {
  StringStream in;
  in.text = bytes;
  if (!document.compiled_load(in)) {
    // After a failed read no topic may stay current and no rendition may stay shown, since the
    // topics they belonged to are cleared here.
    document.topics.clear();
    current_topic = -1;
    rendition_set(nullptr);
    return false;
  }
  panes_fill();
  current_topic = -1;
  return true;
}

void NQFHelpView::layout_width_update() {
  // Layout units per device pixel of the view (zoom included).
  layout_scale = scale_x > 0 ? 1.0 / scale_x : 1.0;
  Rect r = view_rect();
  // The rectangle's edges are inclusive, hence the + 1: left 0 and right 599 are 600 pixels, and
  // at a scale_x of 0.5 that makes 1200 layout units.
  const int32_t width = static_cast<int32_t>((r.right - r.left + 1) * layout_scale);
  // The comparison comes before the new width is stored, and the store before relayout, which
  // needs the new value. An unchanged width costs no new layout, so this may be called freely.
  const bool changed = width != document.available_width;
  document.available_width = width;
  document.last_runtime_error.clear();
  // The topics were laid out for the old width.
  if (changed && current_topic >= 0 && width > 0) relayout();
}

void NQFHelpView::favorite_add() {
  String text = fav_topic.text_get();
  if (text.is_blank()) return;
  // Favourites are unique without regard to case: with "Intro" in the list, adding "intro" selects
  // the existing entry, plays the error sound and adds nothing.
  for (int i = 0; i < favorites.count(); ++i) {
    if (favorites.entry_text(i).equals_nocase_str(text)) {
      favorites.select(i);
      sound_play_error();
      return;
    }
  }
  favorites.entry_add(text);
  favorites.sort();
  favorites.invalidate();
  if (favorites_folder >= 0) drawer.current_folder_set(favorites_folder, 0);
}

void NQFHelpView::highlight_set(const String& text) {
  if (!highlight_box.is_checked()) {
    highlight_clear();
    return;
  }
  // The text is kept even when nothing matches; highlight_found tells the two cases apart. With
  // the box unchecked the text is dropped as well, not only the marks.
  highlight_text = text;
  highlight_search(text);
  highlight_found = highlight_count() > 0;
}

void NQFHelpView::highlight_clear() {
  clear_highlights();
  highlight_text.clear();
  highlight_found = false;
}

void NQFHelpView::link_balloon_reset() {
  balloon_title.clear();
  balloon_text.clear();
  // An inside-out rectangle, left and top at the maximum and right and bottom at the minimum,
  // contains no point, so no mouse position can fall into it.
  link_rect = Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
}

int NQFHelpView::button_row_height() {
  // Each button's own height for its caption, glyph and the interface font.
  int tallest = 0;
  for (const ButtonRow& row : button_rows)
    tallest = std::max(tallest, (this->*row.button).height_preferred_get(INT_MAX));
  // The gap is included here and taken off again in arrange: a tallest button of 24 gives a row of
  // 26, and each button is then made 24 high.
  return tallest + nqhelp_button_gap;
}

void NQFHelpView::arrange(const Rect& client) {
  const int row_height = button_row_height();
  const int splitter_width = 4;
  const int width = client.right - client.left;
  // Edges are inclusive, so neighbours differ by one. For a client from 0 to 1000 and a fraction
  // of 0.3, pane_right is 300: the drawer takes 0 to 299, the splitter 300 to 303 and the document
  // 304 to 1000.
  const int pane_right = client.left + static_cast<int>(width * splitter.value);
  drawer.rect_set(Rect(client.left, client.top + row_height, pane_right - 1, client.bottom));
  splitter.rect_set(Rect(pane_right, client.top + row_height, pane_right + splitter_width - 1, client.bottom));
  // A drag across the whole client moves the fraction from 0 to 1.
  splitter.drag_length = width > 0 ? width : 1;
  rect_set(Rect(pane_right + splitter_width, client.top + row_height, client.right, client.bottom));
  // Each button as wide as its caption and glyph want, so no caption is
  // cut short whatever the interface font.
  int x = client.left;
  for (const ButtonRow& row : button_rows) {
    ButtonControl& b = this->*row.button;
    // The lower bound is the button's height, so a button with a glyph and no caption is never
    // narrower than a square. This width is the button's own and hides the client width declared
    // above.
    const int width = std::max(b.width_preferred_get(), row_height - nqhelp_button_gap);
    b.rect_set(Rect(x, client.top, x + width - 1, client.top + row_height - nqhelp_button_gap - 1));
    x += width + nqhelp_button_gap;
  }
  // Comes after rect_set has given the view its new place, because the width is read from the
  // view's rectangle.
  layout_width_update();
}
