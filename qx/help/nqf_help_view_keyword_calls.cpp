// Following an index keyword in the viewer (nqf_help_view.h): the keyword
// given at start is followed as a link target, without messages or a
// history entry, and the contents tree follows the topic shown.
#include "qx/help/nqf_help_view.h"

bool NQFHelpView::keyword_follow(const String& keyword) {
  if (!keyword_go(keyword, follow_no_history)) return false;
  toc_locate(false);
  return true;
}
