// For the project's own programs, which take the whole machine's options
// (the card's type and resources, BLASTER, expanded memory): a context opened
// on a render request, of which snowplay_settings reaches only a part.
// Everything after the open goes through the C calls.
#pragma once
#include "apps/module_render.h"
#include "lib/snowplay/include/snowplay.h"

namespace snowplay {

// As snowplay_open_file, with `request` as the machine and the song's repeats.
int OpenWithRequest(snowplay_context** ctx, const apps::RenderRequest& request);

}  // namespace snowplay
