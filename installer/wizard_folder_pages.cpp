// The install-folder and start-menu pages.
#include "installer/install_folder_check.h"
#include "installer/install_prelude.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/utility_services.h"
#include "installer/wizard_dialogs.h"
#include "installer/wizard_page_run.h"
#include "installer/wizard_pages.h"
#include "qx/core/number_text.h"
#include "qx/system/window_wrappers.h"

namespace {

// Runs the two pages on which a folder is typed or browsed for, with one dialog procedure for both
// and a flag in FolderPage telling them apart. The state lives on folder_page's stack, and the
// procedure reaches it through the page run attached at WM_INITDIALOG. Each edit of the folder box
// comes back as EN_CHANGE and refreshes either the Next button or the two space lines. The
// caller's string is written only at Next, so a cancelled page leaves it as it was.
constexpr int FOLDER_TEXT_LIMIT = 259;

struct FolderPage {
  String* folder_w;
  bool start_menu;
};

String item_text_w(HWND page, int id) {
  wchar_t buffer[FOLDER_TEXT_LIMIT + 2] = {};
  // The count includes the terminating null, so 260 leaves room for the 259 characters the box
  // accepts.
  GetDlgItemTextW(page, id, buffer, FOLDER_TEXT_LIMIT + 1);
  String text;
  text.assign_w(buffer);
  return text;
}

// "C:" alone passes; a network path such as "\\server\share" does not, and so gets no free-space
// line.
bool has_drive_letter(const String& folder_w) {
  if (folder_w.length_w() < 2) return false;
  wchar_t c = folder_w.wchar_at(0);
  return ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) && folder_w.wchar_at(1) == L':';
}

int64_t drive_cluster_bytes(const String& folder_w) {
  if (!has_drive_letter(folder_w)) return 0;
  wchar_t root[4] = {folder_w.wchar_at(0), L':', L'\\', 0};
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceW(root, &sectors, &bytes, &free_clusters, &clusters)) return 0;
  // Widened before multiplying, so the product is formed in 64 bits: 8 sectors of 512 bytes give
  // 4096.
  return static_cast<int64_t>(sectors) * bytes;
}

String line_of(int t, uint64_t bytes) {
  String line = installer_text(t);
  line.append_w(L" ");
  line.append(format_size_short_w(static_cast<int64_t>(bytes)));
  return line;
}

// Reads the box and not the page's state, which keeps the old folder until Next.
void space_lines_update(HWND page) {
  String folder = item_text_w(page, WIZARD_FOLDER);
  dialog_item_text_w_set(page, WIZARD_SPACE_NEEDED, space_needed_line(folder).c_str_w());
  dialog_item_text_w_set(page, WIZARD_SPACE_FREE, space_free_line(folder).c_str_w());
}

bool component_is_dots(const wchar_t* p, int n) {
  return (n == 1 && p[0] == L'.') || (n == 2 && p[0] == L'.' && p[1] == L'.');
}

void folder_page_init(HWND page, FolderPage& state, int look) {
  if (state.start_menu) {
    page_header_set(page, look, installer_text(TEXT_START_MENU_HEADING), installer_text(TEXT_INSTALL_CAPTION),
                    installer_settings->banner_title_w);
    item_text_set(page, WIZARD_TEXT, TEXT_START_MENU_LEAD);
    item_text_set(page, WIZARD_NEXT, TEXT_INSTALL);
  } else {
    page_header_set(page, look, installer_text(TEXT_FOLDER_HEADING), installer_text(TEXT_INSTALL_CAPTION),
                    installer_settings->banner_title_w);
    item_text_set(page, WIZARD_TEXT, TEXT_FOLDER_LEAD);
    // built() is tested first, because the flags can only be read from a script that exists. The
    // button says Next only when another folder page follows.
    bool start_menu_follows = setup_script.built() && (setup_script->product_flags & PRODUCT_START_MENU_PAGE);
    item_text_set(page, WIZARD_NEXT, start_menu_follows ? TEXT_NEXT : TEXT_INSTALL);
  }
  item_text_set(page, WIZARD_CANCEL, TEXT_CANCEL);
  item_text_set(page, WIZARD_BROWSE, TEXT_BROWSE);
  SendDlgItemMessageW(page, WIZARD_FOLDER, EM_LIMITTEXT, FOLDER_TEXT_LIMIT, 0);
  dialog_item_text_w_set(page, WIZARD_FOLDER, state.folder_w->c_str_w());  // EN_CHANGE updates the rest
  if (!state.start_menu) {
    space_lines_update(page);
    foreground_window_set(page);
  } else {
    // Covers the folder the page opens with: an empty one starts with Next disabled.
    enable_dialog_item(page, WIZARD_NEXT, start_menu_text_valid(*state.folder_w));
  }
}

