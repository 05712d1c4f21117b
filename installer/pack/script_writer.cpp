// The setup-script writer.
#include "installer/pack/script_writer.h"

#include <cstring>

namespace {

// Turns a SetupScript into one flat byte string by appending field after field, low byte first.
// The small helpers append the stored forms, five group writers use them, and write_setup_script
// runs the groups in order on a shared output string. The bytes carry no field names or offsets,
// so a field's place depends on all that comes before it, and moving, adding or dropping one
// shifts the rest. Some fields are written only if an earlier flag, length or position calls for
// them. new_setup_script builds a small script that can be passed to the writer.
void u8(String& out, uint8_t v) { out.append(reinterpret_cast<const char*>(&v), 1); }

// Low byte first on any machine: 0x1234 is stored as 34 12.
void u16(String& out, uint16_t v) {
  char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  out.append(b, 2);
}

void u32(String& out, uint32_t v) { out.append_int32_bytes(v); }

// The low half goes first, so 0x0000000100000002 is stored as the word 2 followed by the word 1.
void u64(String& out, uint64_t v) {
  u32(out, static_cast<uint32_t>(v));
  u32(out, static_cast<uint32_t>(v >> 32));
}

void f64(String& out, double v) {
  uint64_t bits;
  // Copying the bits stores the double exactly, with no rounding through text and no aliasing
  // cast.
  std::memcpy(&bits, &v, sizeof bits);
  u64(out, bits);
}

void bytes(String& out, const String& b) {
  if (b.length > 0) out.append(b.data, b.length);
}

// No length is stored; the zero byte alone ends the text, so the text itself must not hold one.
void text8(String& out, const String& t) {
  bytes(out, t);
  u8(out, 0);
}

// The length has a single byte, so a block may be at most 255 bytes long; block16 has the same
// rule with 65535.
void block8(String& out, const String& b) {
  u8(out, static_cast<uint8_t>(b.length));
  bytes(out, b);
}

void block16(String& out, const String& b) {
  u16(out, static_cast<uint16_t>(b.length));
  bytes(out, b);
}

void block32(String& out, const String& b) {
  u32(out, static_cast<uint32_t>(b.length));
  bytes(out, b);
}

void file_time(String& out, const FileTimestamp& t) {
  // Six words of four bytes, 24 in all, from the year down to the second.
  for (int v : {t.year, t.month, t.day, t.hour, t.minute, t.second}) u32(out, static_cast<uint32_t>(v));
}

// Fields 1 to 21.
void write_product_fields(String& o, const SetupScript& s) {
  // The flags lead because later fields hang on them: the master fields and the uninstaller icon
  // are present only with their flag.
  u64(o, s.product_flags);
  u8(o, s.automatic_override);
  append_counted(o, s.taskbar_text);
  append_counted(o, s.display_title);
  f64(o, s.title_size);
  u32(o, s.progress_alignment);
  u16(o, s.minimum_status_ms);
  u8(o, s.shortcut_mode);
  file_time(o, s.uninstaller_time);
  append_counted(o, s.publisher_w);
  append_counted(o, s.product_name_w);
  append_counted(o, s.description_w);
  u8(o, s.bitness);
  u8(o, s.shared_folder_base);
  append_counted(o, s.shared_path_w);
  append_counted(o, s.removable_shared_subfolder_w);
  // The _w ending does not tell the stored form: this folder ends with a null, while the names
  // above carry a length.
  append_text16(o, s.start_menu_folder_w);
  append_counted(o, s.version);
  append_text16(o, s.default_install_folder_w);
  append_text16(o, s.product_registry_w);
  block32(o, s.registry_lines_w);
}

// Fields 22 to 40.
void write_look_fields(String& o, const SetupScript& s) {
  u32(o, s.bitmap_size);
  u32(o, s.stretch_mode);
  block16(o, s.greeting_link);
  for (const Deque<String>* list : {&s.licences, &s.readmes}) {
    auto& l = const_cast<Deque<String>&>(*list);
    // Each list has its own count, licences before readmes, so an empty list still takes four
    // bytes.
    u32(o, static_cast<uint32_t>(l.count));
    for (int i = 0; i < l.count; i++) block32(o, *l.get(i));
  }
  append_counted(o, s.uninstall_subdir_w);
  text8(o, s.uninstaller_file_name);
  append_counted(o, s.uninstall_key_w);
  text8(o, s.install_path_value);
  append_text16(o, s.banner_title_w);
  u8(o, s.panel_frame);
  u32(o, s.title_color);
  u8(o, s.title_shadow);
  u8(o, s.title_position);
  text8(o, s.title_font);
  u32(o, s.top_color);
  u32(o, s.bottom_color);
  // An empty bitmap is stored as a zero length alone; bitmap_tpi follows only when there are
  // bitmap bytes.
  u32(o, static_cast<uint32_t>(s.background_bitmap.length));
  if (s.background_bitmap.length > 0) {
    bytes(o, s.background_bitmap);
    u32(o, s.bitmap_tpi);
  }
  u8(o, s.copyright_pos);
  if (s.copyright_pos != 0) {
    u32(o, s.copyright_color);
    f64(o, s.copyright_size);
    append_counted(o, s.copyright_text);
    append_counted(o, s.copyright_font);
  }
}

// Fields 41 to 55.
void write_batch_fields(String& o, const SetupScript& s) {
  if (s.product_flags & PRODUCT_MASTER_REQUIRED) {
    append_counted(o, s.master_key_w);
    append_counted(o, s.master_display_name_w);
    append_counted(o, s.master_minimum_version_w);
  }
  append_counted(o, s.desktop_folder_w);
  block32(o, s.desktop_folder_icon);
  // No count and no end mark is written for either batch list, so the number of batches is part of
  // the format.
  for (const String& b : s.batches) append_counted(o, b);
  for (const String& b : s.later_batches) append_counted(o, b);
  // Written as a raw block of fixed size, which keeps the fields after it in place.
  o.append(reinterpret_cast<const char*>(s.unused46), SCRIPT_UNUSED_BYTES);
  u32(o, s.excluded_versions);
  u8(o, s.archive_in_file);
  for (const String& t : s.notify) append_counted(o, t);
  text8(o, s.upgrade_question_below);
  block8(o, s.no_downgrade_below);
  append_counted(o, s.unused52);
  append_counted(o, s.must_uninstall_version);
  append_counted(o, s.firewall_lines);
  append_counted(o, s.add_to_path_subfolder);
  u64(o, s.extra_space);
  for (uint32_t look : s.page_looks) u32(o, look);
  if (s.product_flags & PRODUCT_UNINSTALL_SUPPORT) block32(o, s.uninstaller_icon);
}

// Fields 56 to 63.
void write_list_fields(String& o, SetupScript& s) {
  for (ConditionalDeletion& d : s.deletions) {
    text8(o, d.pattern);
    u8(o, d.condition);
    text8(o, d.value);
    u8(o, d.flags);
  }
  // The deletions have no count. This text stands where the next pattern would be and ends the
  // list, so no real pattern may equal it.
  text8(o, String(SCRIPT_DELETIONS_END));
  u32(o, static_cast<uint32_t>(s.associations.count));
  for (FileAssociation& a : s.associations) {
    u32(o, a.kind);
    for (const String& t : a.texts) text8(o, t);
    append_text16(o, a.text_w);
    text8(o, a.last);
  }
  u32(o, static_cast<uint32_t>(s.shortcuts.count));
  for (ScriptShortcut& c : s.shortcuts) {
    text8(o, c.target);
    text8(o, c.name);
    text8(o, c.icon);
    append_counted(o, c.arguments);
    text8(o, c.working_folder);
    u8(o, c.desktop);
    u8(o, c.start_menu);
    u8(o, c.startup);
    text8(o, c.eighth);
    u8(o, c.ninth);
    u8(o, c.permanent);
  }
  append_text16(o, s.root_shortcut_command_w);
  text8(o, s.root_shortcut_name);
  append_text16(o, s.pin_program_w);
  append_text16(o, s.pin_name_w);
  u32(o, static_cast<uint32_t>(s.custom_values.count));
  for (CustomValue& v : s.custom_values) {
    text8(o, v.name);
    u8(o, v.kind);
    append_counted(o, v.value);
  }
  block16(o, s.support_offer);
  block32(o, s.display_icon);
  for (AutoCloseEntry& e : s.close_list) {
    text8(o, e.window_class);
    text8(o, e.window_title);
    text8(o, e.program);
    u8(o, e.mode);
    u8(o, e.pass_mask);
  }
  // Ends the list as for the deletions, here in the place of a window class.
  text8(o, String(SCRIPT_CLOSE_LIST_END));
}

// Fields 64 to 68.
void write_text_table(String& o, SetupScript& s) {
  int languages = s.language_names_w.count;
  u8(o, static_cast<uint8_t>(languages));
  u32(o, static_cast<uint32_t>(s.text_count));
  for (String& name : s.language_names_w) append_text16(o, name);
  String empty;
  // The table has exactly languages * text_count entries, 6 for 2 languages of 3 texts. Where get
  // gives null, only the terminator is written, so later texts keep their index.
  for (int i = 0; i < languages * s.text_count; i++) {
    const String* t = s.texts_w.get(i);
    append_text16(o, t ? *t : empty);
  }
  u32(o, s.end_mark);
}

}  // namespace

