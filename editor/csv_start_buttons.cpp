// The start page's eight big buttons (StartButtonControl) (create, open, open nonstandard, paste
// new file, print, graph, search, help), owned by the main window and shown
// by the start page while no document is open.
#include "editor/csv_main_window.h"

#include "editor/recent_files_panel.h"
#include "editor/start_button.h"
#include "qx/controls/button.h"
#include "qx/window/stock_pictures.h"

namespace {

struct StartButton {
  const char* caption;
  int command;
  const char* title;
  const char* text;
  const char* hint;
  int picture_command;  // the toolbar entry whose picture it shows; 0: the help picture
};

const StartButton start_button_table[] = {
    {"Create CSV File", 11373, "Create", "Create a new CSV file.", nullptr, 11373},
    {"Open CSV File", 12946, "Open", "Open an existing CSV file for editing.", nullptr, 11374},
    {"Open Nonstandard File", 12947, "Open Nonstandard File",
     "Open an existing file that is not in the standard CSV format.", "Ctrl+Shift+O", 16196},
    {"Paste New File", 16236, "Paste New File", "Paste the clipboard data as a new CSV file.", nullptr, 11196},
    {"Print CSV File", 11467, "Print", "Print the contents of a CSV file.", nullptr, 11467},
    {"Graph CSV Data", 16214, "Graph", "Generate a graph of the data in a CSV file.", nullptr, 16214},
    {"Search", 16176, "Search", "Open a project and initiate a search for some specified text.", nullptr, 11182},
    {"Help", 11377, "Help", "Open the help file.", nullptr, 0},
};

// The look of a start button.
constexpr float start_button_glyph_scale = 1.3f;
constexpr double start_button_text_scale = 1.4;
constexpr int32_t start_button_color_element = 1;
constexpr int32_t start_button_justification = 96;

}  // namespace

void CSV_MainWindow::start_buttons_create() {
  start_buttons.clear();
  for (const StartButton& b : start_button_table) {
    auto button = std::make_unique<StartButtonControl>();
    button->glyph_style_set();
    button->icon_height_scale = button->icon_width_scale = start_button_glyph_scale;
    button->font_scale = start_button_text_scale;
    button->text_element = button->focus_text_element = start_button_color_element;
    button->justification = start_button_justification;
    Picture* picture = b.picture_command ? csv_command_picture(b.picture_command) : stock_picture_named("Help");
    button->setup(b.caption, picture, b.command, b.text);
    button->balloon_help_set(b.title, b.text, b.hint, nullptr);
    start_buttons.push_back(std::move(button));
  }
  // The page takes them when it is built.
  if (!start_page) start_page = std::make_unique<RecentFilesPanel>(this);
  if (!start_page->built) {
    start_page->buttons.clear();
    for (auto& b : start_buttons) start_page->buttons.push_back(b.get());
  }
}
