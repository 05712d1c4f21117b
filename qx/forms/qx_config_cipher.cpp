// The settings cipher and the stored encodings of setting values.
#include "qx/core/blowfish.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/settings_cipher_key.h"

namespace {

Blowfish cipher;
bool keyed = false;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char kTag[2] = {static_cast<char>(0xFF), '0'};

}  // namespace

// Packs the key bytes big-endian into words, so 01 02 03 04 becomes 0x01020304. The 14 words hold
// Blowfish's longest key, 56 bytes. A refused length leaves the earlier key in force.
bool settings_cipher_key_set(const uint8_t* key, int length) {
  if (!key || length <= 0 || length % 4 != 0 || !blowfish_key_length_ok(length * 8)) return false;
  uint32_t words[14];
  for (int i = 0; i < length / 4; ++i)
    words[i] = static_cast<uint32_t>(key[4 * i]) << 24 | static_cast<uint32_t>(key[4 * i + 1]) << 16 |
               static_cast<uint32_t>(key[4 * i + 2]) << 8 | key[4 * i + 3];
  keyed = cipher.key_set(words, length * 8);
  return keyed;
}

void settings_cipher_key_set_default() {
  const char* hex = QX_SETTINGS_CIPHER_KEY_HEX;
  uint8_t key[56];
  for (int i = 0; i < 56; ++i) key[i] = static_cast<uint8_t>(hex_digit(hex[2 * i]) * 16 + hex_digit(hex[2 * i + 1]));
  settings_cipher_key_set(key, 56);
  SecureZeroMemory(key, sizeof key);
}

// Rewinds the chaining state on each call, so a text enciphers to the same result whatever went
// before it; setting_set's comparison with the stored text depends on that.
Blowfish& settings_cipher() {
  if (!keyed) settings_cipher_key_set_default();
  cipher.reset_iv();
  return cipher;
}

bool encipher_setting_text(String& text, int flags) {
  Blowfish& bf = settings_cipher();
  bf.encrypt_string(text, text);
  if (!(flags & CIPHER_RAW_BYTES)) text.to_hex();
  // The tag goes on last and so stays two raw bytes in front of the hex digits.
  if (!(flags & CIPHER_NO_TAG)) text.replace(0, 0, kTag, 2);
  return true;
}

// Undoes encipher_setting_text in reverse order. Without the tag it returns false and leaves the
// text alone; a later failure comes after the tag has been cut off.
bool decipher_setting_text(String& text, int flags) {
  if (!(flags & CIPHER_NO_TAG)) {
    if (text.length < 2 || text.data[0] != kTag[0] || text.data[1] != kTag[1]) return false;
    text.drop_left(2);
  }
  if (!(flags & CIPHER_RAW_BYTES)) {
    if (text.from_hex(" ") < 0) return false;
  }
  Blowfish& bf = settings_cipher();
  return bf.decrypt_string(text, text);
}

// Deciphers before unescaping because stored_text_of escapes before enciphering. An untagged text
// goes on to the unescaping as it stands.
void decode_setting_text(const Quillox_Setting* setting, String& text) {
  if (!setting) return;
  if (setting->flags & SETTING_ENCIPHERED) decipher_setting_text(text, 0);
  if (setting->flags & SETTING_ESCAPED) text.unescape_hex();
}
