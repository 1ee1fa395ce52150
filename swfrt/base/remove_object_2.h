/*
 * Declares the timeline tag that clears one depth: read fills the fields first, then the execute
 * variants apply them to a display target.
 */
#ifndef SWFRT_BASE_REMOVE_OBJECT_2_H
#define SWFRT_BASE_REMOVE_OBJECT_2_H

#include "swfrt/base/execute_tag.h"

namespace swfrt
{

class stream;

//! RemoveObject (depth and character) and RemoveObject2 (depth only, character -1).
class remove_object_2 : public execute_tag
{
public:
	remove_object_2() : m_depth(0), m_id(-1) {}

	void read(stream* in, int tag_type);
	void execute(display_target* target) override;
	// The state-only run removes the object exactly as a normal run does.
	void execute_state(display_target* target) override { execute(target); }
	void execute_state_reverse(display_target* target, int frame) override;
	bool is_remove_tag() const override { return true; }
	int get_depth() const override { return m_depth; }
	int get_character_id() const { return m_id; }

private:
	int m_depth;
	int m_id;
};

} // namespace swfrt

#endif
