/*
 * Connects font tags to the font class. The defining tag creates a font and enters it in the movie
 * under its id; the info, align zone and name tags start with the same id, look the font up and
 * complete it, so they work only after the defining tag was read.
 */
#include "swfrt/render/fonts/font_loaders.h"

#include "swfrt/base/log.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/sprite_definition.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/player.h"
#include "swfrt/render/fonts/font.h"

namespace swfrt
{

namespace
{

font* font_of_tag(stream* in, movie_definition_sub* m, const char* loader)
{
	const int id = in->read_u16();
	character_def* def = m->get_font(id);
	// The type check is what makes the static_cast below valid, as the id may belong to another
	// kind of character.
	if (!def || !def->is(AS_FONT))
	{
		log_error("%s: can't find font w/ id %d\n", loader, id);
		return nullptr;
	}
	return static_cast<font*>(def);
}

} // namespace

void register_font_loaders()
{
	ensure_loaders_registered();
	const int font_tags[] = {10, 48, 75};
	for (int tag : font_tags)
		register_tag_loader(tag, font_tag_loader);
	register_tag_loader(13, font_info_tag_loader);
	register_tag_loader(62, font_info_tag_loader);
	register_tag_loader(73, font_alignzones_tag_loader);
	register_tag_loader(88, font_name_tag_loader);
}

void font_tag_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	// Fonts belong to the movie; a sprite's timeline holds none.
	if (cast_to<sprite_definition>(m))
	{
		log_error("define_font: font %d inside a sprite is skipped\n", id);
		return;
	}
	// A host that is not a player gives null, and the font then answers from its own tables only.
	// The smart pointer frees the font on return if read refuses it.
	const smart_ptr<font> f = new (swf::MEMHINT_DEFAULT) font(dynamic_cast<player*>(m->get_host()));
	if (!f)
	{
		log_error("font %d: out of memory\n", id);
		return;
	}
	f->set_id(id);
	if (f->read(in, tag_type, m))
		m->add_font(id, f.get_ptr());
}

void font_info_tag_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	if (font* f = font_of_tag(in, m, "define_font_info_loader"))
		f->read_font_info(in, tag_type);
}

void font_alignzones_tag_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	if (font* f = font_of_tag(in, m, "define_font_alignzones"))
		f->read_font_alignzones(in, tag_type);
}

void font_name_tag_loader(stream* in, int, movie_definition_sub* m)
{
	font* f = font_of_tag(in, m, "define_font_name");
	kx_string name, copyright;
	// Both strings are read even when the font is unknown. The new name is also the one the device
	// glyph sources are asked for.
	in->read_string(&name);
	in->read_string(&copyright);
	if (f)
		f->set_name(name);
}

} // namespace swfrt
