/*
 * Connects shape tags to the definitions that parse them. Both loaders take the character id off
 * the stream first, since read expects the body after it, then let the new definition read the
 * rest and enter it in the movie under that id.
 */
#include "swfrt/render/shapes/shape_loaders.h"

#include "swfrt/base/log.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/render/shapes/morph2_character_def.h"
#include "swfrt/render/shapes/shape_character_def.h"

namespace swfrt
{

void register_shape_loaders()
{
	ensure_loaders_registered();
	// One loader serves all four tags; tag_type is passed on so that read can handle their
	// differences.
	const int shape_tags[] = {2, 22, 32, 83};
	for (int tag : shape_tags)
		register_tag_loader(tag, shape_tag_loader);
	register_tag_loader(46, morph_shape_tag_loader);
	register_tag_loader(84, morph_shape_tag_loader);
}

void shape_tag_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	shape_character_def* def = new (swf::MEMHINT_DEFAULT) shape_character_def();
	if (!def)
	{
		log_error("shape %d: out of memory\n", id);
		return;
	}
	def->set_id(id);
	def->read(in, tag_type, true, m);
	m->add_character(id, def);
}

void morph_shape_tag_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	morph2_character_def* def = new (swf::MEMHINT_DEFAULT) morph2_character_def();
	if (!def)
	{
		log_error("morph shape %d: out of memory\n", id);
		return;
	}
	def->set_id(id);
	def->read(in, tag_type, true, m);
	m->add_character(id, def);
}

} // namespace swfrt
