/*
 * Implements a script point whose coordinates are two floats held outside the member table.
 * get_member and set_member catch the coordinate names first and leave the rest to as_object. The
 * operations are natives attached to each point when it is built: add and subtract produce a new
 * point through point_result, while normalize changes the point it is called on.
 */
#include "swfrt/player/as_point.h"

#include <cmath>
#include <new>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/class_method.h"

namespace swfrt
{

namespace
{

const class_method k_point_methods[] = {
	{"add", as_point_add}, {"subtract", as_point_subtract}, {"normalize", as_point_normalize}};

enum point_member
{
	POINT_OTHER,
	POINT_X,
	POINT_Y,
	POINT_LENGTH
};

point_member find_point_member(const kx_stringi& name)
{
	// Ignores case, in keeping with the case-insensitive members of as_object: "X" and "x" are the
	// same coordinate.
	if (kx_string::stricmp(name.c_str(), "x") == 0)
		return POINT_X;
	if (kx_string::stricmp(name.c_str(), "y") == 0)
		return POINT_Y;
	if (kx_string::stricmp(name.c_str(), "length") == 0)
		return POINT_LENGTH;
	return POINT_OTHER;
}

//! The Point argument a method needs first, or null.
as_point* point_argument(const fn_call& fn)
{
	return fn.nargs >= 1 ? cast_to<as_point>(fn.arg(0).to_object()) : nullptr;
}

void point_result(const fn_call& fn, float x, float y)
{
	fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_point(fn.env->get_player(), x, y));
}

} // namespace

as_point::as_point(player* p, float x, float y) : as_object(p), m_point(x, y)
{
	add_class_methods(this, k_point_methods);
}

bool as_point::get_member(const kx_stringi& name, as_value* out)
{
	float value = 0;
	switch (find_point_member(name))
	{
	case POINT_X:
		value = m_point.m_x;
		break;
	case POINT_Y:
		value = m_point.m_y;
		break;
	case POINT_LENGTH:
		// Worked out on each read, so it follows changes to x and y.
		value = m_point.get_length();
		break;
	default:
		return as_object::get_member(name, out);
	}
	if (out)
		out->set_double(value);
	return true;
}

bool as_point::set_member(const kx_stringi& name, const as_value& value)
{
	switch (find_point_member(name))
	{
	case POINT_X:
		// Narrowing to float loses digits: 0.1 stored here reads back as about 0.10000000149.
		m_point.m_x = static_cast<float>(value.to_number());
		return true;
	case POINT_Y:
		m_point.m_y = static_cast<float>(value.to_number());
		return true;
	default:
		// A "length" written here lands in the member table, but get_member answers that name
		// first, so reads still give the computed length.
		return as_object::set_member(name, value);
	}
}

void as_global_point_ctor(const fn_call& fn)
{
	float x = 0;
	float y = 0;
	if (fn.nargs == 2)
	{
		x = static_cast<float>(fn.arg(0).to_number());
		y = static_cast<float>(fn.arg(1).to_number());
	}
	point_result(fn, x, y);
}

void as_point_add(const fn_call& fn)
{
	as_point* pt = cast_to<as_point>(fn.this_ptr);
	const as_point* other = point_argument(fn);
	// With a missing argument, or one that is not a point, the result slot is left as it was.
	if (pt && other)
		point_result(fn, pt->get_point().m_x + other->get_point().m_x, pt->get_point().m_y + other->get_point().m_y);
}

void as_point_subtract(const fn_call& fn)
{
	as_point* pt = cast_to<as_point>(fn.this_ptr);
	const as_point* other = point_argument(fn);
	if (pt && other)
		point_result(fn, pt->get_point().m_x - other->get_point().m_x, pt->get_point().m_y - other->get_point().m_y);
}

void as_point_normalize(const fn_call& fn)
{
	as_point* pt = cast_to<as_point>(fn.this_ptr);
	if (!pt || fn.nargs < 1)
		return;
	const float length = static_cast<float>(fn.arg(0).to_number());
	if (length == 0)
		return;
	// Works on a copy and stores it at the end. For (3, 4) and length 10 the root is 5 and the
	// factor 2, giving (6, 8); a negative length turns the direction round.
	point p = pt->get_point();
	// A point of length 0 becomes NaN: 0 times an infinite factor.
	const float factor = length / std::sqrt(p.m_x * p.m_x + p.m_y * p.m_y);
	p.m_x *= factor;
	p.m_y *= factor;
	pt->set_point(p);
}

} // namespace swfrt
