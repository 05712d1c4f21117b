// Fixture of the table's mouse, key and drop tests: a shown form window
// recording the table hooks, owners recording what reaches them, the error
// sound and message boxes recorded, and a table of a text column (edited
// with an edit box), a plain column and a checkbox column.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/sound.h"

// Collects in static storage what a table reports to its window, its owner controls and itself, so
// a test can compare the calls and their order as one string. The window, owner and table
// subclasses below override notification hooks, append a line to the shared log and return fixed
// or settable answers. The fixture's SetUp empties the lists, routes sounds and message boxes here
// and creates a bare table. A test then fills and shows that table, usually through host, and
// drives it. TearDown destroys the table before putting the earlier hooks back.
struct TableInputLog {
  static inline std::vector<std::string> log;
  static inline std::vector<std::string> sounds;
  static inline std::vector<std::string> boxes;
  static inline int box_answer = box_cancelled;
  static inline Picture* box_picture = nullptr;
  static void add(const std::string& s) { log.push_back(s); }
  // Entries "header 1" and "changed 2" give "header 1; changed 2"; an empty log gives an empty
  // string.
  static std::string text() {
    std::string out;
    for (const std::string& s : log) out += (out.empty() ? "" : "; ") + s;
    return out;
  }
  // Counts only "SystemHand"; other recorded sounds stay in the list without being counted.
  static int errors() {
    int n = 0;
    for (const std::string& s : sounds) n += s == "SystemHand";
    return n;
  }
  // Answers at once with box_answer and shows nothing. Each wide character is cut to one char, so
  // only ASCII captions and texts come through unchanged.
  static int box(const MessageBoxRequest& r) {
    std::wstring caption(r.caption.length ? r.caption.c_str_w() : L"");
    std::wstring text(r.text.length ? r.text.c_str_w() : L"");
    boxes.push_back(std::string(caption.begin(), caption.end()) + ": " + std::string(text.begin(), text.end()));
    box_picture = r.picture;
    return box_answer;
  }
};

// Row first, then column: cell_id(1, 2) is "1,2".
inline std::string cell_id(int row, int column) { return std::to_string(row) + "," + std::to_string(column); }

// A window recording the table hooks; it may take clicks, double clicks and
// hotspot clicks, and refuse the focus.
class TableHookWindow : public FormWindow {
 public:
  void cell_changed(Control*, Control* control, int row, int column) override {
    TableInputLog::add("window changed " + cell_id(row, column) + (control ? " control" : ""));
  }
  // Silent unless record_focus is set, so by default focus moves add no window entries to a
  // compared log.
  void focus_cell_changed(Control*, int row, int column, bool entering) override {
    if (record_focus) TableInputLog::add("window focus " + cell_id(row, column) + (entering ? " in" : " out"));
  }
  // Logs nothing; a true answer is the refusal.
  bool cell_edit_query(Control*, int row, int column, bool) override { return refuse_focus; }
  bool hotspot_click(Control*, int row, int column) override {
    TableInputLog::add("window hotspot " + cell_id(row, column));
    return false;
  }
  bool cell_click_query(Control*, int row, int column, const Point&) override {
    TableInputLog::add("click query " + cell_id(row, column));
    return take_clicks;
  }
  void header_click_hook(Control*, Control*, int column) override {
    TableInputLog::add("header " + std::to_string(column));
  }
  // Column comes before row in this hook, the reverse of the other cell hooks; cell_id restores
  // the usual order in the log.
  void cell_button_hook(Control*, Control*, int column, int row) override {
    TableInputLog::add("cell button " + cell_id(row, column));
  }
  bool cell_double_click_hook(Control*, int row, int column) override {
    TableInputLog::add("window double " + cell_id(row, column));
    return take_double;
  }
  void table_changing_hook(Control*, ControlArg a) override { TableInputLog::add("changing " + std::to_string(a)); }
  void table_changed_hook(Control*, ControlArg a) override { TableInputLog::add("changed " + std::to_string(a)); }
  // Logs before calling the base, so whatever the base's work records follows "dependencies".
  void control_dependencies_update() override {
    TableInputLog::add("dependencies");
    FormWindow::control_dependencies_update();
  }
  // Reports every command as handled and does not call the base, so a command ends here with only
  // its number logged.
  bool command_hook(Control*, int command) override {
    TableInputLog::add("command " + std::to_string(command));
    return true;
  }
  bool refuse_focus = false;
  bool take_clicks = false;
  bool take_double = false;
  bool record_focus = false;
};

