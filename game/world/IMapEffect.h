#ifndef KV_GAME_WORLD_IMAPEFFECT_H
#define KV_GAME_WORLD_IMAPEFFECT_H

//! An effect that a map object keeps playing at its place (the focus glow of a switch).
class IMapEffect
{
public:
	virtual ~IMapEffect() = default;
	//! Ends the effect's loops and marks it finished, so that its manager takes it back.
	virtual void Finish() = 0;
	//! Shows or hides the effect where it plays.
	virtual void Show(bool shown) = 0;
};

#endif
