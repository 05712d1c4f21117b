// The topic, list and table property tables and their setters.
#include "qx/core/name_value_list.h"
#include "qx/help/nqf_command_call.h"
#include "qx/help/nqf_commands.h"
#include "qx/help/nqf_records.h"

namespace {

// ---- topic ----

void topic_bgcolor(NQFTopic& t, const Var& v) { t.bgcolor = color_from_value(v, 0); }
void topic_jy(NQFTopic& t, const Var& v) { t.jy = v.to_int(); }
void topic_noprint(NQFTopic& t, const Var& v) { t.noprint = v.to_bool(); }
void topic_ofptoc(NQFTopic& t, const Var& v) { t.ofptoc = v.to_bool(); }
void topic_suppress(NQFTopic& t, const Var& v) { t.suppress = v.to_bool(); }

// The declared count has to match the rows written here: extra rows do not compile, while a count
// too large adds rows with empty names that registration would then enter.
const NQFTopicProperty topic_rows[nqf_topic_property_count] = {
    {String("bgcolor"), topic_bgcolor}, {String("jy"), topic_jy},
    {String("noprint"), topic_noprint}, {String("ofptoc"), topic_ofptoc},
    {String("suppress"), topic_suppress},
};

// ---- list ----

void list_bulletwidth(NQFListRecord& l, const Var& v) { l.bullet_width = v.to_int(); }
void list_spacing(NQFListRecord& l, const Var& v) { l.spacing = v.to_int(); }

const NQFListProperty list_rows[nqf_list_property_count] = {
    {String("bulletwidth"), list_bulletwidth},
    {String("spacing"), list_spacing},
};

// ---- table ----

// Side masks of the four-sided fields.
constexpr int side_left = 1 << nqf_side_left;
// Each mask has the bit whose position is the side's index in the four-element arrays. The setters
// test bits 0 to 3, so the side indexes must stay in that range.
constexpr int side_top = 1 << nqf_side_top;
constexpr int side_right = 1 << nqf_side_right;
constexpr int side_bottom = 1 << nqf_side_bottom;
constexpr int sides_x = side_left | side_right;
constexpr int sides_y = side_top | side_bottom;
constexpr int sides_all = sides_x | sides_y;

using SideField = int32_t (NQFTable::*)[4];

// Field and mask are template arguments so that each combination becomes a plain function with the
// setter signature and fits in a table row. With the margin field and sides_x, left and right are
// written while top and bottom keep their values.
template <SideField Field, int Mask>
void sides_int(NQFTable& t, const Var& v) {
  int32_t value = v.to_int();
  for (int s = 0; s < 4; ++s)
    if (Mask & (1 << s)) (t.*Field)[s] = value;
}

// Colours have a single target array, border_color, so only the mask varies.
template <int Mask>
void sides_color(NQFTable& t, const Var& v) {
  int32_t value = color_from_value(v, 0);
  for (int s = 0; s < 4; ++s)
    if (Mask & (1 << s)) t.border_color[s] = value;
}

// Writes both directions, so it overrides an earlier dividerx or dividery and can be overridden by
// a later one.
void table_divider(NQFTable& t, const Var& v) { t.divider_x = t.divider_y = v.to_int(); }
void table_dividerx(NQFTable& t, const Var& v) { t.divider_x = v.to_int(); }
void table_dividery(NQFTable& t, const Var& v) { t.divider_y = v.to_int(); }
void table_nc(NQFTable& t, const Var& v) { t.column_count = v.to_int(); }

// The value is turned into text first, so numbers and strings reach the same width parser.
void table_width(NQFTable& t, const Var& v) {
  String text;
  v.text_get(text);
  t.width.parse(text.c_str());
}

// One width text per column, separated by commas, at most nqf_widths_max.
void table_widths(NQFTable& t, const Var& v) {
  String text;
  v.text_get(text);
  // Empty text leaves the existing columns untouched instead of parsing an empty width into the
  // first one.
  if (text.is_empty()) return;
  const char* p = text.c_str();
  // Texts beyond the limit are ignored. "100,,50" hands "100", an empty text and "50" to columns
  // 0, 1 and 2, and a trailing comma hands an empty text to one more column.
  for (int column = 0; column < nqf_widths_max; ++column) {
    const char* end = p;
    while (*end && *end != ',') ++end;
    String one;
    // Takes only the part before the comma. Columns are then added until this index exists;
    // columns after the last text keep their widths.
    one.assign(p, static_cast<int>(end - p));
    while (t.columns.count <= column) t.columns.add_new();
    t.columns.at(column)->width_spec.parse(one.c_str());
    if (!*end) break;
    p = end + 1;
  }
}

// Produces seven rows for one four-sided field: all sides, x for both horizontal sides, x1 left,
// x2 right, y for both vertical sides, y1 top and y2 bottom. The base must be a string literal,
// because the suffixes are joined to it at compile time.
#define NQF_SIDE_ROWS(base, field)                                                         \
  {String(base), sides_int<&NQFTable::field, sides_all>},                                  \
      {String(base "x"), sides_int<&NQFTable::field, sides_x>},                            \
      {String(base "x1"), sides_int<&NQFTable::field, side_left>},                         \
      {String(base "x2"), sides_int<&NQFTable::field, side_right>},                        \
      {String(base "y"), sides_int<&NQFTable::field, sides_y>},                            \
      {String(base "y1"), sides_int<&NQFTable::field, side_top>},                          \
      {String(base "y2"), sides_int<&NQFTable::field, side_bottom>}

// The rows come to 41: seven colours, four macro groups of seven, three dividers, and nc, width
// and widths. The count constant must follow when a row is added or removed.
const NQFTableProperty table_rows[nqf_table_property_count] = {
    {String("bcolor"), sides_color<sides_all>},
    {String("bcolorx"), sides_color<sides_x>},
    {String("bcolorx1"), sides_color<side_left>},
    {String("bcolorx2"), sides_color<side_right>},
    {String("bcolory"), sides_color<sides_y>},
    {String("bcolory1"), sides_color<side_top>},
    {String("bcolory2"), sides_color<side_bottom>},
    NQF_SIDE_ROWS("border", border),
    {String("divider"), table_divider},
    {String("dividerx"), table_dividerx},
    {String("dividery"), table_dividery},
    NQF_SIDE_ROWS("margin", margin),
    {String("nc"), table_nc},
    NQF_SIDE_ROWS("padding", padding),
    NQF_SIDE_ROWS("spacing", spacing),
    {String("width"), table_width},
    {String("widths"), table_widths},
};

#undef NQF_SIDE_ROWS

// These map names to rows in the constant arrays and own nothing. They are filled by
// nqf_property_tables_register, which has to run before names are looked up or properties applied.
HashTable<const NQFTopicProperty*, String> topic_table;
HashTable<const NQFListProperty*, String> list_table;
HashTable<const NQFTableProperty*, String> table_table;

template <class Row>
void register_rows(HashTable<const Row*, String>& table, const Row* rows, int count, int buckets) {
  // A table that already has rows is left alone, so registering again changes nothing.
  if (table.count > 0) return;
  table.clear(buckets);
  for (int i = 0; i < count; ++i) table.set(rows[i].name, &rows[i]);
}

template <class Row>
const Row* row_find(HashTable<const Row*, String>& table, const String& name) {
  // The table stores pointers, so a hit is a pointer to a pointer; an unknown name becomes null
  // for the caller.
  const Row** row = table.value_find(name);
  return row ? *row : nullptr;
}

template <class Row, class Record>
void apply(HashTable<const Row*, String>& table, Record& record, NameValueList& list) {
  // Values are applied in the order the list yields its entries. Where names overlap, as margin
  // and marginx1 do, the later write decides the shared side. Names without a row are skipped
  // silently.
  for (auto& entry : list.table.entries()) {
    const Row* row = row_find(table, entry.key);
    if (row && row->setter) row->setter(record, entry.value);
  }
}

}  // namespace

