// Following an index keyword in the viewer (nqf_help_view.h): no keyword is
// followed until the viewer's hyperlinks are in; the hyperlink code
// replaces this file with one that follows the keyword as a link target.
#include "qx/help/nqf_help_view.h"

bool NQFHelpView::keyword_follow(const String&) { return false; }
