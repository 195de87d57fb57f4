#pragma once

#include <cstdint>
#include <string>

namespace quellor {

// Type codes of a query value. The numbers are those of the COM VARIANT type
// because the server-side report format was defined by them: an unconverted
// value is reported as "Unknown DataType: <code>".
enum VarType : std::uint16_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  // Flag combined with an element type, e.g. VT_ARRAY | VT_BSTR == 8200.
  VT_ARRAY = 0x2000,
};

// One property value as a query service delivers it: a type code and the
// payload that belongs to it. Integers of every width are kept as their
// 64-bit two's-complement bit pattern, reals as double, text as narrow text
// (UTF-8 on Linux, the ANSI code page on Windows).
// Arrays carry only their type code; nothing in the report reads their items.
class Variant {
 public:
  Variant() = default;  // VT_EMPTY

  static Variant Null() { return Variant(VT_NULL); }
  static Variant Text(std::string text);
  // An integer of one of the integer types (VT_I1 ... VT_UI8, VT_BOOL, VT_ERROR).
  static Variant Integer(VarType type, std::int64_t bits);
  // A real of type VT_R4 or VT_R8.
  static Variant Real(VarType type, double value);
  // A value known only by its type code, e.g. VT_ARRAY | VT_I4.
  static Variant OfType(std::uint16_t type) { return Variant(type); }

  std::uint16_t Type() const { return m_type; }
  std::int64_t IntegerBits() const { return m_integer; }
  double RealValue() const { return m_real; }
  const std::string& TextValue() const { return m_text; }

 private:
  explicit Variant(std::uint16_t type) : m_type(type) {}

  std::uint16_t m_type = VT_EMPTY;
  std::int64_t m_integer = 0;
  double m_real = 0.0;
  std::string m_text;
};

}  // namespace quellor