void nqf_property_tables_register() {
  register_rows(table_table, table_rows, nqf_table_property_count, nqf_table_property_buckets);
  register_rows(list_table, list_rows, nqf_list_property_count, nqf_list_property_buckets);
  register_rows(topic_table, topic_rows, nqf_topic_property_count, nqf_topic_property_buckets);
}

const NQFTopicProperty* nqf_topic_property_find(const String& name) { return row_find(topic_table, name); }
const NQFListProperty* nqf_list_property_find(const String& name) { return row_find(list_table, name); }
const NQFTableProperty* nqf_table_property_find(const String& name) { return row_find(table_table, name); }

// Gives the array's first row; the caller needs the matching count constant to know where it ends.
const NQFTopicProperty* nqf_topic_property_rows() { return topic_rows; }
const NQFListProperty* nqf_list_property_rows() { return list_rows; }
const NQFTableProperty* nqf_table_property_rows() { return table_rows; }

void nqf_topic_properties_apply(NQFTopic& topic, NameValueList& list) { apply(topic_table, topic, list); }
void nqf_list_properties_apply(NQFListRecord& list_record, NameValueList& list) {
  apply(list_table, list_record, list);
}
void nqf_table_properties_apply(NQFTable& table, NameValueList& list) { apply(table_table, table, list); }
