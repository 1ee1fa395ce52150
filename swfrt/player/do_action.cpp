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
	// Registered after the base library's placeholders, which the newer entries replace.
	ensure_loaders_registered();
	register_tag_loader(12, do_action::do_action_loader);
	register_tag_loader(59, do_action::do_init_action_loader);
}

} // namespace swfrt
