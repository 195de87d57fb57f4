#include "detect/Variant.h"

#include <utility>

namespace quellor {

Variant Variant::Text(std::string text) {
  Variant value(VT_BSTR);
  value.m_text = std::move(text);
  return value;
}

Variant Variant::Integer(VarType type, std::int64_t bits) {
  Variant value(type);
  value.m_integer = bits;
  return value;
}

Variant Variant::Real(VarType type, double real) {
  Variant value(type);
  value.m_real = real;
  return value;
}

}  // namespace quellor
