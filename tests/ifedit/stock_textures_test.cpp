// The texture browser over the three-texture test module (order, letter
// jumps, double click, OK without a check, Cancel), the texture control
// (text colours, browse through the browser, a cancelled browse, the form
// element "texture"), and the texture-usage report's two texts.
#include <string>

#include "ifedit_fixture.h"
#include "qx/core/var.h"
#include "qx/controls/control_flags.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/forms/form_classes.h"
#include "qx/ifedit/stock_textures.h"
#include "qx/ifedit/texture_usage.h"
#include "qx/window/color.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu.h"
#include "qx/window/skin_surfaces.h"
#include "tests/forms/window_watchdog.h"

namespace {

// Runs the texture browser and the texture control against the small test module. The browser
// tests set opened_script first, and run() then hands the open picker to that script, which
// inspects it and posts the command that ends it. The control tests put a stock_browser_runner_set
// function in the browser's place. Both hooks and the element surfaces outlive a single test, so
// TearDown puts them back.
class StockTexturesTest : public IfeditTest {
 protected:
  void SetUp() override {
    IfeditTest::SetUp();
    // Start without the file, so that the [StockTexturePicker] section BrowserAnswers looks for
    // can only come from its own browser runs.
    DeleteFileW(file_w(L"globals.ini").c_str());
    watchdog_.start(20000);
  }
  void TearDown() override {
    watchdog_.stop();
    StockTexturePicker::opened_script = nullptr;
    stock_browser_runner_set(nullptr);
    // UsageReportTexts gives elements texture 1. Left in place, they would break the tests that
    // expect no element to use a texture.
    for (int i = 0; i < skin_element_count; ++i) {
      skin_element_surface(i)->reset_all();
    }
    IfeditTest::TearDown();
  }
  WindowWatchdog watchdog_;
};

// What a script asks of the open browser, and what it saw.
struct PickerScript {
  // run() receives only the picker, so the wanted action goes in and the findings come out through
  // statics.
  static inline int action = 0;  // 0 Cancel, 1 OK, 2 double click on index 0
  static inline std::string order;
  // -2 is no texture index and z_jumped starts true, so a script that never ran fails the first
  // case.
  static inline int jumped_m = -2;
  static inline bool checked_after_jump = false;
  static inline bool z_jumped = true;
  static void run(StockTexturePicker& p) {
    order.clear();
    // order holds display positions: option_at(k) takes a position, option_of(i) a texture index.
    // Position 0 is brick, whose index is 1.
    for (int k = 0; k < p.order.count; ++k) {
      StockTextureOption* o = p.option_at(k);
      order += std::string(o->name.c_str()) + "=" + std::to_string(o->index) + ";";
    }
    p.letter_jump('M');
    // Copied before the jump to 'Z'. It holds the texture index, 2 for Marble, not its display
    // position 1.
    jumped_m = p.jumped;
    checked_after_jump = p.checked_index() == 2;
    // No texture name starts with Z, so the jump must report false.
    z_jumped = p.letter_jump('Z');
    switch (action) {
      case 0: p.command_post(form_command_cancel, 0); break;
      case 1: p.command_post(form_command_ok, 0); break;
      default: p.option_of(0)->sample->mouse_left_double(1, 1, 0); break;
    }
  }
};

}  // namespace

// Without the module the order is empty. With it, brick (1), Marble (2), Wood (0) come out; a
// comparison by character code would put the lower-case brick last and give 2, 0, 1.
TEST_F(StockTexturesTest, OrderIsByNameIgnoringCase) {
  Throng<int> order;
  stock_texture_order(order);
  EXPECT_EQ(order.count, 0);
  ASSERT_TRUE(module_install());
  stock_texture_order(order);
  ASSERT_EQ(order.count, 3);
  EXPECT_EQ(*order[0], 1);
  EXPECT_EQ(*order[1], 2);
  EXPECT_EQ(*order[2], 0);
}

// The browser's scale is the share of the screen it opens on.
TEST_F(StockTexturesTest, TheBrowserTakesItsShareOfTheScreen) {
  StockTexturePicker picker;
  EXPECT_DOUBLE_EQ(picker.placement.fraction_x, 0.8);
  EXPECT_DOUBLE_EQ(picker.placement.fraction_y, 0.8);
}

