/*
 * Tests the COM helpers: object creation, once-only OLE initialisation, streams over global
 * memory, VARIANT and GUID texts, and the BSTR wrapper. Buffers passed to a call are mostly filled
 * beforehand, so a helper that leaves its output untouched is caught. The first test needs a
 * process in which the framework has not yet initialised OLE. The case where OLE is already up
 * runs in a death-test child, so its OleInitialize does not reach the other tests.
 */
#include "qx/system/com_support.h"

#include <gtest/gtest.h>

#include <string>

#include "qx/core/string.h"

namespace {

TEST(COM, ZeroClassIdCreatesNothingAndLeavesOleAlone) {
  COM_Object object;
  EXPECT_EQ(object.context, 23u);
  EXPECT_FALSE(object.create());
  EXPECT_FALSE(ole_initialized_by_framework());
  // A non-null start value shows that a failed query clears the pointer; a null out pointer is
  // simply refused.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_FALSE(object.query(IID_IUnknown, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(object.query(IID_IUnknown, nullptr));
}

// In a fresh process: the thread initialised OLE itself, so the framework's
// once-only initialisation answers S_FALSE with false and registers nothing.
TEST(COMDeathTest, OleAlreadyInitialisedByTheThread) {
  EXPECT_EXIT(
      {
        if (OleInitialize(nullptr) != S_OK) std::exit(3);
        bool ok = ole_initialize_once();
        std::exit(!ok && !ole_initialized_by_framework() ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(COM, StreamRoundTripOfALargeString) {
  String bytes;
  char* p = bytes.length_exact_set(100 * 1024);
  // The pattern wraps every 256 bytes and holds a zero at i = 0, 256 and so on, so a copy that
  // stops at a terminator fails.
  for (int i = 0; i < 100 * 1024; ++i) p[i] = static_cast<char>(i * 7);
  IStream* stream = nullptr;
  ASSERT_TRUE(stream_on_hglobal(&stream, bytes));
  // Read from wherever the stream stands: it seeks to the start itself.
  LARGE_INTEGER end = {};
  end.QuadPart = 10;
  stream->Seek(end, STREAM_SEEK_SET, nullptr);
  String back;
  EXPECT_TRUE(stream_read_all(stream, back));
  EXPECT_TRUE(back.equals(bytes));
  stream->Release();
  EXPECT_FALSE(stream_on_hglobal(nullptr, bytes));
  // An empty string still makes a stream, and reading it replaces the 100 KB left in back.
  ASSERT_TRUE(stream_on_hglobal(&stream, String()));
  EXPECT_TRUE(stream_read_all(stream, back));
  EXPECT_EQ(back.length, 0);
  stream->Release();
}

TEST(COM, VariantsToText) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 42;
  String out;
  variant_to_string(v, out);
  EXPECT_EQ(std::wstring(out.c_str_w()), L"42");
  VariantInit(&v);
  out.assign_w(L"old");
  variant_to_string(v, out);
  EXPECT_EQ(out.length, 0);
  v.vt = VT_NULL;
  out.assign_w(L"old");
  variant_to_string(v, out);
  EXPECT_EQ(out.length, 0);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(L"text");
  variant_to_string(v, out);  // consumes the BSTR
  EXPECT_EQ(std::wstring(out.c_str_w()), L"text");
}

TEST(COM, GuidTexts) {
  const GUID guid = {0x13709620, 0xC279, 0x11CE, {0xA4, 0x9E, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
  String text;
  guid_text(guid, text);
  EXPECT_STREQ(text.c_str(), "{13709620-C279-11CE-A49E-444553540000}");
  new_guid_text(text);
  // 32 hex digits, 4 hyphens and 2 braces make 38.
  EXPECT_EQ(text.length, 38);
  EXPECT_EQ(text.c_str()[0], '{');
  EXPECT_EQ(text.c_str()[37], '}');
}

TEST(COM, BSTRStrings) {
  BSTR_String b;
  EXPECT_TRUE(b.is_empty());
  EXPECT_EQ(b.length(), 0);
  b.set_cstr("hello");
  EXPECT_FALSE(b.is_empty());
  EXPECT_EQ(b.length(), 5);
  String out;
  b.to_string(out);
  EXPECT_EQ(std::wstring(out.c_str_w()), L"hello");
  // The explicit count wins over the terminator: "abc" is taken from six characters.
  b.set_text("abcdef", 3);
  EXPECT_EQ(b.length(), 3);
  b.set_cstr(nullptr);
  EXPECT_EQ(b.text, nullptr);
  String s("xyz");
  b.set_string(s);
  EXPECT_EQ(b.length(), 3);
}

}  // namespace
