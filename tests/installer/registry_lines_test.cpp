// The script's registry lines: the parser's field counts, the value types
// and their data, and lines applied to a scratch key (created keys, written
// and deleted values, illegal lines reported while the next goes on), the
// "every user" prefix through a hive source of the test's own, and the
// product key.
#include <gtest/gtest.h>

#include <string>

#include "installer/installer_globals.h"
#include "installer/registry_lines.h"
#include "installer/user_hives.h"
#include "installer/utility_services.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"

namespace {

// The tests follow a line through its three stages: registry_line_parse splits it into fields,
// registry_value_data turns the data text into the bytes of its type, and registry_lines_apply
// carries out a whole text of lines and appends what went wrong to a string. Tables cover the
// first two without writing to the registry; the last is checked by reading keys back. State
// shared by the process, namely an environment variable, the installer settings and the hive
// source, is put back by the test that changed it.
String w(const std::wstring& text) { return wide_of(text.c_str()); }

// The byte is made unsigned first, as a negative char would give a negative index: 0xAB must give
// digits[10] and digits[11], "ab".
std::string bytes_hex(const String& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string r;
  for (int i = 0; i < bytes.length; i++) {
    unsigned char b = static_cast<unsigned char>(bytes.data[i]);
    r += digits[b >> 4];
    r += digits[b & 15];
  }
  return r;
}

TEST(RegistryLineParse, FieldCounts) {
  // Only one field (a key) or five (a value) are legal; two, three, four and six are refused.
  // Quotes protect a comma, a doubled quote inside them stands for one, and an empty name is
  // allowed, which in the registry means the key's default value.
  const struct {
    const wchar_t* line;
    RegistryLineKind kind;
    const wchar_t* key;
    const wchar_t* name;
    uint32_t type;
    const wchar_t* data;
    int action;
  } cases[] = {
      {L"\\HKCU\\Software\\A", REGISTRY_LINE_KEY, L"\\HKCU\\Software\\A", L"", 0, L"", 0},
      {L"\\HKCU\\Software\\A,Name,4,12,1", REGISTRY_LINE_VALUE, L"\\HKCU\\Software\\A", L"Name", 4, L"12", 1},
      {L"\\HKCU\\A,\"Na,me\",1,\"say \"\"hi\"\"\",3", REGISTRY_LINE_VALUE, L"\\HKCU\\A", L"Na,me", 1,
       L"say \"hi\"", 3},
      {L"\\HKCU\\A,,2,%x%,4", REGISTRY_LINE_VALUE, L"\\HKCU\\A", L"", 2, L"%x%", 4},
      {L"\\HKCU\\A,Name", REGISTRY_LINE_ILLEGAL, L"", L"", 0, L"", 0},
      {L"\\HKCU\\A,Name,4", REGISTRY_LINE_ILLEGAL, L"", L"", 0, L"", 0},
      {L"\\HKCU\\A,Name,4,12", REGISTRY_LINE_ILLEGAL, L"", L"", 0, L"", 0},
      {L"\\HKCU\\A,Name,4,12,1,extra", REGISTRY_LINE_ILLEGAL, L"", L"", 0, L"", 0},
      {L"", REGISTRY_LINE_EMPTY, L"", L"", 0, L"", 0},
  };
  for (const auto& c : cases) {
    RegistryLine line;
    EXPECT_EQ(registry_line_parse(w(c.line), line), c.kind) << wstd_of(w(c.line)).size();
    EXPECT_EQ(line.kind, c.kind);
    // For these kinds the other fields carry no meaning, so they are not compared.
    if (c.kind == REGISTRY_LINE_ILLEGAL || c.kind == REGISTRY_LINE_EMPTY) continue;
    EXPECT_EQ(wstd_of(line.key_w), c.key);
    EXPECT_EQ(wstd_of(line.name_w), c.name);
    EXPECT_EQ(line.type, c.type);
    EXPECT_EQ(wstd_of(line.data_w), c.data);
    EXPECT_EQ(line.action, c.action);
  }
}

TEST(RegistryLineParse, DataByType) {
  SetEnvironmentVariableW(L"QX_REGISTRY_TEST", L"expanded");
  // Asked before construct(), so that the test destroys the settings at the end only if it was the
  // one to make them.
  bool settings_made = !installer_settings.built();
  installer_settings.construct();
  // The expected hex is in memory order, lowest byte first: 12 is 0c000000, and 4294967296, which
  // is 2 to the power 32, sets the fifth byte. Texts are UTF-16 with their end mark, so "a" begins
  // as 6100 and the last four digits are 0000. REG_SZ has its variables expanded and REG_EXPAND_SZ
  // keeps them as written. REG_MULTI_SZ and the unknown type 99 succeed with no data.
  const struct {
    uint32_t type;
    const wchar_t* data;
    bool ok;
    DWORD reg_type;
    const char* hex;
  } cases[] = {
      {REG_DWORD, L"12", true, REG_DWORD, "0c000000"},
      {REG_DWORD, L"4294967295", true, REG_DWORD, "ffffffff"},
      {REG_DWORD, L"", true, REG_DWORD, "00000000"},
      {REG_QWORD, L"4294967296", true, REG_QWORD, "0000000001000000"},
      {REG_BINARY, L"01 ab FF", true, REG_BINARY, "01abff"},
      {REG_BINARY, L"0 1", true, REG_BINARY, "01"},
      {REG_BINARY, L"", true, REG_BINARY, ""},
      // Bytes that cannot be read exactly are never guessed.
      {REG_BINARY, L"0ab", false, REG_BINARY, ""},
      {REG_BINARY, L"0g", false, REG_BINARY, ""},
      {REG_BINARY, L"01,", false, REG_BINARY, ""},
      {REG_SZ, L"a%QX_REGISTRY_TEST%", true, REG_SZ, "610065007800700061006e006400650064000000"},
      {REG_EXPAND_SZ, L"%QX_REGISTRY_TEST%", true, REG_EXPAND_SZ,
       "2500510058005f00520045004700490053005400520059005f00540045005300540025000000"},
      {REG_MULTI_SZ, L"ignored", true, REG_MULTI_SZ, ""},
      {99, L"ignored", true, 99, ""},
  };
  for (const auto& c : cases) {
    RegistryValueData data;
    EXPECT_EQ(registry_value_data(c.type, w(c.data), data), c.ok) << c.type << " " << c.hex;
    // After a refusal only the result counts; type and bytes are not looked at.
    if (!c.ok) continue;
    EXPECT_EQ(data.type, c.reg_type);
    EXPECT_EQ(bytes_hex(data.bytes), c.hex) << c.type;
  }
  // A null value removes the variable from the process again.
  SetEnvironmentVariableW(L"QX_REGISTRY_TEST", nullptr);
  if (settings_made) installer_settings.destroy();
}

TEST(RegistryLinesApply, KeysValuesDeletionsAndIllegalLines) {
  RegistryScratch scratch;
  // The value must exist beforehand, or the deleting line would have nothing to remove and the
  // check would pass by itself.
  scratch.make(L"Gone");
  scratch.set_text(L"Gone", L"Old", L"old");
  std::wstring base = scratch.full(L"");
  // Good lines stand after the illegal ones, so the text also shows that a failure does not end
  // the work. Actions 1 and 3 both write, and 4 deletes. Type 11 is REG_QWORD, whose value here is
  // one more than a DWORD can hold.
  std::wstring lines = base + L"\\Made\r\n" +                              // a key
                       base + L"\\Values,Number,4,12,1\r\n" +              // DWORD 12
                       base + L"\\Values,Big,11,4294967296,3\r\n" +        // QWORD
                       base + L"\\Values,Bytes,3,0a 0b,1\r\n" +            // binary
                       base + L"\\Values,Odd,3,0a0,1\r\n" +                // illegal: odd digits
                       base + L"\\Values,Three,1\r\n" +                    // illegal: three fields
                       base + L"\\Values,Text,2,%PATH%,1\r\n" +            // unchanged
                       base + L"\\Values,Skipped,1,x,2\r\n" +              // action 2: nothing here
                       base + L"\\Gone,Old,1,,4\r\n" +                     // deleted
                       L"\\HKXX\\Nowhere,Name,1,x,1\r\n";                  // no root
  String failures;
  registry_lines_apply(w(lines), 0, failures);
  EXPECT_TRUE(scratch.exists(L"Made"));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"Values").c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD number = 0, size = sizeof number, type = 0;
  EXPECT_EQ(RegQueryValueExW(k, L"Number", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(number, 12u);
  uint64_t big = 0;
  // The query before left the length 4 in size; without the new value the eight bytes would not
  // fit.
  size = sizeof big;
  EXPECT_EQ(RegQueryValueExW(k, L"Big", nullptr, &type, reinterpret_cast<BYTE*>(&big), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_QWORD));
  EXPECT_EQ(big, 4294967296ull);
  unsigned char bytes[8] = {};
  size = sizeof bytes;
  EXPECT_EQ(RegQueryValueExW(k, L"Bytes", nullptr, &type, bytes, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0x0B);
  // Without buffers the call only tells whether the value exists.
  EXPECT_NE(RegQueryValueExW(k, L"Odd", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_NE(RegQueryValueExW(k, L"Skipped", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(k);
  std::wstring text;
  DWORD text_type = 0;
  EXPECT_TRUE(scratch.get(L"Values", L"Text", &text, &text_type));
  // The text is stored unexpanded, and its type leaves the expansion to whoever reads it.
  EXPECT_EQ(text, L"%PATH%");
  EXPECT_EQ(text_type, DWORD(REG_EXPAND_SZ));
  EXPECT_FALSE(scratch.get(L"Gone", L"Old"));
  std::string narrow_base(base.begin(), base.end());
  // Failures come in the order of the lines. An illegal line is quoted whole, while an unknown
  // root is reported with its key alone.
  EXPECT_EQ(std_of(failures), "Illegal registry entry: " + narrow_base + "\\Values,Odd,3,0a0,1\r\n" +
                                  "Illegal registry entry: " + narrow_base + "\\Values,Three,1\r\n" +
                                  "Failed to create registry key: \\HKXX\\Nowhere\r\n");
}

// Every user's hive is a key of the scratch area here.
TEST(RegistryLinesApply, AllUsersPrefixReachesEveryHive) {
  RegistryScratch scratch;
  scratch.make(L"Users\\S-1");
  scratch.make(L"Users\\S-2");
  HKEY users = nullptr;
  // Stands before the source is exchanged, so that leaving the test here changes nothing for the
  // tests after it.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"Users").c_str(), 0, KEY_ALL_ACCESS, &users),
            ERROR_SUCCESS);
  // The two scratch keys take the place of the loaded hives under users_root. The profile list
  // names a key this test does not make, so no real user profile should be drawn in.
  UserHiveSource source;
  source.profile_list_root = HKEY_CURRENT_USER;
  source.profile_list_key = L"Software\\TabrellexTest\\NoProfileList";
  source.users_root = users;
  // The source is a local object that the installer code reaches through a pointer, so the
  // previous one must be back before this test ends.
  const UserHiveSource* previous = user_hive_source_set(&source);
  String failures;
  // The prefix is taken in either case. The third line deletes a value that was never there, which
  // must not count as a failure.
  registry_lines_apply(w(L"\\HKAU\\Software\\Probe\\Key\r\n"
                         L"\\hkau\\Software\\Probe,Value,1,v,1\r\n"
                         L"\\HKAU\\Software\\Probe,Removed,1,,4\r\n"),
                       0, failures);
  product_registry_key_create(w(L"QxProductKeyTest"), 0, failures);
  // Put back before the users key is closed, so the source in use never holds a closed handle.
  user_hive_source_set(previous);
  RegCloseKey(users);
  for (const wchar_t* hive : {L"Users\\S-1", L"Users\\S-2"}) {
    std::wstring h = hive;
    EXPECT_TRUE(scratch.exists(h + L"\\Software\\Probe\\Key"));
    std::wstring value;
    EXPECT_TRUE(scratch.get(h + L"\\Software\\Probe", L"Value", &value));
    EXPECT_EQ(value, L"v");
    EXPECT_TRUE(scratch.exists(h + L"\\Software\\QxProductKeyTest"));
  }
  EXPECT_EQ(std_of(failures), "");
  // The product key may also be made for the machine, outside the scratch area, so it is removed
  // separately.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\QxProductKeyTest");
}

}  // namespace
