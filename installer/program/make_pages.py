#!/usr/bin/env python3
"""Writes the installer's wizard pages and dialogs (wizard_pages.rc), the
pictures they use (bitmaps 2 to 7) and the program's manifest (common
controls 6, which the SysLink of the greeting page needs).

Every page exists in four looks: resource name = base name + "2" (plain),
base name (side panel), + "3" (banner), + "4" (side panel on white).
Sizes are dialog units. Usage: make_pages.py OUTPUT_FOLDER
"""
import os
import struct
import sys

WIDTH, HEIGHT = 280, 218
MARGIN = 7
BUTTON_W, BUTTON_H, BUTTON_GAP = 78, 13, 4
SUFFIX = {0: "2", 1: "", 2: "3", 3: "4"}


def content_area(look, height):
    """x, y, width, height of the area beside or below the pictures."""
    bottom = height - 27
    if look in (1, 3):
        return 102, MARGIN, WIDTH - 102 - MARGIN, bottom - MARGIN
    if look == 2:
        return MARGIN, 32, WIDTH - 2 * MARGIN, bottom - 32
    return MARGIN, MARGIN, WIDTH - 2 * MARGIN, bottom - MARGIN


def frame(look, width, height):
    lines = []
    if look in (1, 3):
        lines.append('  CONTROL "", 1021, "Static", SS_BITMAP | SS_REALSIZECONTROL, 0, 0, 94, 188')
    if look == 3:
        lines.append('  CONTROL "", 1042, "Static", SS_WHITERECT, 94, 0, %d, 188' % (width - 94))
    if look == 2:
        lines.append('  CONTROL "", 1032, "Static", SS_BITMAP | SS_REALSIZECONTROL, 0, 0, 280, 26')
        lines.append('  LTEXT "", 1034, 7, 3, 260, 9')
        lines.append('  LTEXT "", 1035, 14, 13, 253, 10')
    lines.append('  CONTROL "", 66, "Static", SS_ETCHEDHORZ, 0, %d, %d, 1' % (height - 25, width))
    return lines


def buttons(width, height, ok=True):
    y = height - MARGIN - BUTTON_H
    cancel_x = width - MARGIN - BUTTON_W
    lines = []
    if ok:
        lines.append('  DEFPUSHBUTTON "", 1001, %d, %d, %d, %d' %
                     (cancel_x - BUTTON_GAP - BUTTON_W, y, BUTTON_W, BUTTON_H))
    lines.append('  PUSHBUTTON "", 1003, %d, %d, %d, %d' % (cancel_x, y, BUTTON_W, BUTTON_H))
    return lines


def dialog(name, width, height, body, style_extra="", ok=True, look=None):
    out = ["%s DIALOGEX 0, 0, %d, %d" % (name, width, height),
           "STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU%s" % style_extra,
           'FONT 10, "MS Shell Dlg"', "BEGIN"]
    if look is not None:
        out += frame(look, width, height)
    out += body
    out += buttons(width, height, ok)
    out.append("END")
    out.append("")
    return out


def language(x, y, w, h):
    return ['  LTEXT "", 1009, %d, %d, %d, 24' % (x, y, w),
            '  LISTBOX 1017, %d, %d, %d, %d, LBS_USETABSTOPS | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP'
            % (x, y + 28, w, min(h - 28, 110))]


def greeting(x, y, w, h):
    return ['  LTEXT "", 1009, %d, %d, %d, %d' % (x, y, w, h - 14),
            '  CONTROL "", 1040, "SysLink", WS_TABSTOP, %d, %d, %d, 10' % (x, y + h - 11, w)]


def text_view(x, y, w, h):
    return ['  LTEXT "", 1009, %d, %d, %d, 16' % (x, y, w),
            '  EDITTEXT 1005, %d, %d, %d, %d, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP'
            % (x, y + 20, w, h - 20)]


def folder(x, y, w, h, space_lines):
    lines = ['  LTEXT "", 1009, %d, %d, %d, 40' % (x, y, w),
             '  EDITTEXT 1015, %d, %d, %d, 13, ES_AUTOHSCROLL | WS_TABSTOP' % (x, y + 46, w - 62),
             '  PUSHBUTTON "", 1013, %d, %d, 58, 13' % (x + w - 58, y + 46)]
    if space_lines:
        lines += ['  LTEXT "", 1036, %d, %d, %d, 9' % (x, y + 66, w),
                  '  LTEXT "", 1037, %d, %d, %d, 9' % (x, y + 78, w)]
    return lines


def progress(x, y, w, h):
    return ['  LTEXT "", 1009, %d, %d, %d, 18' % (x, y, w),
            '  CONTROL "", 1007, "msctls_progress32", WS_BORDER, %d, %d, %d, 10' % (x, y + 22, w),
            '  LTEXT "", 1011, %d, %d, %d, 9, SS_PATHELLIPSIS | SS_NOPREFIX' % (x, y + 36, w)]


