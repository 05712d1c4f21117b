// The product's setup script.
#include "installer/pack/product_script.h"

#include <windows.h>

#include "installer/associations.h"
#include "installer/close_programs.h"
#include "installer/install_log.h"
#include "installer/install_prelude.h"
#include "installer/install_run.h"
#include "installer/pack/script_writer.h"
#include "installer/run_uninstall.h"
#include "installer/shortcuts.h"
#include "installer/wizard_dialogs.h"
#include "installer/wizard_hooks.h"
#include "qx/core/codepage.h"

namespace {

String wide(const wchar_t* text_w) {
  String s;
  s.assign_w(text_w);
  return s;
}

// A page text: UTF-16 after its byte-order mark, as the pages read it. The
// file is written as paragraphs, one line each, which the page's box wraps
// to its width; its line ends become CR LF, the ends the box knows.
String page_text(const String& utf8) {
  String lines;
  for (int i = 0; i < utf8.length; i++) {
    char c = utf8.data[i];
    if (c == '\r') continue;
    if (c == '\n') lines.append("\r", 1);
    lines.append(&c, 1);
  }
  String text_w;
  multibyte_to_wide_str(lines, text_w, CP_UTF8);
  String marked("\xFF\xFE");
  marked.append(text_w);
  return marked;
}

constexpr uint64_t kProductFlags = PRODUCT_UNINSTALL_SUPPORT | PRODUCT_ARCHIVE_ZLIB | PRODUCT_KEEP_LOG |
                                   PRODUCT_CHOOSE_FOLDER_PAGE | PRODUCT_SINGLE_INSTANCE | PRODUCT_NO_BACKGROUND |
                                   PRODUCT_SELF_CHECK | PRODUCT_START_MENU_PAGE | PRODUCT_COMPARE_VERSIONS |
                                   PRODUCT_PROGRESS_WINDOW | PRODUCT_UNINSTALLER_IN_START_MENU;

void set_names(SetupScript& s, const ProductPackageTexts& texts) {
  s.product_flags = kProductFlags;
  s.publisher_w = wide(PRODUCT_MAKER_W);
  s.product_name_w = wide(PRODUCT_NAME_W);
  s.description_w = wide(L"Tabrelle CSV editor");
  s.version = texts.version;
  // The program is a 64-bit one: it needs 64-bit Windows and goes below
  // the native Program Files.
  s.bitness = sizeof(void*) == 8 ? 1 : 0;
  // The framework's shared folder is the one in the 32-bit Common Files.
  s.shared_folder_base = SHARED_BASE_COMMON_FILES_32;
  s.shared_path_w = wide(PRODUCT_SHARED_FOLDER_W);
  s.removable_shared_subfolder_w = wide(PRODUCT_SHARED_FOLDER_W);
  s.start_menu_folder_w = wide(PRODUCT_NAME_W);
  s.default_install_folder_w = wide(PRODUCT_FOLDER_W);
  s.uninstall_subdir_w = wide(PRODUCT_UNINSTALL_SUBDIR_W);
  s.uninstaller_file_name.assign(PRODUCT_UNINSTALLER_FILE);
  s.uninstall_key_w = wide(PRODUCT_NAME_W);
  s.banner_title_w = wide(L"<product> Setup");
  s.taskbar_text.assign("Tabrelle Setup");
  s.display_title = String::from_concat("Tabrelle ", texts.version.c_str(), nullptr);
  s.shortcut_mode = 1;  // all users: the program is installed for all of them
  // The archive is read from the file, not mapped with the program: a cut
  // download still starts and ends with the damaged-installer message.
  s.archive_in_file = 1;
  // The inner pages under the banner; the greeting and the progress page
  // beside the side picture, in the banner pages' size (in the banner look
  // those two are smaller): every page of the wizard has one size.
  for (uint32_t& look : s.page_looks) look = WIZARD_LOOK_BANNER;
  s.page_looks[LOOK_GREETING] = WIZARD_LOOK_PANEL_WHITE;
  s.page_looks[LOOK_PROGRESS] = WIZARD_LOOK_PANEL_WHITE;
  if (texts.licence.length > 0) s.licences.add(page_text(texts.licence));
  if (texts.readme.length > 0) s.readmes.add(page_text(texts.readme));
}

// The program on the Desktop and in the product's Start-menu folder.
void add_shortcut(SetupScript& s) {
  ScriptShortcut* c = s.shortcuts.add_new();
  c->target.assign(PRODUCT_PROGRAM_FILE);
  c->name.assign("Tabrelle");
  c->desktop = 1;
  c->start_menu = 1;
}

// ".csv" opens in the program; the extension's class before the install
// is backed up and put back by the uninstaller.
void add_association(SetupScript& s) {
  FileAssociation* a = s.associations.add_new();
  a->kind = ASSOCIATION_DEFAULT_VERB;
  a->texts[ASSOCIATION_EXTENSION].assign(".csv");
  a->texts[ASSOCIATION_PROGRAM_ID].assign(PRODUCT_CSV_CLASS);
  a->texts[ASSOCIATION_DESCRIPTION].assign("CSV file");
  a->texts[ASSOCIATION_VERB].assign("open");
  a->texts[ASSOCIATION_VERB_LABEL].assign("&Open with Tabrelle");
  a->texts[ASSOCIATION_COMMAND].assign("\"%InstallDir%\\tabrellex.exe\" \"%1\"");
  a->last.assign(PRODUCT_PROGRAM_FILE);
}

// A running Tabrelle holds its program file open: before the files are
// replaced the user is asked to close it (Retry/Cancel); a silent run
// installs nothing then. Its windows are the document window and the help
// viewer's window (both of tabrellex.exe).
void add_programs_to_close(SetupScript& s) {
  for (const char* window_class : {"Tabrelle Window Class", "NQF Help Window"}) {
    AutoCloseEntry* e = s.close_list.add_new();
    e->window_class.assign(window_class);
    e->program.assign("Tabrelle");
    e->mode = CLOSE_MODE_ASK;
    e->pass_mask = CLOSE_PASS_INSTALL;
  }
}

}  // namespace

SetupScript product_setup_script(const ProductPackageTexts& texts) {
  SetupScript s = new_setup_script(PRODUCT_NAME_W, PRODUCT_TEXT_COUNT);
  set_names(s, texts);
  add_shortcut(s);
  add_association(s);
  add_programs_to_close(s);
  product_texts_fill(s);
  return s;
}

SetupFileEntry product_file_entry(const String& name, const String& data) {
  SetupFileEntry e;
  e.name = name;
  e.type = 0;
  e.attributes = FILE_ATTRIBUTE_ARCHIVE;
  e.data = data;
  return e;
}

PayloadWriteOptions product_payload_options() {
  PayloadWriteOptions o;
  // The uninstaller is the installer program without the package; the
  // uninstall ends with its closing message, as the install does.
  o.header_flags = SETUP_HEADER_UNINSTALLER_CUT | PRODUCT2_COMPLETION_MESSAGE;
  o.zlib_blocks = (kProductFlags & PRODUCT_ARCHIVE_ZLIB) != 0;
  return o;
}
