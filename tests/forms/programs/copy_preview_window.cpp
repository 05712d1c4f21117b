// Shows the "Copy Files" dialog over three scratch files, the report window
// after copying them, "Preview Image" on a three-frame GIF at frame 2 with
// zoom 2.0, and a path bar under a folder tree with a drop-down open, on a
// real display, for their screenshot test. The skin elements are plain
// colours and no settings file is used. It writes to the file named by its
// argument, in screen pixels:
//   title, caption STATE ...   the window's own text and where it is drawn
//   control STATE L T R B TEXT a control with the text it read back
//   text STATE LINE            a line of the copy report as it was shown
//   window STATE L T R B       the window on the screen
//   list STATE L T R B open    the path bar's drop-down (its entries as
//                              "text STATE ENTRY", the chosen one "current")
//   STATE                      the window is on screen ("copy", "report",
//                              "preview", "pathbar")
// Each window closes once its screen is taken.
#include <windows.h>

#include <FreeImage.h>

#include <string>

#include "qx/composite/folder_chooser.h"
#include "qx/composite/path_bar.h"
#include "qx/forms/copy_files.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/preview_image.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/display_metrics.h"
#include "qx/system/image_library.h"
#include "qx/system/main_thread.h"
#include "qx/window/key_tables.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shot_report.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr int window_left = 20;
constexpr int window_top = 20;
constexpr int window_width = 580;
constexpr int window_height = 420;

ShotReport shot;
std::wstring destination_folder;

using Settings = ShotFormsSettings<11>;

void control_report(const char* state, Control& control, const String& text_w) {
  Rect r;
  control.window_rect(r);
  shot.control(state, r.left, r.top, r.right, r.bottom, shot_caption(String(shot_utf8(text_w).c_str())));
}

// Places the window and paints it.
void place(FormWindow& w) {
  MoveWindow(w.hwnd, window_left, window_top, window_width, window_height, TRUE);
  SetForegroundWindow(w.hwnd);
  w.arrange();
  shot_paint_now(w.hwnd);
}

// Reports the window's title and place, says the state and waits for its
// screen.
void report_and_wait(FormWindow& w, const char* state) {
  shot_paint_now(w.hwnd);
  shot_report_title(shot, state, w);
  RECT r{};
  GetWindowRect(w.hwnd, &r);
  shot.line(std::string("window ") + state + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
            std::to_string(r.right - 1) + " " + std::to_string(r.bottom - 1));
  shot.line(state);
  shot.wait_taken(state);
}

// The dialog with the destination filled in: shown, then accepted.
void copy_dialog_script(CopyFilesDialog& d) {
  place(d);
  String destination_w;
  destination_w.assign_w(destination_folder.c_str());
  d.destination->text_set_w(destination_w.c_str_w());
  shot_paint_now(d.hwnd);
  control_report("copy", *d.destination, d.destination->text_w());
  control_report("copy", *d.mode_box, d.mode_box->text_w());
  shot_report_form_controls(shot, "copy", d);
  report_and_wait(d, "copy");
  d.command_post(form_command_ok);
}

// The report in the same text window as the framework's own, kept open so
// that it can be shown and then closed here; its lines are reported.
void report_show(FormWindow* owner, const String& title, const String& text) {
  TextWindow* w = text_view_show(owner, title.c_str(), text, nullptr, text_window_keep_open);
  if (!w) return;
  place(*w);
  shot_wait_until_active(w->hwnd, 5000);
  // The text as given to the window: a UTF-16 mark, then UTF-16.
  String shown_w;
  if (text.length > 2 && static_cast<unsigned char>(text.c_str()[0]) == 0xFF) shown_w.append(text.c_str() + 2, text.length - 2);
  std::string shown = shot_utf8(shown_w);
  size_t start = 0;
  while (start < shown.size()) {
    size_t end = shown.find_first_of("\r\n", start);
    if (end == std::string::npos) end = shown.size();
    if (end > start) shot.line("text report " + shown.substr(start, end - start));
    start = end + 1;
  }
  Rect r;
  w->text_control.window_rect(r);
  shot.control("report", r.left, r.top, r.right, r.bottom, "report");
  report_and_wait(*w, "report");
  delete w;
}

// At frame 2 and zoom 2.0, shown, then closed.
void preview_script(PreviewImage& p) {
  p.frame_go(1);
  p.zoom_set(2.0);
  place(p);
  shot_wait_until_active(p.hwnd, 5000);
  control_report("preview", *p.scale_box, p.scale_box->text_w());
  control_report("preview", *p.frame_box, p.frame_box->text_w());
  report_and_wait(p, "preview");
  PostMessageW(p.hwnd, WM_CLOSE, 0, 0);
}

