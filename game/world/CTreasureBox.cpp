/*
 * Sets up an unopened box, loads its model and passes its events to the application.
 */
#include "game/world/CTreasureBox.h"

CTreasureBox::CTreasureBox() : m_bOpened(false), m_nCount(1), m_nIndex(0)
{
	m_uObjectType = GOT_TREASURE_BOX;
	m_nFlags &= ~(PHYSICS_COLLIDE_LEVEL | PHYSICS_PUSHABLE);
}

void CTreasureBox::Create(const char* model, pelune::video::IVideoDriver* driver,
                          pelune::collada::CColladaFactory* factory)
{
	LoadMeshAndAnimator(driver, factory, model, nullptr);
	// Measures the mesh, so it has to come after the load.
	setHalfSizeFromMesh(REACH);
}

void CTreasureBox::EventsCallback(const pelune::collada::STriggeredEvent& event) { notifyApplication(event); }
