#ifndef SWFRT_PLAYER_DO_ACTION_H
#define SWFRT_PLAYER_DO_ACTION_H

#include "swfrt/base/execute_tag.h"
#include "swfrt/player/action_buffer.h"

namespace swfrt
{

class movie_definition_sub;
class stream;

//! A DoAction or DoInitAction tag: its frame's action buffer, queued on the clip when the
//! frame runs.
class do_action : public execute_tag
{
public:
	void execute(display_target* target) override;
	bool is_action_tag() const override { return true; }
	int get_action_offset() const override { return m_buf.get_action_offset(); }

	//! Tag 12: the rest of the tag is the frame's actions.
	static void do_action_loader(stream* in, int tag_type, movie_definition_sub* m);
	//! Tag 59: a sprite id, then the sprite's initialisation actions.
	static void do_init_action_loader(stream* in, int tag_type, movie_definition_sub* m);

	action_buffer m_buf;
};

//! Puts the two loaders above into the SWF reader's table under tags 12 and 59.
void register_action_loaders();

} // namespace swfrt

#endif
