// The skin's colour elements: the table of the 88 interface colour elements
// (window background, caption text, menu gutter, table dividers ...) with
// their key names (section "Colors" of skin and settings files), display
// names (the interface editor), default colours, system-colour fall-backs,
// the setting that must be on for the editor to list them, and flags.
//
// The table is constant and holds only defaults; the current colours of the
// elements live in the element fills of the skin surfaces.
#pragma once

#include <cstdint>

#include "qx/window/color.h"

// Element flags.
enum SkinElementFlag : uint32_t {
  skin_element_background = 0x1,        // a background (else a text colour)
  skin_element_match_window = 0x8,       // editor offers "Match window ..."
  skin_element_match_button = 0x20,      // editor offers "Match button ..."
  skin_element_match_disabled = 0x40,    // editor offers "Match disabled ..."
  skin_element_drawer = 0x80,            // one of the two drawer elements
  skin_element_hidden = 0x100,           // not stored in skins, not listed
};

struct SkinColorElement {
  Color default_color;
  int32_t system_color;      // GetSysColor index; -1 none
  const char* display_name;  // null for the hidden entries
  const char* key_name;      // null for the hidden entries
  int32_t setting;           // framework setting that must be on; -1 none
  uint32_t flags;
};

constexpr int skin_element_count = 88;

// The descriptor of element index; null outside 0-87.
const SkinColorElement* skin_element_info(int index);
