#include "swfrt/base/action_block.h"

#include <cstdint>

#include "swfrt/base/stream.h"

namespace swfrt
{

void action_block::read(stream* in, int end)
{
	while (in->get_position() < end && !in->is_at_end())
	{
		const uint8_t code = in->read_u8();
		m_bytes.append(&code, 1);
		if (code == 0)
			return;
		if (!(code & 0x80))
			continue;
		uint8_t length_bytes[2];
		in->read_bytes(length_bytes, 2);
		m_bytes.append(length_bytes, 2);
		const int length = length_bytes[0] | (length_bytes[1] << 8);
		for (int i = 0; i < length && in->get_position() < end && !in->is_at_end(); ++i)
		{
			const uint8_t b = in->read_u8();
			m_bytes.append(&b, 1);
		}
	}
}

} // namespace swfrt