// A GIF of three frames of different sizes and colours.
bool gif_write(const std::wstring& path) {
  std::string narrow(path.begin(), path.end());
  FIMULTIBITMAP* document = FreeImage_OpenMultiBitmap(FIF_GIF, narrow.c_str(), TRUE, FALSE, FALSE, 0);
  if (!document) return false;
  for (int page = 0; page < 3; ++page) {
    FIBITMAP* b = FreeImage_Allocate(40 + 10 * page, 30, 8);
    RGBQUAD* palette = FreeImage_GetPalette(b);
    palette[0].rgbRed = static_cast<BYTE>(0x40 + 0x40 * page);
    palette[0].rgbGreen = 0xC0;
    palette[0].rgbBlue = 0x80;
    for (unsigned y = 0; y < FreeImage_GetHeight(b); ++y) memset(FreeImage_GetScanLine(b, y), 0, FreeImage_GetWidth(b));
    FreeImage_AppendPage(document, b);
    FreeImage_Unload(b);
  }
  return FreeImage_CloseMultiBitmap(document, 0) != FALSE;
}

// A tree of the scratch folders with a path bar under it at the bottom of
// a window, the drop-down of the last level open (reaching below the
// window): shown, then closed.
void path_bar_show(const std::wstring& folder, const wchar_t* const* subfolders, int count) {
  FormWindow w;
  if (!w.create_with_style(0x3F)) return;
  w.caption_set("Path Bar");
  ShowWindow(w.hwnd, SW_SHOW);
  MoveWindow(w.hwnd, window_left, window_top, window_width, 260, TRUE);
  TreeControl tree;
  tree.window_set(&w);
  tree.rect_set(Rect(10, 10, window_width - 30, 170));
  tree.shown_set(true);
  for (int i = 0; i < count; ++i) {
    String path_w;
    path_w.assign_w((folder + L"\\" + subfolders[i]).c_str());
    tree.branch_add_w(path_w, nullptr, tree_add_path, nullptr);
  }
  PathBarControl bar;
  bar.window_set(&w);
  bar.rect_set(Rect(10, 190, window_width - 30, 214));
  bar.shown_set(true);
  bar.tree = &tree;
  String path_w;
  path_w.assign_w((folder + L"\\" + subfolders[count - 1]).c_str());
  bar.path_set(path_w);
  bar.client_rect_calc();
  shot_wait_until_active(w.hwnd, 5000);
  // The drop-down of the arrow before the last segment, in a popup of its
  // own reaching below the window.
  bar.button_pressed(*bar.buttons.at(bar.buttons.count - 2));
  shot_pump();
  shot_paint_now(w.hwnd);
  if (bar.list.unclipped_window) shot_paint_now(bar.list.unclipped_window->hwnd);
  for (int i = 0; i < bar.buttons.count; i += 2) {
    ButtonControl* segment = *bar.buttons.at(i + 1);
    Rect r;
    segment->window_rect(r);
    if (r.left >= window_left) control_report("pathbar", *segment, segment->caption);
  }
  for (int i = 0; i < bar.list.count(); ++i) shot.line("text pathbar " + shot_utf8(bar.list.entry_text_w(i)));
  shot.line("current pathbar " + shot_utf8(bar.list.entry_text_w(bar.list.current)));
  Rect r;
  bar.list.window_rect(r);
  shot.line("list pathbar " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
            " " + std::to_string(r.bottom) + (bar.is_open() ? " open" : " closed"));
  report_and_wait(w, "pathbar");
  bar.dropdown_close();
  w.close(close_no_ask);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);
  image_library_start();

  ScratchFolder scratch;
  CreateDirectoryW(scratch.file(L"reports").c_str(), nullptr);
  CreateDirectoryW(scratch.file(L"copies").c_str(), nullptr);
  destination_folder = scratch.file(L"copies");
  Deque<String> files;
  for (const wchar_t* name : {L"reports\\c.tsv", L"reports\\a.csv", L"reports\\b.csv"}) {
    ScratchFolder::write(scratch.file(name), std::string(1000, 'x'));
    String path_w;
    path_w.assign_w(scratch.file(name).c_str());
    files.add(path_w);
  }

  copy_files_dialog_script = copy_dialog_script;
  dialog_hooks.text_view_show = report_show;
  const int copied = copy_files_dialog(nullptr, files, String(), nullptr, String(), nullptr, nullptr);
  shot.line("copied " + std::to_string(copied));

  if (!gif_write(scratch.file(L"three.gif"))) shot.line("failed three.gif");
  preview_image_script = preview_script;
  PreviewImage preview;
  String gif_w;
  gif_w.assign_w(scratch.file(L"three.gif").c_str());
  if (!preview.load(gif_w)) shot.line("failed loading three.gif");
  preview.run(nullptr, nullptr);

  const wchar_t* const subfolders[] = {L"archive", L"copies", L"drafts", L"old", L"reports"};
  for (const wchar_t* name : subfolders) CreateDirectoryW(scratch.file(name).c_str(), nullptr);
  path_bar_show(scratch.path(), subfolders, 5);
  shot.line("done");
  return 0;
}
