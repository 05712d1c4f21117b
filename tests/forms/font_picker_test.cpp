// The font picker and the font-face combo box: the rows each flag leaves,
// the font written back on Accept and kept on Cancel, the size clamps, the
// stored window size, the character-map round trip (face and character set
// chosen in the map come back), and the combo box built
// from form text: its filter, the list filled once, Browse appending to a
// list of faces, Ctrl+B and the context-menu entry; the print options'
// face row is the real combo box once the row is registered.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/containers/array.h"
#include "qx/forms/character_map.h"
#include "qx/forms/font_picker.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_combo_classes.h"
#include "qx/forms/print_dialog.h"
#include "qx/forms/qx_config.h"
#include "qx/window/font_faces.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu.h"
#include "qx/window/window_settings.h"
#include "tests/forms/window_watchdog.h"

namespace {

// What the picker showed and what the script did.
struct PickerScript {
  static inline std::vector<std::string> rows_seen;
  static inline int answer = command_button_ok;
  static inline std::string face;
  static inline std::string size;
  static inline int bold = -1;  // -1 untouched
  static inline int italics = -1;
  static inline int charset = -1;
  static inline bool map_press = false;
  static inline std::string preview_face;
  static inline double preview_size = 0;
  static inline bool description_above_face = false;
  static inline std::string caption;

  static void reset() {
    rows_seen.clear();
    answer = command_button_ok;
    face.clear();
    size.clear();
    bold = italics = charset = -1;
    map_press = false;
    preview_face.clear();
  }

  static void play(FontPicker& p) {
    struct Row {
      const char* name;
      Control* control;
    } rows[] = {{"description", &p.description}, {"face", p.face_box}, {"charset", &p.charset_box}, {"size", &p.size_box},
                {"bold", &p.bold_box},      {"underline", &p.underline_box}, {"italics", &p.italics_box},
                {"map", &p.map_button},     {"preview", &p.preview_group}, {"accept", &p.accept_button},
                {"cancel", &p.cancel_button}, {"help", &p.help_button}};
    for (const Row& r : rows)
      if (!r.control->is_hidden()) rows_seen.push_back(r.name);
    description_above_face = p.description.rect.bottom <= p.face_box->rect.top;
    caption = p.caption.c_str();
    // As chosen from the list, or typed when the face is not listed: the
    // picker hears of it.
    if (!face.empty() && !p.face_box->select_text_notify(face.c_str(), combo_reason_list)) {
      p.face_box->text_set(face.c_str());
      p.face_box->edit_changed_send(1);
    }
    if (!size.empty()) p.size_box.text_set(size.c_str());
    if (bold >= 0) p.bold_box.check_set(bold != 0, 0);
    if (italics >= 0) p.italics_box.check_set(italics != 0, 0);
    if (charset >= 0) p.charset_box.select_by_id(charset);
    if (map_press) p.on_command(font_picker_command_character_map, 0);
    preview_face = p.preview.font.face.c_str();
    preview_size = p.preview.font.size;
    p.command_post(answer);
  }
};

// The character map the picker opens: records the face and character set
// it was opened on, chooses another face and character set as a user
// would, and is closed by its close box.
struct MapScript {
  static inline int opened = 0;
  static inline std::string face_given;
  static inline int charset_given = -1;
  static void play(ToolWindow& w) {
    auto* map = dynamic_cast<CharacterMap*>(&w);
    if (!map) return;
    ++opened;
    face_given = map->face_box.text().c_str();
    charset_given = map->charset_box.list.has_current() ? map->charset_box.selected_value() : -1;
    if (!map->face_box.select_text("Tahoma")) map->face_box.text_set("Tahoma");
    map->charset_box.select_by_id(238);  // Eastern European
    PostMessageW(map->hwnd, WM_CLOSE, 0, 0);
  }
};

class FontPickerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (int i = 0; i < form_class_count; ++i) saved_rows[i] = *form_class_row(i);
    form_combo_classes_register();
    font_picker_install();
    PickerScript::reset();
    FontPicker::opened_script = PickerScript::play;
    watchdog_.start(8000);
  }
  void TearDown() override {
    watchdog_.stop();
    FontPicker::opened_script = nullptr;
    FontFaceCombo::picker_seam = nullptr;
    ToolWindow::opened_script = nullptr;
    for (int i = 0; i < form_class_count; ++i) form_class_register(i, saved_rows[i].maker, saved_rows[i].applier);
    FormTest::TearDown();
  }

  FormClassRow saved_rows[form_class_count];
  WindowWatchdog watchdog_;
};

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

