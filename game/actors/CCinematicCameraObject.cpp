/*
 * Keeps one camera model, places its root at a reference point and reads the camera node's world
 * matrix after each clip step. The owner calls Create, then SetCameraAnim, then Update before each
 * GetCurMatrix. Clip ends are counted in OnLoop, which also sends an "AnimEnd" event down the same
 * path as the clip's own events.
 */
#include "game/actors/CCinematicCameraObject.h"

#include "collada/animation/STriggeredEvent.h"
#include "game/actors/IBattleEventsSink.h"
#include "game/data/CObjectEventListener.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

CCinematicCameraObject::CCinematicCameraObject()
	: m_vRefPos(0, 0, 0), m_pRefNode(nullptr), m_bBattleEvents(false), m_nEndCount(0), m_bLoaded(false)
{
}

CCinematicCameraObject::~CCinematicCameraObject() { ClearAll(); }

void CCinematicCameraObject::Create(const char* file, pelune::scene::CSceneManager* sceneManager,
                                    pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory)
{
	if (!file || m_strFileName == file)
		return;
	// This also empties the stored file name, so after a failed load the same file can be tried
	// again.
	ClearAll();
	LoadMeshAndAnimator(driver, factory, file, nullptr);
	// A failed reload must not report the model of the file before it as loaded.
	m_bLoaded = GetMeshNode() != nullptr;
	if (!m_bLoaded)
		return;
	m_strFileName = file;
	if (sceneManager)
		sceneManager->getRootSceneNode()->addChild(GetMeshNode());
}

void CCinematicCameraObject::ClearAll()
{
	RemoveMesh();
	Clear_Animation();
	m_strFileName.clear();
}

bool CCinematicCameraObject::SetCameraAnim(const char* name, float speed, bool loop)
{
	// Ends counted for the previous clip would otherwise make the new one look finished at once.
	m_nEndCount = 0;
	return SetAnimWithSpeed(name, speed, loop);
}

void CCinematicCameraObject::Update(int dt)
{
	UpdateAnim(dt);
	if (m_pRefNode)
	{
		// The placement is copied on each update, so clearing the node later leaves the model at
		// the last reference.
		m_vRefPos = m_pRefNode->getPosition();
		m_qRefRot = m_pRefNode->getRotation();
	}
	pelune::scene::ISceneNode* mesh = GetMeshNode();
	if (!mesh)
		return;
	if (pelune::scene::ISceneNode* root = mesh->getSceneNodeFromName("Root_Camera"))
	{
		root->setPosition(m_vRefPos);
		root->setRotation(m_qRefRot);
	}
	// World matrices must be refreshed after the root is placed and before the camera node is
	// read. Without that node the previous matrix remains.
	mesh->updateAbsolutePosition(true);
	if (const pelune::scene::ISceneNode* camera = mesh->getSceneNodeFromName("PlayerCamera_Default"))
		m_CurMatrix = camera->getAbsoluteTransformation();
}

void CCinematicCameraObject::OnLoop()
{
	++m_nEndCount;
	const pelune::collada::STriggeredEvent end = {0, "AnimEnd"};
	EventsCallback(end);
}

void CCinematicCameraObject::EventsCallback(const pelune::collada::STriggeredEvent& event)
{
	if (!event.Name)
		return;
	CObjectEventListener::GetInstance()->OnEvent(CSEThrow{CObjectEventListener::EK_ANI_EVENT, 0, event.Name, 0});
	IBattleEventsSink* battle = IBattleEventsSink::Get();
	if (m_bBattleEvents && battle && battle->IsInBattle())
		battle->EventsCallback(event);
}
