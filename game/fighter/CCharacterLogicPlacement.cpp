// Placement on the battle stage and the points of the fighter's body that markers, numbers
// and effects are put at.
#include <string>

#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/rect.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/world/IAppBase.h"
#include "scene/ISceneNode.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

using namespace pelune;
using core::vector3df;

namespace
{

//! How far above the head-nub bone the markers go.
const float FCPLACE_TOP_ABOVE_NUB = 100.0f;

//! The models whose markers follow the head-nub bone when only marked models should.
bool fcplaceIsMarkedModel(const std::string& name) { return name == "moon" || name == "zero"; }

//! Translation of node's relative transformation multiplied in turn by the relative
//! transformation of every parent up to and including stop (or the top of the tree).
vector3df fcplaceChainTranslation(scene::ISceneNode* node, const scene::ISceneNode* stop)
{
	core::matrix4 m = node->getRelativeTransformation();
	for (scene::ISceneNode* p = node == stop ? nullptr : node->getParent(); p; p = p->getParent())
	{
		m = p->getRelativeTransformation() * m;
		if (p == stop)
			break;
	}
	return m.getTranslation();
}

//! World position of a bone of mesh, multiplied up by hand: the cached absolute positions of
//! the bones may lag behind the pose.
bool fcplaceBoneWorldPosition(scene::ISceneNode* mesh, const char* bone, vector3df& out)
{
	scene::ISceneNode* node = mesh->getSceneNodeFromName(bone);
	if (!node)
		return false;
	out = fcplaceChainTranslation(node, mesh);
	return true;
}

} // namespace

void CCharacterLogic::SetLocation(vector3df location, vector3df)
{
	m_Location = location;
	CCharacter::SetPos(m_Location);
}

void CCharacterLogic::SetLocation(float x, float y, float z) { SetLocation(vector3df(x, y, z), vector3df()); }

void CCharacterLogic::SetDirection(vector3df direction, bool)
{
	SetDir(direction);
	m_Direction = direction;
}

void CCharacterLogic::SetStageLocation(float x, float y, float z) { m_StageLocation = vector3df(x, y, z); }

void CCharacterLogic::SetStageLocation(vector3df position) { m_StageLocation = position; }

void CCharacterLogic::SetWhereToGo() {}

//! The mesh node moved to the fighter's feet with its absolute position brought up to date;
//! null without a model.
static scene::ISceneNode* fcplacePlacedMesh(CCharacterLogic& fighter)
{
	scene::ISceneNode* mesh = fighter.GetMeshNode();
	if (!mesh)
		return nullptr;
	mesh->setPosition(fighter.m_vPos);
	mesh->updateAbsolutePosition(false);
	return mesh;
}

vector3df CCharacterLogic::GetHeadPos()
{
	scene::ISceneNode* mesh = fcplacePlacedMesh(*this);
	if (!mesh)
		return m_vPos;
	vector3df head;
	if (fcplaceBoneWorldPosition(mesh, "Bip01_Head", head))
		return head;
	return vector3df(m_vPos.X, m_vPos.Y, m_vPos.Z + mesh->getBoundingBox().MaxEdge.Z);
}

float CCharacterLogic::GetHeight()
{
	scene::ISceneNode* mesh = fcplacePlacedMesh(*this);
	if (!mesh)
		return 0.0f;
	vector3df head;
	if (fcplaceBoneWorldPosition(mesh, "Bip01_Head", head))
		return head.Z - m_vPos.Z;
	return mesh->getBoundingBox().MaxEdge.Z;
}

vector3df CCharacterLogic::GetTop(bool onlyMarkedModels)
{
	vector3df top = m_vPos;
	scene::ISceneNode* mesh = fcplacePlacedMesh(*this);
	if (!mesh)
		return top;
	vector3df nub;
	if ((!onlyMarkedModels || fcplaceIsMarkedModel(m_CharInfo.Key)) &&
	    fcplaceBoneWorldPosition(mesh, "Bip01_HeadNub", nub))
	{
		nub.Z += FCPLACE_TOP_ABOVE_NUB;
		return nub;
	}
	top.Z = mesh->getTransformedBoundingBox().MaxEdge.Z;
	return top;
}

void CCharacterLogic::FindAbsolutePosition(scene::ISceneNode* root, scene::ISceneNode* node, vector3df& out)
{
	if (node)
		out = fcplaceChainTranslation(node, root);
}

void CCharacterLogic::GetInScreenPos(core::position2d<int>& position, int top, int bottom, int left, int right)
{
	video::IVideoDriver* driver = m_pApp ? m_pApp->GetVideoDriver() : nullptr;
	const video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
	if (!target)
		return;
	const core::rect<s32>& viewport = target->getViewport();
	const int width = viewport.getWidth(), height = viewport.getHeight();
	if (position.X > width)
		position.X = width - right;
	else if (position.X < 0)
		position.X = left;
	if (position.Y > height)
		position.Y = height - bottom;
	else if (position.Y < 0)
		position.Y = top;
}