// The browser works on a copy of the typed text. A chosen folder goes into the box, not into the
// state, so it can still be edited or cancelled.
void folder_page_browse(HWND page, FolderPage& state) {
  String folder = item_text_w(page, WIZARD_FOLDER);
  bool chosen = state.start_menu ? browse_start_menu_folder(page, folder) : browse_install_folder(page, folder);
  if (chosen) dialog_item_text_w_set(page, WIZARD_FOLDER, folder.c_str_w());
}

INT_PTR CALLBACK folder_page_procedure(HWND page, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    // Must come first: setting the folder text during the set-up already sends EN_CHANGE here, and
    // that message finds its state through the run.
    page_run_attach(page, l);
    WizardPageRun* run = page_run_of(page);
    folder_page_init(page, *static_cast<FolderPage*>(run->state), run->look);
    page_set_up_done(page);
    return TRUE;
  }
  WizardPageRun* run = page_run_of(page);
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when no run is attached
  // yet.
  if (!run) return FALSE;
  FolderPage& state = *static_cast<FolderPage*>(run->state);
  if (message == WM_COMMAND) {
    int id = LOWORD(w);
    if (id == WIZARD_FOLDER && HIWORD(w) == EN_CHANGE) {
      if (state.start_menu)
        enable_dialog_item(page, WIZARD_NEXT, start_menu_text_valid(item_text_w(page, WIZARD_FOLDER)));
      else
        space_lines_update(page);
      return TRUE;
    }
    if (id == WIZARD_BROWSE) {
      folder_page_browse(page, state);
      return TRUE;
    }
    if (id == WIZARD_NEXT) {
      String text = item_text_w(page, WIZARD_FOLDER);
      // Returning here skips page_fallback, which would end the dialog, so an unacceptable name
      // keeps the page open.
      if (state.start_menu && !start_menu_text_valid(text)) return TRUE;
      *state.folder_w = text;
    }
  }
  return page_fallback(page, message, w, l, run->look);
}

bool folder_page(int look, String& folder_w, bool start_menu) {
  FolderPage state = {&folder_w, start_menu};
  WizardPageRun run;
  run.look = look;
  run.state = &state;
  return page_run_modal(start_menu ? L"StartMenuDlg" : L"ChooseDirDlg", run, folder_page_procedure) == WIZARD_NEXT;
}

}  // namespace

// Walks the text once and checks each component when its closing backslash or the end is reached.
// In "Games\.." the component "Games" passes at index 5, then the two dots from index 6 are
// refused at the end, index 8. A single trailing backslash is accepted.
bool start_menu_text_valid(const String& text_w) {
  const wchar_t* p = text_w.c_str_w();
  int n = text_w.length_w();
  if (n == 0 || is_blank_text_w(text_w) || p[0] == L'\\') return false;
  int start = 0;
  // Runs to n inclusive, so that the last component is checked too.
  for (int i = 0; i <= n; i++) {
    // The null test matters because wcschr also finds the terminating null of the character list.
    if (i < n && p[i] && wcschr(L"/\"<>|*?:;", p[i])) return false;
    if (i < n && p[i] != L'\\') continue;
    if (i + 1 < n && p[i + 1] == L'\\') return false;
    if (component_is_dots(p + start, i - start)) return false;
    start = i + 1;
  }
  return true;
}

// Without a drive letter the cluster size passed on is 0 and the line is still shown, unlike the
// free-space line, which is then empty.
String space_needed_line(const String& folder_w) {
  return line_of(TEXT_SPACE_NEEDED, needed_space(drive_cluster_bytes(folder_w)));
}

String space_free_line(const String& folder_w) {
  if (!has_drive_letter(folder_w)) return String();
  // The blank only makes a one-character string whose character is replaced by the drive letter.
  // has_drive_letter allows just A to Z in either case, so the narrowing loses nothing.
  String drive(" ");
  drive.data[0] = static_cast<char>(folder_w.wchar_at(0));
  uint64_t free_bytes = disk_free_space(drive);
  // Unreadable space comes back as all ones: shown as nothing free.
  if (free_bytes == DISK_SPACE_UNKNOWN) free_bytes = 0;
  return line_of(TEXT_SPACE_FREE, free_bytes);
}

bool choose_folder_page(int look, String& folder_w) { return folder_page(look, folder_w, false); }

bool start_menu_page(int look, String& folder_w) { return folder_page(look, folder_w, true); }
