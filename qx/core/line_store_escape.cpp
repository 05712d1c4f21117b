// Escaping of texts for line-based stores (see line_store_escape.h).
#include "qx/core/line_store_escape.h"

#include "qx/core/string.h"

void escape_for_line_store(String& text) {
  // Must come first: it doubles backslashes, and would spoil the \20 sequences added below.
  text.escape_control_chars();
  int lead = 0;
  while (lead < text.length && text.data[lead] == ' ') lead++;
  // Blanks already counted in lead are left out, so a text of blanks alone is not escaped twice.
  int trail = 0;
  while (trail < text.length - lead && text.data[text.length - 1 - trail] == ' ') trail++;
  if (lead == 0 && trail == 0) return;
  String out;
  for (int i = 0; i < lead; i++) out.append("\\20", 3);
  out.append(text.data + lead, text.length - lead - trail);
  for (int i = 0; i < trail; i++) out.append("\\20", 3);
  text.take(out);
}
