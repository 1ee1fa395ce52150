#ifndef KV_GAME_WORLD_CTREASUREBOX_H
#define KV_GAME_WORLD_CTREASUREBOX_H

#include <string>

#include "game/world/CMapObject.h"

//! A box that gives its item once; its collision box reaches 70 units beyond the model.
class CTreasureBox : public CMapObject
{
public:
	//! Widening of the horizontal half-sizes.
	static constexpr float REACH = 70.0f;

	CTreasureBox();
	void Create(const char* model, pelune::video::IVideoDriver* driver,
	            pelune::collada::CColladaFactory* factory) override;
	//! Only the application hears the events.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	bool m_bOpened;
	//! The item handed to the inventory ("item").
	std::string m_strItem;
	//! How many ("count").
	int m_nCount;
	//! The level the box belongs to.
	std::string m_strLevel;
	//! The box's number within its level.
	int m_nIndex;
};

#endif
