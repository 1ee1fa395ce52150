#ifndef SWFRT_PLAYER_CHARACTER_SCENE_LINK_H
#define SWFRT_PLAYER_CHARACTER_SCENE_LINK_H

namespace swfrt
{

class character;

//! The engine node a character is shown on (a mesh painted with it). The renderer implements
//! it; the character only asks it where the touch falls and forgets it on detach.
class character_scene_link
{
public:
	virtual ~character_scene_link() {}
	//! The touch picked on the mesh, in movie pixels, replacing (x, y).
	virtual void get_world_mouse(float* x, float* y) = 0;
	//! The character is no longer shown through this link.
	virtual void remove_character(character* ch) = 0;
};

} // namespace swfrt

#endif
