#ifndef KV_GAME_WORLD_CSAVEPOINT_H
#define KV_GAME_WORLD_CSAVEPOINT_H

#include "game/world/CMapObject.h"

//! Where the save menu opens.
class CSavePoint : public CMapObject
{
public:
	CSavePoint();
	//! Only the application hears the events.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;
	void Update(int dt) override;

	//! Size of the focus effect shown when the player faces it.
	float m_fGlowScale;
};

#endif
