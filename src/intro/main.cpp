// The intro's main routine (placeholder until the sequence lands).
#include "intro/intro.h"

namespace intro {

void Main() {}

}  // namespace intro
