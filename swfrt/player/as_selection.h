#ifndef SWFRT_PLAYER_AS_SELECTION_H
#define SWFRT_PLAYER_AS_SELECTION_H

#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! The global Selection object: "setFocus" moves the input focus to a character.
class as_selection : public as_object
{
public:
	// The type id of Selection.
	enum
	{
		class_id = AS_SELECTION
	};

	explicit as_selection(player* p) : as_object(p) {}
	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
};

//! The Selection object with its "setFocus" method.
as_object* selection_init(player* p);
//! "setFocus"(target): sends "onSetFocus" to the character that the target (a path or a
//! reference) names; true when there was one.
void as_selection_setfocus(const fn_call& fn);

} // namespace swfrt

#endif