TEST_F(StockTexturesTest, BrowserAnswers) {
  ASSERT_TRUE(module_install());
  struct Case {
    int action;
    int current;
    int32_t answer;
  };
  // OK with nothing checked answers stock_picker_none, which callers can tell from a cancel. A
  // double click answers the clicked texture, 0, although 1 was checked.
  const Case cases[] = {
      {0, 1, stock_picker_cancelled},
      {1, 1, 1},
      {1, -1, stock_picker_none},
      {2, 1, 0},
  };
  StockTexturePicker::opened_script = PickerScript::run;
  for (const Case& c : cases) {
    PickerScript::action = c.action;
    StockTexturePicker picker;
    EXPECT_EQ(picker.run(nullptr, c.current), c.answer) << c.action;
    EXPECT_EQ(PickerScript::order, "brick=1;Marble=2;Wood=0;");
    EXPECT_EQ(PickerScript::jumped_m, 2);
    // The jump reached 2 while the check stayed on c.current, which is why OK still answers 1 in
    // the second case.
    EXPECT_FALSE(PickerScript::checked_after_jump);
    EXPECT_FALSE(PickerScript::z_jumped);
  }
  EXPECT_NE(bytes(L"globals.ini").find("[StockTexturePicker]"), std::string::npos);
}

// One control goes through all the steps, and each builds on the value the last one left: 0, then
// 2, still 2 after the cancel, 1 by key, and 0 again without the module.
TEST_F(StockTexturesTest, TextureControlTextColorsAndBrowse) {
  ASSERT_TRUE(module_install());
  // A dark texture gets a light text, a light texture a dark one.
  EXPECT_EQ(Color(texture_text_color(0x102030)).lightness(), texture_text_light);
  EXPECT_EQ(Color(texture_text_color(0xF0F0F0)).lightness(), texture_text_dark);
  FormWindow w;
  open(w);
  Control* made = form_class_make(form_class_texture);
  auto* t = dynamic_cast<TextureControl*>(made);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(form_class_is_stand_in(made));
  t->window_set(&w);
  t->rect_set(Rect(10, 10, 200, 40));
  t->shown_set(true);
  Var v;
  v.int_set(0);
  t->value_set(v);
  EXPECT_EQ(t->surface.stock, 0);
  ASSERT_NE(t->surface.picture, nullptr);
  EXPECT_GT(Color(t->text_color).lightness(), 200);  // over dark wood
  // Stands in for the browser window, and checks that browse() passes the control's present value
  // as the current texture.
  stock_browser_runner_set([](WindowBase*, int32_t current) -> int32_t {
    EXPECT_EQ(current, 0);
    return 2;
  });
  EXPECT_TRUE(t->browse());
  EXPECT_EQ(t->value, 2);
  EXPECT_LT(Color(t->text_color).lightness(), 100);  // over light marble
  stock_browser_runner_set([](WindowBase*, int32_t) -> int32_t { return stock_picker_cancelled; });
  EXPECT_FALSE(t->browse());
  EXPECT_EQ(t->value, 2);
  // Space and the framework's special key browse too.
  static int runs;
  // Static so that the captureless lambda can count in it; a static keeps its value when the test
  // is repeated, hence the reset.
  runs = 0;
  stock_browser_runner_set([](WindowBase*, int32_t) -> int32_t {
    ++runs;
    return 1;
  });
  EXPECT_TRUE(t->key_down(key_space, 0));
  EXPECT_TRUE(t->key_down(texture_key_special, 0));
  EXPECT_FALSE(t->key_down('A', 0));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(t->value, 1);
  // The fixed height: the preferred one plus 0.3 inch.
  EXPECT_EQ(t->height_fixed_get(),
            t->Control::height_preferred_get(0) + static_cast<int>(w.dpi_x_scaled() * texture_extra_inches));
  // Not while disabled.
  // Without the module: no picture.
  module_remove();
  // v still holds 0 while the control holds 1, so this is a real change of value.
  t->value_set(v);
  EXPECT_EQ(t->surface.picture, nullptr);
  EXPECT_EQ(t->surface.itype, surface_image_none);
  t->enable(false);
  stock_browser_runner_set([](WindowBase*, int32_t) -> int32_t {
    ADD_FAILURE() << "browser run while disabled";
    return 1;
  });
  EXPECT_FALSE(t->browse());
  // The test owns the control, which points to w, so it goes before the window closes.
  delete made;
  close(w);
}

