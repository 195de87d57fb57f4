#include "detect/windows/WmiVariant.h"

#include "detect/windows/AnsiText.h"

#include <cwchar>

namespace quellor {

Variant FromComVariant(const VARIANT& value) {
  const VARTYPE type = V_VT(&value);
  switch (type) {
    case ::VT_NULL: return Variant::Null();
    case ::VT_I1: return Variant::Integer(VT_I1, V_I1(&value));
    case ::VT_I2: return Variant::Integer(VT_I2, V_I2(&value));
    case ::VT_I4: return Variant::Integer(VT_I4, V_I4(&value));
    case ::VT_I8: return Variant::Integer(VT_I8, V_I8(&value));
    case ::VT_INT: return Variant::Integer(VT_INT, V_INT(&value));
    case ::VT_UI1: return Variant::Integer(VT_UI1, V_UI1(&value));
    case ::VT_UI2: return Variant::Integer(VT_UI2, V_UI2(&value));
    case ::VT_UI4: return Variant::Integer(VT_UI4, V_UI4(&value));
    case ::VT_UI8: return Variant::Integer(VT_UI8, static_cast<std::int64_t>(V_UI8(&value)));
    case ::VT_UINT: return Variant::Integer(VT_UINT, V_UINT(&value));
    case ::VT_BOOL: return Variant::Integer(VT_BOOL, V_BOOL(&value));
    case ::VT_ERROR: return Variant::Integer(VT_ERROR, V_ERROR(&value));
    case ::VT_R4: return Variant::Real(VT_R4, V_R4(&value));
    case ::VT_R8: return Variant::Real(VT_R8, V_R8(&value));
    case ::VT_BSTR: {
      const BSTR text = V_BSTR(&value);
      if (text == nullptr) return Variant::Text("");
      return Variant::Text(AnsiFromWide(std::wstring_view(text, std::wcslen(text))));
    }
    default: return Variant::OfType(type);
  }
}

}  // namespace quellor
