// A printer for the printing tests: it answers the printer dialog with an
// enhanced-metafile DC, records the job and page calls (with injectable
// failures and last errors), describes a 300 dpi letter page (2550 x 3300
// pixels, printable area (50,50)-(2499,3249)) and records the error boxes
// (through the window system's box hook).
// Pages are marked in the metafile by GDI comments, so a test reads each
// page's records (its text through the text-output records).
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "qx/window/error_box.h"
#include "qx/window/printer_canvas.h"
#include "qx/window/printer_device.h"

// The device and box hooks are plain functions without a context argument, so they reach the
// test's object through the static pointer behind current(). Keep only one instance alive at a
// time: the destructor sets that pointer to null instead of going back to an outer instance.
class FakePrinter {
 public:
  // Device facts.
  int dpi = 300, width = 2550, height = 3300, offset_x = 50, offset_y = 50, horzres = 2450, vertres = 3200;
  // Dialog.
  bool cancel = false;
  // When picked_first is nonzero, dialog() sets PD_PAGENUMS and copies both numbers into the
  // request; otherwise picked_last is ignored.
  int picked_first = 0, picked_last = 0;  // pages the user types in (0: none)
  // A size below sizeof(DEVMODEA) makes dialog() hand out a zeroed block, with neither dmSize nor
  // an orientation filled in.
  int devmode_size = static_cast<int>(sizeof(DEVMODEA));
  std::vector<PRINTDLGA> requests;
  std::vector<DWORD> reset_orientations;
  // Calls: "StartDocW:<name>", "StartPage", "EndPage", "EndDoc", "AbortDoc".
  std::vector<std::string> calls;
  // The n-th call (1-based) of that kind fails with the last error given.
  int fail_start_doc = 0, fail_start_page = 0, fail_end_page = 0, fail_end_doc = 0;
  DWORD fail_error = ERROR_NOT_ENOUGH_MEMORY;
  // Error boxes.
  struct Box {
    int32_t kind;
    WindowBase* owner;
    std::wstring text, caption;
    uint32_t style;
  };
  std::vector<Box> boxes;
  // Every record of the metafile that pages() read last.
  std::vector<EmfRecord> all;

  FakePrinter() {
    // Set before the hooks go in, since each of them dereferences this pointer.
    current() = this;
    PrinterDevice d;
    d.dialog = dialog;
    d.reset_dc = reset_dc;
    d.start_doc = start_doc;
    d.start_page = start_page;
    d.end_page = end_page;
    d.end_doc = end_doc;
    d.abort_doc = abort_doc;
    d.device_caps = device_caps;
    before_ = printer_device_set(&d);
    box_hook_before_ = message_box_hook_set(message_box);
  }
  ~FakePrinter() {
    printer_device_set(&before_);
    message_box_hook_set(box_hook_before_);
    current() = nullptr;
  }
  FakePrinter(const FakePrinter&) = delete;
  FakePrinter& operator=(const FakePrinter&) = delete;

  // Compares whole strings, so a StartDocW entry is found only with its document name, as in
  // count("StartDocW:Report").
  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

  // Takes the DC out of the canvas, closes the metafile and answers its
  // records page by page.
  std::vector<std::vector<EmfRecord>> pages(PrinterCanvas& printer) {
    std::vector<std::vector<EmfRecord>> out;
    HDC dc = printer.hdc;
    // Without a DC the result is empty and the member all keeps the records of the previous read.
    if (!dc) return out;
    printer.dc_kind = Canvas::dc_kind_none;
    // The canvas lets go of the DC first, because CloseEnhMetaFile ends the DC's life.
    printer.dc_attach(nullptr);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    all.clear();
    EnumEnhMetaFile(nullptr, emf, collect, &all, nullptr);
    DeleteEnhMetaFile(emf);
    bool in_page = false;
    for (const EmfRecord& r : all) {
      // params starts after the 8-byte record header: params[0] is the byte count and the
      // comment's bytes begin at params[1]. Taking the length from params[0] drops the padding:
      // the end mark has 22 bytes but fills six DWORDs.
      if (r.type == EMR_GDICOMMENT && r.params.size() >= 2) {
        std::string mark(reinterpret_cast<const char*>(&r.params[1]), r.params[0]);
        if (mark == page_start_mark) {
          out.emplace_back();
          in_page = true;
          continue;
        }
        if (mark == page_end_mark) {
          in_page = false;
          continue;
        }
      }
      if (in_page) out.back().push_back(r);
    }
    return out;
  }

  // The texts written on a page, in order.
  static std::vector<std::wstring> texts(const std::vector<EmfRecord>& page) {
    std::vector<std::wstring> out;
    for (const EmfRecord& r : page) {
      if (r.type != EMR_EXTTEXTOUTW && r.type != EMR_EXTTEXTOUTA) continue;
      // Indices 9 and 10 hold the character count and the string's offset. The offset counts from
      // the start of the record, 8 bytes before params, so an offset of 76 is byte 68 here. ANSI
      // text is widened byte by byte.
      DWORD n = r.params[9];
      const char* bytes = reinterpret_cast<const char*>(r.params.data()) + (r.params[10] - 8);
      if (r.type == EMR_EXTTEXTOUTW)
        out.emplace_back(reinterpret_cast<const wchar_t*>(bytes), n);
      else
        out.emplace_back(bytes, bytes + n);
    }
    return out;
  }
  // The reference points of the texts of a page.
  static std::vector<POINT> text_points(const std::vector<EmfRecord>& page) {
    // Uses the same filter and order as texts(), so point i belongs to text i.
    std::vector<POINT> out;
    for (const EmfRecord& r : page)
      if (r.type == EMR_EXTTEXTOUTW || r.type == EMR_EXTTEXTOUTA)
        out.push_back(POINT{static_cast<LONG>(r.params[7]), static_cast<LONG>(r.params[8])});
    return out;
  }
  // The fonts created on a page.
  static std::vector<LOGFONTW> fonts(const std::vector<EmfRecord>& page) {
    std::vector<LOGFONTW> out;
    for (const EmfRecord& r : page)
      if (r.type == EMR_EXTCREATEFONTINDIRECTW) {
        // params[0] is the font's index in the handle table, and the LOGFONTW follows it.
        LOGFONTW lf;
        memcpy(&lf, &r.params[1], sizeof lf);
        out.push_back(lf);
      }
    return out;
  }

