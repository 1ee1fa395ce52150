/*
 * Builds and serves the timeline of a nested clip. The read loop walks the tags inside the sprite:
 * a show-frame tag advances m_loading_frame, and other tags go to loaders that can call back into
 * this object to file tags and labels under that frame. Characters, fonts, bitmaps, sounds and
 * exports are looked up in the parent movie, and attempts to define them here are logged and
 * refused. Without a parent those lookups give null, and the constructor prepares a one-frame
 * timeline itself.
 */
#include "swfrt/base/sprite_definition.h"

#include "swfrt/base/execute_tag.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_host.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"

namespace swfrt
{

sprite_definition::sprite_definition(movie_host* host, movie_definition_sub* parent)
	: movie_definition_sub(host), m_parent_movie(parent)
{
	if (parent)
		return;
	// A clip made at run time: one frame holding one tag that does nothing.
	m_frame_count = 1;
	m_loading_frame = 1;
	m_frame_playlists.resize(1);
	execute_tag* tag = new (swf::MEMHINT_DEFAULT) execute_tag();
	// A tag that could not be stored would have no owner, since the destructor frees only what the
	// playlists hold.
	if (tag && !m_frame_playlists[0].push_back(tag))
		delete tag;
}

sprite_definition::~sprite_definition()
{
	m_stop_loading = true;
	destroy_tags(m_frame_playlists);
}

void sprite_definition::read(stream* in)
{
	// Taken before any inner tag is opened, while the end position still belongs to the enclosing
	// sprite tag.
	const uint32_t end = static_cast<uint32_t>(in->get_tag_end_position());
	const int frame_count = in->read_u16();
	m_frame_count = frame_count < 1 ? 1 : frame_count;
	m_frame_playlists.resize(m_frame_count);
	while (static_cast<uint32_t>(in->get_position()) < end && !m_stop_loading && !in->is_at_end())
	{
		const int type = in->open_tag();
		if (type < 0)
			break;
		// Type 1 closes the frame being filled, so tags after it belong to the next one; it has no
		// loader to run.
		if (type == 1)
			++m_loading_frame;
		else
			run_tag_loader(in, type, this);
		in->close_tag();
	}
}

character* sprite_definition::create_character_instance(character* parent, int id)
{
	return m_host ? m_host->create_sprite_character(this, parent, id) : nullptr;
}

int sprite_definition::get_nesting_depth() const
{
	// A parent that is not itself a sprite ends the recursion: a sprite placed in the movie gives
	// 1, and one defined inside that sprite gives 2.
	const sprite_definition* outer = cast_to<sprite_definition>(m_parent_movie);
	return outer ? outer->get_nesting_depth() + 1 : 1;
}

int sprite_definition::get_version() const
{
	return m_parent_movie ? m_parent_movie->get_version() : 0;
}

float sprite_definition::get_frame_rate() const
{
	return m_parent_movie ? m_parent_movie->get_frame_rate() : 0.0f;
}

const array<execute_tag*>& sprite_definition::get_playlist(int frame) const
{
	// Frames out of range share this one empty list, so the returned reference stays valid and
	// callers need no bounds check.
	static const array<execute_tag*> s_empty;
	return frame >= 0 && frame < m_frame_playlists.size() ? m_frame_playlists[frame] : s_empty;
}

void sprite_definition::add_execute_tag(execute_tag* tag)
{
	append_to_frame(m_frame_playlists, m_loading_frame, tag);
}

void sprite_definition::add_init_action(int, execute_tag* tag)
{
	log_error("sprite_definition::add_init_action called!  Ignored.\n");
	delete tag;
}

void sprite_definition::add_frame_name(const char* name)
{
	const kx_stringi key(name);
	int previous = 0;
	if (m_frame_name_table.get(key, &previous))
		log_error("add_frame_name(%d, '%s') -- frame name already assigned to frame %d; overriding\n", m_loading_frame,
			name, previous);
	// A repeated label moves to the later frame: set in frame 2 and again in frame 5, it resolves
	// to 5.
	m_frame_name_table.set(key, m_loading_frame);
}

bool sprite_definition::get_labeled_frame(const kx_stringi& label, int* frame) const
{
	return m_frame_name_table.get(label, frame);
}

void sprite_definition::add_character(int, character_def* def)
{
	// A loader hands its new definition over: released here unless something else holds it.
	const smart_ptr<character_def> refused(def);
	log_error("add_character tag appears in sprite tags!\n");
}

character_def* sprite_definition::get_character_def(int id) const
{
	return m_parent_movie ? m_parent_movie->get_character_def(id) : nullptr;
}

void sprite_definition::add_font(int, character_def* font)
{
	// A font with a count of 0 goes to 1 here and back to 0 on return, which destroys it; one held
	// elsewhere survives.
	const smart_ptr<character_def> refused(font);
	log_error("add_font tag appears in sprite tags!\n");
}

character_def* sprite_definition::get_font(int id) const
{
	return m_parent_movie ? m_parent_movie->get_font(id) : nullptr;
}

void sprite_definition::add_bitmap_character(int, bitmap_character_def*)
{
	log_error("add_bc appears in sprite tags!\n");
}

bitmap_character_def* sprite_definition::get_bitmap_character(int id) const
{
	return m_parent_movie ? m_parent_movie->get_bitmap_character(id) : nullptr;
}

void sprite_definition::add_sound_sample(int, sound_sample*)
{
	log_error("add sam appears in sprite tags!\n");
}

sound_sample* sprite_definition::get_sound_sample(int id) const
{
	return m_parent_movie ? m_parent_movie->get_sound_sample(id) : nullptr;
}

void sprite_definition::export_resource(const kx_string&, character_def*)
{
	log_error("can't export from sprite\n");
}

character_def* sprite_definition::get_exported_resource(const kx_string& name) const
{
	return m_parent_movie ? m_parent_movie->get_exported_resource(name) : nullptr;
}

} // namespace swfrt
