#ifndef SWFRT_PLAYER_AS_COLOR_TRANSFORM_H
#define SWFRT_PLAYER_AS_COLOR_TRANSFORM_H

#include "swfrt/base/cxform.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! The members of a ColorTransform object.
enum as_color_transform_member
{
	CT_RED_MULTIPLIER = 1,
	CT_GREEN_MULTIPLIER,
	CT_BLUE_MULTIPLIER,
	CT_ALPHA_MULTIPLIER,
	CT_RED_OFFSET,
	CT_GREEN_OFFSET,
	CT_BLUE_OFFSET,
	CT_ALPHA_OFFSET,
	CT_RGB,
	CT_OTHER
};

//! The member a name (any case) stands for; CT_OTHER for every other name. The table is made on
//! first use and lives as long as the process.
as_color_transform_member get_color_transform_member(const kx_stringi& name);

//! flash.geom.ColorTransform: one colour transform with its eight channel members and the
//! write-only packed colour "rgb".
class as_color_transform : public as_object
{
public:
	enum
	{
		class_id = AS_COLOR_TRANSFORM
	};

	//! A copy of cx, or the identity for null.
	as_color_transform(player* p, const cxform* cx);

	bool is(int type_id) const override { return type_id == AS_COLOR_TRANSFORM || type_id == AS_OBJECT; }
	//! The eight channel members read their floats; "rgb" reads undefined.
	bool get_member(const kx_stringi& name, as_value* out) override;
	//! The channel members store a float; "rgb" makes the colour the offsets, fully opaque.
	bool set_member(const kx_stringi& name, const as_value& value) override;
	using as_object::get_member;
	using as_object::set_member;

	const cxform& get_cxform() const { return m_cxform; }
	void set_cxform(const cxform& cx) { m_cxform = cx; }

private:
	//! The float a channel member names.
	float& channel(as_color_transform_member member);
	void set_rgb(const as_value& value);

	cxform m_cxform;
};

//! The "ColorTransform" constructor of flash.geom: one to eight arguments fill the multipliers
//! (red, green, blue, alpha) and then the offsets; none or more than eight give the identity.
void as_global_color_transform_ctor(const fn_call& fn);

} // namespace swfrt

#endif
