#ifndef SWFRT_PLAYER_AS_COLOR_H
#define SWFRT_PLAYER_AS_COLOR_H

#include "swfrt/base/cxform.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

class character;

//! A Color bound to one display object: tints it through the multipliers of its colour
//! transform. "setTransform" builds on the colour transform the target had when the Color was
//! made (the snapshot); the other methods use the current one. The target is held weakly.
class as_color : public as_object
{
public:
	// The type id of Color.
	enum
	{
		class_id = AS_COLOR
	};

	as_color(player* p, character* target);

	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }

	//! The target while it lives; once it is gone the link is cleared and null answered.
	character* get_target();
	const cxform& get_snapshot() const { return m_snapshot; }

private:
	weak_ptr<character> m_target;
	cxform m_snapshot;
};

//! The "Color" constructor: a Color of the one display object given, else undefined.
void as_global_color_ctor(const fn_call& fn);
void as_color_getrgb(const fn_call& fn);
void as_color_setrgb(const fn_call& fn);
void as_color_gettransform(const fn_call& fn);
void as_color_settransform(const fn_call& fn);

} // namespace swfrt

#endif
