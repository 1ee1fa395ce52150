#ifndef SWFRT_BASE_BITMAP_CHARACTER_DEF_H
#define SWFRT_BASE_BITMAP_CHARACTER_DEF_H

#include "swfrt/base/character_def.h"

namespace swfrt
{

class bitmap_info;

//! A character definition that is a bitmap.
class bitmap_character_def : public character_def
{
public:
	virtual bitmap_info* get_bitmap_info() const = 0;
};

} // namespace swfrt

#endif
