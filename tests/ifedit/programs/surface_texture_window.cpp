// Shows the surface editor over a surface made by the "Cylinder" effect
// (a triple vertical gradient on grey), then the texture browser with the
// three textures of the test skin module, on a real display, for their
// screenshot test. The settings are pinned and the skin elements plain. It
// writes to the file named by its argument, in screen pixels:
//   title, caption STATE ...   the window's own text and where it is drawn
//   sample STATE L T R B C1 C2 C4  the editor's sample and its colours 1, 2
//                              and 4 (0xRRGGBB)
//   control STATE L T R B TEXT a texture's name (browser order)
//   texture STATE L T R B NAME a texture's sample
//   STATE                      the window is on screen ("editor", "browser")
// Each window closes once its screen is taken.
#include <windows.h>

#include <string>

#include "qx/composite/surface_control.h"
#include "qx/controls/radio.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/ifedit_install.h"
#include "qx/ifedit/stock_textures.h"
#include "qx/ifedit/surface_editor.h"
#include "qx/system/path_text.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr int window_left = 20;
constexpr int window_top = 8;
constexpr int window_width = 600;
constexpr int window_height = 464;

ShotReport shot;

// Narrow gaps: the editor's 38 lines fit the test desktop.
bool narrow_gaps(int index, double& value) {
  if (index != setting_gap_factor) return false;
  value = 0.25;
  return true;
}
using Settings = ShotFormsSettings<10, narrow_gaps>;

uint32_t rgb_of(uint32_t bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); }

std::string rect_text(Control& c) {
  Rect r;
  c.window_rect(r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

void show_and_wait(FormWindow& w, const char* state) {
  MoveWindow(w.hwnd, window_left, window_top, window_width, window_height, TRUE);
  SetForegroundWindow(w.hwnd);
  w.arrange();
  shot_paint_now(w.hwnd);
  shot_report_title(shot, state, w);
}

// The module beside the program, as the scratch shared folder's skin.dll.
bool module_install(ScratchFolder& scratch) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring module(exe);
  module = module.substr(0, module.find_last_of(L"\\/") + 1) + L"ifedit_skin_module.dll";
  CreateDirectoryW(scratch.file(L"shared").c_str(), nullptr);
  CreateDirectoryW(scratch.file(L"user").c_str(), nullptr);
  config_folders_set(path_from_wide(scratch.file(L"user").c_str(), 0),
                     path_from_wide(scratch.file(L"shared").c_str(), 0));
  return CopyFileW(module.c_str(), scratch.file(L"shared\\skin.dll").c_str(), FALSE) && skin_module_load();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);
  ifedit_install();
  ScratchFolder scratch;
  if (!module_install(scratch)) {
    shot.line("no-module");
    return 1;
  }

  SurfaceEditor::effect_dialog = [](SurfaceEditor&, int, uint32_t& color, int strengths[3]) {
    color = 0x808080;
    strengths[0] = 20;
    return true;
  };
  SurfaceEditor::opened_script = [](SurfaceEditor& e) {
    e.on_command(surface_command_cylinder, 0);
    show_and_wait(e, "editor");
    const Surface& s = e.sample->surface;
    char colours[64];
    wsprintfA(colours, "%06X %06X %06X", rgb_of(s.color1), rgb_of(s.color2), rgb_of(s.color4));
    shot.line("sample editor " + rect_text(*e.sample) + " " + colours);
    shot.line("editor");
    shot.wait_taken("editor");
    e.command_post(surface_command_cancel, 0);
  };
  Surface surface;
  surface.color_set(0x808080);
  SurfaceEditor editor;
  editor.run(nullptr, surface, "Window");

  StockTexturePicker::opened_script = [](StockTexturePicker& p) {
    show_and_wait(p, "browser");
    for (int k = 0; k < p.order.count; ++k) {
      StockTextureOption* o = p.option_at(k);
      shot.line("control browser " + rect_text(*o->label) + " " + o->name.c_str());
      shot.line("texture browser " + rect_text(*o->sample) + " " + o->name.c_str());
    }
    shot.line("browser");
    shot.wait_taken("browser");
    p.command_post(form_command_cancel, 0);
  };
  StockTexturePicker picker;
  picker.run(nullptr, 2);
  shot.line("done");
  return 0;
}