TEST_F(StockTexturesTest, UsageReportTexts) {
  ASSERT_TRUE(module_install());
  boxes_record();
  texture_usage_show(nullptr, 7);  // no name: nothing
  EXPECT_TRUE(boxes().empty());
  texture_usage_show(nullptr, 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, L"Texture Usage");
  EXPECT_EQ(boxes()[0].text, L"No skin elements are using the texture \"brick\".");
  // Masked, so the box may carry further style bits.
  EXPECT_EQ(boxes()[0].style & texture_usage_box_style, texture_usage_box_style);
  // Two elements draw brick; a third keeps the index but draws no image.
  int used[2] = {-1, -1};
  int n = 0;
  for (int i = 0; i < skin_element_count && n < 3; ++i) {
    // The report lists display names, so only elements that have one can serve here.
    if (!skin_element_info(i)->display_name) continue;
    Surface* s = skin_element_surface(i);
    s->stock = 1;
    s->itype = n < 2 ? surface_image_tiled : surface_image_none;
    if (n < 2) used[n] = i;
    ++n;
  }
  boxes().clear();
  texture_usage_show(nullptr, 1);
  ASSERT_EQ(boxes().size(), 1u);
  // With users to list, the report switches to an input box: the sentence becomes the heading and
  // the names fill the text.
  EXPECT_EQ(boxes()[0].kind, box_kind_input);
  EXPECT_EQ(boxes()[0].heading, L"The following skin elements use the texture \"brick\".");
  // Names are expected in element order, with a line break between them and none after the last.
  String expected = String::from_concat(skin_element_info(used[0])->display_name, "\r\n",
                                        skin_element_info(used[1])->display_name, nullptr);
  EXPECT_STREQ(texture_usage_names(1).c_str(), expected.c_str());
  EXPECT_EQ(boxes()[0].text.size(), static_cast<size_t>(expected.length));
}

TEST_F(StockTexturesTest, UsageFromTheBrowser) {
  ASSERT_TRUE(module_install());
  boxes_record();
  StockTexturePicker::opened_script = [](StockTexturePicker& p) {
    // Both controls of an option carry "Usage".
    for (Control* c : {static_cast<Control*>(p.option_of(2)->sample), static_cast<Control*>(p.option_of(2)->label)}) {
      Menu menu;
      // The menu starts empty, so a count of 1 means the hook added "Usage" and nothing else.
      p.context_menu_end_hook(c, menu);
      ASSERT_EQ(menu.count(), 1);
      EXPECT_STREQ(menu.option_at(0)->text.c_str(), "Usage");
      EXPECT_EQ(menu.option_at(0)->command, stock_command_usage);
    }
    // "Usage" on Marble's sample, then on Wood's name.
    p.command_hook(p.option_of(2)->sample, stock_command_usage);
    p.command_hook(p.option_of(0)->label, stock_command_usage);
    p.command_post(form_command_cancel, 0);
  };
  StockTexturePicker picker;
  EXPECT_EQ(picker.run(nullptr, -1), stock_picker_cancelled);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].text, L"No skin elements are using the texture \"Marble\".");
  EXPECT_EQ(boxes()[1].text, L"No skin elements are using the texture \"Wood\".");
}

TEST_F(StockTexturesTest, LetterKeysJumpWithoutChecking) {
  ASSERT_TRUE(module_install());
  static int jumped;
  static int32_t checked;
  StockTexturePicker::opened_script = [](StockTexturePicker& p) {
    // Goes in through the key handler, where PickerScript calls letter_jump directly.
    p.key_first('W', 0);
    jumped = p.jumped;
    checked = p.checked_index();
    p.command_post(form_command_cancel, 0);
  };
  StockTexturePicker picker;
  picker.run(nullptr, 1);
  EXPECT_EQ(jumped, 0);   // Wood
  EXPECT_EQ(checked, 1);  // brick stays checked
}

TEST_F(StockTexturesTest, FormElementTextureIsTheTextureControl) {
  DynamicInterface form;
  ASSERT_TRUE(compile(form, "checkbox; texture; divider"));
  ASSERT_EQ(form.count(), 3);
  auto* t = dynamic_cast<TextureControl*>(form.control_at(1));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, control_kind_texture);
  Var v;
  // A control nobody has set reads 0 and counts that as its default, though 0 is also the index of
  // a texture.
  t->value_get(v);
  EXPECT_EQ(v.to_int(), 0);
  EXPECT_TRUE(t->value_is_default());
}
