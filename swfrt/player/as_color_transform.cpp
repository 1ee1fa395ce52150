/*
 * Gives scripts a colour transform whose channels they read and write by name. A name is first
 * turned into a member code through one shared table, then the code into a position in the
 * cxform's array, so reads and writes reach the same float. Names outside the table go on to
 * as_object, and "rgb" is handled apart because it covers all four channels.
 */
#include "swfrt/player/as_color_transform.h"

#include <new>

#include "swfrt/base/finite.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/stringi_hash.h"

namespace swfrt
{

namespace
{

// The order must match as_color_transform_member, because the table numbers these names in turn
// from CT_RED_MULTIPLIER; "rgb", the ninth, gets CT_RGB.
const char* const k_color_transform_member_names[] = {"redMultiplier", "greenMultiplier", "blueMultiplier",
	"alphaMultiplier", "redOffset", "greenOffset", "blueOffset", "alphaOffset", "rgb"};

const int k_color_transform_ctor_arguments = 8;

stringi_hash<as_color_transform_member>& color_transform_member_map()
{
	static stringi_hash<as_color_transform_member> s_color_transform_member_map;
	return s_color_transform_member_map;
}

void build_color_transform_member_map(stringi_hash<as_color_transform_member>& map)
{
	int code = CT_RED_MULTIPLIER;
	for (const char* name : k_color_transform_member_names)
		map.add(kx_stringi(name), static_cast<as_color_transform_member>(code++));
}

//! Channel index (r, g, b, a) and slot (0 multiplier, 1 offset) of a channel member.
void color_transform_slot(as_color_transform_member member, int* channel, int* slot)
{
	// CT_GREEN_OFFSET is 6, so index 5 gives channel 1 and slot 1. CT_RGB would give slot 2, so
	// callers must handle it first.
	const int index = member - CT_RED_MULTIPLIER;
	*channel = index % 4;
	*slot = index / 4;
}

} // namespace

as_color_transform_member get_color_transform_member(const kx_stringi& name)
{
	stringi_hash<as_color_transform_member>& map = color_transform_member_map();
	if (map.is_empty())
		build_color_transform_member_map(map);
	as_color_transform_member member = CT_OTHER;
	map.get(name, &member);
	return member;
}

as_color_transform::as_color_transform(player* p, const cxform* cx)
	: as_object(p), m_cxform(cx ? *cx : cxform::identity)
{
}

float& as_color_transform::channel(as_color_transform_member member)
{
	int channel_index = 0;
	int slot = 0;
	color_transform_slot(member, &channel_index, &slot);
	return m_cxform.m_[channel_index][slot];
}

bool as_color_transform::get_member(const kx_stringi& name, as_value* out)
{
	const as_color_transform_member member = get_color_transform_member(name);
	if (member == CT_OTHER)
		return as_object::get_member(name, out);
	// With a null out the call only tells that the member exists.
	if (out && member == CT_RGB)
		*out = as_value();
	else if (out)
		out->set_double(channel(member));
	return true;
}

bool as_color_transform::set_member(const kx_stringi& name, const as_value& value)
{
	const as_color_transform_member member = get_color_transform_member(name);
	if (member == CT_OTHER)
		return as_object::set_member(name, value);
	if (member == CT_RGB)
		set_rgb(value);
	else
		channel(member) = finite_or_zero(static_cast<float>(value.to_number()));
	return true;
}

void as_color_transform::set_rgb(const as_value& value)
{
	// 0xFF8000 gives the offsets 255, 128 and 0; bits above the low 24 are masked away. The zero
	// multipliers make the result independent of the source colour.
	const uint32_t c = static_cast<uint32_t>(to_int32(value.to_number()));
	const float offsets[4] = {
		static_cast<float>((c >> 16) & 255), static_cast<float>((c >> 8) & 255), static_cast<float>(c & 255), 255.0f};
	for (int i = 0; i < 4; ++i)
	{
		m_cxform.m_[i][0] = 0;
		m_cxform.m_[i][1] = offsets[i];
	}
}

void as_global_color_transform_ctor(const fn_call& fn)
{
	cxform cx;
	if (fn.nargs <= k_color_transform_ctor_arguments)
	{
		// Argument 5, counted from 0, is green's offset: 5 % 4 is 1 and 5 / 4 is 1. Channels
		// without an argument keep what cx started with.
		for (int i = 0; i < fn.nargs; ++i)
			cx.m_[i % 4][i / 4] = finite_or_zero(static_cast<float>(fn.arg(i).to_number()));
	}
	fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_color_transform(fn.env->get_player(), &cx));
}

} // namespace swfrt
