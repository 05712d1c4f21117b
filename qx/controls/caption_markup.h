// Captions with a hotkey marker: a backquote before an ASCII letter or digit
// marks that character as the control's hotkey; the display form underlines
// it with the label escapes "\U" and "\u". Shared by push buttons, check
// boxes and radio buttons.
#pragma once

#include "qx/core/string.h"

class ButtonControl;
class Control;

constexpr char caption_hotkey_marker = '`';
// The labels' escape character: doubled in the display form.
constexpr char caption_label_escape = '\\';

// The display form of an 8-bit caption; sets the control's hotkey (upper
// case) or 0 when the caption has none.
String caption_markup(Control& control, const String& text);
// The same for UTF-16 text.
String caption_markup_w(Control& control, const wchar_t* text);
// A caption as balloon title: the 8-bit form drops a leading marker only.
String caption_title(const String& text);
// The UTF-16 form drops the first marker wherever it stands and starts with
// the byte-order mark U+FEFF.
String caption_title_w(const wchar_t* text);

// A button caption whose label format codes count (a backslash and a code
// letter: x\F2 shows a smaller, raised 2): no hotkey, no balloon title.
void button_markup_caption_set(ButtonControl& button, const char* text);
