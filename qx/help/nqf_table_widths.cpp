// Table column widths: one width text resolved against the available width
// and the character size, and the columns spread towards the table width.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "qx/core/numeric.h"
#include "qx/help/nqf_blocks.h"

namespace table_widths {

// Turns width specs into unit widths in 64-bit arithmetic and saturates the results to 32 bits.
// Resolving one spec gives a starting width plus the lowest and highest width it allows. Spreading
// resolves every column with an even percentage share, then moves the widths in rounds until their
// sum meets the table width or no column can move. The limits stored in the columns on the first
// pass steer those rounds.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// n characters of the given size in layout units.
int64_t chars_units(int32_t n, double char_size) {
  const double units = std::round(static_cast<double>(n) * char_size);
  // Tested before the clamp, because a NaN would pass through it and has no defined integer
  // conversion.
  if (!std::isfinite(units)) return 0;
  return static_cast<int64_t>(std::clamp(units, 0.0, static_cast<double>(INT32_MAX)));
}

int64_t percent_of(int64_t available, int64_t percent) { return available * percent / 100; }

// Shrinks (excess > 0) or grows (excess < 0) the columns that can move, an
// exact even share each, none passing its limit. False when none can.
bool columns_move(NQFTable& table, int64_t excess) {
  std::vector<NQFColumn*> movable;
  for (NQFColumn& c : table.columns)
    if (excess > 0 ? c.width > c.min_width : c.width < c.max_width) movable.push_back(&c);
  if (movable.empty()) return false;
  RationalStepper step;
  const int64_t amount = std::min<int64_t>(excess > 0 ? excess : -excess, INT32_MAX);
  step.set(static_cast<int>(amount), static_cast<int>(movable.size()));
  // A column stopped by its limit takes less than its share, and the next round spreads what is
  // left. With excess 30, widths of 100 and minimums 95, 0 and 0 become 95, 90 and 90, leaving 5
  // for the other two.
  for (NQFColumn* c : movable) {
    const int64_t d = step.step();
    c->width = excess > 0 ? clamp32(std::max<int64_t>(int64_t(c->width) - d, c->min_width))
                          : clamp32(std::min<int64_t>(int64_t(c->width) + d, c->max_width));
  }
  return true;
}

}  // namespace table_widths

NQFWidthLimits nqf_width_resolve(const NQFWidth& spec, int32_t share, int32_t available, double char_size) {
  using namespace table_widths;
  const int64_t a = available;
  // Later limits win: with 1000 available, share 33 gives 330, a min_units of 400 raises it to
  // 400, and a max_units of 350 cuts it to 350.
  int64_t p = std::max<int64_t>(share, spec.min_percent);
  p = std::min<int64_t>(p, spec.max_percent);
  int64_t width = percent_of(a, p);
  width = std::max<int64_t>(width, spec.min_units);
  width = std::min<int64_t>(width, spec.max_units);
  if (spec.min_chars > 0) width = std::max(width, chars_units(spec.min_chars, char_size));
  if (spec.max_chars > 0) width = std::min(width, chars_units(spec.max_chars, char_size));

  int64_t low = std::max<int64_t>(percent_of(a, spec.min_percent), spec.min_units);
  if (spec.min_chars > 0) low = std::max(low, chars_units(spec.min_chars, char_size));
  int64_t high = std::min<int64_t>(percent_of(a, spec.max_percent), spec.max_units);
  if (spec.max_chars > 0) high = std::min(high, chars_units(spec.max_chars, char_size));

  NQFWidthLimits out;
  out.width = clamp32(width);
  out.min = clamp32(low);
  out.max = clamp32(high);
  return out;
}

void nqf_columns_spread(NQFTable& table, int32_t available, int32_t table_width, double char_size) {
  using namespace table_widths;
  const int n = table.columns.count;
  if (n == 0) return;
  RationalStepper shares;
  shares.set(100, n);
  const int32_t a = std::max<int32_t>(available, 0);
  for (NQFColumn& c : table.columns) {
    const NQFWidthLimits l = nqf_width_resolve(c.width_spec, shares.step(), a, char_size);
    c.width = l.width;
    c.min_width = l.min;
    c.max_width = l.max;
  }
  // Without a positive table width there is no target, so columns take their minimums.
  if (table_width <= 0) {
    for (NQFColumn& c : table.columns) c.width = c.min_width;
    return;
  }
  // The sum can still miss the table width when limits hold or the rounds run out.
  for (int round = 0; round < nqf_table_width_rounds; ++round) {
    int64_t sum = 0;
    for (NQFColumn& c : table.columns) sum += c.width;
    if (sum == table_width || !columns_move(table, sum - table_width)) break;
  }
}
