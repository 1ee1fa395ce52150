#ifndef KV_GAME_ACTORS_CCINEMATICOBJECT_H
#define KV_GAME_ACTORS_CCINEMATICOBJECT_H

//! What cut-scene code asks of an object it drives: whether it is animated.
class CCinematicObject
{
public:
	virtual ~CCinematicObject() = default;
	virtual void Update(float dt) { (void)dt; }
	virtual bool IsAnimated() const { return false; }
	virtual bool IsAnimatedWithBlender() const { return false; }
	void ResetCinematicObject() {}
};

#endif
