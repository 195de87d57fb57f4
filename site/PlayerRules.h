#pragma once

#include <string_view>

namespace quellor::site {

// The site's rules for the two texts a player types. Players keep old copies
// of the tool, so the site accepts every text that any released copy accepts:
// the union of each rule's versions, never only today's.

// Eleven ASCII characters: "1", then 3 to 9 (today's copies) or the vertical
// bar (the first copies' pattern "[3|4|5|8]" took it as a member of the set),
// then nine digits.
bool AcceptsPhoneNumber(std::string_view phoneText);

// A search, as in every copy: the text is accepted when some run inside it is
// word characters, "@", a domain label, ".", then two letters or digits
// (adjacent, split by one ".", or, since the labels took hyphens, by
// hyphens). A label is letters and digits with hyphens only between two of
// them, so "a@my-mail.com", "a@xn--fiqs8s.cn" and "a@b.c-d" pass, "a@-b.cn",
// "a@b-.cn" and "a@b_c.de" do not. Today's rule of the tool is accepted too,
// whatever it becomes.
bool AcceptsEmail(std::string_view emailText);

}  // namespace quellor::site
