#ifndef PELUNE_SCENE_SATTRIBUTECURSOR_H
#define PELUNE_SCENE_SATTRIBUTECURSOR_H

#include <cstring>

#include "core/attributes/IAttributes.h"

namespace pelune
{
namespace scene
{

//! Reads an attribute list by position: each value must carry the expected name, and the
//! first one that does not ends the reading.
struct SAttributeCursor
{
	io::IAttributes* In;
	s32 Index;
	bool Stopped = false;

	//! True, with the index of the value in at, when the next attribute is named name.
	bool next(const char* name, s32& at)
	{
		if (Stopped || Index >= In->getAttributeCount())
			return !(Stopped = true);
		const char* actual = In->getAttributeName(Index);
		if (!actual || std::strcmp(actual, name) != 0)
			return !(Stopped = true);
		at = Index++;
		return true;
	}
};

} // namespace scene
} // namespace pelune

#endif
