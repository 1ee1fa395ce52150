#ifndef SWFRT_PLAYER_ROOT_H
#define SWFRT_PLAYER_ROOT_H

#include "swfrt/base/ref_counted.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/character.h"

namespace swfrt
{

class player;

// stand-in until the root is built
//! A running movie: its frame size, its root movie clip and the active controller.
class root : public ref_counted
{
public:
	//! Links itself to the player.
	root(player* p, int movie_width, int movie_height);

	int get_movie_width() const { return m_movie_width; }
	int get_movie_height() const { return m_movie_height; }
	character* get_root_movie() const { return m_movie.get_ptr(); }
	void set_root_movie(character* movie) { m_movie = movie; }
	int get_active_controller() const { return m_active_controller; }
	void set_active_controller(int index) { m_active_controller = index; }

private:
	int m_movie_width;
	int m_movie_height;
	smart_ptr<character> m_movie;
	int m_active_controller;
};

} // namespace swfrt

#endif
