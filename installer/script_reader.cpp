// The setup-script reader: fields in stored order, in groups.
#include "installer/script_reader.h"

#include <windows.h>

#include "installer/script_fields.h"
#include "installer/setup_script.h"
#include "qx/containers/hash_key.h"
#include "qx/core/codepage.h"

namespace {

// Turns the stored setup script into a SetupScript and a ScriptReadResult. read_setup_script runs
// the step functions over one cursor, and the Reader carries the stream, the caller's context and
// both outputs from step to step. The fields have no tags, so each step must consume exactly what
// is stored, including the parts that depend on a flag or a length read earlier. A step returns 0
// or an error code, and the first error ends the read. Many single reads go unchecked and leave
// zero or empty values; the count limits and the end mark then catch a script that is cut short.
struct Reader {
  ScriptFields f;
  const ScriptReadContext& context;
  SetupScript& s;
  ScriptReadResult& r;
  const String& whole;

  bool product_flag(uint64_t bit) const { return (s.product_flags & bit) != 0; }
  // A counted field holding UTF-16 text; false when its byte count is odd
  // (it would turn every text made from it, and the fields written after
  // such a text, into misaligned bytes). The text ends at a NUL unit, as
  // the system reads it: a NUL inside would end a text16 field made from
  // it early.
  bool counted_w(String& out_w) {
    // The answer is not looked at: a failed read leaves the text empty, which has an even length
    // and so counts as an empty field.
    f.counted(out_w);
    if (out_w.length % 2 != 0) return false;
    out_w.truncate_at_wchar(L'\0');
    return true;
  }
  // Needs r.product_name_w, which read_product_fields sets, so no earlier step can use it.
  void default_to_product_name(String& text_w) const {
    if (text_w.length <= 0) text_w = r.product_name_w;
  }
};

// Holds more than blanks, CR, LF and tabs.
bool has_visible_w(const String& text_w) {
  for (int i = 0; i < text_w.length_w(); i++) {
    wchar_t c = text_w.wchar_at(i);
    if (c != L' ' && c != L'\r' && c != L'\n' && c != L'\t') return true;
  }
  return false;
}

// Fields 1 to 6, then the script checksum and the background window.
int read_title_fields(Reader& x) {
  SetupScript& s = x.s;
  s.product_flags = x.f.u64();
  s.automatic_override = x.f.u8();
  // Only 1 and 2 override; with other values the automatic mode given by the caller's context
  // stays.
  if (s.automatic_override == 1) x.r.automatic = true;
  if (s.automatic_override == 2) x.r.automatic = false;
  x.f.counted(s.taskbar_text);
  x.f.counted(s.display_title);
  s.title_size = x.f.f64();
  s.progress_alignment = x.f.u32();
  // The hash covers the whole script, not just the fields read so far. A mismatch ends the read
  // before after_field_6 can act on them.
  if (hash_bytes(x.whole.data, x.whole.length) != x.context.expected_checksum)
    return SETUP_ERROR_SCRIPT_CHECKSUM;
  if (x.context.after_field_6 && !x.product_flag(PRODUCT_NO_BACKGROUND)) x.context.after_field_6(s);
  return 0;
}

// Six 32-bit little-endian numbers, year first: the bytes E7 07 00 00 at the start give 2023.
// SETUP_FILE_TIME_BYTES must be at least 24, as the loop uses b[0] to b[23].
void read_uninstaller_time(Reader& x) {
  uint8_t b[SETUP_FILE_TIME_BYTES] = {};
  x.f.bytes(b, SETUP_FILE_TIME_BYTES);
  int32_t v[6];
  for (int i = 0; i < 6; i++)
    v[i] = static_cast<int32_t>(b[4 * i] | (b[4 * i + 1] << 8) | (b[4 * i + 2] << 16) |
                                (static_cast<uint32_t>(b[4 * i + 3]) << 24));
  FileTimestamp& t = x.s.uninstaller_time;
  t.year = v[0];
  t.month = v[1];
  t.day = v[2];
  t.hour = v[3];
  t.minute = v[4];
  t.second = v[5];
}

// Fields 7 to 21: names, folders and the version.
int read_product_fields(Reader& x) {
  SetupScript& s = x.s;
  ScriptReadResult& r = x.r;
  s.minimum_status_ms = x.f.u16();
  if (s.minimum_status_ms > SCRIPT_PAUSE_MAX) return SETUP_ERROR_PAUSE;
  s.shortcut_mode = x.f.u8();
  read_uninstaller_time(x);
  if (!x.counted_w(s.publisher_w) || !x.counted_w(s.product_name_w)) return SETUP_ERROR_ODD_TEXT;
  const String* given = x.context.command_line_name_w;
  // A name from the command line wins over the script's in every later default, while
  // s.product_name_w keeps the stored one.
  r.product_name_w = given && given->length > 0 ? *given : s.product_name_w;
  if (!x.counted_w(s.description_w)) return SETUP_ERROR_ODD_TEXT;
  x.default_to_product_name(s.description_w);
  // Converted after the default is filled in, so that description_8 holds the product name when
  // the script has no description.
  wide_to_multibyte_str(s.description_w, r.description_8, CODE_PAGE_SCRIPT, "?", CODEPAGE_NO_BEST_FIT);
  s.bitness = x.f.u8();
  // With another bitness or no hook both flags keep their initial values, so redirection_failed
  // means that switching off was tried and did not work.
  if (s.bitness == 1 && x.context.redirection_off) {
    r.redirection_switched_off = x.context.redirection_off();
    r.redirection_failed = !r.redirection_switched_off;
  }
  s.shared_folder_base = x.f.u8();
  if (!x.counted_w(s.shared_path_w)) return SETUP_ERROR_ODD_TEXT;
  // A publisher made only of blanks, tabs or line ends counts as missing, and the product name is
  // used instead.
  if (s.shared_path_w.length <= 0)
    s.shared_path_w = has_visible_w(s.publisher_w) ? s.publisher_w : r.product_name_w;
  if (!x.counted_w(s.removable_shared_subfolder_w)) return SETUP_ERROR_ODD_TEXT;
  x.f.text16(s.start_menu_folder_w);
  x.default_to_product_name(s.start_menu_folder_w);
  x.f.counted(s.version);
  multibyte_to_wide_str(s.version, r.version_w, CP_ACP);
  x.f.text16(s.default_install_folder_w);
  const String& program_files =
      s.bitness == 1 ? x.context.program_files_64_w : x.context.program_files_32_w;
  // Takes r.product_name_w, so a name given on the command line also changes the folder used when
  // the script has no default folder.
  r.install_folder_w = resolve_install_folder(s.default_install_folder_w, r.product_name_w,
                                              x.context.windows_folder_w, program_files);
  if (x.context.expand_variables) x.context.expand_variables(r.install_folder_w);
  x.f.text16(s.product_registry_w);
  x.f.block32(s.registry_lines_w);
  return 0;
}

// A count, checked, then that many block32 texts.
int read_text_list(Reader& x, Deque<String>& list, int max, int error) {
  // Read as signed, so that a stored FFFFFFFF becomes -1 and is refused along with counts above
  // max. The caller passes the error code that tells its list from the others.
  int32_t count = static_cast<int32_t>(x.f.u32());
  if (count < 0 || count > max) return error;
  list.clear();
  // The loop does not stop at the end of the stream: a short script gives empty texts for the
  // rest, at most max of them.
  for (int i = 0; i < count; i++) x.f.block32(*list.add_new());
  return 0;
}

// Fields 22 to 40: pages, uninstaller names and the background's look.
int read_look_fields(Reader& x) {
  SetupScript& s = x.s;
  int32_t bitmap_size = static_cast<int32_t>(x.f.u32());
  if (bitmap_size < 0 || bitmap_size > SCRIPT_BITMAP_SIZE_MAX) return SETUP_ERROR_BITMAP_SIZE;
  s.bitmap_size = static_cast<uint32_t>(bitmap_size);
  s.stretch_mode = x.f.u32();
  x.f.block16(s.greeting_link);
  if (int e = read_text_list(x, s.licences, SCRIPT_LICENCE_MAX, SETUP_ERROR_LICENCE_COUNT)) return e;
  if (int e = read_text_list(x, s.readmes, SCRIPT_README_MAX, SETUP_ERROR_README_COUNT)) return e;
  if (!x.counted_w(s.uninstall_subdir_w)) return SETUP_ERROR_ODD_TEXT;
  x.f.text8(s.uninstaller_file_name);
  if (!x.counted_w(s.uninstall_key_w)) return SETUP_ERROR_ODD_TEXT;
  x.default_to_product_name(s.uninstall_key_w);
  x.f.text8(s.install_path_value);
  x.f.text16(s.banner_title_w);
  s.panel_frame = x.f.u8();
  s.title_color = x.f.u32();
  s.title_shadow = x.f.u8();
  s.title_position = x.f.u8();
  x.f.text8(s.title_font);
  s.top_color = x.f.u32();
  s.bottom_color = x.f.u32();
  x.r.mono_color = s.top_color == s.bottom_color;
  int64_t bitmap_length = static_cast<int32_t>(x.f.u32());
  s.background_bitmap.clear();
  s.bitmap_tpi = 0;
  if (bitmap_length > 0) {
    x.f.block_of(s.background_bitmap, bitmap_length);
    s.bitmap_tpi = x.f.u32();
  }
  s.copyright_pos = x.f.u8();
  if (s.copyright_pos != 0) {
    s.copyright_color = x.f.u32();
    s.copyright_size = x.f.f64();
    x.f.counted(s.copyright_text);
    x.f.counted(s.copyright_font);
  }
  return 0;
}

// Fields 41 to 55: master product, desktop folder, batches, addresses.
int read_batch_fields(Reader& x) {
  SetupScript& s = x.s;
  // These three texts are in the script only when the flag from field 1 is set; without it the
  // next stored field is the desktop folder.
  if (x.product_flag(PRODUCT_MASTER_REQUIRED)) {
    if (!x.counted_w(s.master_key_w) || !x.counted_w(s.master_display_name_w) ||
        !x.counted_w(s.master_minimum_version_w))
      return SETUP_ERROR_ODD_TEXT;
    x.default_to_product_name(s.master_key_w);
    x.default_to_product_name(s.master_display_name_w);
  }
  if (!x.counted_w(s.desktop_folder_w)) return SETUP_ERROR_ODD_TEXT;
  // Without the flag an empty desktop folder stays empty, so the two cases remain distinct for
  // later users.
  if (x.product_flag(PRODUCT_DESKTOP_FOLDER_DEFAULT)) x.default_to_product_name(s.desktop_folder_w);
  x.f.block32(s.desktop_folder_icon);
  for (String& b : s.batches) x.f.counted(b);
  for (String& b : s.later_batches) x.f.counted(b);
  // Read to move the cursor past these bytes; leaving this out would misplace all the fields that
  // follow.
  x.f.bytes(s.unused46, SCRIPT_UNUSED_BYTES);
  s.excluded_versions = x.f.u32();
  s.archive_in_file = x.f.u8();
  for (String& t : s.notify) x.f.counted(t);
  x.f.text8(s.upgrade_question_below);
  x.f.block8(s.no_downgrade_below);
  x.f.counted(s.unused52);
  x.f.counted(s.must_uninstall_version);
  x.f.counted(s.firewall_lines);
  x.f.counted(s.add_to_path_subfolder);
  s.extra_space = x.f.u64();
  for (uint32_t& look : s.page_looks) look = x.f.u32();
  // Stored only with this flag, like the master product's texts above.
  if (x.product_flag(PRODUCT_UNINSTALL_SUPPORT)) x.f.block32(s.uninstaller_icon);
  return 0;
}

// Field 56: records until the end text.
int read_deletions(Reader& x) {
  x.s.deletions.clear();
  String pattern;
  // text8 also fails when the stream runs out, so a list without its end text still ends the loop.
  // The reading then goes on at the next field.
  while (x.f.text8(pattern) && !pattern.equals(SCRIPT_DELETIONS_END)) {
    // Checked only when a further record has begun, so exactly SCRIPT_DELETIONS_MAX records
    // followed by the end text are accepted.
    if (x.s.deletions.count >= SCRIPT_DELETIONS_MAX) return SETUP_ERROR_DELETION_COUNT;
    ConditionalDeletion& d = *x.s.deletions.add_new();
    d.pattern.take(pattern);
    d.condition = x.f.u8();
    x.f.text8(d.value);
    d.flags = x.f.u8();
  }
  return 0;
}

// Fields 57 and 58: associations and shortcuts.
int read_association_fields(Reader& x) {
  SetupScript& s = x.s;
  int32_t count = static_cast<int32_t>(x.f.u32());
  if (count < 0 || count > SCRIPT_LIST_MAX) return SETUP_ERROR_ASSOCIATION_COUNT;
  s.associations.clear();
  // at_end stops a count larger than the stored data from filling the list with empty records; the
  // list may therefore be shorter than count.
  for (int i = 0; i < count && !x.f.at_end(); i++) {
    FileAssociation& a = *s.associations.add_new();
    a.kind = x.f.u32();
    for (String& t : a.texts) x.f.text8(t);
    x.f.text16(a.text_w);
    x.f.text8(a.last);
  }
  count = static_cast<int32_t>(x.f.u32());
  if (count < 0 || count > SCRIPT_LIST_MAX) return SETUP_ERROR_SHORTCUT_COUNT;
  s.shortcuts.clear();
  for (int i = 0; i < count && !x.f.at_end(); i++) {
    ScriptShortcut& c = *s.shortcuts.add_new();
    x.f.text8(c.target);
    x.f.text8(c.name);
    x.f.text8(c.icon);
    x.f.counted(c.arguments);
    x.f.text8(c.working_folder);
    c.desktop = x.f.u8();
    c.start_menu = x.f.u8();
    c.startup = x.f.u8();
    x.f.text8(c.eighth);
    c.ninth = x.f.u8();
    c.permanent = x.f.u8();
    // Not a stored field: it marks the entries that were read here.
    c.from_script = true;
  }
  return 0;
}

// Fields 59 to 63: root shortcut, pin, custom values, icons, close list.
int read_uninstall_fields(Reader& x) {
  SetupScript& s = x.s;
  x.f.text16(s.root_shortcut_command_w);
  x.f.text8(s.root_shortcut_name);
  x.f.text16(s.pin_program_w);
  x.f.text16(s.pin_name_w);
  int32_t count = static_cast<int32_t>(x.f.u32());
  if (count < 0 || count > SCRIPT_LIST_MAX) return SETUP_ERROR_CUSTOM_VALUE_COUNT;
  s.custom_values.clear();
  for (int i = 0; i < count && !x.f.at_end(); i++) {
    CustomValue& v = *s.custom_values.add_new();
    x.f.text8(v.name);
    v.kind = x.f.u8();
    x.f.counted(v.value);
  }
  x.f.block16(s.support_offer);
  x.f.block32(s.display_icon);
  s.close_list.clear();
  String window_class;
  // Ends like the deletions, at its own end text or when the stream runs out, with the limit
  // checked before a record is added.
  while (x.f.text8(window_class) && !window_class.equals(SCRIPT_CLOSE_LIST_END)) {
    if (s.close_list.count >= SCRIPT_CLOSE_LIST_MAX) return SETUP_ERROR_CLOSE_LIST_COUNT;
    AutoCloseEntry& e = *s.close_list.add_new();
    e.window_class.take(window_class);
    x.f.text8(e.window_title);
    x.f.text8(e.program);
    e.mode = x.f.u8();
    e.pass_mask = x.f.u8();
  }
  return 0;
}

// Fields 64 to 68: languages, the text table and the end mark.
int read_text_table(Reader& x) {
  SetupScript& s = x.s;
  int languages = x.f.u8();
  if (languages < 1 || languages > SCRIPT_LANGUAGES_MAX) return SETUP_ERROR_LANGUAGE_COUNT;
  int32_t texts = static_cast<int32_t>(x.f.u32());
  if (texts < 1 || texts > SCRIPT_TEXTS_MAX) return SETUP_ERROR_TEXT_COUNT;
  s.language_names_w.clear();
  s.texts_w.clear();
  s.text_count = texts;
  // The names come before the size check below, so that left() then measures only what remains for
  // the table and the end mark.
  for (int l = 0; l < languages; l++) x.f.text16(*s.language_names_w.add_new());
  // A table the script cannot hold (at least 2 bytes a text) is not built:
  // the end mark is then missing.
  if (static_cast<int64_t>(languages) * texts * 2 > x.f.left()) return SETUP_ERROR_END_MARK;
  // Stored text by text, each in all languages before the next. The check above also keeps
  // languages * texts within int, because twice the product fits into left().
  for (int i = 0; i < languages * texts; i++) {
    String& t = *s.texts_w.add_new();
    x.f.text16(t);
    t.to_crlf_w();
  }
  x.r.default_language = default_language_of(s.language_names_w);
  // Set before the end mark is compared, so the texts count as read even when the result is
  // SETUP_ERROR_END_MARK.
  x.r.table_read = true;
  s.end_mark = x.f.u32();
  if (s.end_mark != SCRIPT_END_MARK) return SETUP_ERROR_END_MARK;
  return 0;
}

}  // namespace

