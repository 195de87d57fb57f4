#include "detect/windows/WmiVariantNative.h"

#include "native/CodePageNative.h"

#include <cwchar>

namespace quellor {

namespace {

WmiValue Integer(VARTYPE type, std::int64_t bits) {
  WmiValue value;
  value.kind = WmiValue::Kind::Integer;
  value.type = type;
  value.integer = bits;
  return value;
}

WmiValue Real(VARTYPE type, double real) {
  WmiValue value;
  value.kind = WmiValue::Kind::Real;
  value.type = type;
  value.real = real;
  return value;
}

}  // namespace

WmiValue FromComVariant(const VARIANT& value) {
  const VARTYPE type = V_VT(&value);
  switch (type) {
    case VT_NULL: {
      WmiValue null;
      null.kind = WmiValue::Kind::Null;
      null.type = type;
      return null;
    }
    case VT_I1: return Integer(type, V_I1(&value));
    case VT_I2: return Integer(type, V_I2(&value));
    case VT_I4: return Integer(type, V_I4(&value));
    case VT_I8: return Integer(type, V_I8(&value));
    case VT_INT: return Integer(type, V_INT(&value));
    case VT_UI1: return Integer(type, V_UI1(&value));
    case VT_UI2: return Integer(type, V_UI2(&value));
    case VT_UI4: return Integer(type, V_UI4(&value));
    case VT_UI8: return Integer(type, static_cast<std::int64_t>(V_UI8(&value)));
    case VT_UINT: return Integer(type, V_UINT(&value));
    case VT_BOOL: return Integer(type, V_BOOL(&value));
    case VT_ERROR: return Integer(type, V_ERROR(&value));
    case VT_R4: return Real(type, V_R4(&value));
    case VT_R8: return Real(type, V_R8(&value));
    case VT_BSTR: {
      WmiValue text;
      text.kind = WmiValue::Kind::Text;
      text.type = type;
      if (const BSTR raw = V_BSTR(&value)) text.text = AnsiFromWide(std::wstring_view(raw, std::wcslen(raw)));
      return text;
    }
    default: {
      WmiValue other;
      other.type = type;
      return other;
    }
  }
}

}  // namespace quellor
