#ifndef SWFRT_PLAYER_AS_POINT_H
#define SWFRT_PLAYER_AS_POINT_H

#include "swfrt/base/point.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! flash.geom.Point: x and y as single floats, a read-only "length" and the methods "add",
//! "subtract" and "normalize" on each object.
class as_point : public as_object
{
public:
	// The type id of flash.geom.Point.
	enum
	{
		class_id = AS_POINT
	};

	as_point(player* p, float x, float y);

	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
	//! "x" and "y" read the floats, "length" their length; other names as on any object.
	bool get_member(const kx_stringi& name, as_value* out) override;
	//! "x" and "y" store the value's number as a float; other names (and "length") as on any object.
	bool set_member(const kx_stringi& name, const as_value& value) override;
	using as_object::get_member;
	using as_object::set_member;

	const point& get_point() const { return m_point; }
	void set_point(const point& pt) { m_point = pt; }

private:
	point m_point;
};

//! The "Point" constructor of flash.geom: (x, y), or (0, 0) for any other argument count.
void as_global_point_ctor(const fn_call& fn);
void as_point_add(const fn_call& fn);
void as_point_subtract(const fn_call& fn);
void as_point_normalize(const fn_call& fn);

} // namespace swfrt

#endif
