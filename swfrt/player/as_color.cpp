/*
 * Lets scripts read and change the colour multipliers of a character through a Color object. The
 * object remembers its target and a snapshot of the target's colour transform taken when it was
 * made. The reading methods and setRGB work on the target's current transform, while setTransform
 * starts from the snapshot. Each method first checks that the target still exists and otherwise
 * does nothing.
 */
#include "swfrt/player/as_color.h"

#include <cmath>
#include <new>

#include "swfrt/base/finite.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/character.h"
#include "swfrt/player/class_method.h"

namespace swfrt
{

namespace
{

const class_method k_color_methods[] = {{"getRGB", as_color_getrgb}, {"setRGB", as_color_setrgb},
	{"getTransform", as_color_gettransform}, {"setTransform", as_color_settransform}};

//! The "a" (percent) and "b" (byte) member names of each channel, red to alpha.
const char* const k_color_channel_members[4][2] = {{"ra", "rb"}, {"ga", "gb"}, {"ba", "bb"}, {"aa", "ab"}};

//! The byte of a multiplier: ceil(255 m) as an unsigned 32-bit number, of which the low 8 bits count.
uint32_t color_channel_byte(float multiplier)
{
	const float scaled = std::ceil(255.0f * multiplier);
	// Written as a negation so that NaN is caught here too, along with zero and negative values.
	if (!(scaled > 0))
		return 0;
	// A float this large does not fit the cast, so the low byte of the largest unsigned value is
	// given instead.
	if (scaled >= 4294967295.0f)
		return 255;
	// 0.5 scales to 127.5 and gives 128. 2.0 scales to 510, of which the low byte is 254, so
	// values over 1 wrap and are not held at 255.
	return static_cast<uint32_t>(scaled) & 255;
}

//! The Color of the call with a living target, or null.
as_color* color_this(const fn_call& fn, character** target)
{
	as_color* color = cast_to<as_color>(fn.this_ptr);
	*target = color ? color->get_target() : nullptr;
	return *target ? color : nullptr;
}

//! The multiplier that member a (percent of the snapshot's) or else member b (a byte) gives,
//! or the snapshot's own when o has neither.
float color_member_multiplier(as_object* o, const char* const names[2], float snapshot)
{
	as_value v;
	// The percent member wins when both are there. It scales the snapshot, so 50 on a snapshot of
	// 0.5 gives 0.25, while a byte member replaces it: 51 gives 0.2.
	if (o->get_member(names[0], &v))
		return finite_or_zero(snapshot * (static_cast<float>(v.to_number()) / 100.0f));
	if (o->get_member(names[1], &v))
		return finite_or_zero(static_cast<float>(v.to_number()) / 255.0f);
	return snapshot;
}

} // namespace

// The target must not be null, because its transform is read at once.
as_color::as_color(player* p, character* target) : as_object(p), m_target(target), m_snapshot(target->get_cxform())
{
	add_class_methods(this, k_color_methods);
	as_value ctor;
	ctor.set_as_c_function(as_global_color_ctor, p);
	set_ctor(ctor);
}

character* as_color::get_target()
{
	character* target = m_target.get_ptr();
	// Once the character is gone, the stored pointer is cleared as well.
	if (!target)
		m_target = nullptr;
	return target;
}

void as_global_color_ctor(const fn_call& fn)
{
	if (fn.nargs != 1)
		return;
	// The result is set only for a single argument that is a character.
	if (character* target = cast_to<character>(fn.arg(0).to_object()))
		fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_color(fn.env->get_player(), target));
}

void as_color_getrgb(const fn_call& fn)
{
	character* target = nullptr;
	if (!color_this(fn, &target))
		return;
	const cxform& cx = target->get_cxform();
	// Multipliers of 1, 0.5 and 0 give the bytes 255, 128 and 0, which pack into 0xFF8000.
	const uint32_t rgb =
		color_channel_byte(cx.m_[0][0]) << 16 | color_channel_byte(cx.m_[1][0]) << 8 | color_channel_byte(cx.m_[2][0]);
	fn.result->set_double(rgb);
}

void as_color_setrgb(const fn_call& fn)
{
	character* target = nullptr;
	if (!color_this(fn, &target) || fn.nargs < 1)
		return;
	const uint32_t rgb = static_cast<uint32_t>(to_int32(fn.arg(0).to_number()));
	// Starting from the current transform keeps the alpha multiplier and the other entries, as the
	// loop sets only the first three channels.
	cxform cx = target->get_cxform();
	// The shift goes 16, 8, 0, taking red, green and blue in turn.
	for (int channel = 0; channel < 3; ++channel)
		cx.m_[channel][0] = finite_or_zero(static_cast<float>((rgb >> (16 - 8 * channel)) & 255) / 255.0f);
	target->set_cxform(cx);
}

void as_color_gettransform(const fn_call& fn)
{
	character* target = nullptr;
	if (!color_this(fn, &target))
		return;
	const cxform& cx = target->get_cxform();
	as_object* out = new (swf::MEMHINT_DEFAULT) as_object(fn.env->get_player());
	fn.result->set_as_object(out);
	if (!out)
		return;
	for (int channel = 0; channel < 4; ++channel)
	{
		const uint32_t byte = color_channel_byte(cx.m_[channel][0]);
		// The percentage is worked out from the rounded byte, not from the multiplier: 0.5 becomes
		// 128 and reads as about 50.2.
		out->set_member(k_color_channel_members[channel][0], as_value(static_cast<float>(byte) / 255.0f * 100.0f));
		out->set_member(k_color_channel_members[channel][1], as_value(static_cast<double>(byte)));
	}
}

void as_color_settransform(const fn_call& fn)
{
	character* target = nullptr;
	as_color* color = color_this(fn, &target);
	as_object* o = fn.nargs >= 1 ? fn.arg(0).to_object() : nullptr;
	if (!color || !o)
		return;
	// Because each call starts from the snapshot, setting 50 percent twice does not halve the
	// colour twice. A channel that o does not mention returns to its snapshot value, even after
	// setRGB.
	cxform cx = color->get_snapshot();
	for (int channel = 0; channel < 4; ++channel)
		cx.m_[channel][0] = color_member_multiplier(o, k_color_channel_members[channel], cx.m_[channel][0]);
	target->set_cxform(cx);
}

} // namespace swfrt
