// Font faces: whether a face is installed (answers cached per lower-cased
// name), the first installed face of a list, the installed families, and
// making a font handle from its parts.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/collection.h"
#include "qx/core/string.h"

// Filter flags of font_families_enumerate.
constexpr uint32_t font_family_truetype = 0x1;
constexpr uint32_t font_family_raster = 0x2;
constexpr uint32_t font_family_device = 0x4;
constexpr uint32_t font_family_fixed_pitch = 0x8;
constexpr uint32_t font_family_variable_pitch = 0x10;

// False for an empty or blank name; the name counts up to 31 characters.
bool font_face_installed(const char* name);
// Whether a face is installed, as a caller asks it (null: font_face_installed).
using FontFaceInstalled = bool (*)(const char* name);
// The first installed name of the list, else "Arial".
String font_face_first_installed(const Collection<String>& names, FontFaceInstalled installed = nullptr);
// The same for a comma-separated list, each piece trimmed.
String font_face_choose(const char* list, FontFaceInstalled installed = nullptr);
// Fills names (cleared first) with the families that pass the flags, in the
// system's order.
void font_families_enumerate(Collection<String>& names, uint32_t flags);
// CreateFontA with width 0; weight < 0 takes 700 for style bit 0x1, else
// 400; italic, underline and strike-out from the style.
HFONT font_create(const char* face, int height, uint32_t style, int charset, int weight, int escapement,
                  int orientation, int quality, int pitch_and_family, int clip_precision, int output_precision);
// A fixed-pitch face to draw with: the wanted face when it is installed,
// else the first installed fixed-pitch family (TrueType first), else the
// wanted face (the system's mapper then decides). A missing face would
// otherwise be mapped to a proportional one.
String fixed_pitch_face_installed(const char* wanted);
// Forgets the cached answers of font_face_installed and the fixed-pitch
// stand-in (tests).
void font_faces_forget();

// The default face of the skin that follows the system's look: the first
// installed of a list chosen by the Windows version.
String& interface_font_faces_default(String& out);
