#ifndef SWFRT_PLAYER_CANVAS_H
#define SWFRT_PLAYER_CANVAS_H

#include "swfrt/base/character_def.h"

namespace swfrt
{

// stand-in until the drawing canvas is built
//! The definition a clip's drawing methods draw into; it keeps no drawing yet.
class canvas : public character_def
{
public:
	enum { class_id = AS_CANVAS };

	bool is(int type_id) const override { return type_id == AS_CANVAS || character_def::is(type_id); }
};

} // namespace swfrt

#endif
