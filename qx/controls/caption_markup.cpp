// Captions with a hotkey marker (caption_markup.h).
#include "qx/controls/caption_markup.h"

#include <cwchar>

#include "qx/controls/button.h"
#include "qx/controls/control.h"

namespace {

// Tests plain ASCII ranges whatever the locale, so accented letters do not become hotkeys. Narrow
// callers cast to unsigned char first, which keeps high bytes from turning into huge values.
bool ascii_alnum(unsigned c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int ascii_upper(unsigned c) { return (c >= 'a' && c <= 'z') ? static_cast<int>(c - 'a' + 'A') : static_cast<int>(c); }

// The caption's characters with the label's escape (a backslash) doubled,
// so a backslash in a caption is drawn as itself.
void append_escaped(String& out, const char* p, int n) {
  int from = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] != caption_label_escape) continue;
    // The run is copied with its backslash, then the backslash once more; the next run starts
    // after it.
    out.append(p + from, i + 1 - from);
    out.append(p + i, 1);
    from = i + 1;
  }
  out.append(p + from, n - from);
}

void append_escaped_w(String& out, const wchar_t* p, int n) {
  int from = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] != static_cast<wchar_t>(caption_label_escape)) continue;
    out.append_w(p + from, i + 1 - from);
    out.append_w(p + i, 1);
    from = i + 1;
  }
  out.append_w(p + from, n - from);
}

}  // namespace

String caption_markup(Control& control, const String& text) {
  const char* p = text.c_str();
  int n = text.length;
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (p[i] == caption_hotkey_marker) {
      at = i;
      break;
    }
  }
  String out;
  // Without a letter or digit after the marker, the caption keeps its backquote and any earlier
  // hotkey is cleared. The length test comes before the read of the next character.
  if (at < 0 || at + 1 >= n || !ascii_alnum(static_cast<unsigned char>(p[at + 1]))) {
    control.hotkey_set(0);
    append_escaped(out, p, n);
    return out;
  }
  append_escaped(out, p, at);
  // These codes are appended directly, because append_escaped() would double their backslashes and
  // they would show as text.
  out.append("\\U");
  out.append(p + at + 1, 1);
  out.append("\\u");
  append_escaped(out, p + at + 2, n - at - 2);
  // The hotkey is stored in upper case, while the caption keeps the letter as written.
  control.hotkey_set(ascii_upper(static_cast<unsigned char>(p[at + 1])));
  return out;
}

String caption_markup_w(Control& control, const wchar_t* text) {
  int n = static_cast<int>(wcslen(text));
  const wchar_t* marker = wcschr(text, static_cast<wchar_t>(caption_hotkey_marker));
  String out;
  // The terminating zero ends the test, so a marker in last place is not a hotkey. The text must
  // not be null.
  if (!marker || marker[1] == 0 || !ascii_alnum(marker[1])) {
    control.hotkey_set(0);
    append_escaped_w(out, text, n);
    return out;
  }
  int at = static_cast<int>(marker - text);
  append_escaped_w(out, text, at);
  out.append_w(L"\\U");
  out.append_w(text + at + 1, 1);
  out.append_w(L"\\u");
  append_escaped_w(out, text + at + 2, n - at - 2);
  control.hotkey_set(ascii_upper(marker[1]));
  return out;
}

String caption_title(const String& text) {
  String out;
  const char* p = text.c_str();
  // Only a marker in first place is dropped; one further on stays in the title.
  if (text.length > 0 && p[0] == caption_hotkey_marker) out.append(p + 1, text.length - 1);
  else out.append(p, text.length);
  return out;
}

String caption_title_w(const wchar_t* text) {
  String out;
  // The byte order mark comes first, even when the text is empty.
  out.append_wchar(0xFEFF);
  const wchar_t* marker = wcschr(text, static_cast<wchar_t>(caption_hotkey_marker));
  if (!marker) {
    out.append_w(text);
    return out;
  }
  // The first marker is left out wherever it stands, and the character after it is kept.
  out.append_w(text, static_cast<int>(marker - text));
  out.append_w(marker + 1);
  return out;
}

// The text bypasses caption_markup(), so backslash codes reach the label as they are and no hotkey
// is taken from it. Null counts as an empty caption.
void button_markup_caption_set(ButtonControl& button, const char* text) {
  button.caption = String(text ? text : "");
  button.label_text = button.caption;
  button.hotkey_set(0);
  button.balloon_title = String();
  button.label.encoding = text_box_8bit;
  button.label.text_set(button.label_text);
  // Without this, width_preferred_get() would return the old caption's width.
  button.label_width = -1;
  if (button.is_visible()) {
    button.client_rect_calc();
    button.invalidate();
  }
}
