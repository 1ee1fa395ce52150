/*
 * Sets up and tears down the state that timelines share while loading, and settles who owns a tag:
 * append_to_frame either stores it in its frame's list or deletes it, and destroy_tags later
 * deletes whatever the lists hold.
 */
#include "swfrt/base/movie_definition_sub.h"

#include "swfrt/base/execute_tag.h"
#include "swfrt/base/log.h"
#include "swfrt/base/sound_handler.h"

namespace swfrt
{

movie_definition_sub::movie_definition_sub(movie_host* host)
	: m_stream_sound_handle(-1)
	, m_stream_sound_format(0)
	, m_stream_sound_start_frame(-1)
	, m_host(host)
	, m_frame_count(0)
	, m_loading_frame(0)
	, m_stop_loading(false)
	, m_warned_past_last_frame(false)
{
}

movie_definition_sub::~movie_definition_sub()
{
	m_stop_loading = true;
	if (s_sound_handler && m_stream_sound_handle >= 0)
		s_sound_handler->release_sound(m_stream_sound_handle);
	m_depth_matrix_table.clear();
	m_depth_cxform_table.clear();
}

void movie_definition_sub::append_to_frame(array<array<execute_tag*> >& lists, int frame, execute_tag* tag)
{
	if (!tag)
		return;
	// The tag survives only if push_back reports success; a failed one falls through to the delete
	// below, so the caller must not use the tag after handing it over.
	if (frame >= 0 && frame < lists.size() && lists[frame].push_back(tag))
		return;
	// More frames than the header announced: the tag has no frame to go to.
	if (!m_warned_past_last_frame)
		log_msg("tags after the last frame (%d of %d) are dropped\n", frame, lists.size());
	m_warned_past_last_frame = true;
	delete tag;
}

void movie_definition_sub::destroy_tags(array<array<execute_tag*> >& lists)
{
	for (int f = 0; f < lists.size(); ++f)
	{
		for (execute_tag* tag : lists[f])
			delete tag;
		lists[f].resize(0);
	}
	lists.resize(0);
}

} // namespace swfrt
