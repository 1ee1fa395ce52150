#ifndef SWFRT_PLAYER_DRAWING_API_H
#define SWFRT_PLAYER_DRAWING_API_H

#include "swfrt/base/character_def.h"
#include "swfrt/base/rgba.h"

namespace swfrt
{

class player;

//! The pen of a clip's drawing methods, in twips. The drawing canvas of the renderer implements it;
//! the clip reaches it only through this interface and the factory below.
class drawing_api
{
public:
	virtual ~drawing_api() {}

	//! The shape definition the pen draws into; the clip displays an instance of it.
	virtual character_def* get_definition() = 0;
	virtual void begin_fill(const rgba& color) = 0;
	virtual void end_fill() = 0;
	virtual void set_line_style(uint16_t width, const rgba& color) = 0;
	//! No line for the edges that follow; a new path starts at the pen.
	virtual void clear_line_style() = 0;
	virtual void move_to(float x, float y) = 0;
	virtual void line_to(float x, float y) = 0;
	virtual void curve_to(float control_x, float control_y, float anchor_x, float anchor_y) = 0;
};

//! Makes a new pen for a player; the pen's definition holds the reference count.
typedef drawing_api* (*drawing_api_factory)(player* p);

//! Registers the factory the clips use; the renderer registers its canvas at start-up.
void set_drawing_api_factory(drawing_api_factory factory);
//! A new pen from the registered factory, or null (with a log line) when none is registered.
drawing_api* create_drawing_api(player* p);

} // namespace swfrt

#endif
