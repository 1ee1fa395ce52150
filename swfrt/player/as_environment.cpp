#include "swfrt/player/as_environment.h"

#include "swfrt/player/player.h"

namespace swfrt
{

as_environment::as_environment(player* p) : m_player(p) {}

as_environment::~as_environment()
{
	m_player = nullptr;
	m_local_frames.release_buffer();
	m_target = nullptr;
	m_local_register.release_buffer();
	for (as_value& r : m_global_register)
		r.drop_refs();
	m_stack.release_buffer();
}

player* as_environment::get_player() const
{
	return m_player.get_ptr();
}

} // namespace swfrt