TEST_F(FontPickerTest, FlagsChooseTheRowsAndWhatAcceptWritesBack) {
  const double hidden_size = font_picker_default_size();
  const int default_charset = window_settings_store().control_font_charset();
  struct Case {
    int flags;
    const char* rows;
    const char* face;
    double size;
    uint32_t style;
    int charset;
  } cases[] = {
      {0, "face,charset,size,bold,underline,italics,map,preview,accept,cancel,help", "Courier New", 14,
       font_style_underline | font_style_italic, 238},
      // Without the character-set row the framework's default set is taken.
      {font_picker_no_charset, "face,size,bold,underline,italics,map,preview,accept,cancel,help", "Courier New", 14,
       font_style_underline | font_style_italic, default_charset},
      // Without the size row the preview takes the control font size x
      // 1.25 and the font keeps its size.
      {font_picker_no_size, "face,charset,bold,underline,italics,map,preview,accept,cancel,help", "Courier New",
       11, font_style_underline | font_style_italic, 238},
      // Bold hidden: the font's bold bit stays.
      {font_picker_no_bold, "face,charset,size,underline,italics,map,preview,accept,cancel,help", "Courier New", 14,
       font_style_bold | font_style_underline | font_style_italic, 238},
      // Face only: size, style and character set untouched.
      {font_picker_face_only, "face,map,preview,accept,cancel,help", "Courier New", 11,
       font_style_bold | font_style_underline, default_charset},
  };
  for (const Case& c : cases) {
    PickerScript::reset();
    PickerScript::face = "Courier New";
    PickerScript::size = "14";
    PickerScript::bold = 0;
    PickerScript::italics = 1;
    PickerScript::charset = 238;
    FontSpec spec("Arial", 11, font_style_bold | font_style_underline);
    spec.charset = 0;
    FontPicker picker;
    EXPECT_TRUE(picker.run(nullptr, spec, c.flags)) << c.flags;
    EXPECT_EQ(joined(PickerScript::rows_seen), c.rows) << c.flags;
    EXPECT_STREQ(spec.face.c_str(), c.face) << c.flags;
    EXPECT_DOUBLE_EQ(spec.size, c.size) << c.flags;
    EXPECT_EQ(spec.style, c.style) << c.flags;
    EXPECT_EQ(spec.charset, c.charset) << c.flags;
    // The preview follows the controls.
    EXPECT_EQ(PickerScript::preview_face, "Courier New") << c.flags;
    EXPECT_DOUBLE_EQ(PickerScript::preview_size, (c.flags & font_picker_no_size) ? hidden_size : 14) << c.flags;
  }
}

TEST_F(FontPickerTest, CancelKeepsTheSpecAndSizesAreClamped) {
  PickerScript::face = "Courier New";
  PickerScript::answer = command_button_cancel;
  FontSpec spec("Arial", 11, font_style_bold);
  FontSpec before = spec;
  {
    FontPicker picker;
    EXPECT_FALSE(picker.run(nullptr, spec, 0));
  }
  EXPECT_TRUE(spec == before);
  struct SizeCase {
    const char* typed;
    double size;
  } sizes[] = {{"1", 2}, {"500", 200}, {"12.5", 12.5}, {"abc", 11}, {"", 11}};
  for (const SizeCase& s : sizes) {
    PickerScript::reset();
    PickerScript::size = s.typed[0] ? s.typed : " ";
    FontSpec sized("Arial", 11, 0);
    FontPicker picker;
    EXPECT_TRUE(picker.run(nullptr, sized, 0));
    EXPECT_DOUBLE_EQ(sized.size, s.size) << s.typed;
  }
  double v = 0;
  EXPECT_FALSE(font_picker_size_parse(String("12pt"), v));
}

// An opener's caption and sentence of description: the sentence is the
// first row, over the face; without one there is no such row.
TEST_F(FontPickerTest, OpenersCaptionAndDescription) {
  FontSpec spec("Arial", 11, 0);
  {
    FontPicker picker;
    picker.caption_set("Choose A Face");
    picker.description_set("The face of every caption.");
    EXPECT_TRUE(picker.run(nullptr, spec, font_picker_face_only));
    EXPECT_STREQ(picker.description.text().c_str(), "The face of every caption.");
  }
  EXPECT_EQ(PickerScript::caption, "Choose A Face");
  ASSERT_FALSE(PickerScript::rows_seen.empty());
  EXPECT_EQ(PickerScript::rows_seen.front(), "description");
  EXPECT_TRUE(PickerScript::description_above_face);
  PickerScript::reset();
  {
    FontPicker picker;
    EXPECT_TRUE(picker.run(nullptr, spec, font_picker_face_only));
  }
  ASSERT_FALSE(PickerScript::rows_seen.empty());
  EXPECT_EQ(PickerScript::rows_seen.front(), "face");
}

