// File associations and installed versions, from fixtures in the user's own
// classes (HKCU\Software\Classes) under names of this test run.
#include "qx/system/file_associations.h"

#include <gtest/gtest.h>

#include <string>

#include "system_test_support.h"

namespace {

// Keys written below HKCU for one test; deleted at the end.
class ClassFixture {
 public:
  // Keys are deleted in the order they were recorded. RegDeleteTreeA takes the subkeys along, so a
  // recorded child of a key that is already gone just fails, and that result is ignored.
  ~ClassFixture() {
    for (const std::string& k : created_) RegDeleteTreeA(HKEY_CURRENT_USER, k.c_str());
  }
  // Sets a value (default value for an empty name) of HKCU\<path>.
  void set(const std::string& path, const char* name, const char* value, bool remember = true) {
    HKEY k = nullptr;
    // Creates the missing keys along the path, or opens an existing one. A failing ASSERT returns
    // from this helper only; the calling test runs on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts the terminating zero, so "print" is stored with 6 bytes.
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), (DWORD)strlen(value) + 1);
    RegCloseKey(k);
    if (remember) created_.push_back(path);
  }
  // Records a path for deletion without writing to it. Tests need this for a parent key that set()
  // created on the way, because deleting the leaf leaves its parent behind.
  void forget(const std::string& path) { created_.push_back(path); }

 private:
  std::vector<std::string> created_;
};

// The process id keeps parallel runs apart and the counter keeps calls apart. The "x" between them
// stops process 1 with serial 23 from colliding with process 12 with serial 3.
std::string unique(const char* stem) {
  static int serial = 0;
  return std::string(stem) + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(++serial);
}

const std::string kClasses = "Software\\Classes\\";
const std::string kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

}  // namespace

TEST(FileAssociations, CommandOfTheRegisteredClass) {
  ClassFixture f;
  std::string ext = unique("qxa");
  std::string prog = unique("QxProg.");
  // The extension's default value names the class, and the commands hang below that class, so a
  // lookup takes two steps.
  f.set(kClasses + "." + ext, "", prog.c_str());
  f.set(kClasses + prog, "", "Qx document");
  f.set(kClasses + prog + "\\shell\\open\\command", "", "open.exe \"%1\"");
  f.set(kClasses + prog + "\\shell\\print\\command", "", "print.exe \"%1\"");
  String out;
  struct Case {
    std::string extension;
    const char* verb;
    const char* command;
  } cases[] = {
      {ext, nullptr, "open.exe \"%1\""},        // no dot; no verb and no shell default
      {"." + ext, "", "open.exe \"%1\""},       // blank verb
      {"." + ext, "print", "print.exe \"%1\""}, // given verb
      {"." + ext, "edit", ""},                  // verb without a key
      {unique("qxnone"), nullptr, ""},          // unknown extension
  };
  for (const Case& c : cases) {
    registry_associated_command(out, c.extension.c_str(), c.verb, 0);
    EXPECT_EQ(ns(out), c.command) << c.extension << " " << (c.verb ? c.verb : "(null)");
  }
  // With the wide flag the result is UTF-16 text, hence ws() instead of ns().
  registry_associated_command(out, ext.c_str(), nullptr, ASSOC_COMMAND_WIDE);
  EXPECT_EQ(ws(out), L"open.exe \"%1\"");

  // The shell key's default names the verb.
  f.set(kClasses + prog + "\\shell", "", "print", false);
  // The same call gave the open command above. The new default was set without being remembered,
  // as deleting the class key removes it too.
  registry_associated_command(out, ext.c_str(), nullptr, 0);
  EXPECT_EQ(ns(out), "print.exe \"%1\"");
}

TEST(FileAssociations, UserChoiceWins) {
  ClassFixture f;
  std::string ext = unique("qxu");
  std::string prog = unique("QxProg.");
  std::string chosen = unique("QxChosen.");
  f.set(kClasses + "." + ext, "", prog.c_str());
  f.set(kClasses + prog + "\\shell\\open\\command", "", "registered.exe");
  f.set(kClasses + chosen + "\\shell\\open\\command", "", "chosen.exe");
  f.set(kFileExts + "." + ext + "\\UserChoice", "Progid", chosen.c_str());
  // The UserChoice key is recorded by set(), but the extension key above it was created only in
  // passing and has to be listed as well.
  f.forget(kFileExts + "." + ext);
  String out;
  // Both classes have an open command, so the text returned shows which class was consulted.
  registry_associated_command(out, ext.c_str(), "open", 0);
  EXPECT_EQ(ns(out), "chosen.exe");
  // A blank choice falls back to the registered class.
  f.set(kFileExts + "." + ext + "\\UserChoice", "Progid", "  ", false);
  registry_associated_command(out, ext.c_str(), "open", 0);
  EXPECT_EQ(ns(out), "registered.exe");
}

