// Splitting a header text into its addresses.
#include "qx/containers/collection.h"
#include "qx/net/mail_address.h"

// Cuts the text at each separator; the loop runs one step past the last character so that the
// final piece is added too: "a; ,b" gives "a" and "b".
void email_addresses_split(const String& text, Collection<String>& list) {
  int start = 0;
  for (int i = 0; i <= text.length; i++) {
    if (i < text.length && text.data[i] != ',' && text.data[i] != ';') continue;
    String piece = text.substr(start, i - start);
    piece.trim_left_whitespace();
    piece.trim_right_whitespace();
    if (!piece.is_empty()) list.add(piece);
    start = i + 1;
  }
}
