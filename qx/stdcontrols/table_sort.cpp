// TableControl: the display order (hiding, pinning, sorting) and the sort
// settings (sort columns, directions, header cycle, header arrows).
//
// Sort keys are cached per row and column: a change of a cell, of a row's
// hidden byte or of a column's sort type recomputes only the keys it affects.
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qx/core/locale.h"
#include "qx/core/wcstr.h"
#include "qx/stdcontrols/table_collation.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/window_settings.h"

namespace {

constexpr double kNumberHigh = 1.7e308;
constexpr double kNumberLow = -1.7e308;

struct SortTypeInfo {
  const char* name;
  int command;
  int32_t type;
};

// The sort methods in the order of the column menu.
constexpr SortTypeInfo kSortTypes[] = {
    {"Text (case insensitive)", 11437, sort_text_nocase},
    {"Text (case sensitive)", 11441, sort_text_case},
    {"Numeric (blanks=0)", 11438, sort_numeric_blank_zero},
    {"Numeric (blanks=-9999)", 11440, sort_numeric_blank_low},
    {"Date/time", 11439, sort_datetime},
    {"Memory (e.g. 3.1 KB)", 11442, sort_size_units},
};

// Code-unit order; a prefix comes first.
int compare_units(const String& a, const String& b) {
  int na = a.length_w(), nb = b.length_w();
  int r = compare_w(reinterpret_cast<const wchar_t*>(a.data), reinterpret_cast<const wchar_t*>(b.data),
                    std::min(na, nb));
  if (r != 0) return r;
  return na < nb ? -1 : na > nb ? 1 : 0;
}

// The text keys of the shown rows as ranks: keys that compare equal share
// a rank, and ranks order as their keys do, so the sort compares two
// integers instead of two texts elsewhere in memory. Each distinct key is
// compared only while ordering the distinct keys. False (no ranks) for the
// number types.
template <class Keys>
bool text_key_ranks(const Keys& keys, const std::vector<int32_t>& order, int shown, int type,
                    std::vector<uint32_t>& ranks) {
  if (type != sort_text_nocase && type != sort_text_case) return false;
  auto compare = [type](const String& a, const String& b) {
    return type == sort_text_nocase ? table_collation_key_compare(a, b) : compare_units(a, b);
  };
  // Each row first gets the number of its distinct key.
  ranks.assign(keys.size(), 0);
  std::unordered_map<std::string_view, uint32_t> numbers;
  std::vector<const String*> distinct;
  for (int i = 0; i < shown; ++i) {
    int32_t r = order[i];
    const String& key = keys[r].text;
    auto found = numbers.try_emplace(std::string_view(key.data, static_cast<size_t>(key.length)),
                                     static_cast<uint32_t>(distinct.size()));
    if (found.second) distinct.push_back(&key);
    ranks[r] = found.first->second;
  }
  // The distinct keys in order; neighbours that compare equal share a rank.
  std::vector<uint32_t> sorted(distinct.size());
  for (size_t k = 0; k < sorted.size(); ++k) sorted[k] = static_cast<uint32_t>(k);
  std::sort(sorted.begin(), sorted.end(),
            [&](uint32_t a, uint32_t b) { return compare(*distinct[a], *distinct[b]) < 0; });
  std::vector<uint32_t> rank_of(distinct.size());
  uint32_t rank = 0;
  for (size_t k = 0; k < sorted.size(); ++k) {
    if (k > 0 && compare(*distinct[sorted[k - 1]], *distinct[sorted[k]]) != 0) ++rank;
    rank_of[sorted[k]] = rank;
  }
  for (int i = 0; i < shown; ++i) ranks[order[i]] = rank_of[ranks[order[i]]];
  return true;
}

}  // namespace

// The views stay valid while the sort computes keys: nothing changes the
// store meanwhile. When the texts hardly repeat the memo gives up (it
// would only cost), which changes no key.
class TableControl::TextKeyMemo {
 public:
  bool find(const TableTextView& text, String& key) {
    if (given_up_) return false;
    ++lookups_;
    const auto& known = known_[text.utf16 ? 1 : 0];
    auto it = known.find(std::string_view(text.bytes, static_cast<size_t>(text.size)));
    if (it == known.end()) return false;
    const String& known_key = keys_[it->second];
    if (known_key.length > 0) key.assign_exact(known_key.data, known_key.length);
    return true;
  }
  void add(const TableTextView& text, const String& key) {
    if (given_up_) return;
    if (++misses_ > kTrial && misses_ * 2 > lookups_) {
      given_up_ = true;
      known_[0] = {};
      known_[1] = {};
      keys_ = {};
      return;
    }
    known_[text.utf16 ? 1 : 0].emplace(std::string_view(text.bytes, static_cast<size_t>(text.size)),
                                      static_cast<uint32_t>(keys_.size()));
    keys_.push_back(key);
  }

