// Surfaces: defaults, the picture slot, colour averages, image sizes and
// the one-line text form.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/core/string_stream.h"
#include "qx/window/color.h"
#include "qx/window/picture.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_base.h"
#include "surface_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

// Copies the result up to its first NUL, so expectations can compare it with plain string
// literals.
std::string text_of(const Surface& s) {
  String out;
  s.to_text(out);
  return std::string(out.c_str());
}

// Compares the fields the text form carries. The picture and its ownership flag are left out, so
// two surfaces can match here while holding different pictures. The checks are EXPECT, not ASSERT,
// so one failing round trip reports each field that went wrong.
void expect_same(const Surface& a, const Surface& b) {
  EXPECT_EQ(a.ctype, b.ctype);
  EXPECT_EQ(a.itype, b.itype);
  EXPECT_EQ(a.color1, b.color1);
  EXPECT_EQ(a.color2, b.color2);
  EXPECT_EQ(a.color3, b.color3);
  EXPECT_EQ(a.color4, b.color4);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.offsetx, b.offsetx);
  EXPECT_EQ(a.offsety, b.offsety);
  EXPECT_EQ(a.offsetd, b.offsetd);
  EXPECT_STREQ(a.imagefile.c_str(), b.imagefile.c_str());
  EXPECT_EQ(a.stock, b.stock);
  EXPECT_DOUBLE_EQ(a.bright, b.bright);
  EXPECT_FLOAT_EQ(a.widthf, b.widthf);
  EXPECT_FLOAT_EQ(a.heightf, b.heightf);
  EXPECT_EQ(a.widthf_used, b.widthf_used);
  EXPECT_EQ(a.heightf_used, b.heightf_used);
}

const uint32_t white = Color(255, 255, 255);
const uint32_t grey = Color(128, 128, 128);

}  // namespace

// A default surface writes nothing after color1: with ctype and itype both 0 not even "ctype=0"
// appears. Reading that short text must give the defaults back.
TEST(SurfaceText, PlainColourIsThreeNumbersAndReadsBack) {
  Surface black;
  EXPECT_EQ(text_of(black), "0,0,0");
  Surface back;
  back.from_text("0,0,0");
  expect_same(back, black);
}

// Only what the type needs is written: color2 follows ctype, while bright, still at its default of
// 1.0, and the unused color3 and color4 leave no key.
TEST(SurfaceText, VerticalGradientExample) {
  Surface s;
  s.ctype = surface_gradient_vertical;
  s.color1 = white;
  s.color2 = grey;
  EXPECT_EQ(text_of(s), "255,255,255;ctype=2;color2=128,128,128");
  Surface back;
  back.from_text("255,255,255;ctype=2;color2=128,128,128");
  expect_same(back, s);
}

// Each row gives a type and whether its text carries color3 and color4. All four colours are set
// for each type, so a key that is missing from the text was left out because of the type and not
// because the colour was 0.
TEST(SurfaceText, ColoursWrittenByType) {
  const struct {
    int ctype;
    bool color3, color4;
  } cases[] = {{1, false, false}, {2, false, false}, {3, true, true},  {4, true, false}, {5, true, false},
               {6, true, true},   {7, true, true},   {8, true, true},  {9, true, true},  {10, false, false},
               {11, true, true},  {12, true, false}, {13, true, false}};
  for (const auto& c : cases) {
    Surface s;
    s.ctype = c.ctype;
    s.color1 = Color(1, 2, 3);
    s.color2 = Color(4, 5, 6);
    s.color3 = Color(7, 8, 9);
    s.color4 = Color(10, 11, 12);
    const std::string text = text_of(s);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find(";color2=4,5,6"), std::string::npos);
    EXPECT_EQ(text.find("color3=") != std::string::npos, c.color3);
    EXPECT_EQ(text.find("color4=") != std::string::npos, c.color4);
    Surface back;
    back.from_text(text.c_str());
    Surface expected = s;
    // A colour that was not written comes back as 0, not as the value it had. For type 4 color3
    // survives, but color4 = 10,11,12 is lost in the text and must read as 0.
    if (!c.color3) expected.color3 = 0;
    if (!c.color4) expected.color4 = 0;
    expect_same(back, expected);
  }
}