TEST_F(FontPickerTest, PreviewTextHoldsSevenLinesOf32) {
  String text = font_picker_preview_text();
  ASSERT_EQ(text.length, 224 + 6);
  EXPECT_EQ(static_cast<unsigned char>(text.data[0]), 32);
  EXPECT_EQ(text.data[32], '\n');
  EXPECT_EQ(static_cast<unsigned char>(text.data[text.length - 1]), 255);
  int lines = 1 + static_cast<int>(std::count(text.data, text.data + text.length, '\n'));
  EXPECT_EQ(lines, 7);
}

TEST_F(FontPickerTest, CharacterMapRoundTrip) {
  ToolWindow::opened_script = MapScript::play;
  MapScript::opened = 0;
  PickerScript::map_press = true;
  PickerScript::charset = 0;
  FontSpec spec("Arial", 11, 0);
  spec.charset = 0;
  FontPicker picker;
  ASSERT_TRUE(picker.run(nullptr, spec, 0));
  EXPECT_EQ(MapScript::opened, 1);
  EXPECT_EQ(MapScript::face_given, "Arial");
  EXPECT_EQ(MapScript::charset_given, 0);
  // The map's choice came back into the picker.
  EXPECT_STREQ(spec.face.c_str(), "Tahoma");
  EXPECT_EQ(spec.charset, 238);

  // Without a character-set row the picker keeps the default set.
  PickerScript::reset();
  PickerScript::map_press = true;
  FontSpec plain("Arial", 11, 0);
  FontPicker second;
  ASSERT_TRUE(second.run(nullptr, plain, font_picker_no_charset));
  EXPECT_EQ(MapScript::opened, 2);
  EXPECT_STREQ(plain.face.c_str(), "Tahoma");
  EXPECT_EQ(plain.charset, window_settings_store().control_font_charset());
}

