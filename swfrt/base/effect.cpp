#include "swfrt/base/effect.h"

#include "swfrt/base/stream.h"

namespace swfrt
{

namespace
{

// Bytes after the filter id for the filters of fixed size: drop shadow, blur, glow, bevel.
const int k_fixed_filter_bytes[4] = {23, 9, 15, 27};

void skip(stream* in, int bytes)
{
	for (int i = 0; i < bytes && !in->is_at_end(); ++i)
		in->read_u8();
}

void skip_filter(stream* in, int id)
{
	if (id >= 0 && id < 4)
		skip(in, k_fixed_filter_bytes[id]);
	else if (id == 4 || id == 7)
	{
		const int colors = in->read_u8();
		skip(in, colors * 5 + 19);
	}
	else if (id == 5)
	{
		const int columns = in->read_u8();
		const int rows = in->read_u8();
		skip(in, 8 + columns * rows * 4 + 5);
	}
	else if (id == 6)
		skip(in, 80);
}

} // namespace

void read_filter_list(stream* in, effect& fx)
{
	const int count = in->read_u8();
	for (int i = 0; i < count && !in->is_at_end(); ++i)
	{
		filter f;
		f.m_id = in->read_u8();
		skip_filter(in, f.m_id);
		fx.m_filters.push_back(f);
	}
}

} // namespace swfrt
