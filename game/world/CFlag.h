#ifndef KV_GAME_WORLD_CFLAG_H
#define KV_GAME_WORLD_CFLAG_H

#include "game/world/CMapObject.h"

//! A flag of the race, picked up by the player.
class CFlag : public CMapObject
{
public:
	CFlag();
	//! Only the application hears the events.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	//! Set by the race when the player picks the flag up.
	bool m_bCollected;
};

#endif