// Each surface sets only fields that its image type writes, since others would not survive the
// trip: tiled has sizes and offsets, centred has sizes only, stretched has neither.
TEST(SurfaceText, FullRoundTrips) {
  Surface tiled;
  tiled.ctype = 0;
  tiled.itype = surface_image_tiled;
  tiled.color1 = Color(9, 8, 7);
  tiled.width = -50;
  tiled.heightf = 1.5f;
  tiled.heightf_used = true;
  tiled.offsetx = 3;
  tiled.offsety = -4;
  tiled.offsetd = 7;
  // The ";" would end the value early if the name were written bare, so this name tests the
  // quoting. The backslash and the space must pass through unchanged.
  tiled.imagefile.assign("Textures\\wood grain;2.png");
  tiled.bright = 0.75;

  Surface centred;
  centred.ctype = surface_gradient_glow;
  centred.itype = surface_image_centered;
  centred.color1 = Color(200, 100, 50);
  centred.color2 = Color(1, 1, 1);
  centred.width = 40;
  centred.height = 30;
  centred.stock = 12;

  Surface stretched;
  stretched.ctype = 14;  // an unknown type keeps its number and color2
  stretched.itype = surface_image_stretched;
  stretched.color1 = Color(5, 6, 7);
  stretched.color2 = Color(8, 9, 10);
  // 0 is a real stock number and -1 means none, so this value has to be written and read back.
  stretched.stock = 0;

  // Goes through pointers so that the surfaces themselves are written, not copies made by the
  // Surface copy constructor.
  for (const Surface* s : {&tiled, &centred, &stretched}) {
    const std::string text = text_of(*s);
    SCOPED_TRACE(text);
    Surface back;
    back.from_text(text.c_str());
    expect_same(back, *s);
  }
  // Only a text holding ";" is quoted.
  EXPECT_NE(text_of(tiled).find("imagefile='Textures\\wood grain;2.png'"), std::string::npos);
  // Pins the order of the keys as well as their values, so moving a key in the writer fails here
  // even though the text would still read back the same.
  EXPECT_NE(text_of(centred).find(";itype=2;width=40;height=30;stock=12"), std::string::npos);
}

// Covers the three ranges of stock. A positive number names the texture by itself and the image
// file is ignored; 0 and the unset -1 both let imagefile be read.
TEST(SurfaceText, StockZeroAlsoReadsTheImageFile) {
  Surface s;
  s.itype = surface_image_stretched;
  s.stock = 0;
  // Here ctype=0 is spelled out, unlike in the plain "0,0,0", because an image type follows. No
  // color2 comes with it, as type 0 has one colour.
  EXPECT_EQ(text_of(s), "0,0,0;ctype=0;itype=1;stock=0");

  Surface zero;
  zero.from_text("0,0,0;itype=1;stock=0;imagefile=wood.png");
  EXPECT_EQ(zero.stock, 0);
  EXPECT_STREQ(zero.imagefile.c_str(), "wood.png");

  Surface built_in;
  built_in.from_text("0,0,0;itype=1;stock=1;imagefile=wood.png");
  EXPECT_EQ(built_in.stock, 1);
  EXPECT_EQ(built_in.imagefile.length, 0);

  Surface none;
  none.from_text("0,0,0;itype=1;imagefile=wood.png");
  EXPECT_EQ(none.stock, -1);
  EXPECT_STREQ(none.imagefile.c_str(), "wood.png");
}

// The same surface is read into again and again. This works because from_text starts from the
// defaults, so a key missing from one text can't show a value left by the text before.
TEST(SurfaceText, DefaultsOfMissingKeys) {
  Surface s;
  s.from_text("10,20,30;ctype=1");
  EXPECT_EQ(s.color1, Color(10, 20, 30).value);
  EXPECT_EQ(s.ctype, 1);
  EXPECT_EQ(s.color2, 0u);
  EXPECT_DOUBLE_EQ(s.bright, 1.0);
  EXPECT_EQ(s.width, surface_size_unset);

  s.from_text("10,20,30;ctype=1;bright=0.5");
  EXPECT_DOUBLE_EQ(s.bright, 0.5);

  // Sizes are read for centred and tiled images only, offsets for tiled.
  s.from_text("0,0,0;itype=1;width=5;offsetx=2");
  EXPECT_EQ(s.width, surface_size_unset);
  EXPECT_EQ(s.offsetx, 0);
  // A size factor wins over a pixel width in the same text: width=5 is dropped and stays unset
  // while widthf=2 is taken. offsetx is ignored because the image is centred, not tiled.
  s.from_text("0,0,0;itype=2;width=5;widthf=2;offsetx=2");
  EXPECT_TRUE(s.widthf_used);
  EXPECT_FLOAT_EQ(s.widthf, 2.0f);
  EXPECT_EQ(s.width, surface_size_unset);
  EXPECT_EQ(s.offsetx, 0);
}

