#pragma once

#include "detect/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// Status codes of the query layer, with the values of the COM HRESULTs they
// stand for: 0 success, negative failure.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT WBEM_E_NOT_FOUND = static_cast<HRESULT>(0x80041002u);
inline constexpr HRESULT WBEM_E_INVALID_CLASS = static_cast<HRESULT>(0x80041010u);
inline constexpr HRESULT WBEM_E_INVALID_QUERY = static_cast<HRESULT>(0x80041017u);

// One instance that a query returned.
class IQueryObject {
 public:
  virtual ~IQueryObject() = default;
  // Reads one property. A failure (unknown property, value not available)
  // returns a negative code and leaves value unchanged.
  virtual HRESULT Get(std::string_view property, Variant& value) const = 0;
};

// Forward-only sequence of the instances of one query.
class IQueryEnumerator {
 public:
  virtual ~IQueryEnumerator() = default;
  // The next instance, or null at the end (or when the sequence fails,
  // which callers treat the same way).
  virtual std::unique_ptr<IQueryObject> Next() = 0;
};

// A connected query service: answers for some properties of every instance
// of one class. How it asks its source (WMI takes a WQL text) is its own
// business.
class IQueryService {
 public:
  virtual ~IQueryService() = default;
  // On success returns S_OK and sets enumerator; on failure returns a
  // negative code and leaves enumerator empty.
  virtual HRESULT ExecQuery(std::string_view className, const std::vector<std::string>& properties,
                            std::unique_ptr<IQueryEnumerator>& enumerator) = 0;
  // The UTF-8 form of a text value this service delivered, for the summary.
  // Text that already is UTF-8 (Linux) stays as it is.
  virtual std::string SummaryText(std::string_view text) const { return std::string(text); }
};

}  // namespace quellor
