#pragma once

#include "platform/DialogTemplate.h"

namespace quellor {

// The dialog template with this resource id among the program's four
// windows, or nullptr when there is none.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace quellor
