// The framework settings the table reads when it lays out and draws its
// rows (the settings table's indexes, as stored in settings.ini).
#pragma once

enum TableSettingIndex : int {
  setting_table_divider_width = 88,   // column divider width, points
  setting_divider_style = 106,        // the dividers' look (4: dome)
  setting_alternating_rows = 109,     // "AlternatingRows"
  setting_row_dividers = 110,         // "RowDividers"
  setting_odd_row_brightness = 113,   // the odd rows' shade
  setting_show_column_dividers = 114,
  setting_table_padding_y = 115,      // "TablePaddingY": extra row height
};
