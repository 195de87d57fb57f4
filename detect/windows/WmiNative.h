#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quellor {

// The WMI namespace of the hardware classes.
inline constexpr wchar_t kHardwareNamespace[] = L"ROOT\\CIMV2";

// One property value as WMI delivered it, in plain form. `type` is the COM
// variant type code (VT_*), unchanged; integers of every width (and
// VT_BOOL, VT_ERROR) keep their bits in `integer`, reals their value in
// `real`, text is converted from UTF-16 to the ANSI code page up to its
// first zero character (a null BSTR is empty text). Values of types that the
// report never reads (arrays, references, dates, objects) keep their code.
struct WmiValue {
  enum class Kind { Null, Integer, Real, Text, Other };
  Kind kind = Kind::Other;
  std::uint16_t type = 0;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string text;
};

// Status codes are COM's HRESULTs: negative on failure.

// One instance a query returned.
class IWmiInstance {
 public:
  virtual ~IWmiInstance() = default;
  // IWbemClassObject::Get of one property (flags 0).
  virtual std::int32_t Get(std::string_view property, WmiValue& value) const = 0;
};

// The instances of one query, forward only.
class IWmiInstances {
 public:
  virtual ~IWmiInstances() = default;
  // The next instance (IEnumWbemClassObject::Next, no time limit, one at a
  // time), or null at the end or on failure.
  virtual std::unique_ptr<IWmiInstance> Next() = 0;
};

// A connection to one WMI namespace on the thread that made it.
class IWmiConnection {
 public:
  virtual ~IWmiConnection() = default;
  // IWbemServices::ExecQuery of a WQL text, forward only, returning
  // immediately.
  virtual std::int32_t ExecQuery(std::string_view query, std::unique_ptr<IWmiInstances>& instances) = 0;
};

// Sets COM up on the calling thread as a multithreaded apartment, sets the
// process's COM security, creates the WMI locator, connects to `nameSpace`
// and sets the proxy security of the connection, in this order. The first
// step that fails ends the attempt: what was made is released, COM is
// uninitialised, `failure` (when set) names the call and its code
// ("IWbemLocator::ConnectServer failed (0x8004100E)") and the result is null.
// Destroying the connection releases the services handle, then the locator,
// then uninitialises COM; the instances it handed out must be gone by then.
std::unique_ptr<IWmiConnection> ConnectWmiNative(const wchar_t* nameSpace, std::string* failure);

}  // namespace quellor
