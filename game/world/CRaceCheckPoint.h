#ifndef KV_GAME_WORLD_CRACECHECKPOINT_H
#define KV_GAME_WORLD_CRACECHECKPOINT_H

#include "game/world/CMapObject.h"

//! The start or finish of the race.
class CRaceCheckPoint : public CMapObject
{
public:
	CRaceCheckPoint();
	//! Only the application hears the events.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

};

#endif