void append_counted(String& out, const String& b) {
  uint32_t n = static_cast<uint32_t>(b.length > 0 ? b.length : 0);
  // 254 is the longest length with a single byte, since 255 announces a longer form.
  if (n < 255) {
    u8(out, static_cast<uint8_t>(n));
  } else if (n < 65536 && (n & 0xFF) != 255) {
    // Length 300 (0x12C) becomes FF 2C 01. Lengths whose low byte is 255, such as 511 (0x1FF),
    // must take the long form, because a second FF is what marks it.
    u8(out, 255);
    u8(out, static_cast<uint8_t>(n & 0xFF));
    u8(out, static_cast<uint8_t>(n >> 8));
  } else {
    // Two FF bytes and then the whole length in four bytes, used for 255, 511 and everything from
    // 65536 up.
    u8(out, 255);
    u8(out, 255);
    u32(out, n);
  }
  bytes(out, b);
}

void append_text16(String& out, const String& text_w) {
  bytes(out, text_w);
  u16(out, 0);
}

String write_setup_script(const SetupScript& script) {
  // The cast lets the list and table writers walk their lists through a non-const reference; they
  // only read them.
  SetupScript& s = const_cast<SetupScript&>(script);
  String out;
  write_product_fields(out, s);
  write_look_fields(out, s);
  write_batch_fields(out, s);
  write_list_fields(out, s);
  write_text_table(out, s);
  return out;
}

SetupScript new_setup_script(const wchar_t* product_name_w, int texts) {
  SetupScript s;
  s.product_name_w.assign_w(product_name_w);
  s.language_names_w.add_new()->assign_w(L"English");
  s.text_count = texts;
  // With the one language added above, this fills the table completely: languages * text_count
  // equals `texts`.
  for (int i = 0; i < texts; i++) s.texts_w.add_new();
  return s;
}