// Without the reset, type 2, the grey color2 and brightness 0.5 of the first text would survive
// the second, which names none of them.
TEST(SurfaceText, ReadingResetsFirst) {
  Surface s;
  s.from_text("255,255,255;ctype=2;color2=128,128,128;bright=0.5");
  s.from_text("0,0,0");
  Surface plain;
  expect_same(s, plain);
}

TEST(SurfaceText, LeadingColourAndNamedColour) {
  Surface s;
  // Without a leading digit the whole text is the list; color1 replaces
  // the leading colour.
  s.from_text("ctype=1;color1=#102030;color2=1,2,3");
  EXPECT_EQ(s.color1, Color(0x10, 0x20, 0x30).value);
  EXPECT_EQ(s.color2, Color(1, 2, 3).value);
  // With both forms present the named colour wins: 1,1,1 is read first and then replaced by 4,5,6.
  s.from_text("1,1,1;color1=4,5,6");
  EXPECT_EQ(s.color1, Color(4, 5, 6).value);
  // The reader continues at the stream's cursor and consumes the rest.
  StringStream in;
  // The two leading letters lie before the cursor and must not count. Seen from the cursor the
  // text starts with the digit 7, so it opens with a colour.
  in.text.assign("xx7,8,9;ctype=2;color2=1,1,1");
  in.cursor = 2;
  s.from_text(in);
  EXPECT_EQ(s.color1, Color(7, 8, 9).value);
  EXPECT_EQ(s.ctype, 2);
  EXPECT_TRUE(in.at_end());
}

// Makes no claim about the values read from broken text, only that reading comes to an end and
// leaves a surface that can still be written.
TEST(SurfaceText, DamagedTextsStayHarmless) {
  const char* texts[] = {"", ";", "300,0,0", "1,2,3;;;", "1,2,3;ctype=99;color2=", "1,2,3;=5;ctype=2",
                         "1,2,3;itype=-7;stock=abc", "1,2,3;ctype='unterminated", "9"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    Surface s;
    s.from_text(t);
    String out;
    s.to_text(out);
    EXPECT_GT(out.length, 0);
  }
  Surface s;
  // from_text keeps an unknown type and its color2 as they are, but drops color3.
  // from_outside_text differs: it turns the same ctype=99 into 0.
  s.from_text("1,2,3;ctype=99;color2=4,5,6;color3=7,7,7");
  EXPECT_EQ(s.ctype, 99);
  EXPECT_EQ(s.color2, Color(4, 5, 6).value);
  EXPECT_EQ(s.color3, 0u);
}

// Steps one surface through the resets and setters in turn, so each step also has to clear what
// the step before left behind.
TEST(Surface, ResetsAndColourSetters) {
  Surface s;
  s.ctype = 5;
  s.itype = 3;
  s.color1 = 0x123456;
  s.bright = 2.0;
  s.stock = 4;
  s.reset_keep_color();
  EXPECT_EQ(s.color1, 0x123456u);
  EXPECT_EQ(s.ctype, 0);
  EXPECT_EQ(s.stock, -1);
  EXPECT_TRUE(s.is_plain_color(0x123456));
  // Setting four colours also switches the type to 7, which is why the surface stops being a plain
  // colour. color_set further down has to undo that type too, or is_plain_color(9) would fail.
  s.colors4_set(1, 2, 3, 4);
  EXPECT_EQ(s.ctype, 7);
  EXPECT_EQ(s.color4, 4u);
  EXPECT_FALSE(s.is_plain_color(1));
  s.color_set(9);
  EXPECT_TRUE(s.is_plain_color(9));

  Picture* p = s.picture_new();
  ASSERT_NE(p, nullptr);
  s.reset();
  EXPECT_EQ(s.picture, p);  // reset leaves the picture
  // Unlike reset, this one deletes the picture. The slot then goes back to its empty state: a null
  // pointer with the owned flag true.
  s.reset_all();
  EXPECT_EQ(s.picture, nullptr);
  EXPECT_TRUE(s.picture_owned);
}

