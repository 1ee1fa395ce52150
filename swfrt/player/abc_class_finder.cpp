/*
 * Finds a character's constructor by going from its id to a class name in the movie, then from
 * that name to a method in the block the player holds for that movie; a missing step gives null.
 */
#include "swfrt/player/abc_class_finder.h"

#include "swfrt/base/movie_def_impl.h"
#include "swfrt/player/abc_def.h"
#include "swfrt/player/avm2_function.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"

namespace swfrt
{

as_function* find_abc_class_constructor(movie_def_impl* def, character* ch)
{
	player* p = ch ? ch->get_player() : nullptr;
	if (!def || !p)
		return nullptr;
	kx_string class_name;
	// The id -1 is looked up as symbol 0; other ids are passed unchanged.
	if (!def->get_symbol_class(ch->get_id() == -1 ? 0 : ch->get_id(), &class_name))
		return nullptr;
	abc_def* block = p->get_abc_block(def);
	return block ? block->get_class_constructor(class_name) : nullptr;
}

} // namespace swfrt
