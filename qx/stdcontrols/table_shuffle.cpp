// TableControl::shuffle_rows: for each row index i in turn the row at i
// moves to a random index (the moves refused for the pinned row refused
// here too). The moves are played on an implicit treap of row numbers, so
// that n moves cost O(n log n), and the store takes the resulting order in
// one pass.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "qx/core/random.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// An implicit treap: the in-order sequence of `row` values is the storage
// order; `size` counts a subtree's nodes. Priorities come from a generator
// of its own, so the table's random sequence is the literal moves' alone.
class OrderTreap {
 public:
  explicit OrderTreap(int n) : nodes_(static_cast<size_t>(n) + 1) {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 1; i <= n; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      nodes_[i] = {i - 1, 1, 0, 0, static_cast<uint32_t>(state >> 32)};
      root_ = merge(root_, i);
    }
  }
  // The element at index `from` goes to index `to`.
  void move(int from, int to) {
    int a, b, c;
    split(root_, from, a, b);
    split(b, 1, b, c);
    int rest = merge(a, c);
    split(rest, to, a, c);
    root_ = merge(merge(a, b), c);
  }
  void order(std::vector<int32_t>& out) const {
    out.clear();
    std::vector<int> stack;
    int n = root_;
    while (n || !stack.empty()) {
      while (n) {
        stack.push_back(n);
        n = nodes_[n].left;
      }
      n = stack.back();
      stack.pop_back();
      out.push_back(nodes_[n].row);
      n = nodes_[n].right;
    }
  }

 private:
  struct Node {
    int row;
    int size;
    int left;
    int right;
    uint32_t priority;
  };
  int size(int n) const { return n ? nodes_[n].size : 0; }
  void update(int n) { nodes_[n].size = 1 + size(nodes_[n].left) + size(nodes_[n].right); }
  int merge(int a, int b) {
    if (!a || !b) return a ? a : b;
    if (nodes_[a].priority > nodes_[b].priority) {
      nodes_[a].right = merge(nodes_[a].right, b);
      update(a);
      return a;
    }
    nodes_[b].left = merge(a, nodes_[b].left);
    update(b);
    return b;
  }
  // The first k elements of n into a, the rest into b.
  void split(int n, int k, int& a, int& b) {
    if (!n) {
      a = b = 0;
      return;
    }
    if (size(nodes_[n].left) < k) {
      split(nodes_[n].right, k - size(nodes_[n].left) - 1, nodes_[n].right, b);
      update(n);
      a = n;
    } else {
      split(nodes_[n].left, k, a, nodes_[n].left);
      update(n);
      b = n;
    }
  }
  std::vector<Node> nodes_;
  int root_ = 0;
};

}  // namespace

void TableControl::shuffle_rows() {
  int n = row_count();
  if (n < 2) return;
  edit_end(true);
  // The literal moves, played on the treap; the pinned row's index follows
  // the rows that shift past it, as move_row keeps it.
  OrderTreap treap(n);
  int pinned = is_valid_row(pinned_row) ? pinned_row : -1;
  for (int i = 0; i < n; ++i) {
    int to = random_below(n);
    if (to == i || i == pinned || to == pinned) continue;
    treap.move(i, to);
    int step = to > i ? 1 : -1;
    if (pinned >= std::min(i, to) && pinned <= std::max(i, to)) pinned -= step;
  }
  std::vector<int32_t> order;
  treap.order(order);
  if (!store_.rows_permute(order.data(), n)) return;
  // What follows its row: the cached keys, the focus row and the pinned row.
  std::vector<SortKey> keys1(keys1_.size()), keys2(keys2_.size());
  std::vector<int32_t> new_index(n);
  for (int k = 0; k < n; ++k) {
    new_index[order[k]] = k;
    if (static_cast<int>(keys1_.size()) == n) keys1[k] = std::move(keys1_[order[k]]);
    if (static_cast<int>(keys2_.size()) == n) keys2[k] = std::move(keys2_[order[k]]);
  }
  keys1_ = std::move(keys1);
  keys2_ = std::move(keys2);
  if (is_valid_row(focus_row)) focus_row = new_index[focus_row];
  if (is_valid_row(pinned_row)) pinned_row = new_index[pinned_row];
  sort(0);
  flags2 |= control2_changed_mark;
}
