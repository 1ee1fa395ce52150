/*
 * Bridges TextField script calls to the native text field, ignoring receivers of another type.
 */
#include "swfrt/player/builtin_class_natives.h"

#include "swfrt/player/edit_text_character.h"

namespace swfrt
{

void set_textformat(const fn_call& fn)
{
	edit_text_character* field = cast_to<edit_text_character>(fn.this_ptr);
	if (!field || fn.nargs != 1)
		return;
	if (as_textformat* format = cast_to<as_textformat>(fn.arg(0).to_object()))
		field->reset_format(format);
}

void get_textformat(const fn_call& fn)
{
	if (!fn.env || !fn.result)
		return;
	// The constructor must run first: it puts the new TextFormat into the result, and the field
	// then fills that object.
	as_global_textformat_ctor(fn);
	edit_text_character* field = cast_to<edit_text_character>(fn.this_ptr);
	if (field)
		field->get_textformat(fn.result->to_object());
}

} // namespace swfrt