// Null when the text or language number is out of range. The limits are filled in before the table
// itself, so table_read is what tells that the entries exist.
const String* SetupScript::text_at(int t, int language) const {
  int languages = language_names_w.count;
  if (t < 0 || t >= text_count || language < 0 || language >= languages) return nullptr;
  // With 3 languages, text 2 in language 1 is entry 2 * 3 + 1 = 7.
  return const_cast<Deque<String>&>(texts_w).get(t * languages + language);
}

// Index 0, the first language, when no name is English. The loop runs on after a match, so the
// last of several wins.
int default_language_of(const Deque<String>& language_names_w) {
  int found = 0;
  auto& names = const_cast<Deque<String>&>(language_names_w);
  for (int i = 0; i < names.count; i++)
    if (names.get(i)->equals_w_nocase(L"English")) found = i;
  return found;
}

String resolve_install_folder(const String& folder_w, const String& product_name_w,
                              const String& windows_folder_w, const String& program_files_w) {
  String folder = folder_w;
  if (folder.length > 0) {
    // Only a folder given by the script has <os> replaced; a product name standing in for it is
    // taken literally.
    folder.replace_all_w(L"<os>", windows_folder_w.c_str_w());
  } else {
    folder = product_name_w;
  }
  // The master placeholder and registry paths are returned as they are, since putting the program
  // folder in front would make them unrecognisable.
  if (folder.equals_w(L"<master>") || folder.compare_w_at(0, 5, L"HKLM\\", false) == 0 ||
      folder.compare_w_at(0, 5, L"HKCU\\", false) == 0)
    return folder;
  // Absolute: a drive and colon, or two backslashes.
  int n = folder.length_w();
  bool absolute = (n >= 2 && folder.wchar_at(1) == L':') ||
                  (n >= 2 && folder.wchar_at(0) == L'\\' && folder.wchar_at(1) == L'\\');
  if (absolute) return folder;
  String joined = program_files_w;
  joined.drop_suffix_char_w(L'\\');
  if (n == 0 || folder.wchar_at(0) != L'\\') joined.append_wchar(L'\\');
  joined.append(folder);
  return joined;
}

ScriptReadResult read_setup_script(StringStream& script, const ScriptReadContext& context,
                                   SetupScript& out) {
  ScriptReadResult result;
  // Must be set before the steps run, because read_title_fields may override it.
  result.automatic = context.automatic;
  result.header_flags = context.header_flags;
  if (!context.button_images_supported) result.header_flags &= ~SETUP_HEADER_BUTTON_IMAGES;
  // Clears what an earlier read left, so that optional fields skipped by this script hold their
  // defaults.
  out = SetupScript{};
  // The fields share the caller's stream by reference, so its cursor stays where the reading
  // ended.
  Reader x{ScriptFields(script), context, out, result, script.text};
  int (*const steps[])(Reader&) = {
      read_title_fields, read_product_fields,     read_look_fields,      read_batch_fields,
      read_deletions,    read_association_fields, read_uninstall_fields, read_text_table,
  };
  for (auto step : steps) {
    result.error = step(x);
    // What was read up to the error stays in out and result, so callers must look at error first.
    if (result.error != 0) break;
  }
  return result;
}
