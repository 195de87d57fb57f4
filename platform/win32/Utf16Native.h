#pragma once

// The framework's text is UTF-8, Windows' own UTF-16: WideFromUtf8 and
// Utf8FromWide, from the native helpers every area's Windows files share.
#include "native/CodePageNative.h"