// Follows the slot through borrow, delete and copy. The owned flag decides whether picture_delete
// frees the picture or only forgets it; an empty slot counts as owned.
TEST(Surface, PictureSlot) {
  Picture shared;
  Surface s;
  // The picture lives on the stack, so deleting it through the surface would corrupt the heap.
  s.picture_borrow(&shared);
  EXPECT_EQ(s.picture, &shared);
  EXPECT_FALSE(s.picture_owned);
  EXPECT_EQ(s.picture_average_color(), shared.image.average_color().value);
  s.picture_delete();  // a borrowed picture is not deleted
  EXPECT_EQ(s.picture, nullptr);
  EXPECT_TRUE(s.picture_owned);
  EXPECT_EQ(s.picture_average_color(), color_none);

  Surface source;
  // Borrowing a picture made with new leaves its deletion to the test, which does it at the end.
  source.picture_borrow(surface_test::picture_make(2, 1, {Color(10, 20, 30), Color(30, 40, 50)}));
  // A copied picture is a duplicate owned by the target, even though the source only borrows its
  // own. The average is taken per channel: (10 + 30) / 2 = 20, (20 + 40) / 2 = 30 and (30 + 50) /
  // 2 = 40.
  s.picture_copy(source);
  ASSERT_NE(s.picture, nullptr);
  EXPECT_NE(s.picture, source.picture);
  EXPECT_TRUE(s.picture_owned);
  EXPECT_EQ(s.picture->image.width(), 2);
  EXPECT_EQ(s.picture_average_color(), Color(20, 30, 40).value);
  s.picture_copy(s);  // nothing for itself
  EXPECT_EQ(s.picture->image.width(), 2);
  Surface empty;
  // Copying from an empty slot drops the duplicate held so far rather than keeping it.
  s.picture_copy(empty);
  EXPECT_EQ(s.picture, nullptr);
  // After this the slot still points at freed memory. As the picture is borrowed, picture_delete
  // only clears the pointer and the surface can be destroyed.
  delete source.picture;
  source.picture_delete();
}

// All colours are greys, so one number describes the result. Two-colour types give (0 + 60) / 2 =
// 30; types such as 3 give 105, which equals (0 + 60 + 120 + 240) / 4. Types 0, 14 and -1 give
// color1 alone.
TEST(Surface, AverageColourPointsPerType) {
  const uint32_t c1 = Color(0, 0, 0), c2 = Color(60, 60, 60), c3 = Color(120, 120, 120), c4 = Color(240, 240, 240);
  const struct {
    int ctype;
    int expected;
  } cases[] = {{0, 0},          {1, 30},          {2, 30},   {10, 30},  {3, 105},        {8, 105},
               {9, 105},        {11, 105},        {6, 100},  {7, 100},  {4, 60},         {5, 60},
               {12, 60},        {13, 60},         {14, 0},   {-1, 0}};
  for (const auto& c : cases) {
    Surface s;
    s.ctype = c.ctype;
    s.color1 = c1;
    s.color2 = c2;
    s.color3 = c3;
    s.color4 = c4;
    EXPECT_EQ(s.average_color(), Color(c.expected, c.expected, c.expected).value) << c.ctype;
  }
}

TEST(Surface, ImageSize) {
  Surface s;
  s.width = -50;
  s.height = 30;
  // A negative size is a percentage of the area passed in: -50 of 200 gives 100. A positive one is
  // taken as pixels, so 30 ignores the area's height of 10.
  EXPECT_EQ(s.image_size(Size(200, 10)), Size(100, 30));
  s.reset();
  EXPECT_EQ(s.image_size(Size(200, 10)), Size(surface_size_unset, surface_size_unset));

  s.picture_borrow(surface_test::picture_make(40, 20, {}));
  EXPECT_EQ(s.image_size(Size(5, 5)), Size(40, 20));
  s.widthf = 1.5f;
  s.widthf_used = true;
  s.height = -200;
  // The factor scales the picture, 40 * 1.5 = 60, but the percentage scales the area: 200 percent
  // of 5 is 10. Taken from the picture's height of 20 it would have been 40.
  EXPECT_EQ(s.image_size(Size(5, 5)), Size(60, 10));
  delete s.picture;
  s.picture_delete();
}

