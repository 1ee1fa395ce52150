#include "swfrt/player/root.h"

#include "swfrt/player/player.h"

namespace swfrt
{

// stand-in until the root is built
root::root(player* p, int movie_width, int movie_height)
	: m_movie_width(movie_width), m_movie_height(movie_height), m_active_controller(0)
{
	if (p)
		p->set_root(this);
}

} // namespace swfrt
