// The "Printer" section of the help viewer's per-document settings file
// (nqf_help_view.h): the print settings' keys. Empty until the print
// settings exist (help printing); the section is then left as it is.
#include "qx/help/nqf_help_view.h"
#include "qx/system/settings_store.h"

void NQFHelpView::printer_settings_exchange(SettingsStore& store) { static_cast<void>(store); }
