#ifndef KV_GAME_DATA__CRESOURCEELEMENT_H
#define KV_GAME_DATA__CRESOURCEELEMENT_H

#include <string>

#include "core/Types.h"

//! One entry of the resource dictionary: a logical name, its two files and two settings.
struct _CResourceElement
{
	std::string name;
	//! The main file (a model, an effect, a level's scene).
	std::string firstFile;
	//! The second file (a character's field animations).
	std::string secondFile;
	//! Set by the scripts' resource bounds; 0 when not set.
	pelune::s16 firstSetting = 0;
	pelune::s16 secondSetting = 0;
};

#endif