TEST_F(FontPickerTest, StoredClientSizeIsGrownAndKeptInsideTheWorkArea) {
  struct Case {
    int x, y;
    int min_x, min_y;
  } cases[] = {{50, 20, 200, 100}, {300, 250, 300, 250}};
  for (const Case& c : cases) {
    globals_ini_write_int(font_picker_section, font_picker_key_client_x, c.x);
    globals_ini_write_int(font_picker_section, font_picker_key_client_y, c.y);
    FontSpec spec("Arial", 11, 0);
    FontPicker picker;
    picker.run(nullptr, spec, 0);
    // Written back at closing: the size the window had.
    int saved_x = globals_ini_read_int(font_picker_section, font_picker_key_client_x, 0);
    int saved_y = globals_ini_read_int(font_picker_section, font_picker_key_client_y, 0);
    EXPECT_GE(saved_x, c.min_x) << c.x;
    EXPECT_GE(saved_y, c.min_y) << c.y;
  }
  // A size beyond the screen is cut to the work area.
  globals_ini_write_int(font_picker_section, font_picker_key_client_x, 100000);
  globals_ini_write_int(font_picker_section, font_picker_key_client_y, 100000);
  FontSpec spec("Arial", 11, 0);
  FontPicker picker;
  picker.run(nullptr, spec, 0);
  EXPECT_LE(globals_ini_read_int(font_picker_section, font_picker_key_client_x, 0), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(globals_ini_read_int(font_picker_section, font_picker_key_client_y, 0), GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(FontPickerTest, FaceListsAndCaptions) {
  struct Case {
    const char* list;
    const char* face;
    bool named;
  } cases[] = {{"Arial, 'Segoe UI', Tahoma", "segoe ui", true},
               {"Arial,Tahoma", "TAHOMA", true},
               {"Arial, \"Courier New\"", "Courier New", true},
               {"Arial, Tahoma", "Courier", false},
               {"", "Arial", false}};
  for (const Case& c : cases) EXPECT_EQ(font_face_list_names(String(c.list), String(c.face)), c.named) << c.list;
  EXPECT_STREQ(font_face_caption_strip("Browse for a font").c_str(), "for a font");
  EXPECT_STREQ(font_face_caption_strip("Browse").c_str(), "");
  EXPECT_STREQ(font_face_caption_strip("Open").c_str(), "Open");
}

// ---- the combo box in a form ----

struct Seam {
  static inline int calls = 0;
  static inline std::string answer;
  static bool pick(FontFaceCombo&, String& face) {
    ++calls;
    face = String(answer.c_str());
    return !answer.empty();
  }
};

TEST_F(FontPickerTest, CompiledComboFiltersFillsOnceAndBrowses) {
  DynamicInterface form;
  ASSERT_TRUE(compile(form, "combo{fontspec='fixed'; text='Courier New'}; combo{fontspec}"));
  FontFaceCombo* fixed = dynamic_cast<FontFaceCombo*>(form.control_at(0));
  FontFaceCombo* any = dynamic_cast<FontFaceCombo*>(form.control_at(1));
  ASSERT_NE(fixed, nullptr);
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(fixed->font_filter, font_family_fixed_pitch);
  EXPECT_EQ(any->font_filter, 0u);
  EXPECT_STREQ(fixed->text().c_str(), "Courier New");
  EXPECT_EQ(fixed->list.count(), 0);
  // The feature button: no caption, the browse command.
  ButtonControl* browse = nullptr;
  for (int i = 0; fixed->feature_button_get(i); ++i)
    if (fixed->feature_button_get(i)->command_plain == font_face_command_browse) browse = fixed->feature_button_get(i);
  ASSERT_NE(browse, nullptr);
  EXPECT_STREQ(browse->text_get().c_str(), "");

  fixed->faces_fill();
  Array<String> expected;
  font_families_enumerate(expected, font_family_fixed_pitch);
  ASSERT_GT(fixed->list.count(), 0);
  EXPECT_EQ(fixed->list.count(), expected.count);
  for (int i = 1; i < fixed->list.count(); ++i)
    EXPECT_LE(_stricmp(fixed->list.entry_text(i - 1).c_str(), fixed->list.entry_text(i).c_str()), 0);
  EXPECT_STREQ(fixed->text().c_str(), "Courier New");
  // Filled once: an entry added by hand stays and nothing is added again.
  int count = fixed->list.count();
  fixed->entry_add("Zz Own Face");
  fixed->faces_fill();
  EXPECT_EQ(fixed->list.count(), count + 1);

  FontFaceCombo::picker_seam = Seam::pick;
  struct Browse {
    const char* before;
    const char* chosen;
    const char* after;
  } browses[] = {
      {"Arial, 'Segoe UI'", "segoe ui", "Arial, 'Segoe UI'"},
      {"Arial, Tahoma", "Courier New", "Arial, Tahoma, Courier New"},
      {"Arial", "Unlisted Face", "Unlisted Face"},
      {"Arial", "", "Arial"},  // cancelled
  };
  for (const Browse& b : browses) {
    any->text_set(b.before);
    Seam::answer = b.chosen;
    any->menu_command(font_face_command_browse);
    EXPECT_STREQ(any->text().c_str(), b.after) << b.before << " + " << b.chosen;
  }
  // Ctrl+B browses while the list is closed.
  Seam::calls = 0;
  Seam::answer = "Courier New";
  any->text_set("Arial");
  EXPECT_TRUE(any->key_down('B', input_ctrl));
  EXPECT_EQ(Seam::calls, 1);
  EXPECT_STREQ(any->text().c_str(), "Courier New");
}

TEST_F(FontPickerTest, ContextMenuOffersBrowseUnlessReadOnly) {
  FormWindow w;
  FontFaceCombo box;
  box.window_set(&w);
  open(w);
  auto offers_browse = [&]() {
    box.menu.options.clear();
    box.context_menu_entries_add(&box, 0, 0);
    MenuOption* o = MenuOption::find_by_command(&box.menu, font_face_command_browse);
    return o ? std::string(o->text.c_str()) : std::string();
  };
  EXPECT_EQ(offers_browse(), "Browse for font\tCtrl+B");
  box.options |= editbox_read_only;
  EXPECT_EQ(offers_browse(), "");
  close(w);
}

TEST_F(FontPickerTest, BrowseRunsThePickerForTheFaceOnly) {
  // The real picker over the box's window: face only, the chosen face
  // into the box.
  FormWindow w;
  FontFaceCombo box;
  box.window_set(&w);
  open(w);
  box.text_set("Arial");
  PickerScript::face = "Courier New";
  box.browse();
  EXPECT_EQ(joined(PickerScript::rows_seen), "face,map,preview,accept,cancel,help");
  EXPECT_STREQ(box.text().c_str(), "Courier New");
  close(w);
}

TEST_F(FontPickerTest, PrintOptionsFaceRowIsTheRealCombo) {
  PrintDialogWindow options;
  EXPECT_NE(dynamic_cast<FontFaceCombo*>(&options.face_box), nullptr);
}

}  // namespace
