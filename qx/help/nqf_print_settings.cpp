// The "Printer" section of the help viewer's per-document settings file
// (nqf_help_view.h): the print settings' keys in their order.
#include "qx/help/nqf_help_view.h"
#include "qx/system/settings_store.h"

void NQFHelpView::printer_settings_exchange(SettingsStore& store) { print_settings.exchange(store); }
