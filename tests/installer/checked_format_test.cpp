// The checked formatter of script texts, and the corrupt-installer text.
#include <gtest/gtest.h>

#include <type_traits>

#include "installer/checked_format.h"
#include "installer/installer_failures.h"
#include "tests/installer/installer_test_support.h"

namespace {

// A text argument borrows its text: it is made from a String the caller
// keeps, or from a literal, never from a temporary String or a bare pointer
// (such as the text of a temporary), which would dangle when formatted.
template <class T>
concept TextArgument = requires(T&& t) { FormatArgument::of(static_cast<T&&>(t)); };
// A reference type stands for a String that has a name, a plain type for a temporary:
// static_cast<T&&> keeps `const String&` an lvalue but turns `String` into an rvalue, so the two
// can be told apart.
static_assert(TextArgument<const String&>);
static_assert(TextArgument<String&>);
static_assert(TextArgument<const wchar_t (&)[5]>);
static_assert(!TextArgument<String>);
// A const temporary binds to a `const String&` parameter just as a kept String does, so it has to
// be refused as well as the non-const one.
static_assert(!TextArgument<const String>);
static_assert(!TextArgument<const wchar_t*>);
static_assert(!TextArgument<wchar_t*>);
// The constructors are shut to outside callers too, so of() cannot be bypassed by giving the
// members directly or by a conversion from a pointer or a String.
static_assert(!std::is_constructible_v<FormatArgument, FormatArgument::Kind, int, const wchar_t*, wchar_t>);
static_assert(!std::is_constructible_v<FormatArgument, const wchar_t*>);
static_assert(!std::is_constructible_v<FormatArgument, String>);

std::wstring format(const wchar_t* f, std::initializer_list<FormatArgument> args) {
  return wstd_of(format_checked_w(wide_of(f), args.begin(), static_cast<int>(args.size())));
}

TEST(CheckedFormat, OnlyMatchingConversionsAreHonoured) {
  struct Case {
    const wchar_t* format;
    // The array behind each list lives as long as `cases`, because the rows are initialized in
    // place. Rows returned from a function or copied out would keep lists that dangle.
    std::initializer_list<FormatArgument> args;
    const wchar_t* expected;
  };
  const FormatArgument n = FormatArgument::of(42);
  const FormatArgument t = FormatArgument::of(L"text");
  const FormatArgument c = FormatArgument::of_char(L'Z');
  // A conversion is replaced only if its argument exists and is of the fitting kind; otherwise its
  // characters stay as written. So `%d %d` with one 42 gives `42 %d`, and `%s` with a number stays
  // `%s`. Width, precision and flags still work: `%.2s` cuts "text" to "te".
  const Case cases[] = {
      {L"Error code: %d", {n}, L"Error code: 42"},
      {L"%i and %5d|%-5d|%05d", {n, n, n, n}, L"42 and    42|42   |00042"},
      {L"%s", {n}, L"%s"},
      {L"%n", {n}, L"%n"},
      {L"%x %p %f %ld", {n, n, n, n}, L"%x %p %f %ld"},
      {L"%d %d", {n}, L"42 %d"},
      {L"%s / %c / %d", {t, c, n}, L"text / Z / 42"},
      {L"%.2s|%8s", {t, t}, L"te|    text"},
      {L"%c", {t}, L"%c"},
      {L"100%% sure %d", {n}, L"100% sure 42"},
      {L"ends with %", {n}, L"ends with %"},
      {L"%s %d", {n, n}, L"%s 42"},
      {L"no conversions", {}, L"no conversions"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::string(k.format, k.format + wcslen(k.format)));
    EXPECT_EQ(format(k.format, k.args), k.expected);
  }
}

TEST(CheckedFormat, TheBuiltInCorruptInstallerText) {
  EXPECT_EQ(wstd_of(corrupt_installer_text(49)),
            L"This installation program is corrupt.  This is usually caused by a faulty download, "
            L"but it can also be caused by a virus on your computer.  The installation cannot "
            L"proceed.\r\n\r\nDelete the corrupted installer (to prevent caching), then re-download "
            L"it.  If the problem persists, check your system for viruses.\r\n\r\nError code: 49");
}

}  // namespace
