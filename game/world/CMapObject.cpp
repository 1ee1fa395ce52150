/*
 * Works out the velocity of a level object, keeps its model at the foot of its collision box and
 * passes on its animation events. Update prepares the velocity but moves nothing;
 * OnCollideUpdateResult takes the resulting position and places the model. OnLoop goes through the
 * virtual EventsCallback, so a derived class can catch the end of a clip.
 */
#include "game/world/CMapObject.h"

#include <algorithm>
#include <cmath>

#include "collada/animation/STriggeredEvent.h"
#include "game/data/CObjectEventListener.h"
#include "game/world/IAppBase.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

CMapObject::CMapObject()
{
	m_bVisible = true;
	m_uObjectType = GOT_MAP_OBJECT;
}

CMapObject::~CMapObject() { Clear_Animation(); }

bool CMapObject::setHalfSizeFromMesh(float margin)
{
	scene::ISceneNode* mesh = GetMeshNode();
	if (!mesh)
		return false;
	const core::aabbox3df& box = mesh->getBoundingBox();
	vector3df h(margin + (box.MaxEdge.X - box.MinEdge.X) * 0.5f, margin + (box.MaxEdge.Y - box.MinEdge.Y) * 0.5f,
	            (box.MaxEdge.Z - box.MinEdge.Z) * 0.5f);
	// The box is made at least as tall as it is wide: halves of 2, 1 and 0.5 become 2, 1 and 2.
	if (h.X > h.Z || h.Y > h.Z)
		h.Z = std::max(h.X, h.Y);
	m_vHalfSize = h;
	return true;
}

void CMapObject::Create(const char* model, video::IVideoDriver* driver, collada::CColladaFactory* factory)
{
	LoadMeshAndAnimator(driver, factory, model, nullptr);
	setHalfSizeFromMesh(0.0f);
}

void CMapObject::Update(int dt)
{
	UpdateAnim(dt);
	const vector3df s = m_vPush + m_vSteadyForce;
	// A steady force of 1 settles at a speed of 9, since (9 + 1) * 0.9 is 9 again.
	vector3df v = (m_vVelocity + s) * DAMPING;
	if (v.Z <= MAX_FALL)
		v.Z = MAX_FALL;
	// Without force, a horizontal speed of 1 falls to 0.9, 0.81 and 0.729 and is set to zero at
	// the fourth update.
	if (std::fabs(s.X) < 1.0f && std::fabs(s.Y) < 1.0f && v.X * v.X + v.Y * v.Y < 0.5f)
	{
		v.X = 0.0f;
		v.Y = 0.0f;
	}
	m_vVelocity = v;
	// A push counts for one update, while the steady force stays.
	m_vPush = vector3df(0, 0, 0);
}

void CMapObject::OnCollideUpdateResult(const vector3df& position, int count, const vector3df& normal)
{
	CPhysicsObject::OnCollideUpdateResult(position, count, normal);
	if (scene::ISceneNode* mesh = GetMeshNode())
		mesh->setPosition(vector3df(m_vPosition.X, m_vPosition.Y, m_vPosition.Z - m_vHalfSize.Z));
}

void CMapObject::OnLoop()
{
	const collada::STriggeredEvent event = {GetAnimLength(), "AnimEnd"};
	EventsCallback(event);
}

void CMapObject::notifyApplication(const collada::STriggeredEvent& event)
{
	if (IAppBase* app = IAppBase::Get())
		app->onAniEventCallback(event, this, GetObjectType());
}

void CMapObject::EventsCallback(const collada::STriggeredEvent& event)
{
	notifyApplication(event);
	CObjectEventListener::GetInstance()->OnAniEvent(this, event.Name);
}
