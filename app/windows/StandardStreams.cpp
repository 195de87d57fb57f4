#include "app/StandardStreams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace quellor {

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace quellor
