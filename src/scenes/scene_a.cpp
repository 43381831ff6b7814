// Scene A (placeholder until the scene lands).
#include "scenes/scene_a.h"

namespace scenes {

void RunSceneA() {}

}  // namespace scenes
