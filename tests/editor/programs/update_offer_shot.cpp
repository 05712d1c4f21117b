// The update offer on a real display, for the screenshot test: the
// editor's window checks for an update against a loopback server of the
// program's own whose "Products.INI" names version 16.1, and the offer box
// shows. Writes, once it is painted:
//   offer L T R B                  the box's client area on the screen
//   text offer TEXT                the box's message as it holds it
//   title offer TEXT / caption offer L T R B   the box's own text
//   control offer L T R B CAPTION  each of its buttons
// The box is cancelled once its screen is taken ("taken offer" in the
// report file); a generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "editor/update_check.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/vendor_info.h"
#include "tests/composite/shot_controls.h"
#include "tests/editor/programs/shot_box_watch.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR poll_timer = 1;
constexpr UINT poll_ms = 200;
constexpr DWORD give_up_ms = 300000;

ShotReport report;

// A caption the box set in UTF-16 (its buttons are named that way), as
// ASCII for the report.
std::string caption_ascii(const String& caption) {
  std::wstring wide(caption.c_str_w(), caption.length_w());
  return std::string(wide.begin(), wide.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  const std::string products = "[Tabrelle]\r\nCurrentVersion=16.1\r\nInstaller=/files/setup.exe\r\n";
  TcpPeer server("127.0.0.1", [&](PeerConnection& c) {
    c.read_until("\r\n\r\n");
    c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(products.size()) +
                 "\r\nConnection: close\r\n\r\n" + products);
  });
  shot_editor_start();
  // The maker's half (the update keys) and the product's half of the
  // vendor record, as the program's start-up fills them.
  vendor_info_init();
  product_identity_set();
  ShotMainWindow w;
  if (!shot_editor_open(w, 40, 40, 560, 400)) return 3;
  std::string home = "http://127.0.0.1:" + std::to_string(server.port()) + "/tabrelle";
  vendor_info.update_info_address = home.c_str();
  // The window made smaller than the box first: under Wine's X11 driver a
  // popup lying wholly inside a shown window of its own process stays black
  // on the screen.
  MoveWindow(w.hwnd, 40, 40, 300, 120, TRUE);
  shot_wait_until_active(w.hwnd);
  shot_box_watch(w.hwnd, poll_timer, report, "offer", caption_ascii, poll_ms, give_up_ms);
  int result = check_for_update(&w);
  report.line("result " + std::to_string(result));
  return result == update_offer_closed ? 0 : 4;
}