// Checks the shared element surfaces themselves, so a test that changes one has to put it back, as
// WindowBackgroundIsElementZero does.
TEST(SkinSurfaces, EightyEightResetFills) {
  for (int i = 0; i < skin_element_count; ++i) {
    Surface* s = skin_element_surface(i);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ctype, 0);
    EXPECT_EQ(s->itype, 0);
    EXPECT_EQ(s->stock, -1);
    EXPECT_DOUBLE_EQ(s->bright, 1.0);
    EXPECT_EQ(s->picture, nullptr);
  }
  // An index just outside either end gives null instead of a neighbouring element.
  EXPECT_EQ(skin_element_surface(-1), nullptr);
  EXPECT_EQ(skin_element_surface(skin_element_count), nullptr);
  EXPECT_NE(skin_element_surface(0), skin_element_surface(1));
}

TEST(Surface, CopiesDuplicateOwnedPicturesAndBorrowTheRest) {
  Surface owner;
  owner.ctype = 3;
  owner.color4 = 7;
  owner.picture_new()->image_set([] {
    DIB_Image image;
    image.create(3, 2, 24);
    return image;
  }());
  // The copy constructor duplicates an owned picture. Sharing the pointer would leave two owners,
  // and both would delete it.
  Surface copy = owner;
  EXPECT_EQ(copy.ctype, 3);
  EXPECT_EQ(copy.color4, 7u);
  ASSERT_NE(copy.picture, nullptr);
  EXPECT_NE(copy.picture, owner.picture);
  EXPECT_TRUE(copy.picture_owned);
  EXPECT_EQ(copy.picture->image.width(), 3);
  owner.picture_delete();
  EXPECT_EQ(copy.picture->image.width(), 3);  // still its own

  Picture shared;
  Surface borrower;
  borrower.picture_borrow(&shared);
  // Assignment replaces the duplicate held so far and takes over the borrowed state. If the flag
  // stayed true, the copy would later delete a picture that lives on the stack.
  copy = borrower;
  EXPECT_EQ(copy.picture, &shared);
  EXPECT_FALSE(copy.picture_owned);
  Surface none;
  copy = none;
  EXPECT_EQ(copy.picture, nullptr);
  EXPECT_TRUE(copy.picture_owned);
}

TEST(SkinSurfaces, WindowBackgroundIsElementZero) {
  Surface* element = skin_element_surface(0);
  ASSERT_NE(element, nullptr);
  // The element is shared by the whole process, so its state is kept here and put back at the end.
  // The checks in between are EXPECT, which lets the restoring line run even when one of them
  // fails.
  const Surface saved = *element;
  element->ctype = surface_gradient_vertical;
  element->color1 = Color(1, 2, 3);
  element->color2 = Color(4, 5, 6);
  WindowBase w;
  w.background_load();
  EXPECT_EQ(w.background.ctype, surface_gradient_vertical);
  EXPECT_EQ(w.background.color2, Color(4, 5, 6).value);
  *element = saved;
}

namespace {
int loader_calls = 0;
// Stands in for the skin layer's loader: it succeeds for stock 3 only and sets no picture, so the
// test sees just the call and the returned result.
bool counting_loader(Surface& s) {
  ++loader_calls;
  return s.stock == 3;
}
}  // namespace

// Goes through the sources in turn: nothing named, a stock number with no loader to serve it, a
// missing file, a real file, and last an installed loader.
TEST(Surface, PictureLoadThroughTheSkinLayer) {
  Surface s;
  EXPECT_TRUE(s.picture_load());  // nothing to load
  s.stock = 0;
  EXPECT_FALSE(s.picture_load());  // no built-in textures here
  EXPECT_EQ(s.picture, nullptr);
  s.stock = -1;
  s.itype = surface_image_tiled;
  s.imagefile.assign("no such folder\\no such texture.bmp");
  EXPECT_FALSE(s.picture_load());
  EXPECT_EQ(s.picture, nullptr);

  // An image file as named, borrowed from the file-picture cache.
  ScratchFolder scratch;
  const std::string path = scratch.file_ansi("qx_surface_texture.bmp");
  DIB_Image image;
  ASSERT_TRUE(image.create(5, 4, 24));
  // A packed image starts at its info header. bmp_file_make turns the bytes in place into a
  // complete BMP file that can be written as they are.
  String bytes = image.packed;
  DIB_Image::bmp_file_make(bytes);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data, 1, size_t(bytes.length), f);
  std::fclose(f);
  s.imagefile.assign(path.c_str());
  EXPECT_TRUE(s.picture_load());
  ASSERT_NE(s.picture, nullptr);
  EXPECT_FALSE(s.picture_owned);
  // The cache is asked in its lookup-only mode, so finding the same pointer shows that
  // picture_load had put the picture there.
  EXPECT_EQ(s.picture, picture_cache_get(path.c_str(), picture_cache_lookup_only));
  EXPECT_EQ(s.picture->image.width(), 5);
  // The slot lets go first, because the cache owns the picture and clearing it would leave the
  // surface with a dangling pointer.
  s.picture_delete();
  picture_cache_clear();
  std::remove(path.c_str());

  // By now the file is gone and the cache is empty, so a true result can only come from this
  // loader. The previous loader is kept and put back at the end.
  SurfacePictureLoader before = surface_picture_loader_set(counting_loader);
  s.stock = 3;
  EXPECT_TRUE(s.picture_load());
  s.stock = 4;
  EXPECT_FALSE(s.picture_load());
  EXPECT_EQ(loader_calls, 2);
  EXPECT_EQ(surface_picture_loader_set(before), counting_loader);
}

