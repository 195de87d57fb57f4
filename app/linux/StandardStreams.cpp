#include "app/StandardStreams.h"

namespace quellor {

// POSIX streams never translate line ends.
void UseBinaryStandardStreams() {}

}  // namespace quellor
