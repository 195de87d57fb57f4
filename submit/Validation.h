#pragma once

#include <string_view>

namespace quellor {

// The two input rules of the submit dialog, as direct code: they accept
// exactly the texts that the dialog's fixed patterns accept, and there is no
// pattern to compile, so no pattern failure either.

// "^1[3-9][0-9]{9}$": a mainland mobile number, eleven ASCII digits, a 1,
// then 3 to 9 (every mobile block in use: 13x to 19x), then nine digits.
bool ValidatePhoneNumber(std::string_view phoneText);

// "({[a-zA-Z0-9_]+@L[.][a-zA-Z0-9]+([.]|-+)?[a-zA-Z0-9]+})" with the domain
// label L = "[a-zA-Z0-9]+(-+[a-zA-Z0-9]+)*", searched anywhere in the text
// and free to end anywhere: a run of word characters, "@", a label, ".",
// then two letters or digits, adjacent or split by one more "." or by
// hyphens. A hyphen stands only inside a domain label, between letters or
// digits ("li.ming@my-mail.com", "a@b.c-d"), never at a label's start or
// end ("a@-b.cn", "a@b-.cn") nor before the "@". Whatever comes before or
// after the run does not matter. Earlier versions had no hyphen in the
// pattern and accepted a subset of these texts.
bool ValidateEmail(std::string_view emailText);

}  // namespace quellor