 private:
  // Texts met before the memo judges whether they repeat.
  static constexpr long long kTrial = 4096;
  std::unordered_map<std::string_view, uint32_t> known_[2];
  std::vector<String> keys_;
  long long lookups_ = 0;
  long long misses_ = 0;
  bool given_up_ = false;
};

const char* table_sort_type_info(int index, int& command, int32_t& sort_type) {
  if (index < 0 || index >= static_cast<int>(sizeof kSortTypes / sizeof kSortTypes[0])) return nullptr;
  command = kSortTypes[index].command;
  sort_type = kSortTypes[index].type;
  return kSortTypes[index].name;
}

// ---- keys ----

void TableControl::key_invalidate(int row, int column) {
  if (row < 0) return;
  if (row < static_cast<int>(keys1_.size()) && (column < 0 || column == keys1_column_)) keys1_[row].valid = false;
  if (row < static_cast<int>(keys2_.size()) && (column < 0 || column == keys2_column_)) keys2_[row].valid = false;
}

void TableControl::keys_row_move(int from, int to) {
  for (std::vector<SortKey>* keys : {&keys1_, &keys2_}) {
    int n = static_cast<int>(keys->size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) continue;
    auto at = keys->begin();
    if (from < to)
      std::rotate(at + from, at + from + 1, at + to + 1);
    else
      std::rotate(at + to, at + from, at + from + 1);
  }
}

// The key of one cell under sort type `type`.
void TableControl::key_compute(int row, int column, int type, SortKey& out, TextKeyMemo* memo) {
  ++keys_computed_;
  out.text.clear();
  out.number = 0.0;
  out.valid = true;
  if (type == sort_value_word) {
    out.number = static_cast<int32_t>(store_.value(row, column));
    return;
  }
  const TableColumn& col = *columns_[column];
  String text;
  bool wide = false;
  TableTextView view{"", 0, false};
  bool remember = false;  // the key goes into the memo
  uint32_t cell_flags = store_.flags(row, column);
  if (cell_flags & CELL_CONTROL) {
    Control* c = reinterpret_cast<Control*>(store_.value(row, column));
    text = c->text_get();
    text.to_wide(c->code_page_get());
    wide = true;
  } else if (col.is_checkbox()) {
    // Checked rows first in an ascending sort.
    text.assign_w((cell_flags & CELL_CHECKED) ? L"0" : L"1");
    wide = true;
  } else if (col.type == table_column_integer) {
    int32_t v = static_cast<int32_t>(store_.value(row, column));
    if (type == sort_numeric_blank_zero || type == sort_numeric_blank_low) {
      out.number = v != INT32_MIN ? v : type == sort_numeric_blank_zero ? 0.0 : -2147483648.0;
      return;
    }
    text = String::from_int_w(v);
    wide = true;
  } else {
    view = store_.text(row, column);
    if (type == sort_text_nocase && memo) {
      if (memo->find(view, out.text)) return;
      remember = true;
    }
    text.assign(view.bytes, view.size);
    wide = view.utf16;
  }
  switch (type) {
    case sort_text_nocase:
      if (!wide) text.to_wide(code_page_get());
      table_collation_key(reinterpret_cast<const wchar_t*>(text.data), text.length_w(), out.text);
      if (remember) memo->add(view, out.text);
      break;
    case sort_text_case:
      if (!wide) text.to_wide(code_page_get());
      out.text = std::move(text);
      break;
    case sort_numeric_blank_low:
      if (text.length == 0) {
        out.number = kNumberLow;
        break;
      }
      [[fallthrough]];
    case sort_numeric_blank_zero:
      out.number = text.length == 0 ? 0.0 : wide ? text.to_double_w_at(0) : text.to_double_from(0);
      break;
    case sort_datetime: {
      if (wide) text.to_multibyte(code_page_get(), "?");
      DateTime parsed;
      if (text.length) parsed.parse(text.data, locale_day_first());
      out.number = static_cast<double>(parsed.to_seconds());
      break;
    }
    case sort_size_units:
      out.number = text.length == 0 ? kNumberLow : wide ? text.parse_size_with_units_w() : text.parse_size_with_units();
      break;
    default:
      break;  // an unknown type computes no key
  }
}

// ---- the display order ----

