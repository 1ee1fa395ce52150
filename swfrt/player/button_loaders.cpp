/*
 * Turns button tags into button_character_definition objects held by the movie. The define loader
 * makes one, reads it and adds it under the tag's id; the sound loader later looks that id up and
 * lets the same object read its sounds. A sound tag therefore has to come after its button.
 */
#include "swfrt/player/button_loaders.h"

#include <new>

#include "swfrt/base/log.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/button_character_def.h"

namespace swfrt
{

void define_button_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	const smart_ptr<button_character_definition> def(
		new (swf::MEMHINT_DEFAULT) button_character_definition());
	if (!def)
		return;
	def->set_id(id);
	def->read(in, tag_type, m);
	m->add_character(id, def.get_ptr());
}

void define_button_sound_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	button_character_definition* def = cast_to<button_character_definition>(m->get_character_def(id));
	if (!def)
	{
		log_error("button_sound_loader: id %d is not a button\n", id);
		return;
	}
	// The same read as for a definition tag; tag_type is passed on as the difference.
	def->read(in, tag_type, m);
}

void register_button_loaders()
{
	// Registered after the base library's own entries, which these replace.
	ensure_loaders_registered();
	register_tag_loader(7, define_button_loader);
	register_tag_loader(34, define_button_loader);
	register_tag_loader(17, define_button_sound_loader);
}

} // namespace swfrt
