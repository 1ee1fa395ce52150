#ifndef SWFRT_BASE_EXECUTE_TAG_H
#define SWFRT_BASE_EXECUTE_TAG_H

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

class display_target;

//! One timeline tag of a frame: run when the clip plays the frame, when it rebuilds a frame's
//! state while seeking forward, and undone when it seeks backwards. Owned by its definition.
class execute_tag : public player_allocated
{
public:
	virtual ~execute_tag() {}
	virtual void execute(display_target*) {}
	virtual void execute_state(display_target*) {}
	virtual void execute_state_reverse(display_target* target, int) { execute_state(target); }
	virtual bool is_remove_tag() const { return false; }
	virtual bool is_action_tag() const { return false; }
	virtual int get_depth_id_of_replace_or_add_tag() const { return -1; }
	virtual int get_depth() const { return -1; }
	virtual int get_action_offset() const { return -1; }
	virtual bool is_place_tag() const { return false; }
};

} // namespace swfrt

#endif
