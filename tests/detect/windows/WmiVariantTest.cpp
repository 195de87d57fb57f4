// The conversion table of the query runner on real COM VARIANTs, as WMI
// hands them out: FromComVariant takes them into the portable form, and
// ConvertVariant gives the report value.
#include "detect/windows/WmiVariant.h"

#include "detect/WmiQueryRunner.h"
#include "submit/CompactJsonWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace quellor {
namespace {

std::string ReportText(const VARIANT& value) {
  std::string text = WriteCompactJson(ConvertVariant(FromComVariant(value)));
  text.pop_back();
  return text;
}

struct ComVariantCase {
  const char* name;
  std::function<void(VARIANT&)> fill;  // sets the type and value; the test clears it
  Json::ValueType type;
  std::string text;  // the report value as the compact writer writes it
};

void PrintTo(const ComVariantCase& c, std::ostream* os) { *os << c.name; }

class ComVariantTest : public testing::TestWithParam<ComVariantCase> {};

TEST_P(ComVariantTest, ConvertsByTheTable) {
  VARIANT value;
  VariantInit(&value);
  GetParam().fill(value);
  EXPECT_EQ(ConvertVariant(FromComVariant(value)).type(), GetParam().type);
  EXPECT_EQ(ReportText(value), GetParam().text);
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
    testing::Values(ComVariantCase{"NullIsIntegerZero", [](VARIANT& v) { V_VT(&v) = ::VT_NULL; }, Json::intValue, "0"},
                    ComVariantCase{"I1",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I1;
                                     V_I1(&v) = -128;
                                   },
                                   Json::intValue, "-128"},
                    ComVariantCase{"I2",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I2;
                                     V_I2(&v) = -32768;
                                   },
                                   Json::intValue, "-32768"},
                    ComVariantCase{"I4",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I4;
                                     V_I4(&v) = 536870912;
                                   },
                                   Json::intValue, "536870912"},
                    // An AdapterRAM of 4 GiB - 1 comes as VT_I4 with all bits set.
                    ComVariantCase{"I4AllBitsIsMinusOne",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I4;
                                     V_I4(&v) = static_cast<LONG>(0xFFFFFFFFu);
                                   },
                                   Json::intValue, "-1"},
                    ComVariantCase{"UI1",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_UI1;
                                     V_UI1(&v) = 255;
                                   },
                                   Json::uintValue, "255"},
                    ComVariantCase{"UI2",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_UI2;
                                     V_UI2(&v) = 65535;
                                   },
                                   Json::uintValue, "65535"},
                    ComVariantCase{"UI4",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_UI4;
                                     V_UI4(&v) = 4294967295u;
                                   },
                                   Json::uintValue, "4294967295"},
                    ComVariantCase{"I8KeepsLow32Bits",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_I8;
                                     V_I8(&v) = 0x180000005LL;
                                   },
                                   Json::intValue, "-2147483643"},
                    ComVariantCase{"Bstr",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BSTR;
                                     V_BSTR(&v) = SysAllocString(L"Microsoft Windows 7 Professional ");
                                   },
                                   Json::stringValue, "\"Microsoft Windows 7 Professional \""},
                    ComVariantCase{"BstrEndsAtItsFirstZero",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BSTR;
                                     V_BSTR(&v) = SysAllocStringLen(L"abc\0def", 7);
                                   },
                                   Json::stringValue, "\"abc\""},
                    ComVariantCase{"BstrEmpty",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BSTR;
                                     V_BSTR(&v) = SysAllocString(L"");
                                   },
                                   Json::stringValue, "\"\""},
                    ComVariantCase{"BstrNullPointerIsEmptyText",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BSTR;
                                     V_BSTR(&v) = nullptr;
                                   },
                                   Json::stringValue, "\"\""},
                    ComVariantCase{"Empty", [](VARIANT&) {}, Json::stringValue, "\"Unknown DataType: 0\""},
                    ComVariantCase{"R4",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_R4;
                                     V_R4(&v) = 1.5f;
                                   },
                                   Json::stringValue, "\"Unknown DataType: 4\""},
                    ComVariantCase{"R8",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_R8;
                                     V_R8(&v) = 1.5;
                                   },
                                   Json::stringValue, "\"Unknown DataType: 5\""},
                    ComVariantCase{"Date",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_DATE;
                                     V_DATE(&v) = 45000.0;
                                   },
                                   Json::stringValue, "\"Unknown DataType: 7\""},
                    ComVariantCase{"Bool",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BOOL;
                                     V_BOOL(&v) = VARIANT_TRUE;
                                   },
                                   Json::stringValue, "\"Unknown DataType: 11\""},
                    ComVariantCase{"UI8",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_UI8;
                                     V_UI8(&v) = 8589934592ULL;
                                   },
                                   Json::stringValue, "\"Unknown DataType: 21\""},
                    ComVariantCase{"ArrayOfBstr",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_ARRAY | ::VT_BSTR;
                                     V_ARRAY(&v) = TwoTexts();
                                   },
                                   Json::stringValue, "\"Unknown DataType: 8200\""},
                    ComVariantCase{"ArrayOfUI2",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_ARRAY | ::VT_UI2;
                                     V_ARRAY(&v) = SafeArrayCreateVector(::VT_UI2, 0, 3);
                                   },
                                   Json::stringValue, "\"Unknown DataType: 8210\""},
                    ComVariantCase{"ReferenceToI4",
                                   [](VARIANT& v) {
                                     V_VT(&v) = ::VT_BYREF | ::VT_I4;
                                     V_I4REF(&v) = &g_referencedNumber;
                                   },
                                   Json::stringValue, "\"Unknown DataType: 16387\""}),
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
      {936, "\"Windows 7 \xC6\xEC\xBD\xA2\xB0\xE6 caf\xA8\xA6\""},
      {1252, "\"Windows 7 ??? caf\xE9\""},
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
  EXPECT_EQ(ReportText(value), expected->text);
  VariantClear(&value);
}

}  // namespace
}  // namespace quellor