// The key caches are made to hold keys of these columns and types: a cache
// of another column or type is dropped, except that the secondary cache
// becomes the primary one when the columns trade places. Keys read texts
// through the table's code page and dates in the locale's day order: when
// either has changed since they were made, every cached key is dropped. A
// cache no sort column needs is given back whole: an unsorted table holds
// no keys.
void TableControl::keys_follow(int primary, int type1, int secondary, int type2) {
  int rows = row_count();
  if (primary >= 0 && keys2_column_ == primary && keys2_type_ == type1 && keys2_.size() == keys1_.size()) {
    std::swap(keys1_, keys2_);
    std::swap(keys1_column_, keys2_column_);
    std::swap(keys1_type_, keys2_type_);
  }
  auto cache_size = [rows](std::vector<SortKey>& keys, int& column, int& type, bool needed) {
    if (needed) {
      keys.resize(rows);
      return;
    }
    std::vector<SortKey>().swap(keys);
    column = type = -1;
  };
  cache_size(keys1_, keys1_column_, keys1_type_, primary >= 0);
  cache_size(keys2_, keys2_column_, keys2_type_, primary >= 0 && secondary >= 0);
  int code_page = code_page_get();
  bool day_first = locale_day_first();
  if (code_page != keys_code_page_ || day_first != keys_day_first_) {
    for (auto& k : keys1_) k.valid = false;
    for (auto& k : keys2_) k.valid = false;
    keys_code_page_ = code_page;
    keys_day_first_ = day_first;
  }
  if (keys1_column_ != primary || keys1_type_ != type1) {
    for (auto& k : keys1_) k.valid = false;
    keys1_column_ = primary;
    keys1_type_ = type1;
  }
  if (keys2_column_ != secondary || keys2_type_ != type2) {
    for (auto& k : keys2_) k.valid = false;
    keys2_column_ = secondary;
    keys2_type_ = type2;
  }
}


bool TableControl::sort(int flags) {
  int rows = row_count();
  if (rows == 0) {
    positions.clear();
    scrolled(flags);
    return false;
  }
  // Step 1: the columns and their types.
  int primary = is_valid_column(sort_column) ? sort_column : -1;
  int type1 = primary >= 0 ? columns_[primary]->sort_type : 0;
  int secondary = sort2_column;
  if (secondary == sort_column) secondary = sort3_column == sort_column ? -1 : sort3_column;
  if (!is_valid_column(secondary) || primary < 0) secondary = -1;
  int type2 = secondary >= 0 ? columns_[secondary]->sort_type : 0;

  // Step 2: the cached keys follow the columns and types.
  keys_follow(primary, type1, secondary, type2);

  // Step 3: shown rows first (storage order), hidden rows after them.
  std::vector<int32_t> order;
  order.reserve(rows);
  for (int r = 0; r < rows; ++r) {
    if (!store_.row_hidden(r)) order.push_back(r);
  }
  int shown = static_cast<int>(order.size());
  for (int r = 0; r < rows; ++r) {
    if (store_.row_hidden(r)) order.push_back(r);
  }

  // Step 4: sort the shown rows; hidden rows keep storage order, reversed
  // when the tie-breaking direction is descending.
  if (primary >= 0) {
    TextKeyMemo memo1, memo2;
    for (int i = 0; i < shown; ++i) {
      int r = order[i];
      if (!keys1_[r].valid) key_compute(r, primary, type1, keys1_[r], &memo1);
      if (secondary >= 0 && !keys2_[r].valid) key_compute(r, secondary, type2, keys2_[r], &memo2);
    }
    bool desc1 = !sort_ascending;
    bool desc2 = sort_ascending == sort2_ascending;
    bool tie_desc = secondary >= 0 ? desc2 : desc1;
    std::vector<uint32_t> ranks1, ranks2;
    bool ranked1 = text_key_ranks(keys1_, order, shown, type1, ranks1);
    bool ranked2 = secondary >= 0 && text_key_ranks(keys2_, order, shown, type2, ranks2);
    auto compare_key = [](bool ranked, const std::vector<uint32_t>& ranks, const std::vector<SortKey>& keys,
                          int32_t a, int32_t b) {
      if (ranked) return ranks[a] < ranks[b] ? -1 : ranks[a] > ranks[b] ? 1 : 0;
      double x = keys[a].number, y = keys[b].number;
      return x < y ? -1 : x > y ? 1 : 0;
    };
    auto less = [&](int32_t a, int32_t b) {
      int r = compare_key(ranked1, ranks1, keys1_, a, b);
      if (r != 0) return desc1 ? r > 0 : r < 0;
      if (secondary >= 0) {
        r = compare_key(ranked2, ranks2, keys2_, a, b);
        if (r != 0) return desc2 ? r > 0 : r < 0;
      }
      return tie_desc ? a > b : a < b;
    };
    // A merge sort never reads outside the range, even should the system's
    // collation not be a strict order for some texts.
    std::stable_sort(order.begin(), order.begin() + shown, less);
    if (tie_desc) std::reverse(order.begin() + shown, order.end());
  }

  // Step 5: the pinned row goes to the last shown place.
  if (is_valid_row(pinned_row) && shown > 0) {
    auto it = std::find(order.begin(), order.end(), pinned_row);
    order.erase(it);
    order.insert(order.begin() + (shown - 1), pinned_row);
  }

  // Step 6: the positions and each row's place in them.
  positions = std::move(order);
  for (int p = 0; p < rows; ++p) store_.row_position_set(positions[p], p);
  scrolled(flags);
  return true;
}