// A text from outside (a skin file, the clipboard, imported settings) is
// held to what the surface editor can enter, whatever it asks for.
TEST(SurfaceText, OutsideTextsAreBounded) {
  struct Case {
    const char* text;
    int32_t width, height;
    float widthf, heightf;
    int32_t offsetx, offsetd;
    double bright;
    int32_t ctype, itype;
  };
  const int32_t unset = surface_size_unset;
  // The factor columns hold 1 and the offsets 0 where a text names none, so each row also checks
  // that limiting one key leaves the others at their defaults.
  const Case cases[] = {
      // In range: kept as read.
      {"1,2,3;itype=3;width=40;height=-50;offsetx=3;offsetd=2;bright=1.5", 40, -50, 1, 1, 3, 2, 1.5, 0, 3},
      // Sizes past the boxes' 9999 pixels and 100 percent.
      {"1,2,3;itype=3;width=100000;height=-500", surface_size_max, -100, 1, 1, 0, 0, 1.0, 0, 3},
      // Size factors: huge ones cut to the largest (16), none or negative ones 1.
      {"1,2,3;itype=2;widthf=1000;heightf=5000", unset, unset, surface_factor_max, surface_factor_max, 0, 0, 1.0, 0,
       2},
      {"1,2,3;itype=2;widthf=-3;heightf=0", unset, unset, 1, 1, 0, 0, 1.0, 0, 2},
      // Width 0 means not altered; offsets 0-9999; brightness 0-2.
      {"1,2,3;itype=3;width=0;offsetx=-5;offsetd=123456;bright=9", unset, unset, 1, 1, 0, surface_size_max, 2.0, 0,
       3},
      {"1,2,3;itype=3;bright=-1", unset, unset, 1, 1, 0, 0, 0.0, 0, 3},
      // Types outside their ranges are plain.
      {"1,2,3;ctype=99;itype=7", unset, unset, 1, 1, 0, 0, 1.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Surface s;
    s.from_outside_text(c.text);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_FLOAT_EQ(s.widthf, c.widthf);
    EXPECT_FLOAT_EQ(s.heightf, c.heightf);
    EXPECT_EQ(s.offsetx, c.offsetx);
    EXPECT_EQ(s.offsetd, c.offsetd);
    EXPECT_DOUBLE_EQ(s.bright, c.bright);
    EXPECT_EQ(s.ctype, c.ctype);
    EXPECT_EQ(s.itype, c.itype);
  }
}

// However large a factor, the image a surface asks for stays within the
// largest side.
TEST(Surface, ImageSizeOfAFactorIsBounded) {
  Surface s;
  DIB_Image image;
  ASSERT_TRUE(image.create(1000, 700, 24));
  s.picture_from_image(&image);
  s.widthf_used = s.heightf_used = true;
  s.widthf = s.heightf = surface_factor_max;
  // Unbounded, the factor of 16 would ask for 16000 by 11200 pixels, so both sides are cut to the
  // limit.
  Size size = s.image_size(Size(100, 100));
  EXPECT_EQ(size.cx, surface_size_max);
  EXPECT_EQ(size.cy, surface_size_max);
  // 1000 * 2 = 2000 lies under the limit and must come through exactly.
  s.widthf = 2.0f;
  EXPECT_EQ(s.image_size(Size(100, 100)).cx, 2000);
}
