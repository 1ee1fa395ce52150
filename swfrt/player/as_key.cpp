#include "swfrt/player/as_key.h"

#include <cstring>

#include "swfrt/player/event_id.h"

namespace swfrt
{

// stand-in until the Key class is built
as_key::as_key(player* p) : as_object(p), m_last_key_pressed(0)
{
	std::memset(m_keymap, 0, sizeof m_keymap);
}

void as_key::set_key_down(int code)
{
	if (code < 0 || code > k_max_code)
		return;
	m_last_key_pressed = code;
	m_keymap[code >> 3] |= static_cast<uint8_t>(1 << (code & 7));
	m_listeners.notify(event_id(event_id::KEY_DOWN));
}

void as_key::set_key_up(int code)
{
	if (code < 0 || code > k_max_code)
		return;
	m_last_key_pressed = code;
	m_keymap[code >> 3] &= static_cast<uint8_t>(~(1 << (code & 7)));
	m_listeners.notify(event_id(event_id::KEY_UP));
}

bool as_key::is_key_down(int code) const
{
	return code >= 0 && code <= k_max_code && (m_keymap[code >> 3] & (1 << (code & 7))) != 0;
}

} // namespace swfrt
