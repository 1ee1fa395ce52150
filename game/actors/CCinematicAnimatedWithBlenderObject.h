#ifndef KV_GAME_ACTORS_CCINEMATICANIMATEDWITHBLENDEROBJECT_H
#define KV_GAME_ACTORS_CCINEMATICANIMATEDWITHBLENDEROBJECT_H

#include "game/actors/CCinematicObject.h"
#include "game/actors/IAnimatedWithBlenderObject.h"

//! A cross-fading animated object that cut scenes can drive; the base of the characters.
class CCinematicAnimatedWithBlenderObject : public CCinematicObject, public IAnimatedWithBlenderObject
{
public:
	bool IsAnimated() const override { return true; }
	bool IsAnimatedWithBlender() const override { return true; }
};

#endif
