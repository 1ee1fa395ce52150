/*
 * Turns a guide arrow towards a target that may move. Update refreshes the target from the named
 * object, eases the shared aim a tenth of the way and writes the mesh's absolute matrix from the
 * result. A name that finds no object leaves the last target in place.
 */
#include "game/world/CNaviArrow.h"

#include "core/CMatrix4.h"
#include "game/world/CPhysicsObject.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

vector3df CNaviArrow::s_vAim(0, 0, 0);

namespace
{

vector3df arrowNormalised(vector3df v)
{
	const float length = v.getLength();
	// A zero vector goes back as it is, which avoids a division by zero.
	return length != 0.0f ? v / length : v;
}

} // namespace

CNaviArrow::CNaviArrow() : m_vTargetPos(0, 0, 0) {}

CNaviArrow::~CNaviArrow() {}

void CNaviArrow::SetVisible(bool visible)
{
	m_bVisible = visible;
	if (scene::ISceneNode* mesh = GetMeshNode())
		mesh->setVisible(visible);
}

void CNaviArrow::SetTargetPos(const vector3df& target)
{
	m_vTargetPos = target;
	m_strTargetName.clear();
}

void CNaviArrow::UpdateTargetPos()
{
	IAppBase* app = IAppBase::Get();
	IGameBase* object = !m_strTargetName.empty() && app ? app->FindObject(m_strTargetName.c_str()) : nullptr;
	if (!object)
		return;
	// Types below GOT_CHARACTER wrap to large unsigned values, so one comparison tests a range of
	// five types.
	if (object->GetObjectType() - GOT_CHARACTER <= 4u)
		app->GetCharacterPosition(object, m_vTargetPos);
	else if (IGameBase::IsMapObjectType(object->GetObjectType()))
	{
		if (const CPhysicsObject* physics = dynamic_cast<const CPhysicsObject*>(object))
			m_vTargetPos = physics->m_vPosition;
	}
}

void CNaviArrow::Update(int dt, const vector3df& position, const vector3df& reference, const vector3df&)
{
	scene::ISceneNode* mesh = GetMeshNode();
	if (!m_bVisible || !mesh)
		return;
	UpdateTargetPos();
	// An aim of 0 with a target of 100 goes to 10, 19 and then 27.1.
	s_vAim = s_vAim * KEEP + m_vTargetPos * EASE;
	const vector3df d = arrowNormalised(vector3df(s_vAim.X - reference.X, s_vAim.Y - reference.Y, 0.0f));
	const vector3df s = arrowNormalised(vector3df(-d.Y, d.X, 0.0f));
	core::CMatrix4<f32> m;
	const float k = m_fScale, w = m_fAcross;
	// The rows are the model's axes: X along d, Y along s (d turned a quarter to the left), Z
	// unscaled, and last the position.
	const float rows[16] = {d.X * k, d.Y * k, 0, 0, s.X * w, s.Y * w, 0, 0, 0, 0, 1, 0, position.X, position.Y, position.Z, 1};
	for (u32 i = 0; i < 16; ++i)
		m[i] = rows[i];
	mesh->setAbsoluteTransformation(m);
	UpdateAnim(dt);
}
