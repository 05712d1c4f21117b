// The toolbar's saved settings: the keys written, the custom order and
// visibility as text, its fall-back to the defaults, and stored values that
// users edited into nonsense.
#include "qx/core/name_value_list.h"
#include "toolbar_fixture.h"

namespace {

// Saves and loads a toolbar of three buttons through one list of names and values. The same
// settings_exchange call does both, and the store's writing flag gives the direction.
class ToolbarSettingsTest : public ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    open_owner();
    for (int i = 0; i < 3; ++i) add_button(500 + i);
  }
  void save() {
    // Each helper sets the direction itself, because stored leaves the store reading and put
    // leaves it writing.
    list_.store.writing = true;
    toolbar_.settings_exchange(list_.store, "Toolbar", 0);
  }
  void load() {
    list_.store.writing = false;
    toolbar_.settings_exchange(list_.store, "Toolbar", 0);
  }
  String stored(const char* key) {
    String text;
    list_.store.writing = false;
    list_.store.exchange_string(key, text);
    return text;
  }
  bool has(const char* key) { return list_.find(key) != nullptr; }
  void put(const char* key, const char* value) {
    String text(value);
    list_.store.writing = true;
    list_.store.exchange_string(key, text);
  }
  // Leaves out the default flags, so a comparison sees only the present state.
  uint32_t flags(int i) { return toolbar_.item_get(i)->flags & (tool_hidden | tool_group_end); }

  NameValueList list_;
};

// Each key depends on one member: the second half flips those members and expects the opposite set
// of keys.
TEST_F(ToolbarSettingsTest, WritesTheKeysItsFlagsAsk) {
  save();
  EXPECT_TRUE(has("ToolbarSize"));
  EXPECT_TRUE(has("ToolbarNoTips"));
  EXPECT_TRUE(has("ToolbarRows"));
  EXPECT_FALSE(has("ToolbarAppearance"));
  EXPECT_TRUE(stored("ToolbarCustm") == "");  // the natural order

  // A new list, since the keys from the first save would still be found in the old one.
  NameValueList other;
  toolbar_.appearance_persisted = true;
  toolbar_.no_tips_flag = nullptr;
  toolbar_.max_rows = 1;
  toolbar_.customize_off = true;
  other.store.writing = true;
  toolbar_.settings_exchange(other.store, "Toolbar", 0);
  EXPECT_NE(other.find("ToolbarAppearance"), nullptr);
  EXPECT_EQ(other.find("ToolbarNoTips"), nullptr);
  EXPECT_EQ(other.find("ToolbarRows"), nullptr);
  EXPECT_EQ(other.find("ToolbarCustm"), nullptr);
  toolbar_.no_tips_flag = &toolbar_.own_no_tips;

  NameValueList none;
  none.store.writing = true;
  // Without a prefix for the keys nothing is written.
  toolbar_.settings_exchange(none.store, "", 0);
  EXPECT_EQ(none.count(), 0);
}

// Each entry is an item's index and its flags, with 1 for hidden and 2 for a group end. The order
// 0, 2, 1 with item 2 hidden and item 1 ending a group therefore reads "0,0;2,1;1,2".
TEST_F(ToolbarSettingsTest, CustomOrderRoundTrips) {
  *toolbar_.order.add_new() = 0;
  *toolbar_.order.add_new() = 2;
  *toolbar_.order.add_new() = 1;
  toolbar_.item_get(2)->flags |= tool_hidden;
  toolbar_.item_get(1)->flags |= tool_group_end;
  toolbar_.size_index = 6;
  toolbar_.rows = 2;
  save();
  EXPECT_TRUE(stored("ToolbarCustm") == "0,0;2,1;1,2");

  // Everything saved is put back to other values first, so that a load which did nothing could not
  // pass.
  toolbar_.defaults_restore();
  toolbar_.size_index = 4;
  toolbar_.rows = 1;
  load();
  ASSERT_EQ(toolbar_.order.count, 3);
  EXPECT_EQ(*toolbar_.order.at(1), 2);
  EXPECT_EQ(*toolbar_.order.at(2), 1);
  EXPECT_EQ(flags(2), tool_hidden);
  EXPECT_EQ(flags(1), tool_group_end);
  EXPECT_EQ(flags(0), 0u);
  EXPECT_EQ(toolbar_.size_index, 6);
  EXPECT_EQ(toolbar_.rows, 2);
}

