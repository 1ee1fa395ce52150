/*
 * Exposes a character's matrix and colour transform to scripts as member objects. Construction
 * fills the members from the character's local and world transforms. Later assignments of a
 * matching object are stored and passed on to the character, while the world members are filled by
 * a separate path because ordinary writes to them are dropped.
 */
#include "swfrt/player/as_transform.h"

#include <new>

#include "swfrt/player/as_color_transform.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_matrix.h"
#include "swfrt/player/character.h"
#include "swfrt/player/standard_member.h"

namespace swfrt
{

as_transform::as_transform(player* p, character* target) : as_object(p), m_target(target)
{
	init();
}

void as_transform::init()
{
	character* target = m_target.get_ptr();
	if (!target)
		return;
	player* p = get_player();
	const cxform own_cxform = target->get_cxform();
	set_member("colorTransform", as_value(new (swf::MEMHINT_DEFAULT) as_color_transform(p, &own_cxform)));
	const cxform world_cxform = target->get_world_cxform();
	store_hidden(
		"concatenatedColorTransform", as_value(new (swf::MEMHINT_DEFAULT) as_color_transform(p, &world_cxform)));
	const matrix own_matrix = target->get_matrix();
	set_member("matrix", as_value(new (swf::MEMHINT_DEFAULT) as_matrix(p, &own_matrix)));
	const matrix world_matrix = target->get_world_matrix();
	store_hidden("concatenatedMatrix", as_value(new (swf::MEMHINT_DEFAULT) as_matrix(p, &world_matrix)));
}

void as_transform::store_hidden(const kx_stringi& name, as_value value)
{
	value.set_flags(as_value::DONT_ENUM);
	// Goes straight to the base class: this class's own set_member would discard the value, as it
	// ignores both concatenated names.
	as_object::set_member(name, value);
}

bool as_transform::get_member(const kx_stringi& name, as_value* out)
{
	// Other names, "concatenatedMatrix" included, return the stored object without a refresh.
	if (get_standard_member(name) != M_CONCATENATED_COLOR_TRANSFORM)
		return as_object::get_member(name, out);
	as_value held;
	if (!as_object::get_member(name, &held))
		return false;
	// The stored object is updated in place, so references a script took earlier see the new
	// colours too. Without a living target it keeps its last values.
	as_color_transform* world = cast_to<as_color_transform>(held.to_object());
	character* target = m_target.get_ptr();
	if (world && target)
		world->set_cxform(target->get_world_cxform());
	if (out)
		*out = held;
	return true;
}

bool as_transform::set_member(const kx_stringi& name, const as_value& value)
{
	switch (get_standard_member(name))
	{
	case M_MATRIX:
		// A value of the wrong kind is neither stored nor sent to the target, yet the write still
		// counts as handled, so true is returned.
		if (as_matrix* m = cast_to<as_matrix>(value.to_object()))
		{
			as_object::set_member(name, value);
			if (character* target = m_target.get_ptr())
				target->set_matrix(m->get_matrix());
		}
		return true;
	case M_COLOR_TRANSFORM:
		if (as_color_transform* cx = cast_to<as_color_transform>(value.to_object()))
		{
			as_object::set_member(name, value);
			if (character* target = m_target.get_ptr())
				target->set_cxform(cx->get_cxform());
		}
		return true;
	case M_CONCATENATED_MATRIX:
	case M_CONCATENATED_COLOR_TRANSFORM:
		return true;
	default:
		return as_object::set_member(name, value);
	}
}

void as_global_transform_ctor(const fn_call& fn)
{
	if (fn.nargs != 1)
		return;
	character* target = cast_to<character>(fn.arg(0).to_object());
	if (!target)
	{
		fn.result->set_as_object(nullptr);
		return;
	}
	fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_transform(fn.env->get_player(), target));
}

} // namespace swfrt