TEST(FileAssociations, TypeDescriptions) {
  ClassFixture f;
  // Descriptions are cached within the process, so the test starts from an empty cache.
  file_type_description_cache_clear();
  std::string ext = unique("qxd");
  std::string prog = unique("QxDesc.");
  f.set(kClasses + "." + ext, "", prog.c_str());
  f.set(kClasses + prog, "", "Qx Table");
  // Widening char by char is enough because unique() yields ASCII only.
  std::wstring ext_w(ext.begin(), ext.end());
  String registered;
  EXPECT_TRUE(file_type_description_from_registry(W((L"." + ext_w).c_str()), registered));
  EXPECT_EQ(ws(registered), L"Qx Table");
  EXPECT_EQ(ws(file_type_description(W(ext_w.c_str()))), L"Qx Table");

  std::string unknown = unique("xyz");
  std::wstring unknown_w(unknown.begin(), unknown.end());
  std::wstring upper = unknown_w;
  for (wchar_t& c : upper) c = towupper(c);
  EXPECT_FALSE(file_type_description_from_registry(W((L"." + unknown_w).c_str()), registered));
  // The fallback is the extension in capitals plus " File". This call also puts that text in the
  // cache, which the check after the registration relies on.
  EXPECT_EQ(ws(file_type_description(W(unknown_w.c_str()))), upper + L" File");
  // Registered now: the cached text is still given.
  f.set(kClasses + "." + unknown, "", prog.c_str());
  // Asked with a dot this time, yet it still gets the text cached for the name without one.
  EXPECT_EQ(ws(file_type_description(W((L"." + unknown_w).c_str()))), upper + L" File");
  EXPECT_EQ(ws(file_type_description(W(L"  "))), L"");
  EXPECT_EQ(ws(file_type_description(String())), L"");
}

TEST(InstalledVersions, WordVersionFromItsCurrentClass) {
  std::string word = kClasses + "Word.Application";
  HKEY existing = nullptr;
  // The test writes this key and deletes its whole tree afterwards, so it must not run where a
  // class exists. The || stops at the first success, leaving one handle to close.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, word.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS ||
      RegOpenKeyExA(HKEY_CLASSES_ROOT, "Word.Application", 0, KEY_READ, &existing) == ERROR_SUCCESS) {
    RegCloseKey(existing);
    GTEST_SKIP() << "a Word class is registered in this prefix";
  }
  String out, name;
  name.assign("unchanged");
  office_version_text(out, &name);
  EXPECT_EQ(ns(out), "");
  EXPECT_EQ(ns(name), "unchanged");
  // Asking for the version must not have created the key in either place.
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, word.c_str(), 0, KEY_READ, &existing), ERROR_SUCCESS);
  EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Word.Application", 0, KEY_READ, &existing), ERROR_SUCCESS);

  // The number is what follows the last dot, or the whole text without one. A number with no known
  // release, such as 13, leaves the name argument untouched.
  struct Case {
    const char* current;
    const char* number;
    const char* release;
  } cases[] = {{"Word.Application.16", "16", "2016"}, {"Word.Application.8", "8", "98"},
               {"Word.Application.13", "13", "unchanged"}, {"Word", "Word", "unchanged"}};
  for (const Case& c : cases) {
    // A fixture per pass deletes the key before the next case writes its own CurVer.
    ClassFixture f;
    f.set(word + "\\CurVer", "", c.current);
    f.forget(word);
    name.assign("unchanged");
    office_version_text(out, &name);
    EXPECT_EQ(ns(out), c.number) << c.current;
    EXPECT_EQ(ns(name), c.release) << c.current;
    office_version_text(out, nullptr);
    EXPECT_EQ(ns(out), c.number);
  }
}

TEST(InstalledVersions, BrowserVersion) {
  char value[64] = "";
  DWORD size = sizeof value;
  // The expected value is read straight from the registry, so the test holds whether or not the
  // value exists; a missing one must give empty text.
  LSTATUS st = RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "Version", RRF_RT_REG_SZ,
                            nullptr, value, &size);
  EXPECT_EQ(ns(internet_explorer_version()), st == ERROR_SUCCESS ? value : "");
}
