// Real COM VARIANTs, as WMI hands them out, taken into the plain form that
// the query runner converts by its table (WmiQueryServiceTest.cpp follows
// them on into the report).
#include "detect/windows/WmiVariantNative.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quellor {
namespace {

using Kind = WmiValue::Kind;

struct ComVariantCase {
  const char* name;
  std::function<void(VARIANT&)> fill;  // sets the type and value; the test clears it
  Kind kind;
  std::uint16_t type;
  std::int64_t integer;  // Kind::Integer: the bits kept
  std::string text;      // Kind::Text: the text kept
};

void PrintTo(const ComVariantCase& c, std::ostream* os) { *os << c.name; }

class ComVariantTest : public testing::TestWithParam<ComVariantCase> {};

TEST_P(ComVariantTest, ConvertsByTheTable) {
  VARIANT value;
  VariantInit(&value);
  GetParam().fill(value);
  const WmiValue plain = FromComVariant(value);
  EXPECT_EQ(plain.kind, GetParam().kind);
  EXPECT_EQ(plain.type, GetParam().type);
  EXPECT_EQ(plain.integer, GetParam().integer);
  EXPECT_EQ(plain.text, GetParam().text);
  if (plain.kind == Kind::Real) {
    EXPECT_EQ(plain.real, 1.5);
  }
  EXPECT_EQ(VariantClear(&value), S_OK);
}

SAFEARRAY* TwoTexts() {
  SAFEARRAY* array = SafeArrayCreateVector(::VT_BSTR, 0, 2);
  for (LONG i = 0; i < 2; ++i) {
    BSTR text = SysAllocString(L"item");
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  return array;
}

LONG g_referencedNumber = 42;

INSTANTIATE_TEST_SUITE_P(
    Table, ComVariantTest,
    testing::Values(ComVariantCase{"NullIsIntegerZero", [](VARIANT& v) { V_VT(&v) = ::VT_NULL; }, Kind::Null, 1, 0, ""},
                    ComVariantCase{"I1",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I1;
                                     V_I1(&v) = -128;
                                   },
                                   Kind::Integer, 16, -128, ""},
                    ComVariantCase{"I2",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I2;
                                     V_I2(&v) = -32768;
                                   },
                                   Kind::Integer, 2, -32768, ""},
                    ComVariantCase{"I4",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I4;
                                     V_I4(&v) = 536870912;
                                   },
                                   Kind::Integer, 3, 536870912, ""},
                    // An AdapterRAM of 4 GiB - 1 comes as VT_I4 with all bits set.
                    ComVariantCase{"I4AllBitsIsMinusOne",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I4;
                                     V_I4(&v) = static_cast<LONG>(0xFFFFFFFFu);
                                   },
                                   Kind::Integer, 3, -1, ""},
                    ComVariantCase{"UI1",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_UI1;
                                     V_UI1(&v) = 255;
                                   },
                                   Kind::Integer, 17, 255, ""},
                    ComVariantCase{"UI2",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_UI2;
                                     V_UI2(&v) = 65535;
                                   },
                                   Kind::Integer, 18, 65535, ""},
                    ComVariantCase{"UI4",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_UI4;
                                     V_UI4(&v) = 4294967295u;
                                   },
                                   Kind::Integer, 19, 4294967295, ""},
                    ComVariantCase{"I8KeepsItsBits",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I8;
                                     V_I8(&v) = 0x180000005LL;
                                   },
                                   Kind::Integer, 20, 0x180000005LL, ""},
                    ComVariantCase{"Bstr",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BSTR;
                                     V_BSTR(&v) = SysAllocString(L"Microsoft Windows 7 Professional ");
                                   },
                                   Kind::Text, 8, 0, "Microsoft Windows 7 Professional "},
                    ComVariantCase{"BstrEndsAtItsFirstZero",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BSTR;
                                     V_BSTR(&v) = SysAllocStringLen(L"abc\0def", 7);
                                   },
                                   Kind::Text, 8, 0, "abc"},
                    ComVariantCase{"BstrEmpty",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BSTR;
                                     V_BSTR(&v) = SysAllocString(L"");
                                   },
                                   Kind::Text, 8, 0, ""},
                    ComVariantCase{"BstrNullPointerIsEmptyText",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BSTR;
                                     V_BSTR(&v) = nullptr;
                                   },
                                   Kind::Text, 8, 0, ""},
                    ComVariantCase{"Empty", [](VARIANT&) {}, Kind::Other, 0, 0, ""},
                    ComVariantCase{"R4",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_R4;
                                     V_R4(&v) = 1.5f;
                                   },
                                   Kind::Real, 4, 0, ""},
                    ComVariantCase{"R8",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_R8;
                                     V_R8(&v) = 1.5;
                                   },
                                   Kind::Real, 5, 0, ""},
                    ComVariantCase{"Date",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_DATE;
                                     V_DATE(&v) = 45000.0;
                                   },
                                   Kind::Other, 7, 0, ""},
                    ComVariantCase{"Bool",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BOOL;
                                     V_BOOL(&v) = VARIANT_TRUE;
                                   },
                                   Kind::Integer, 11, -1, ""},
                    ComVariantCase{"UI8",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_UI8;
                                     V_UI8(&v) = 8589934592ULL;
                                   },
                                   Kind::Integer, 21, 8589934592LL, ""},
                    ComVariantCase{"ArrayOfBstr",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_ARRAY | ::VT_BSTR;
                                     V_ARRAY(&v) = TwoTexts();
                                   },
                                   Kind::Other, 8200, 0, ""},
                    ComVariantCase{"ArrayOfUI2",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_ARRAY | ::VT_UI2;
                                     V_ARRAY(&v) = SafeArrayCreateVector(::VT_UI2, 0, 3);
                                   },
                                   Kind::Other, 8210, 0, ""},
                    ComVariantCase{"ReferenceToI4",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BYREF | ::VT_I4;
                                     V_I4REF(&v) = &g_referencedNumber;
                                   },
                                   Kind::Other, 16387, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Text reaches the report in the system's ANSI code page: the players' Chinese
// Windows uses code page 936 (GBK); a Western one 1252. Characters the code
// page lacks become "?".
TEST(ComVariantText, IsConvertedToTheAnsiCodePage) {
  struct Expected {
    UINT codePage;
    std::string text;
  };
  const Expected rows[] = {
      {936, "Windows 7 \xC6\xEC\xBD\xA2\xB0\xE6 caf\xA8\xA6"},
      {1252, "Windows 7 ??? caf\xE9"},
  };
  const UINT codePage = GetACP();
  const Expected* expected = nullptr;
  for (const Expected& row : rows) {
    if (row.codePage == codePage) expected = &row;
  }
  if (expected == nullptr) GTEST_SKIP() << "no expectation for code page " << codePage;

  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = ::VT_BSTR;
  V_BSTR(&value) = SysAllocString(L"Windows 7 \u65D7\u8230\u7248 caf\u00E9");
  EXPECT_EQ(FromComVariant(value).text, expected->text);
  VariantClear(&value);
}

}  // namespace
}  // namespace quellor
