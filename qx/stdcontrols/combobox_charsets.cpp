// ComboboxControl: the offered character sets as entries valued by their
// font character sets, and the selected one read back (combobox.h).
#include "qx/containers/collection.h"
#include "qx/core/charset_names.h"
#include "qx/stdcontrols/combobox.h"

void ComboboxControl::add_common_charsets() {
  CollectionPosition cursor;
  for (const CharsetData* d = codepage_choice_first(cursor); d; d = codepage_choice_next(cursor))
    if ((d->flags & CHARSET_CHOICE_OFFERED) && d->display_name) entry_add(d->display_name, d->charset);
}

int32_t ComboboxControl::selected_charset() {
  return list.entry_get(list.current) ? list.selected_value() : charset_system_default;
}
