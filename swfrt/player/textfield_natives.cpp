// The global "TextField" constructor.
#include <new>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/player.h"

namespace swfrt
{

// Builds a new text field from a fresh, empty-sized definition and returns it through fn.result.
// Without a player, or when the definition or the field can't be made, fn.result is left as it
// was.
void as_global_textfield_ctor(const fn_call& fn)
{
	player* p = fn.env ? fn.env->get_player() : nullptr;
	if (!p)
		return;
	const smart_ptr<edit_text_character_def> def(new (swf::MEMHINT_DEFAULT) edit_text_character_def(0, 0));
	if (!def)
		return;
	const smart_ptr<character> field(p->create_edit_text_character(def.get_ptr(), nullptr, 0));
	if (field && fn.result)
		*fn.result = as_value(field.get_ptr());
}

} // namespace swfrt