// ---- sort settings ----

int32_t TableControl::column_sort_type(int column) const {
  return is_valid_column(column) ? columns_[column]->sort_type : 0;
}

bool TableControl::column_sort_type_store(int column, int32_t type) {
  if (!is_valid_column(column) || columns_[column]->sort_type == type) return false;
  columns_[column]->sort_type = type;
  return true;
}

bool TableControl::column_sort_type_set(int column, int32_t type) {
  if (!column_sort_type_store(column, type)) return false;
  if (is_valid_column(sort_column)) sort(0);
  return true;
}

void TableControl::update_sort_indicators() {
  for (auto& col : columns_) col->header_image = 0;
  if (is_valid_column(sort_column)) {
    columns_[sort_column]->header_image =
        window_setting_int(sort_ascending ? setting_sort_ascending_glyph : setting_sort_descending_glyph);
  }
  if (dual_sort && is_valid_column(sort2_column) && sort2_column != sort_column) {
    bool ascending2 = sort_ascending != sort2_ascending;
    columns_[sort2_column]->header_image =
        window_setting_int(ascending2 ? setting_sort2_ascending_glyph : setting_sort2_descending_glyph);
  }
}

bool TableControl::sort_set(int column, bool ascending, bool sort_now) {
  if (!is_column_sortable(column)) return false;
  if (column == sort_column && ascending == (sort_ascending != 0)) return true;
  sort_column = column;
  sort_ascending = ascending;
  update_sort_indicators();
  if (sort_now) {
    sort(0);
    feature_buttons_update();
    sort_changed_notify();
  }
  return true;
}

void TableControl::sort_off(uint32_t off_flags) {
  if (!is_valid_column(sort_column)) {
    sort_column = -1;
    return;
  }
  if (!dual_sort) off_flags &= ~(SORT_OFF_PROMOTE_SECONDARY | SORT_OFF_KEEP_PRIMARY);
  if (off_flags & SORT_OFF_PROMOTE_SECONDARY) {
    sort_column = sort2_column;
    sort_ascending = sort2_ascending == 0;
  } else if (!(off_flags & SORT_OFF_KEEP_PRIMARY)) {
    sort_column = -1;
    sort_ascending = 1;
  }
  if (dual_sort) {
    sort2_column = -1;
    sort2_ascending = 0;
  }
  update_sort_indicators();
  if (!(off_flags & SORT_OFF_NO_SORT)) sort(0);
  if (!(off_flags & SORT_OFF_NO_BUTTONS)) feature_buttons_update();
  if (!(off_flags & SORT_OFF_NO_NOTIFY)) sort_changed_notify();
}

bool TableControl::header_click(int column) {
  if (!is_column_sortable(column)) return false;
  if (column == sort_column) {
    if (sort_ascending) return sort_set(column, false, true);
    sort_off(SORT_OFF_PROMOTE_SECONDARY);
    return true;
  }
  if (dual_sort) {
    if (column == sort2_column) {
      sort2_ascending = !sort2_ascending;
      update_sort_indicators();
      sort(0);
      feature_buttons_update();
      sort_changed_notify();
      return true;
    }
    sort2_column = sort_column;
    sort2_ascending = !sort_ascending;
  }
  return sort_set(column, true, true);
}

void TableControl::copy_sort_settings(TableControl& other) {
  int n = std::min(column_count(), other.column_count());
  for (int c = 0; c < n; ++c) columns_[c]->sort_type = other.columns_[c]->sort_type;
  dual_sort = other.dual_sort;
  sort2_column = other.sort2_column;
  sort2_ascending = other.sort2_ascending;
  sort3_column = other.sort3_column;
  sort_set(other.sort_column, other.sort_ascending != 0, false);
  sort(0);
  feature_buttons_update();
}
