#ifndef SWFRT_PLAYER_AS_TRANSFORM_H
#define SWFRT_PLAYER_AS_TRANSFORM_H

#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

class character;

//! flash.geom.Transform of one display object: "matrix" and "colorTransform" are copies of the
//! object's own transforms, written back when a Matrix or ColorTransform is assigned to them;
//! "concatenatedMatrix" and "concatenatedColorTransform" are its world transforms, read only.
//! The target is held weakly: once it is gone the object only keeps what it holds.
class as_transform : public as_object
{
public:
	enum
	{
		class_id = AS_TRANSFORM
	};

	as_transform(player* p, character* target);

	bool is(int type_id) const override { return type_id == AS_TRANSFORM || type_id == AS_OBJECT; }
	//! "concatenatedColorTransform" is refreshed from the target's world colour transform first.
	bool get_member(const kx_stringi& name, as_value* out) override;
	//! A Matrix or ColorTransform written to its member reaches the target; wrong kinds and the
	//! concatenated members are ignored.
	bool set_member(const kx_stringi& name, const as_value& value) override;
	using as_object::get_member;
	using as_object::set_member;

	//! Makes the four members anew from the target, writing its own transforms back to it.
	void init();

private:
	//! A built-in member stored past the write guard of set_member.
	void store_hidden(const kx_stringi& name, as_value value);

	weak_ptr<character> m_target;
};

//! The "Transform" constructor of flash.geom: a Transform of one display object; null for one
//! argument that is none, undefined for any other argument count.
void as_global_transform_ctor(const fn_call& fn);

} // namespace swfrt

#endif
