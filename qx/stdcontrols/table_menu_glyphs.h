// Pictures of stock glyphs for the table's menu items: a glyph drawn once
// in black on a transparent ground, kept for the life of the process (menu
// options borrow them). Main thread only.
#pragma once

class Picture;

// Null for a glyph that cannot be drawn.
Picture* table_menu_glyph_picture(int glyph);