def summary(x, y, w, h):
    lines = ['  LTEXT "", 1009, %d, %d, %d, 24' % (x, y, w)]
    for box in (1025, 1023, 1029, 1027):
        lines.append('  AUTOCHECKBOX "", %d, %d, %d, 275, 10, WS_TABSTOP' % (box, x, y + 30))
    return lines


PAGES = [
    ("LanguageDlg", language, {}),
    ("GreetingDlg", greeting, {2: 152}),
    ("LicenseDlg", text_view, {}),
    ("ReadmeDlg", text_view, {}),
    ("ChooseDirDlg", lambda x, y, w, h: folder(x, y, w, h, True), {}),
    ("StartMenuDlg", lambda x, y, w, h: folder(x, y, w, h, False), {}),
    ("ProgressDlg", progress, {0: (195, 81), 2: (225, 107)}),
    ("SummaryDlg", summary, {0: 110}),
]


def pages_rc(folder):
    out = ["// The installer's wizard pages and dialogs, written by make_pages.py.",
           "#include <windows.h>", "#include <commctrl.h>", "",
           "#ifndef SS_REALSIZECONTROL", "#define SS_REALSIZECONTROL 0x40", "#endif", "",
           '1 24 "%s/installer.manifest"' % folder, ""]
    for number, name in ((2, "panel"), (3, "strip"), (4, "next"), (5, "cancel"), (6, "browse"), (7, "retry")):
        out.append('%d BITMAP "%s/wizard_%s.bmp"' % (number, folder, name))
    out.append("")
    for base, body, sizes in PAGES:
        for look in range(4):
            size = sizes.get(look, HEIGHT)
            width, height = size if isinstance(size, tuple) else (WIDTH, size)
            x, y, w, h = content_area(look, height)
            w = min(w, width - x - MARGIN)
            if base == "ProgressDlg" and look in (0, 2):
                # The small progress windows: no pictures but the banner.
                x, y = MARGIN, (32 if look == 2 else MARGIN)
                w, h = width - 2 * MARGIN, height - 27 - y
            extra = "" if base != "ProgressDlg" else " | WS_MINIMIZEBOX"
            out += dialog(base + SUFFIX[look], width, height, body(x, y, w, h), extra,
                          ok=(base != "ProgressDlg"), look=look)
    small = ['  LTEXT "", 1009, 7, 7, 255, 26',
             '  CONTROL "", 66, "Static", SS_ETCHEDHORZ, 0, 36, 269, 1']
    out += dialog("MustUninstall", 269, 61, small)
    out += dialog("SupportOffer", 269, 61, small)
    return "\n".join(out) + "\n"


def bmp(width, height, bits, pixel):
    row = ((width * bits // 8) + 3) & ~3
    data = bytearray()
    for yy in range(height - 1, -1, -1):
        line = bytearray()
        for xx in range(width):
            line += pixel(xx, yy)
        data += line + bytes(row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    return file_header + header + bytes(data)


def panel(x, y, w, h):
    t = y / h
    return bytes((int(0x90 + 0x50 * t), int(0x50 + 0x40 * t), int(0x20 + 0x20 * t)))


def strip(x, y, w, h):
    """The banner: a light blue, so that its black title and heading stand
    out (the pages draw them black)."""
    t = x / w
    return bytes((0xFF - int(0x18 * t), int(0xEC - 0x20 * t), int(0xD8 - 0x28 * t)))


def button_image(kind):
    def pixel(x, y):
        u, v = x / 64 - 0.5, y / 64 - 0.5
        inside = abs(u) + abs(v) < 0.4
        if kind == "cancel":
            inside = abs(abs(u) - abs(v)) < 0.08 and abs(u) < 0.35
        elif kind == "browse":
            inside = abs(u) < 0.35 and -0.2 < v < 0.3
        elif kind == "retry":
            inside = 0.2 < (u * u + v * v) ** 0.5 < 0.32
        return bytes((0x30, 0x90, 0x20, 0xFF)) if inside else bytes(4)
    return pixel


MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
</assembly>
"""


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "wizard_pages.rc": pages_rc(os.path.abspath(out).replace("\\", "/")).encode(),
        "installer.manifest": MANIFEST.encode(),
        "wizard_panel.bmp": bmp(212, 424, 24, lambda x, y: panel(x, y, 212, 424)),
        "wizard_strip.bmp": bmp(600, 64, 24, lambda x, y: strip(x, y, 600, 64)),
    }
    for kind in ("next", "cancel", "browse", "retry"):
        files["wizard_%s.bmp" % kind] = bmp(64, 64, 32, button_image(kind))
    for name, data in files.items():
        path = os.path.join(out, name)
        if os.path.exists(path) and open(path, "rb").read() == data:
            continue
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