// An owner control recording what the table tells it; it may answer true.
class TableHookOwner : public Control {
 public:
  // The name starts each entry, which tells several owners apart in the one log.
  explicit TableHookOwner(std::string n) : name(std::move(n)) {}
  bool cell_changed(ControlArg, ControlArg, ControlArg row, ControlArg column) override {
    TableInputLog::add(name + " changed " + cell_id(static_cast<int>(row), static_cast<int>(column)));
    return answer;
  }
  void cell_focus_changed(ControlArg, ControlArg row, ControlArg column, ControlArg) override {
    TableInputLog::add(name + " focus " + cell_id(static_cast<int>(row), static_cast<int>(column)));
  }
  // The question mark separates this query from the later "focus" notification. The result is
  // false whatever answer holds.
  bool cell_focus_query(ControlArg, ControlArg row, ControlArg column, ControlArg) override {
    TableInputLog::add(name + " focus? " + cell_id(static_cast<int>(row), static_cast<int>(column)));
    return false;
  }
  bool table_cell_hotspot_click(ControlArg, ControlArg row, ControlArg column) override {
    TableInputLog::add(name + " hotspot " + cell_id(static_cast<int>(row), static_cast<int>(column)));
    return answer;
  }
  bool table_cell_double_click(ControlArg, ControlArg row, ControlArg column) override {
    TableInputLog::add(name + " double " + cell_id(static_cast<int>(row), static_cast<int>(column)));
    return answer;
  }
  std::string name;
  bool answer = false;
};

// A table recording its own hotspot and double-click notifications.
class RecordingTable : public TableControl {
 public:
  // The inherited version is not called; false is returned after logging.
  bool table_cell_hotspot_click(ControlArg, ControlArg row, ControlArg column) override {
    TableInputLog::add("table hotspot " + cell_id(static_cast<int>(row), static_cast<int>(column)));
    return false;
  }
  bool table_cell_double_click(ControlArg, ControlArg row, ControlArg column) override {
    TableInputLog::add("table double " + cell_id(static_cast<int>(row), static_cast<int>(column)));
    return false;
  }
};

// SetUp leaves the table without columns, rows or window, so a test calls host or does the same
// steps itself.
class TableInputTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    stdcontrols_install();
    TableInputLog::log.clear();
    TableInputLog::sounds.clear();
    TableInputLog::boxes.clear();
    TableInputLog::box_answer = box_cancelled;
    // The setter returns the recorder it replaces, which TearDown needs to restore it.
    previous_recorder_ = sound_event_recorder_set([](const char* e) { TableInputLog::sounds.push_back(e); });
    previous_box_ = message_box_hook_set(TableInputLog::box);
    open(w);
    table = std::make_unique<RecordingTable>();
  }
  void TearDown() override {
    // Goes first, while the window and the recording hooks still exist. It does nothing if a test
    // has already destroyed the table.
    table.reset();
    message_box_hook_set(previous_box_);
    sound_event_recorder_set(previous_recorder_);
    // Unlike the two hooks above, this entry is set to null, not to an earlier value.
    control_factory_set(control_kind_editbox, nullptr, nullptr);
    EditboxTest::TearDown();
  }
  // A text column edited with an edit box, a plain column and a checkbox
  // column, 60 pixels wide each, and `rows` rows whose texts are "r<row>",
  // the table shown at r.
  void host(int rows, const Rect& r = Rect(10, 10, 309, 229)) {
    text = table->column_insert_editor(0, "text", 0, 1.0, new EditboxControl());
    plain = table->column_add_plain("plain", 0, 1.0);
    check = table->column_add_checkbox("check", 0, 1.0);
    // Uses indexes 0 to 2 directly, so host expects a table that had no columns before.
    for (int c = 0; c < 3; ++c) table->column(c)->width = 60;
    if (rows > 0) table->add_rows(rows, TABLE_ROWS_NO_WINDOW);
    for (int row = 0; row < rows; ++row) table->cell_text_set(row, text, ("r" + std::to_string(row)).c_str());
    // Attached only after the cells are filled, so setting up the texts leaves no window entries
    // in the log.
    table->window_set(&w);
    table->rect_set(r);
    table->shown_set(true);
  }
  // Centre of the cell with integer division: left 10 and right 69 give x 39.
  Point at(int row, int column) {
    Rect r = table->cell_rect(row, column);
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The cast is unchecked, so use it only while the edited column has an EditboxControl. With no
  // open editor it stays null.
  EditboxControl* editor() { return static_cast<EditboxControl*>(table->cell_editor()); }
  // Walks display positions and maps each to its storage row, so the result follows the order on
  // screen: moving r0 down one of four rows gives "r1,r0,r2,r3".
  std::string texts(int column) {
    std::string out;
    for (int p = 0; p < table->row_count(); ++p) {
      if (p) out += ",";
      out += narrow(table->cell_text(table->positions[p], column));
    }
    return out;
  }
  // Declared before table, so it is destroyed after it.
  TableHookWindow w;
  std::unique_ptr<RecordingTable> table;
  // Column indexes filled in by host; until then all three are 0.
  int text = 0, plain = 0, check = 0;
  SoundEventRecorder previous_recorder_ = nullptr;
  MessageBoxRunner previous_box_ = nullptr;
};
