// Scene A: tumbling snowflake trails and sliding title captions.
#pragma once

namespace scenes {

// Runs until the music reaches order position 4. Leaves mode 13h and the
// timer service installed.
void RunSceneA();

}  // namespace scenes
