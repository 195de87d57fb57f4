#pragma once

namespace quellor {

// Makes standard output and standard error pass bytes through unchanged, so
// that the report text and the request URL are printed exactly as they are
// sent (Windows would otherwise write a carriage return before each line
// feed). Called once, before anything is printed.
void UseBinaryStandardStreams();

}  // namespace quellor
