#include "swfrt/base/effect.h"

#include "swfrt/base/log.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

namespace
{

//! Whether the reader stands before the end of the data and of the open tag.
bool effect_has_room(stream* in)
{
	return !in->is_at_end() && (in->get_open_tag_count() == 0 || in->get_tag_bytes_left() > 0);
}

//! Whether the last read took bytes past the data or past the open tag.
bool effect_overran(stream* in)
{
	return in->is_at_end() || (in->get_open_tag_count() > 0 && in->get_position() > in->get_tag_end_position());
}

void effect_skip(stream* in, int bytes)
{
	for (int i = 0; i < bytes && effect_has_room(in); ++i)
		in->read_u8();
}

// Colours are stored red, green, blue, alpha and kept blue, green, red, alpha.
void effect_read_color(stream* in, filter& f)
{
	f.m_color[2] = in->read_u8();
	f.m_color[1] = in->read_u8();
	f.m_color[0] = in->read_u8();
	f.m_color[3] = in->read_u8();
}

// The second strength byte taken as inner, knockout, composite source and a 5-bit count.
uint32_t effect_read_strength_flags(stream* in, filter& f)
{
	f.m_inner = in->read_bool();
	f.m_knockout = in->read_bool();
	f.m_composite_source = in->read_bool();
	return in->read_uint(5);
}

void effect_read_drop_shadow(stream* in, filter& f)
{
	effect_read_color(in, f);
	f.m_blur_x = in->read_fixed();
	f.m_blur_y = in->read_fixed();
	f.m_angle = in->read_fixed();
	f.m_distance = in->read_fixed();
	f.m_strength = in->read_s8();
	f.m_count = effect_read_strength_flags(in, f);
	f.m_flags = in->read_u8();
}

void effect_read_blur(stream* in, filter& f)
{
	f.m_blur_x = in->read_fixed();
	f.m_blur_y = in->read_fixed();
	f.m_passes = static_cast<int>(in->read_uint(5));
	in->read_uint(3);
}

void effect_read_glow(stream* in, filter& f)
{
	effect_read_color(in, f);
	f.m_blur_x = in->read_fixed();
	f.m_blur_y = in->read_fixed();
	in->read_s8();
	f.m_strength = static_cast<float>(effect_read_strength_flags(in, f));
	in->read_u8();
	f.m_passes = 1;
}

// Skips a record that is not kept; false for a kind whose size is not known.
bool effect_skip_record(stream* in, int type)
{
	switch (type)
	{
	case filter::BEVEL:
		effect_skip(in, 27);
		return true;
	case 4: // gradient glow
	case 7: // gradient bevel
		effect_skip(in, in->read_u8() * 5 + 19);
		return true;
	case 5: // convolution
	{
		const int columns = in->read_u8();
		const int rows = in->read_u8();
		effect_skip(in, 8 + columns * rows * 4 + 5);
		return true;
	}
	case 6: // colour matrix
		effect_skip(in, 80);
		return true;
	default:
		return false;
	}
}

} // namespace

void read_filter_list(stream* in, effect& fx)
{
	const int count = in->read_u8();
	fx.m_filters.reserve(fx.m_filters.size() + count);
	filter scratch;
	for (int i = 0; i < count && effect_has_room(in); ++i)
	{
		const int type = in->read_u8();
		if (type == filter::DROP_SHADOW)
			effect_read_drop_shadow(in, scratch);
		else if (type == filter::BLUR)
			effect_read_blur(in, scratch);
		else if (type == filter::GLOW)
			effect_read_glow(in, scratch);
		else if (effect_skip_record(in, type))
			continue;
		else
		{
			log_error("filter list: unknown filter type %d, the rest of the list is skipped\n", type);
			return;
		}
		if (effect_overran(in))
			return;
		scratch.m_type = static_cast<uint32_t>(type);
		fx.m_filters.push_back(scratch);
	}
}

} // namespace swfrt
