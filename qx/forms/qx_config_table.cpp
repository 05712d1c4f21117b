// The 125 framework settings, built once at start-up in index order: key,
// display name, default, category (settings page), page fragment in the
// form-description language, and flag bits. Indexes are the settings'
// identities: other code refers to them by number, and settings.ini stores
// them by key, so rows are never reordered or removed.
#include "qx/forms/qx_config.h"
#include "qx/system/os_version.h"

namespace {

Var B(bool b) {
  Var v;
  v.bool_set(b);
  return v;
}
// Builds an int default. It serves counts, port numbers, glyph numbers and combo box ids, as well
// as the two bar heights, which are ints such as 50 and not fractions such as 0.5.
Var I(int n) {
  Var v;
  v.int_set(n);
  return v;
}
// Builds a double default. Write the argument with a decimal point, as in D(1.0), to keep the kind
// visible in the table. ranged() also uses this helper for its limits, so that the default and
// both bounds are of one kind.
Var D(double d) {
  Var v;
  v.double_set(d);
  return v;
}
// Builds a text default from a C string. The rows below pass literals, which live as long as the
// program, so the pointer given to cstr_set stays valid after the row call has finished. A pointer
// to a local buffer would not give that assurance.
Var S(const char* s) {
  Var v;
  v.cstr_set(s);
  return v;
}

// Forwards one setting without explicit limits. The parameters differ from add_setting in one
// respect: flags come before the form here, so that the long form string can stand last on a line
// of its own. The default is taken by const reference, which lets callers pass a temporary from B,
// I, D or S.
void row(int index, const char* key, const char* name, const Var& dflt, const char* category, uint32_t flags,
         const char* form) {
  // Form and flags change places here. The default usually refers to a temporary that is destroyed
  // when the calling statement ends, so a reference to it must not be kept beyond that point.
  add_setting(index, key, name, dflt, category, form, flags);
}

// The seven ranged settings hold fractions from 0 to 1.
void ranged(int index, const char* key, const char* name, const Var& dflt, const char* category, uint32_t flags,
            const char* form) {
  // The two limits go between the default and the category. A default given to this helper has to
  // lie within 0.0 to 1.0 itself; the rows below use 0.25 and 0.2. Settings measured in points,
  // pixels or seconds belong in row() instead.
  add_setting_ranged(index, key, name, dflt, D(0.0), D(1.0), category, form, flags);
}

}  // namespace

