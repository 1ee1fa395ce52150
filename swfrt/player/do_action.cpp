#include "swfrt/player/do_action.h"

#include <new>

#include "swfrt/base/display_target.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/character.h"

namespace swfrt
{

void do_action::execute(display_target* target)
{
	// The clip that plays the frame is both its display target and a character.
	if (character* clip = dynamic_cast<character*>(target))
		clip->add_action_buffer(&m_buf);
}

void do_action::do_action_loader(stream* in, int, movie_definition_sub* m)
{
	do_action* tag = new (swf::MEMHINT_DEFAULT) do_action();
	if (!tag)
		return;
	tag->m_buf.read(in);
	m->add_execute_tag(tag);
}

void do_action::do_init_action_loader(stream* in, int, movie_definition_sub* m)
{
	const int sprite_id = in->read_u16();
	do_action* tag = new (swf::MEMHINT_DEFAULT) do_action();
	if (!tag)
		return;
	tag->m_buf.read(in);
	m->add_init_action(sprite_id, tag);
}

void register_action_loaders()
{
	// The table keeps the first loader registered for a type, so it is rebuilt with these two
	// in place of the base library's placeholders.
	static const int k_tag_types = 256;
	ensure_loaders_registered();
	loader_function current = nullptr;
	if (get_tag_loader(12, &current) && current == do_action::do_action_loader)
		return;
	loader_function loaders[k_tag_types] = {};
	for (int type = 0; type < k_tag_types; ++type)
		get_tag_loader(type, &loaders[type]);
	loaders[12] = do_action::do_action_loader;
	loaders[59] = do_action::do_init_action_loader;
	clears_tag_loaders();
	for (int type = 0; type < k_tag_types; ++type)
	{
		if (loaders[type])
			register_tag_loader(type, loaders[type]);
	}
}

} // namespace swfrt
