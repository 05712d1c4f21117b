// E-mail addresses for the mail client: parsing, the validity test and
// finding addresses in text. Owned by the core, which links addresses in
// text and URLs; this header gives them to the network layer.
#pragma once

#include "qx/core/mail_address.h"