// Registers settings 0 to 124, one call each, with the index written out rather than counted, so a
// mistyped number is not corrected by its position. Nearly all arguments are constants, but rows 1
// and 102 call functions for their defaults, and those must already be usable when this runs. In
// the category strings "\\" is a single backslash, which separates a page from its parent:
// "Controls\\Font" is the page Font under Controls.
void build_settings_table() {
  // The first row of a page also carries the page furniture: this fragment draws the divider and
  // the heading before its own label and combo box. Moving the setting to another page would take
  // the heading "Standard Control Font" with it. Within a fragment, semicolons separate controls
  // and properties, and single quotes enclose text, so the C++ literal needs no escapes for them.
  row(0, "ControlFontFace", "Control Font Face", S("Arial"), "Controls\\Font", SETTING_BALLOON_GROUP | SETTING_FONT_FRAME | SETTING_CONTROL_FONT,
      "divider; text { text='Standard Control Font'; style=1; large; bold }; text { text='Control font face:'; widthgroup=1; right }; combo { samerow; fontspec; tips='The typeface of the text in buttons, edit boxes, lists and other controls.'; help='Control Font Face' }");
  // The default is computed when the table is built, so it can differ between machines and should
  // not be assumed to be a fixed number. It is a double, in points. The incdec pair '3,50' gives
  // the same lower and upper limits that the tip names, so change both together.
  row(1, "ControlFontSize", "Control Font Size", D(default_control_font_size()), "Controls\\Font", SETTING_BALLOON_GROUP | SETTING_FONT_FRAME | SETTING_SIZE | SETTING_CONTROL_FONT,
      "text { text='Control font size:'; widthgroup=1; right }; edit { samerow; incdec='3,50'; tips='The size of the control font in points (3 to 50).'; help='Control Font Size' }; text { samerow; text='points' }");
  // The label "Control font style:" belongs to this row but also serves the next one, whose
  // checkbox continues on the same line.
  row(2, "ControlFontBold", "Control Font Bold", B(false), "Controls\\Font", SETTING_BALLOON_GROUP | SETTING_FONT_FRAME | SETTING_SKIN | SETTING_CONTROL_FONT,
      "text { text='Control font style:'; widthgroup=1; right }; checkbox { samerow; text='Bold'; tips='Draws the control font in bold.'; help='Control Font Bold' }");
  // This fragment has no label and opens with samerow, so it depends on the Bold checkbox of row 2
  // coming just before it. If row 2 lost its form, the Italics box would have nothing of its own
  // style line to join. The fixed-pitch, caption and menu bar fonts use the same Bold and Italics
  // pairing.
  row(3, "ControlFontItalics", "Control Font Italics", B(false), "Controls\\Font", SETTING_BALLOON_GROUP | SETTING_FONT_FRAME | SETTING_SKIN | SETTING_CONTROL_FONT,
      "checkbox { samerow; text='Italics'; tips='Draws the control font in italics.'; help='Control Font Italics' }");
  row(4, "ControlFontCharset", "Control Font Character Set", I(1), "Controls\\Font", SETTING_BALLOON_GROUP | SETTING_FONT_FRAME | SETTING_CONTROL_FONT,
      "text { text='Character set:'; widthgroup=1; right }; combo { samerow; charsetspec; tips='The character set the control font is asked for.'; help='Control Font Character Set' }");
  // Starts the second group on the font page, again with its own divider and heading.
  // fontspec='fixed' replaces the plain fontspec of row 0, to match a setting meant for
  // fixed-pitch text. No size row follows: the fixed-pitch group has face, bold and italics only.
  row(5, "FixedControlFontFace", "Fixed Control Font Face", S("Courier New"), "Controls\\Font", SETTING_FONT_FRAME | SETTING_CONTROL_FONT,
      "divider; text { text='Fixed-Pitch Control Font'; style=1; large; bold }; text { text='Fixed-pitch font face:'; widthgroup=1; right }; combo { samerow; fontspec='fixed'; tips='The typeface of fixed-pitch text, such as code and tables of figures.'; help='Fixed Control Font Face' }");
  row(6, "FixedControlFontBold", "Fixed Control Font Bold", B(false), "Controls\\Font", SETTING_FONT_FRAME | SETTING_SKIN | SETTING_CONTROL_FONT,
      "text { text='Fixed-pitch font style:'; widthgroup=1; right }; checkbox { samerow; text='Bold'; tips='Draws the fixed control font in bold.'; help='Fixed Control Font Bold' }");
  row(7, "FixedControlFontItalics", "Fixed Control Font Italics", B(false), "Controls\\Font", SETTING_FONT_FRAME | SETTING_SKIN | SETTING_CONTROL_FONT,
      "checkbox { samerow; text='Italics'; tips='Draws the fixed control font in italics.'; help='Fixed Control Font Italics' }");
  row(8, "CaptionFontFace", "Caption Font Face", S("Arial"), "Windows\\Caption", SETTING_CAPTION_MENUBAR,
      "text { text='Caption font face:'; widthgroup=1; right }; combo { samerow; fontspec; tips='The typeface of the caption font face.'; help='Caption Font Face' }");
  // The size is a fraction, not points: 0.5 puts the slider at its middle. Compare row 1, where
  // the control font size is a number of points typed into an edit box. The row goes through row()
  // rather than ranged(), so this table states no limits for it.
  row(9, "CaptionFontSize", "Caption Font Size", D(0.5), "Windows\\Caption", SETTING_CAPTION_MENUBAR,
      "text { text='Caption font size:'; widthgroup=1; right }; scroll { samerow; tips='The caption font size, from smallest at the left to largest at the right.'; help='Caption Font Size' }");
  row(10, "CaptionFontBold", "Caption Font Bold", B(true), "Windows\\Caption", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "text { text='Caption font style:'; widthgroup=1; right }; checkbox { samerow; text='Bold'; tips='Draws the caption font in bold.'; help='Caption Font Bold' }");
  row(11, "CaptionFontItalics", "Caption Font Italics", B(false), "Windows\\Caption", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "checkbox { samerow; text='Italics'; tips='Draws the caption font in italics.'; help='Caption Font Italics' }");
  // The default is the int 50, although the slider looks like the one for the caption font size,
  // whose default is the double 0.5. The two are on different scales, so code that reads one must
  // not be reused unchanged for the other. SETTING_ABSOLUTE is set on this row and on the menu bar
  // height, and on no other.
  row(12, "CaptionHeight", "Caption Height", I(50), "Windows\\Caption", SETTING_ABSOLUTE | SETTING_FONT_FRAME,
      "text { text='Caption height:'; widthgroup=1; right }; scroll { samerow; tips='The caption height, from smallest at the left to largest at the right.'; help='Caption Height' }");
  row(13, "MenubarFontFace", "Menu Bar Font Face", S("Arial"), "Windows\\Menu Bar", SETTING_CAPTION_MENUBAR,
      "text { text='Menu bar font face:'; widthgroup=1; right }; combo { samerow; fontspec; tips='The typeface of the menu bar font face.'; help='Menu Bar Font Face' }");
  row(14, "MenubarFontSize", "Menu Bar Font Size", D(0.5), "Windows\\Menu Bar", SETTING_CAPTION_MENUBAR,
      "text { text='Menu bar font size:'; widthgroup=1; right }; scroll { samerow; tips='The menu bar font size, from smallest at the left to largest at the right.'; help='Menu Bar Font Size' }");
  row(15, "MenubarFontBold", "Menu Bar Font Bold", B(false), "Windows\\Menu Bar", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "text { text='Menu bar font style:'; widthgroup=1; right }; checkbox { samerow; text='Bold'; tips='Draws the menu bar font in bold.'; help='Menu Bar Font Bold' }");
  row(16, "MenubarFontItalics", "Menu Bar Font Italics", B(false), "Windows\\Menu Bar", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "checkbox { samerow; text='Italics'; tips='Draws the menu bar font in italics.'; help='Menu Bar Font Italics' }");
  // Follows the caption height in kind, default and flags: the int 50, with SETTING_ABSOLUTE. Keep
  // the two rows in step if the scale is ever changed.
  row(17, "MenubarHeight", "Menu Bar Height", I(50), "Windows\\Menu Bar", SETTING_ABSOLUTE | SETTING_FONT_FRAME,
      "text { text='Menu bar height:'; widthgroup=1; right }; scroll { samerow; tips='The menu bar height, from smallest at the left to largest at the right.'; help='Menu Bar Height' }");
  row(18, "BalloonHelpEnabled", "Show Balloon Help", B(true), "Balloon Help", SETTING_PREFERENCES_CHECK,
      "checkbox { text='Show balloon help'; tips='Shows a short explanation when the mouse rests over a control.'; help='Show Balloon Help' }");
  // The value is a ratio to the control font, not a size in points. With a control font of 10
  // points, 0.9 means balloon text of 9 points. The edit box accepts ratios from .1 to 3.
  row(19, "BalloonHelpFontSize", "Balloon Help Size", D(0.9), "Balloon Help", SETTING_BALLOON_GROUP,
      "text { text='Balloon help size:'; widthgroup=1; right }; edit { samerow; incdec='.1,3,.1'; tips='The size of balloon-help text relative to the control font.'; help='Balloon Help Size' }");
  // SETTING_KEEP_ON_RESET is set on this row, on the caption balloon row after it and on the two
  // timeout rows 91 and 92, but not on the other balloon help settings. The page as a whole
  // therefore does not share one reset rule.
  row(20, "BalloonHelpHideOnMove", "Movement Hides Balloon Help", B(false), "Balloon Help", SETTING_KEEP_ON_RESET | SETTING_PREFERENCES_CHECK,
      "checkbox { text='Movement hides balloon help'; tips='Turns the movement hides balloon help setting on or off.'; help='Movement Hides Balloon Help' }");
  row(21, "BalloonHelpCaptions", "Show Balloon Help on Captions", B(false), "Balloon Help", SETTING_KEEP_ON_RESET,
      "checkbox { text='Show balloon help on captions'; tips='Turns the show balloon help on captions setting on or off.'; help='Show Balloon Help on Captions' }");
  row(22, "SelectOnPaste", "Select After Paste", B(false), "Controls\\Editboxes", SETTING_PREFERENCES_CHECK,
      "checkbox { text='Select after paste'; tips='Turns the select after paste setting on or off.'; help='Select After Paste' }");
  row(23, "ShowSizeButtons", "Show Enlarge/Shrink Buttons", B(false), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR | SETTING_PREFERENCES_CHECK,
      "checkbox { text='Show enlarge/shrink buttons'; tips='Turns the show enlarge/shrink buttons setting on or off.'; help='Show Enlarge/Shrink Buttons' }");
  row(24, "SeparateHot", "Separate Hot Elements", B(false), "Skin\\Options", SETTING_EDITOR_REFRESH | SETTING_SKIN,
      "checkbox { text='Separate hot elements'; tips='Turns the separate hot elements setting on or off.'; help='Separate Hot Elements' }");
  row(25, "SoundEnabled", "Sound Enabled", B(true), "Sound", SETTING_KEEP_ON_RESET | SETTING_PREFERENCES_CHECK,
      "checkbox { text='Sound enabled'; tips='Turns the sound enabled setting on or off.'; help='Sound Enabled' }");
  // The tip describes this as a fraction of the control font size, so the gap is tied to the font
  // and is not a pixel count. Three flags are combined here, covering repaint, the caption and
  // menu bar, and layout.
  row(26, "GapFactor", "Interface Gap", D(0.25), "Controls", SETTING_REPAINT | SETTING_CAPTION_MENUBAR | SETTING_RELAYOUT,
      "text { text='Interface gap:'; widthgroup=1; right }; scroll { samerow; tips='The space between controls, as a fraction of the control font size.'; help='Interface Gap' }");
  row(27, "ScrollbarSize", "Scrollbar Size", D(0.25), "Controls\\Scrollbars", SETTING_RELAYOUT,
      "text { text='Scrollbar size:'; widthgroup=1; right }; scroll { samerow; tips='The scrollbar size, from smallest at the left to largest at the right.'; help='Scrollbar Size' }");
  row(28, "BorderThickness", "Control Border Thickness", D(0.35), "Controls", SETTING_CONTROL_BORDERS | SETTING_RELAYOUT,
      "text { text='Border thickness:'; widthgroup=1; right }; scroll { samerow; tips='The control border thickness, from smallest at the left to largest at the right.'; help='Control Border Thickness' }");
  row(29, "BlackControlEdge", "Black Control Edge", B(true), "Controls", SETTING_REPAINT | SETTING_SKIN,
      "checkbox { text='Black control edge'; tips='Turns the black control edge setting on or off.'; help='Black Control Edge' }");
  row(30, "EnhancedBorders", "Enhanced 3D Borders", B(true), "Controls", SETTING_REPAINT,
      "checkbox { text='Enhanced 3D borders'; tips='Turns the enhanced 3d borders setting on or off.'; help='Enhanced 3D Borders' }");
  // The key reads like a yes/no value, but the setting is an int with three states. storage='id'
  // means the number in brackets is what gets stored, so the default 2 selects Transparent.
  // Testing the value as a bool would treat Borderless and Transparent alike. Row 32 uses the same
  // three ids for radio buttons.
  row(31, "BorderlessCheckboxes", "Checkbox Appearance", I(2), "Controls\\Buttons", SETTING_CONTROL_BORDERS | SETTING_EDITOR_REFRESH | SETTING_SKIN | SETTING_RELAYOUT,
      "text { text='Checkbox appearance:'; widthgroup=1; right }; combo { samerow; entries='Bordered[0],Borderless[1],Transparent[2]'; editable=0; storage='id'; tips='The checkbox appearance.'; help='Checkbox Appearance' }");
  row(32, "BorderlessRadios", "Radio Appearance", I(2), "Controls\\Buttons", SETTING_CONTROL_BORDERS | SETTING_EDITOR_REFRESH | SETTING_SKIN | SETTING_RELAYOUT,
      "text { text='Radio appearance:'; widthgroup=1; right }; combo { samerow; entries='Bordered[0],Borderless[1],Transparent[2]'; editable=0; storage='id'; tips='The radio appearance.'; help='Radio Appearance' }");
  // Zero is a complete flags value: it says that none of the flag bits apply to this setting.
  // Several other rows, among them the menu font and caret width, do the same.
  row(33, "MinimizeOnDClick", "Minimize On Double Click", B(false), "Windows\\Caption", 0,
      "checkbox { text='Minimize on double click'; tips='Turns the minimize on double click setting on or off.'; help='Minimize On Double Click' }");
  // Sizable and static windows have separate thickness settings with the same default and flags.
  // Changing the default of one leaves the other alone, so the two frames would then differ out of
  // the box.
  row(34, "SizableBorderThickness", "Sizable Border Thickness", D(0.25), "Windows", SETTING_FONT_FRAME | SETTING_WINDOW_BORDER | SETTING_SIZE | SETTING_SKIN,
      "text { text='Sizable border thickness:'; widthgroup=1; right }; scroll { samerow; tips='The sizable border thickness, from smallest at the left to largest at the right.'; help='Sizable Border Thickness' }");
  row(35, "StaticBorderThickness", "Static Border Thickness", D(0.25), "Windows", SETTING_FONT_FRAME | SETTING_WINDOW_BORDER | SETTING_SIZE | SETTING_SKIN,
      "text { text='Static border thickness:'; widthgroup=1; right }; scroll { samerow; tips='The static border thickness, from smallest at the left to largest at the right.'; help='Static Border Thickness' }");
  row(36, "BlackWindowEdge", "Black Window Edge", B(true), "Windows", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "checkbox { text='Black window edge'; tips='Turns the black window edge setting on or off.'; help='Black Window Edge' }");
  // Port 25 is the standard SMTP port. The edit box is limited to five characters, enough for the
  // highest port number, 65535. The SMTP rows all carry SETTING_KEEP_ON_RESET, as do the DNS rows.
  row(37, "SMTP_Port", "SMTP Port", I(25), "Networking\\SMTP", SETTING_KEEP_ON_RESET,
      "text { text='SMTP Port:'; widthgroup=1; right }; edit { samerow; limit=5; tips='The port number of the SMTP server.  This is usually 25 or 587.'; help='SMTP Port' }");
  row(38, "SMTP_Server", "SMTP Server Name", S(""), "Networking\\SMTP", SETTING_KEEP_ON_RESET,
      "text { text='SMTP Server Name:'; widthgroup=1; right }; edit { samerow; limit=128; tips='The name or address of the server that sends your mail.'; help='SMTP Server Name' }");
  // depend_combo=1 ties this field to a combo box, and the only combo box on the SMTP page is the
  // authentication list of row 41. Keep that in mind before adding another combo box to the page.
  row(39, "SMTP_UserName", "SMTP User Name", S(""), "Networking\\SMTP", SETTING_KEEP_ON_RESET,
      "text { text='User name:'; widthgroup=1; right }; edit { samerow; limit=128; depend_combo=1; tips='The user name the SMTP server asks for when it requires a login.'; help='SMTP User Name' }");
  // Differs from the user name in two ways: the password property on the edit box, and
  // SETTING_ENCIPHERED on the stored value. The first concerns only the page and the second only
  // storage, so neither stands in for the other. The tip tells the user that the value is stored
  // scrambled and not securely encrypted; keep that wording in line with what the flag does.
  row(40, "SMTP_Password", "SMTP Password", S(""), "Networking\\SMTP", SETTING_KEEP_ON_RESET | SETTING_ENCIPHERED,
      "text { text='Password:'; widthgroup=1; right }; edit { samerow; password; limit=128; depend_combo=1; tips='The password the SMTP server asks for when it requires a login.  It is stored scrambled, not securely encrypted.'; help='SMTP Password' }");
  // Despite its key, this is a list with ids and not a checkbox. The default 0 selects None, and 1
  // selects Login.
  row(41, "SMTP_Authenticated", "SMTP Authentication", I(0), "Networking\\SMTP", SETTING_KEEP_ON_RESET,
      "text { text='Authentication:'; widthgroup=1; right }; combo { samerow; entries='None[0],Login[1]'; storage='id'; tips='Whether the SMTP server requires a login before it accepts mail.'; help='SMTP Authentication' }");
  // This row and the next three pass nullptr for both category and form, so they name no settings
  // page and have no controls. They still take up indexes 42 to 45 and have keys and defaults,
  // which means code can refer to them by number like any other setting. They are the only rows in
  // the table without a page.
  row(42, "SMTP_POP3_Server", "SMTP POP3 Server", S(""), nullptr, SETTING_KEEP_ON_RESET,
      nullptr);
  // 110 is the standard POP3 port, just as row 37 defaults to the standard SMTP port.
  row(43, "SMTP_POP3_Port", "SMTP POP3 Port", I(110), nullptr, SETTING_KEEP_ON_RESET,
      nullptr);
  row(44, "SMTP_POP3_UserName", "SMTP POP3 User Name", S(""), nullptr, SETTING_KEEP_ON_RESET,
      nullptr);
  // Carries SETTING_ENCIPHERED although no page shows it, because the flag concerns the stored
  // value and not the way it is edited. It and the SMTP password are the two rows with this flag.
  row(45, "SMTP_POP3_Password", "SMTP POP3 Password", S(""), nullptr, SETTING_KEEP_ON_RESET | SETTING_ENCIPHERED,
      nullptr);
  // The edit box is multiline, with one address per line, so the value can contain line breaks. An
  // ini entry occupies a single line, which is why this row alone has SETTING_ESCAPED: unescaped,
  // a value such as two addresses on two lines would spill out of its entry.
  row(46, "DNS_Address", "DNS IP Addresses", S(""), "Networking\\DNS", SETTING_KEEP_ON_RESET | SETTING_ESCAPED,
      "text { text='DNS IP Addresses:'; widthgroup=1; right }; edit { samerow; multiline; depend_cb=2; tips='The addresses of the DNS servers to ask, one per line.'; help='DNS IP Addresses' }");
  row(47, "DNS_Port", "DNS Port", I(53), "Networking\\DNS", SETTING_KEEP_ON_RESET,
      "text { text='DNS Port:'; widthgroup=1; right }; edit { samerow; limit=5; depend_cb=2; tips='The port number (1-65535) of the DNS server.  This is almost always 53.'; help='DNS Port' }");
  // The number is in seconds, and this is the only row marked SETTING_SECONDS. The balloon timeout
  // is also in seconds but lacks the flag, so the flag cannot be used to find every setting that
  // holds a time. incdec has no limits here, unlike most other numeric edit boxes in the table.
  row(48, "DNS_Timeout", "DNS Timeout", I(30), "Networking\\DNS", SETTING_KEEP_ON_RESET | SETTING_SECONDS,
      "text { text='DNS Timeout:'; widthgroup=1; right }; edit { samerow; limit=5; incdec; tips='How long to wait for an answer from a DNS server, in seconds.'; help='DNS Timeout' }; text { samerow; text='seconds' }");
  // The two automatic DNS options are separate settings that both start as true. They are also the
  // only checkboxes on the DNS page, where the address and port fields carry depend_cb=2.
  row(49, "Use_OS_DNS", "Automatic DNS", B(true), "Networking\\DNS", SETTING_KEEP_ON_RESET,
      "checkbox { text='Automatic DNS'; tips='Uses the DNS servers configured in the operating system.'; help='Automatic DNS' }");
  row(50, "AutoDetectDNS", "Auto-Detect DNS Settings", B(true), "Networking\\DNS", SETTING_KEEP_ON_RESET,
      "checkbox { text='Auto-Detect DNS settings'; tips='Finds the DNS servers of this computer automatically.'; help='Auto-Detect DNS Settings' }");
  // The ids are 96, 97 and 98 and the value stored is the id, so the default 96 is Left. Code that
  // treats the value as a list position 0 to 2 would match none of the entries. The menu bar
  // justification in row 87 uses the same three numbers.
  row(51, "CaptionJustify", "Caption Justification", I(96), "Windows\\Caption", SETTING_CAPTION_MENUBAR,
      "text { text='Caption justification:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Left[96],Center[97],Right[98]'; tips='The caption justification.'; help='Caption Justification' }");
  // The first of the rows with explicit limits: it goes through ranged(), so 0.0 and 1.0 are
  // registered along with the default 0.25. Most fractional settings above show the same kind of
  // slider but have no limits registered here, so the slider alone does not tell which helper a
  // row uses.
  ranged(52, "ToolbarHeight", "Toolbar Height", D(0.25), "Windows\\Toolbar", SETTING_SIZE | SETTING_RELAYOUT,
      "text { text='Toolbar height:'; widthgroup=1; right }; scroll { samerow; tips='The toolbar height, from smallest at the left to largest at the right.'; help='Toolbar Height' }");
  row(53, "BlackToolbarEdge", "Black Toolbar Edge", B(false), "Windows\\Toolbar", SETTING_REPAINT | SETTING_SKIN,
      "checkbox { text='Black toolbar edge'; tips='Turns the black toolbar edge setting on or off.'; help='Black Toolbar Edge' }");
  row(54, "LargeCaptionIcon", "Large Caption Icon", B(false), "Windows\\Caption", SETTING_FONT_FRAME | SETTING_PREFERENCES_CHECK,
      "checkbox { text='Large caption icon'; tips='Turns the large caption icon setting on or off.'; help='Large Caption Icon' }");
  ranged(55, "MenuFontSize", "Menu Font Size", D(0.25), "Menus", 0,
      "text { text='Menu font size:'; widthgroup=1; right }; scroll { samerow; tips='The menu font size, from smallest at the left to largest at the right.'; help='Menu Font Size' }");
  row(56, "MenuFontFace", "Menu Font Face", S("Arial"), "Menus", 0,
      "text { text='Menu font face:'; widthgroup=1; right }; combo { samerow; fontspec; tips='The typeface of the menu font face.'; help='Menu Font Face' }");
  ranged(57, "CaptionButtonWidth", "Caption Button Width", D(0.25), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR,
      "text { text='Caption button width:'; widthgroup=1; right }; scroll { samerow; tips='The caption button width, from smallest at the left to largest at the right.'; help='Caption Button Width' }");
  // The name property makes this checkbox addressable from another fragment: the focus brightness
  // field of row 121 refers to SeparateFocus in its depend property. Renaming it here without
  // changing that row would break the link. It is the only control in the table with a name.
  row(58, "SeparateFocus", "Separate Focus Elements", B(false), "Skin\\Options", SETTING_REPAINT | SETTING_EDITOR_REFRESH | SETTING_SKIN,
      "checkbox { name='SeparateFocus'; text='Separate focus elements'; tips='Turns the separate focus elements setting on or off.'; help='Separate Focus Elements' }");
  row(59, "CBIgnoreWheel", "Comboboxes Ignore Mouse Wheel", B(false), "Controls\\Comboboxes", SETTING_PREFERENCES_CHECK,
      "checkbox { text='Comboboxes ignore mouse wheel'; tips='Turns the comboboxes ignore mouse wheel setting on or off.'; help='Comboboxes Ignore Mouse Wheel' }");
  ranged(60, "ControlBoxThickness", "Groupbox Thickness", D(0.25), "Controls\\Groupboxes", SETTING_CONTROL_BORDERS | SETTING_RELAYOUT,
      "text { text='Groupbox thickness:'; widthgroup=1; right }; scroll { samerow; tips='The groupbox thickness, from smallest at the left to largest at the right.'; help='Groupbox Thickness' }");
  ranged(61, "ToolbarGap", "Toolbar Padding", D(0.2), "Windows\\Toolbar", SETTING_SIZE,
      "text { text='Toolbar padding:'; widthgroup=1; right }; scroll { samerow; tips='The toolbar padding, from smallest at the left to largest at the right.'; help='Toolbar Padding' }");
  ranged(62, "ToolbarBorder", "Toolbar Border Thickness", D(0.2), "Windows\\Toolbar", SETTING_SIZE | SETTING_SKIN,
      "text { text='Toolbar border thickness:'; widthgroup=1; right }; scroll { samerow; tips='The toolbar border thickness, from smallest at the left to largest at the right.'; help='Toolbar Border Thickness' }");
  // The entries have no bracketed ids and storage='index', so the saved value is a position in the
  // list. Inserting or reordering entries would change what an already stored number means; with
  // storage='id' the order would not matter. The auto-indent row 84 works the same way.
  row(63, "EditboxTextDragable", "Editbox Drag and Drop", I(1), "Controls\\Editboxes", 0,
      "text { text='Drag and drop:'; widthgroup=1; right }; combo { samerow; entries='Disabled,Copy,Move'; storage='index'; tips='What dragging selected text in an edit box does.'; help='Editbox Drag and Drop' }");
  // From here to row 82 the defaults are numbers of stock glyphs, chosen with a glyph control.
  // These numbers are unrelated to setting indexes, even where the two look alike: setting 77
  // defaults to glyph 76, and setting 78 to glyph 77.
  row(64, "BA_Close", "Close Button Appearance", I(1), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR,
      "text { text='Close button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the close button appearance.'; help='Close Button Appearance' }");
  row(65, "BA_Minimize", "Minimize Button Appearance", I(20), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR,
      "text { text='Minimize button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the minimize button appearance.'; help='Minimize Button Appearance' }");
  row(66, "BA_Maximize", "Maximize Button Appearance", I(18), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR,
      "text { text='Maximize button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the maximize button appearance.'; help='Maximize Button Appearance' }");
  row(67, "BA_Unmaximize", "Unmaximize Button Appearance", I(19), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR,
      "text { text='Unmaximize button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the unmaximize button appearance.'; help='Unmaximize Button Appearance' }");
  // Glyph 21 is also the default of the scroll-up button in row 72. A shared default is only a
  // starting value, since each row is a setting of its own and can be changed without affecting
  // the other.
  row(68, "BA_Enlarge", "Enlarge Button Appearance", I(21), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR,
      "text { text='Enlarge button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the enlarge button appearance.'; help='Enlarge Button Appearance' }");
  // Glyph 25 is the default in four places: here, for the scroll-down button and for both combobox
  // list buttons. Replacing that glyph in the stock set would alter all four, while editing this
  // row alters one.
  row(69, "BA_Shrink", "Shrink Button Appearance", I(25), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR,
      "text { text='Shrink button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the shrink button appearance.'; help='Shrink Button Appearance' }");
  // The scrollbar glyph rows carry SETTING_SKIN together with SETTING_REPAINT. The combobox, sort
  // indicator and increment glyphs have SETTING_REPAINT alone, so do not copy flags from one group
  // to the other.
  row(70, "BA_ScrollbarX1", "Scroll-Left Button Appearance", I(27), "Controls\\Scrollbars", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Scroll-left button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the scroll-left button appearance.'; help='Scroll-Left Button Appearance' }");
  row(71, "BA_ScrollbarX2", "Scroll-Right Button Appearance", I(23), "Controls\\Scrollbars", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Scroll-right button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the scroll-right button appearance.'; help='Scroll-Right Button Appearance' }");
  row(72, "BA_ScrollbarY1", "Scroll-Up Button Appearance", I(21), "Controls\\Scrollbars", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Scroll-up button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the scroll-up button appearance.'; help='Scroll-Up Button Appearance' }");
  row(73, "BA_ScrollbarY2", "Scroll-Down Button Appearance", I(25), "Controls\\Scrollbars", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Scroll-down button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the scroll-down button appearance.'; help='Scroll-Down Button Appearance' }");
  // Dynamic and static comboboxes have separate settings for the list button, both starting at
  // glyph 25. A change meant for all comboboxes has to be made to this row and the next.
  row(74, "BA_Dropdown_D", "Dynamic Combobox List Button Appearance", I(25), "Controls\\Comboboxes", SETTING_REPAINT,
      "text { text='Combobox list button appearance (dynamic):'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the dynamic combobox list button appearance.'; help='Dynamic Combobox List Button Appearance' }");
  row(75, "BA_Dropdown_S", "Static Combobox List Button Appearance", I(25), "Controls\\Comboboxes", SETTING_REPAINT,
      "text { text='Combobox list button appearance (static):'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the static combobox list button appearance.'; help='Static Combobox List Button Appearance' }");
  row(76, "BA_Submenu", "Submenu Button Appearance", I(23), "Menus", 0,
      "text { text='Submenu button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the submenu button appearance.'; help='Submenu Button Appearance' }");
  row(77, "BA_ScrollButtonX", "Horizontal Scroll Button Appearance", I(76), "Controls\\Scrollbars", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Horizontal scroll button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the horizontal scroll button appearance.'; help='Horizontal Scroll Button Appearance' }");
  row(78, "BA_ScrollButtonY", "Vertical Scroll Button Appearance", I(77), "Controls\\Scrollbars", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Vertical scroll button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the vertical scroll button appearance.'; help='Vertical Scroll Button Appearance' }");
  // The primary sort glyphs are here, while the secondary ones are rows 117 and 118. The indexes
  // are fixed identities, so related settings are not always neighbours, and a loop over 79 and 80
  // covers only the primary pair.
  row(79, "BA_SortAscending", "Sort Indicator - Primary Ascending", I(49), "Controls\\Tables", SETTING_REPAINT,
      "text { text='Sort indicator - primary ascending:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the sort indicator - primary ascending.'; help='Sort Indicator - Primary Ascending' }");
  row(80, "BA_SortDescending", "Sort Indicator - Primary Descending", I(45), "Controls\\Tables", SETTING_REPAINT,
      "text { text='Sort indicator - primary descending:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the sort indicator - primary descending.'; help='Sort Indicator - Primary Descending' }");
  row(81, "BA_Increment", "Increment Button Appearance", I(2), "Controls\\Editboxes", SETTING_REPAINT,
      "text { text='Increment button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the increment button appearance.'; help='Increment Button Appearance' }");
  row(82, "BA_Decrement", "Decrement Button Appearance", I(3), "Controls\\Editboxes", SETTING_REPAINT,
      "text { text='Decrement button appearance:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the decrement button appearance.'; help='Decrement Button Appearance' }");
  row(83, "DisableMenuIcons", "Disable Menu Icons", B(false), "Menus", 0,
      "checkbox { text='Disable menu icons'; tips='Turns the disable menu icons setting on or off.'; help='Disable Menu Icons' }");
  row(84, "AutoIndent", "Auto-Indent", I(1), "Controls\\Editboxes", 0,
      "text { text='Auto-Indent:'; widthgroup=1; right }; combo { samerow; entries='Disabled,Enabled'; storage='index'; tips='Whether a new line starts at the indentation of the line before it.'; help='Auto-Indent' }");
  row(85, "SC_Language", "Spell Checker Language", I(1), "Spell Checker", 0,
      "text { text='Spell checker language:'; widthgroup=1; right }; combo { samerow; storage='id'; tips='The language the spell checker checks against.'; help='Spell Checker Language' }");
  row(86, "NoButtonIcons", "Disable Button Icons", B(false), "Controls\\Buttons", SETTING_RELAYOUT,
      "checkbox { text='Disable button icons'; tips='Turns the disable button icons setting on or off.'; help='Disable Button Icons' }");
  row(87, "MenubarJustify", "Menu Bar Justification", I(96), "Windows\\Menu Bar", SETTING_CAPTION_MENUBAR,
      "text { text='Menu bar justification:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Left[96],Center[97],Right[98]'; tips='The menu bar justification.'; help='Menu Bar Justification' }");
  ranged(88, "TableDividerWidth", "Table Divider Width", D(0.25), "Controls\\Tables", SETTING_RELAYOUT,
      "text { text='Table divider width:'; widthgroup=1; right }; scroll { samerow; tips='The table divider width, from smallest at the left to largest at the right.'; help='Table Divider Width' }");
  row(89, "BoxTextShadow", "Groupbox Text Shadow", B(false), "Controls\\Groupboxes", SETTING_REPAINT | SETTING_SKIN,
      "checkbox { text='Groupbox text shadow'; tips='Turns the groupbox text shadow setting on or off.'; help='Groupbox Text Shadow' }");
  row(90, "BoxTextHilite", "Groupbox Text Highlight", B(false), "Controls\\Groupboxes", SETTING_REPAINT | SETTING_SKIN,
      "checkbox { text='Groupbox text highlight'; tips='Turns the groupbox text highlight setting on or off.'; help='Groupbox Text Highlight' }");
  // Shares its display name with the next row: this one switches the timeout on, and the next one
  // holds its length. Only the keys, UseBalloonTimeout and BalloonTimeout, tell them apart, so a
  // lookup by display name would be ambiguous.
  row(91, "UseBalloonTimeout", "Balloon Timeout", B(false), "Balloon Help", SETTING_KEEP_ON_RESET,
      "checkbox { text='Balloon timeout:'; tips='Turns the balloon timeout setting on or off.'; help='Balloon Timeout' }");
  // The fragment has no label and starts with samerow, because the checkbox text "Balloon
  // timeout:" of row 91 serves as its label. depend_cb ties the field to a checkbox. The range 1
  // to 99 fits the limit of two characters, and the unit is seconds.
  row(92, "BalloonTimeout", "Balloon Timeout", I(15), "Balloon Help", SETTING_KEEP_ON_RESET,
      "edit { samerow; depend_cb; incdec='1,99'; limit=2; tips='How many seconds balloon help stays on screen.'; help='Balloon Timeout' }; text { samerow; text='seconds' }");
  // The two tab distances use different units and kinds: this one is an int number of characters,
  // and the next is a double in inches. A value cannot be carried from one to the other without
  // converting it.
  row(93, "TabDistanceFixed", "Tab Distance - Fixed Pitch", I(8), "Controls\\Editboxes", SETTING_RELAYOUT,
      "text { text='Tab distance/fixed pitch:'; widthgroup=1; right }; edit { samerow; incdec='1,99'; limit=2; tips='The tab distance - fixed pitch.'; help='Tab Distance - Fixed Pitch' }; text { samerow; text='characters' }");
  row(94, "TabDistanceVariable", "Tab Distance - Variable pitch", D(1.0), "Controls\\Editboxes", SETTING_RELAYOUT,
      "text { text='Tab distance/variable pitch:'; widthgroup=1; right }; edit { samerow; incdec='.5,100,.5'; limit=5; tips='The tab distance - variable pitch.'; help='Tab Distance - Variable pitch' }; text { samerow; text='inches' }");
  // The stored value is the bracketed id, so the default 5 is Dome, while the static border in the
  // next row starts at 0, Solid. Both rows and the menu border type in row 98 use the same seven
  // ids and should be kept alike.
  row(95, "BorderTypeSizable", "Border Type - Sizable", I(5), "Windows", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "text { text='Border type/sizable:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Solid[0],Outset[1],Inset[2],Peak[3],Valley[4],Dome[5],Bowl[6]'; tips='The border type - sizable.'; help='Border Type - Sizable' }");
  row(96, "BorderTypeStatic", "Border Type - Static", I(0), "Windows", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "text { text='Border type/static:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Solid[0],Outset[1],Inset[2],Peak[3],Valley[4],Dome[5],Bowl[6]'; tips='The border type - static.'; help='Border Type - Static' }");
  row(97, "MenuGutter", "Show Menu Gutter", B(false), "Menus", SETTING_EDITOR_REFRESH | SETTING_SKIN,
      "checkbox { text='Show menu gutter'; tips='Turns the show menu gutter setting on or off.'; help='Show Menu Gutter' }");
  row(98, "MenuBorderType", "Menu Border Type", I(1), "Menus", SETTING_SKIN,
      "text { text='Menu border type:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Solid[0],Outset[1],Inset[2],Peak[3],Valley[4],Dome[5],Bowl[6]'; tips='The menu border type.'; help='Menu Border Type' }");
  row(99, "BlackMenuEdge", "Black Menu Edge", B(true), "Menus", SETTING_SKIN,
      "checkbox { text='Black menu edge'; tips='Turns the black menu edge setting on or off.'; help='Black Menu Edge' }");
  // The ids are not consecutive: 255 is Auto, the default, and 3, 4 and 5 are the fixed choices.
  // Those three equal the Windows font quality constants for non-antialiased, antialiased and
  // ClearType text. A check for a valid value must therefore allow 255 as well as 3 to 5. This is
  // the only row with SETTING_FONT_SMOOTHING.
  row(100, "Antialias3", "Anti-Alias", I(255), "Controls\\Font", SETTING_REPAINT | SETTING_CONTROL_FONT | SETTING_RELAYOUT | SETTING_FONT_SMOOTHING,
      "text { text='Anti-alias:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Auto[255],None[3],Normal[4],ClearType[5]'; tips='How text edges are smoothed on screen.'; help='Anti-Alias' }");
  row(101, "CaretWidth2", "Caret Width", D(0.115), "Controls\\Editboxes", 0,
      "text { text='Caret width:'; widthgroup=1; right }; scroll { samerow; tips='The width of the text cursor relative to the control font.'; help='Caret Width' }");
  // The default depends on the Windows version found when the table is built. A major version
  // above 4 gives 2, High, and anything lower gives 1, Medium: Windows 2000 is version 5.0 and
  // gets High, while NT 4.0 gets Medium. Low is never a default. The semicolon in the tip is plain
  // text, because it stands inside the quotes.
  row(102, "ControlIconQuality", "Icon Quality", I((os_version_info().version.dwMajorVersion > 4 ? 2 : 1)), "Controls", SETTING_REPAINT | SETTING_CAPTION_MENUBAR,
      "text { text='Icon quality:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Low[0],Medium[1],High[2]'; tips='How finely icons are drawn; higher quality uses more memory.'; help='Icon Quality' }");
  row(103, "MenubarDivider", "Menu Bar Divider", B(false), "Windows\\Menu Bar", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "checkbox { text='Menu bar divider'; tips='Turns the menu bar divider setting on or off.'; help='Menu Bar Divider' }");
  row(104, "SoundDisableMW", "Mute Message Window Sounds", B(false), "Sound", SETTING_KEEP_ON_RESET | SETTING_PREFERENCES_CHECK,
      "checkbox { text='Mute message window sounds'; tips='Turns the mute message window sounds setting on or off.'; help='Mute Message Window Sounds' }");
  // This value is in milliseconds, while the balloon timeout on the same page is in seconds: 200
  // here is a fifth of a second, and 15 there is fifteen seconds. The upper limit of 2500 just
  // fits the four characters allowed.
  row(105, "BalloonDelay", "Balloon Delay", I(200), "Balloon Help", 0,
      "text { text='Balloon delay:'; widthgroup=1; right }; edit { samerow; incdec='0,2500,100'; limit=4; tips='How long the mouse must rest before balloon help appears, in milliseconds.'; help='Balloon Delay' }; text { samerow; text='milliseconds' }");
  // The style names look like the border types of rows 95, 96 and 98, but the numbers differ.
  // Solid is 1 here and 0 there, and Peak and Valley are missing, so Dome is 4 here and 5 there.
  // The default 4 is Dome; a border type's 5 copied into this setting would come out as Bowl.
  row(106, "TableDividerStyle", "Table Divider Style", I(4), "Controls\\Tables", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Table divider style:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Solid[1],Outset[2],Inset[3],Dome[4],Bowl[5]'; tips='The table divider style.'; help='Table Divider Style' }");
  row(107, "CaptionShadow", "Caption Shadow", B(false), "Windows\\Caption", SETTING_CAPTION_MENUBAR | SETTING_SKIN,
      "checkbox { text='Shadow'; tips='Turns the caption shadow setting on or off.'; help='Caption Shadow' }");
  // The default is 2, the last entry, and not Auto, which is 0. Seven flags are combined, more
  // than on any other row, since a change of who draws frames and captions bears on borders, sizes
  // and layout together. SETTING_NONCLIENT appears on this row only.
  row(108, "NCAppearance", "Nonclient Appearance", I(2), "Windows", SETTING_CONTROL_BORDERS | SETTING_FONT_FRAME | SETTING_WINDOW_BORDER | SETTING_CAPTION_MENUBAR | SETTING_SIZE | SETTING_RELAYOUT | SETTING_NONCLIENT,
      "text { text='Nonclient appearance:'; widthgroup=1; right }; combo { samerow; storage='id'; entries='Auto[0],System[1],Quillox[2]'; tips='Who draws window frames and captions: chosen automatically, the system, or Quillox.'; help='Nonclient Appearance' }");
  row(109, "AlternatingRows", "Alternating Row Colors", B(true), "Controls\\Tables", SETTING_REPAINT | SETTING_SKIN,
      "checkbox { text='Alternating row colors'; tips='Turns the alternating row colors setting on or off.'; help='Alternating Row Colors' }");
  // Has SETTING_RELAYOUT in addition to the flags of the alternating colors row above it, so the
  // two table options are not interchangeable in what a change calls for.
  row(110, "RowDividers", "Row Dividers", B(true), "Controls\\Tables", SETTING_REPAINT | SETTING_SKIN | SETTING_RELAYOUT,
      "checkbox { text='Row dividers'; tips='Turns the row dividers setting on or off.'; help='Row Dividers' }");
  row(111, "MenuSlide", "Menu Slide", B(true), "Menus", SETTING_PREFERENCES_CHECK,
      "checkbox { text='Slide menus into view'; tips='Turns the menu slide setting on or off.'; help='Menu Slide' }");
  row(112, "PromptDateFormat", "Prompt For Date Format", B(true), "Controls\\Editboxes", SETTING_PREFERENCES_CHECK,
      "checkbox { text='Prompt for date format'; tips='Asks for the date format when a date is typed in an unfamiliar form.'; help='Prompt For Date Format' }");
  // A double edited as a number from 0 to 2. The default 0.95 needs two decimals, which is why the
  // last incdec figure is .01, where the line spacing row has .1.
  row(113, "OddRowBrightness", "Odd Row Brightness", D(0.95), "Controls\\Tables", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Odd row brightness:'; widthgroup=1; right }; edit { samerow; depend_cb; incdec='0,2,.01'; tips='The odd row brightness.'; help='Odd Row Brightness' }");
  row(114, "ShowColumnDividers", "Show Column Dividers", B(false), "Controls\\Tables", SETTING_REPAINT,
      "checkbox { text='Show Column Dividers'; tips='Turns the show column dividers setting on or off.'; help='Show Column Dividers' }");
  // The padding may be negative, down to -9 pixels, so code that uses it must not assume a value
  // of zero or more. The lower limit matches limit=2: both -9 and 99 take two characters, while
  // -10 would take three.
  row(115, "TablePaddingY", "Table Vertical Padding", I(0), "Controls\\Tables", SETTING_RELAYOUT,
      "text { text='Vertical row padding:'; widthgroup=1; right }; edit { samerow; incdec='-9,99'; limit=2; tips='The table vertical padding.'; help='Table Vertical Padding' }; text { samerow; text='pixels' }");
  row(116, "LineSpacing", "Editbox Line Spacing", D(1.1), "Controls\\Editboxes", SETTING_REPAINT,
      "text { text='Line spacing:'; widthgroup=1; right }; edit { samerow; incdec='.5,9,.1'; tips='The editbox line spacing.'; help='Editbox Line Spacing' }");
  row(117, "BA_SortAscending2", "Sort Indicator - Secondary Ascending", I(31), "Controls\\Tables", SETTING_REPAINT,
      "text { text='Sort indicator - secondary ascending:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the sort indicator - secondary ascending.'; help='Sort Indicator - Secondary Ascending' }");
  row(118, "BA_SortDescending2", "Sort Indicator - Secondary Descending", I(32), "Controls\\Tables", SETTING_REPAINT,
      "text { text='Sort indicator - secondary descending:'; widthgroup=1; right }; glyph { samerow; tips='The stock glyph drawn for the sort indicator - secondary descending.'; help='Sort Indicator - Secondary Descending' }");
  row(119, "CaptionButtonTrans", "Caption Buttons Transparent", B(true), "Windows\\Caption\\Buttons", SETTING_CAPTION_MENUBAR,
      "checkbox { text='Caption buttons transparent'; tips='Turns the caption buttons transparent setting on or off.'; help='Caption Buttons Transparent' }");
  row(120, "MultilineSearch", "Editboxes: Multiline Search", B(true), "Controls\\Editboxes", SETTING_PREFERENCES_CHECK,
      "checkbox { text='Multiline search'; tips='Turns the editboxes: multiline search setting on or off.'; help='Editboxes: Multiline Search' }");
  // depend='~SeparateFocus' refers to the checkbox that row 58 names SeparateFocus, and both rows
  // are on the Skin\Options page. The reference is plain text inside the form string, so the
  // compiler will not notice a misspelling or a renamed control.
  row(121, "FocusBrightness", "Focus Brightness", D(1.0), "Skin\\Options", SETTING_REPAINT | SETTING_SKIN,
      "text { text='Focus brightness:'; widthgroup=1; right }; edit { samerow; incdec='0.2,2,.1'; limit=4; depend='~SeparateFocus'; tips='How much brighter a control that has the focus is drawn.'; help='Focus Brightness' }");
  row(122, "TreeHideLinkage", "Hide Tree Linkage", B(true), "Controls\\Tree", 0,
      "checkbox { text='Hide linkage when mouse leaves'; tips='Turns the hide tree linkage setting on or off.'; help='Hide Tree Linkage' }");
  row(123, "SlideAnimation", "Slide Animation", B(true), "Controls", 0,
      "checkbox { text='Slide animation'; tips='Turns the slide animation setting on or off.'; help='Slide Animation' }");
  // The last row. A new setting goes after it with index 125, since every lower number is taken
  // and existing numbers must keep their meaning. This setting and row 122 are separate switches
  // for the tree's connecting lines: drawing them starts as off, while hiding them when the mouse
  // leaves starts as on.
  row(124, "TreeDrawLinkage", "Draw Tree Linkage", B(false), "Controls\\Tree", SETTING_REPAINT,
      "checkbox { text='Draw linkage connecting lines'; tips='Turns the draw tree linkage setting on or off.'; help='Draw Tree Linkage' }");
}
