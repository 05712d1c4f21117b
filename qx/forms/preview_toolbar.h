// The toolbar pieces both preview windows (print preview, image preview)
// share: the zoom commands, the glyphs of their zoom and step buttons, and
// the auto-repeat period of those buttons.
#pragma once

constexpr int preview_command_zoom_in = 11013;
constexpr int preview_command_zoom_out = 11014;
constexpr int preview_glyph_zoom_in = 2;
constexpr int preview_glyph_zoom_out = 3;
constexpr int preview_glyph_next = 23;
constexpr int preview_glyph_previous = 27;
constexpr int preview_repeat_ms = 180;
