/*
 * Collects the bytes of an action block, either record by record from a stream or whole from
 * memory. Reading appends to the bytes already held, while set_bytes starts over and drops the
 * strings that belonged to the old code.
 */
#include "swfrt/base/action_block.h"

#include <cstdint>

#include "swfrt/base/log.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

namespace
{

const uint8_t k_end_action = 0x00;

} // namespace

void action_block::append_end_action()
{
	m_bytes.append(&k_end_action, 1);
}

void action_block::set_bytes(const void* bytes, int size)
{
	m_bytes.resize(0);
	m_bytes.append(bytes, size);
	m_dictionary.resize(0);
}

void action_block::read(stream* in, int end)
{
	for (;;)
	{
		if (in->get_position() >= end || in->is_at_end())
		{
			log_error("action_block::read: no end action before the tag's end\n");
			append_end_action();
			return;
		}
		const uint8_t action_id = in->read_u8();
		if (action_id == k_end_action)
		{
			append_end_action();
			return;
		}
		// Codes below 0x80 are a single byte; the others carry a 16-bit length and that many bytes
		// of payload.
		if (action_id < 0x80)
		{
			m_bytes.append(&action_id, 1);
			continue;
		}
		const int length = in->read_u16();
		if (in->is_at_end() || in->get_position() + length > end)
		{
			log_error("action_block::read: action 0x%02X runs past the tag's end\n", action_id);
			append_end_action();
			return;
		}
		// The length is stored low byte first, as in the stream: 300 becomes 0x2C, 0x01.
		const uint8_t header[3] = {action_id, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
		m_bytes.append(header, 3);
		const int at = m_bytes.size();
		if (!m_bytes.resize(at + length))
			return;
		in->read_bytes(static_cast<unsigned char*>(m_bytes.data()) + at, length);
	}
}

} // namespace swfrt
