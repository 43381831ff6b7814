// The loader's three kinds of item, each read at its parapointer: instrument
// headers, packed patterns and sample data. Each gives kNoError or the code
// that ends the load.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/memory.h"
#include "player/player.h"

namespace player {

// One entry per instrument header read, in instrument order: the sample
// data's parapointer, 0 when the instrument has no sample data.
inline std::vector<uint32_t> SampleList;

// Reads the header of instrument `number` into its record and appends its
// entry to SampleList.
PlayerError LoadInstrumentHeader(int number, uint32_t parapointer);
// Reads, places and unpacks pattern `index`, using `scratch` (kLoadScratchBytes).
PlayerError LoadPattern(int index, uint32_t parapointer, pc::FarPtr scratch);
// Reads and places the sample data of instrument `number` and builds its guard area.
PlayerError LoadSampleData(int number, uint32_t parapointer);

}  // namespace player
