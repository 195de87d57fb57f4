#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "submit/Settings.h"

namespace quellor {

// Percent-encodes every byte except ASCII letters, digits and "-_.~"; a space
// becomes "+". Escapes use two lowercase hexadecimal digits ("@" is %40, the
// byte 0xD6 is %d6), so the result is pure ASCII.
std::string UrlEncode(std::string_view text);

// The request's "md" number: a generator seeded with the time in whole
// seconds, then one draw from 0 to 32767. The same second gives the same number.
int TimeSeededRandomNumber(std::int64_t seconds);

// Builds the signed request URL:
//   root "pztest/?PhoneNumber=" phone "&Email=" email "&data=" envelope "&md=" number
// The two texts are written into report["PlayerInfo"] first (the report keeps
// them). The envelope is {"checksum":MD5(report text + secret),"data":report text}
// as compact JSON text. A report that is neither an object nor null (a failed
// detection yields the string "") is replaced by an empty object first, so the
// request then carries "PlayerInfo" alone.
// `randomNumber` must lie in 0..32767.
std::string BuildSubmissionUrl(Json::Value& report, std::string_view phoneText, std::string_view emailText,
                               const Settings& settings, int randomNumber);

// The same with the number drawn from the clock, as the product sends it.
std::string BuildSubmissionUrl(Json::Value& report, std::string_view phoneText, std::string_view emailText,
                               const Settings& settings);

}  // namespace quellor
