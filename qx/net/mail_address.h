// E-mail addresses for the mail client: parsing, the validity test and
// finding addresses in text (owned by the core, which links addresses in
// text and URLs), and splitting a header text into its addresses.
#pragma once

#include "qx/core/mail_address.h"

template <class T>
class Collection;

// Splits a header text at ',' and ';' into entries added to the list,
// each trimmed; empty entries are dropped.
void email_addresses_split(const String& text, Collection<String>& list);
