// The whole module: instruments, arrangement, order list and header values.
#pragma once
#include "module.h"

namespace music {

Module ComposeModule();

}  // namespace music
