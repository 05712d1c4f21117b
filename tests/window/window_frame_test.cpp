
TEST_F(FrameTest, MenuBarTitlesArePlacedAndScrollWhenTooWide) {
  WindowBase w;
  Deque<Menu> bar;
  for (const char* title : {"&File", "&Edit", "&View"}) menu_bar_menu_add(bar, title, nullptr);
  w.menu_bar = &bar;
  open(w, 400, 300);
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(400, 300), 32, nullptr), nullptr);
  w.caption_paint(canvas);
  EXPECT_FALSE(w.state_has(state_high_menu_scroll));
  Rect first = bar.at(0)->placement;
  EXPECT_EQ(first.left, w.menu_bar_rect.left);
  EXPECT_EQ(bar.at(1)->placement.left, first.right + 1);
  EXPECT_EQ(w.menu_bar_item_at(centre_of(bar.at(2)->placement)), 2);
  // Too many titles: the arrows appear at both ends.
  for (int i = 0; i < 30; ++i) menu_bar_menu_add(bar, "&Another title", nullptr);
  w.caption_paint(canvas);
  EXPECT_TRUE(w.state_has(state_high_menu_scroll));
  EXPECT_GT(w.menu_bar_scroll_max, 0);
  EXPECT_GT(w.menu_bar_items_rect.left, w.menu_bar_rect.left);
  EXPECT_EQ(w.nc_hit_test(Point(w.menu_bar_rect.left + 1, w.menu_bar_rect.top + 2)), hit_menu_left);
  w.close(close_no_ask);
  w.menu_bar = nullptr;
}