  static constexpr const char* page_start_mark = "fake printer: page start";
  static constexpr const char* page_end_mark = "fake printer: page end";

 private:
  PrinterDevice before_;
  MessageBoxRunner box_hook_before_ = nullptr;
  int start_docs_ = 0, start_pages_ = 0, end_pages_ = 0, end_docs_ = 0;

  static FakePrinter*& current() {
    static FakePrinter* p = nullptr;
    return p;
  }
  static FakePrinter& me() { return *current(); }

  static int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
    auto* list = reinterpret_cast<std::vector<EmfRecord>*>(p);
    EmfRecord e{r->iType, {}};
    // nSize is in bytes and includes the 8 bytes of type and size, so a 76-byte record gives 17
    // parameters.
    for (DWORD i = 0; i < (r->nSize - 8) / 4; ++i) e.params.push_back(r->dParm[i]);
    list->push_back(e);
    return 1;
  }

  static BOOL dialog(PRINTDLGA* request) {
    // Recorded as received, before the answers below are written in, and also when the dialog is
    // cancelled.
    me().requests.push_back(*request);
    if (me().cancel) return FALSE;
    if (me().picked_first) {
      request->Flags |= PD_PAGENUMS;
      request->nFromPage = static_cast<WORD>(me().picked_first);
      request->nToPage = static_cast<WORD>(me().picked_last);
    }
    if (request->Flags & PD_RETURNDC) request->hDC = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    // Both global blocks pass to the caller, as with the real dialog; nothing here frees them.
    request->hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(me().devmode_size));
    if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(request->hDevMode))) {
      if (me().devmode_size >= static_cast<int>(sizeof(DEVMODEA))) {
        mode->dmSize = sizeof(DEVMODEA);
        mode->dmOrientation = DMORIENT_PORTRAIT;
      }
      GlobalUnlock(request->hDevMode);
    }
    request->hDevNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    return TRUE;
  }
  static HDC reset_dc(HDC dc, const DEVMODEA* mode) {
    // Returning the same DC below keeps later drawing in the same metafile.
    me().reset_orientations.push_back(mode->dmOrientation);
    return dc;
  }
  // Counts the call first, so a when of 0 matches nothing. With 2, the first call succeeds, the
  // second sets the error and returns 0, and the third succeeds again.
  static int fail(int& counter, int when) {
    ++counter;
    if (when == counter) {
      SetLastError(me().fail_error);
      return 0;
    }
    return 1;
  }
  static int start_doc(HDC, const DOCINFOW* info) {
    std::wstring name = info->lpszDocName ? info->lpszDocName : L"";
    me().calls.push_back("StartDocW:" + std::string(name.begin(), name.end()));
    // A wrong field does not fail the call; it adds an extra entry that a comparison of calls will
    // show.
    int size_ok = info->cbSize == sizeof(DOCINFOW) && !info->lpszOutput && !info->lpszDatatype && !info->fwType;
    if (!size_ok) me().calls.push_back("bad DOCINFOW");
    return fail(me().start_docs_, me().fail_start_doc);
  }
  static int start_page(HDC dc) {
    me().calls.push_back("StartPage");
    int ok = fail(me().start_pages_, me().fail_start_page);
    // A failed start writes no mark, so pages() opens no page for it.
    if (ok) GdiComment(dc, static_cast<UINT>(strlen(page_start_mark)), reinterpret_cast<const BYTE*>(page_start_mark));
    return ok;
  }
  static int end_page(HDC dc) {
    me().calls.push_back("EndPage");
    // GdiComment may change the last error, so the value is kept across the mark. The mark is
    // written even when this call is set to fail, which still closes the page for pages().
    DWORD error = GetLastError();
    GdiComment(dc, static_cast<UINT>(strlen(page_end_mark)), reinterpret_cast<const BYTE*>(page_end_mark));
    SetLastError(error);
    return fail(me().end_pages_, me().fail_end_page);
  }
  static int end_doc(HDC) {
    me().calls.push_back("EndDoc");
    return fail(me().end_docs_, me().fail_end_doc);
  }
  static int abort_doc(HDC) {
    me().calls.push_back("AbortDoc");
    return 1;
  }
  static int device_caps(HDC dc, int index) {
    FakePrinter& p = me();
    switch (index) {
      case LOGPIXELSX:
      case LOGPIXELSY: return p.dpi;
      case PHYSICALWIDTH: return p.width;
      case PHYSICALHEIGHT: return p.height;
      case PHYSICALOFFSETX: return p.offset_x;
      case PHYSICALOFFSETY: return p.offset_y;
      case HORZRES: return p.horzres;
      case VERTRES: return p.vertres;
      default: return GetDeviceCaps(dc, index);
    }
  }
  static int message_box(const MessageBoxRequest& r) {
    // The texts are copied into the Box, so they outlast the request. The first button is answered
    // at once, so no test waits for a user.
    me().boxes.push_back(Box{r.kind, r.owner, r.text.c_str_w(), r.caption.c_str_w(), r.style});
    return box_button_first;
  }
};
