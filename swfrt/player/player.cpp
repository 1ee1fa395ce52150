#include "swfrt/player/player.h"

#include <new>

#include "swfrt/player/do_action.h"

namespace swfrt
{

// stand-in until the player is built
player::player(player_context* context) : m_garbage_generation(1), m_start_time(0), m_context(context)
{
	m_global = new (swf::MEMHINT_DEFAULT) as_object(this);
	m_stage = new (swf::MEMHINT_DEFAULT) as_stage(this);
	if (m_stage)
	{
		m_stage->set_member("width", as_value(1));
		m_stage->set_member("height", as_value(1));
	}
	action_init();
	// Movies read after this point keep their DoAction and DoInitAction blocks.
	register_action_loaders();
}

player::~player()
{
	m_root = nullptr;
	m_global = nullptr;
	clear_heap();
	m_stage = nullptr;
}

void player::clear_garbage()
{
	if (m_global)
		m_global->this_alive();
	for (int i = m_heap.size() - 1; i >= 0; --i)
	{
		as_object* obj = m_heap[i].get_ptr();
		if (obj->get_generation() == m_garbage_generation)
			continue;
		if (obj->get_ref_count() > 1)
		{
			as_object::visited_set visited;
			obj->clear_refs(&visited, obj);
		}
		m_heap[i] = m_heap.back();
		m_heap.pop_back();
	}
}

void player::clear_heap()
{
	for (smart_ptr<as_object>& obj : m_heap)
	{
		if (obj->get_ref_count() > 1)
		{
			as_object::visited_set visited;
			obj->clear_refs(&visited, obj.get_ptr());
		}
	}
	m_heap.release_buffer();
}

const char* get_swfrt_version()
{
	return "LINUX";
}

} // namespace swfrt
