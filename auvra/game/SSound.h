#ifndef AUVRA_GAME_SSOUND_H
#define AUVRA_GAME_SSOUND_H

#include <cstdint>

#include "auvra/DataHandle.h"

//! One loaded sound: its sound type (also its audio group), the table id of its name (-1
//! for a name missing from the table and for a file played by name, 30000 for the voice)
//! and the manager's reference to its data source.
struct SSound
{
	uint32_t nSoundType;
	int32_t nSoundId;
	auvra::DataHandle hHandle;
};

#endif
