// FormWindow: a window's state kept in an XML file of its own.
#include "qx/controls/form_window.h"
#include "qx/core/xml.h"
#include "qx/system/busy_state.h"
#include "qx/system/folders.h"

bool FormWindow::state_exchange_file(const String& path, bool reading, uint32_t exchange_flags) {
  if (path.is_empty()) return false;
  BusyCursor busy;
  busy.begin();
  XML_Document document;
  if (reading) {
    // A file that cannot be opened or parsed ends the operation.
    if (document.load_file(path.c_str()) != 0) return false;
    document.writing = false;
    return state_exchange(document, exchange_flags);
  }
  create_folder_for_file(path);
  document.writing = true;
  if (!state_exchange(document, exchange_flags)) return false;
  // Written beside the file, then put in its place: a failed write leaves
  // the old file as it was.
  return document.save_file(path.c_str()) == 0;
}