// Two entries for three items make the stored order unusable. The toolbar then falls back as a
// whole: the order is empty, the hidden flag is gone and the rows are the default 1, not the
// stored 3.
TEST_F(ToolbarSettingsTest, AShortOrderRestoresTheDefaultsAndRows) {
  toolbar_.default_rows = 1;
  toolbar_.item_get(0)->flags |= tool_hidden;
  save();
  put("ToolbarCustm", "1,0;0,0");
  list_.store.writing = true;
  int rows = 3;
  list_.store.exchange_int("ToolbarRows", &rows);
  load();
  EXPECT_EQ(toolbar_.order.count, 0);
  EXPECT_EQ(toolbar_.rows, 1);
  EXPECT_EQ(flags(0), 0u);
}

// An empty order means the natural one, so 0, 1, 2 is cleared, while 1, 0, 2 has the right length,
// differs and is kept.
TEST_F(ToolbarSettingsTest, NormalisingTheNaturalOrderStoresNothing) {
  for (int i = 0; i < 3; ++i) *toolbar_.order.add_new() = i;
  toolbar_.order_normalize();
  EXPECT_EQ(toolbar_.order.count, 0);
  for (int i : {1, 0, 2}) *toolbar_.order.add_new() = i;
  toolbar_.order_normalize();
  EXPECT_EQ(toolbar_.order.count, 3);
  toolbar_.order.clear();
  *toolbar_.order.add_new() = 0;
  toolbar_.order_normalize();  // wrong length
  EXPECT_EQ(toolbar_.order.count, 0);
}

// Values users may write into the stored order: none reaches outside the
// item list, and an order of the right length stays with its bad entries
// skipped.
TEST_F(ToolbarSettingsTest, EditedOrdersNeverReachOutsideTheItems) {
  // The kept flag follows from the number of complete pairs: three for three items keep the order,
  // even if an index is bad, and fewer drop it.
  struct Case {
    const char* text;
    bool kept;
  };
  const Case cases[] = {
      {"0,0;1,0;99999999999999999999,1", true},
      {"0,0;-1,1;2,0", true},
      {"0,0;1,3;1,1", true},  // a repeated index changes nothing more
      {"5,1;1,0;2,0", true},
      {"0,0;1,0", false},
      {"garbage", false},
      {"0,0;1,0;2", false},  // a last index without its value is no entry
  };
  for (const Case& c : cases) {
    // Starts each case from the defaults, so no order or flag is carried over from the one before.
    toolbar_.defaults_restore();
    put("ToolbarCustm", c.text);
    load();
    EXPECT_EQ(toolbar_.order.count, c.kept ? 3 : 0) << c.text;
    for (int i = 0; i < toolbar_.order.count; ++i) {
      int n = *toolbar_.order.at(i);
      // An entry that names no item is held as -1, which keeps the length right and marks the
      // place to skip.
      EXPECT_TRUE(n == -1 || (n >= 0 && n < 3)) << c.text;
    }
    toolbar_.area = Rect(0, 0, 399, 40);
    toolbar_.layout_items();  // skips the entries that name no item
  }
  // Loads the repeated index once more for its flags: the first entry's 3 is 1 + 2, hidden and
  // group end, and the later 1 does not take the group end away.
  toolbar_.defaults_restore();
  put("ToolbarCustm", "0,0;1,3;1,1");
  load();
  EXPECT_EQ(flags(1), tool_hidden | tool_group_end);
}

// Saves valid settings first and then spoils only the size. As 42 is past the last index, 8, the
// load leaves the size at 4.
TEST_F(ToolbarSettingsTest, OutOfRangeSizeIsIgnored) {
  save();
  list_.store.writing = true;
  int size = 42;
  list_.store.exchange_int("ToolbarSize", &size);
  load();
  EXPECT_EQ(toolbar_.size_index, 4);
}

}  // namespace
