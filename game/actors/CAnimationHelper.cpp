/*
 * Plays a clip in which separate world objects take the places of placeholder nodes in one model.
 * Create collects the placeholders by actor name, and BindActor ties such names to objects.
 * StartAnimationHelper then starts the clip on the model and on the bound objects, and
 * UpdateCombination moves those objects to where their placeholders stand. EndAnimation, called
 * directly or through the clip's end event, unlocks the characters and puts them on the ground.
 * Bindings hold object indices and are resolved at each use, so an object that can no longer be
 * found is skipped.
 */
#include "game/actors/CAnimationHelper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "collada/animation/STriggeredEvent.h"
#include "core/quaternion.h"
#include "game/actors/CCharacter.h"
#include "game/actors/CMovement.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CObjectEventListener.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/GameCommon.h"
#include "game/world/IAppBase.h"
#include "game/world/UserProperties.h"
#include "scene/ISceneNode.h"
#include "core/os.h"

using namespace pelune;
using core::vector3df;

namespace
{
const char* const kHelperCameraNode = "PlayerCamera_Default";

IGameBase* helperFindObject(u32 index)
{
	IAppBase* app = IAppBase::Get();
	return app ? app->FindObject(index) : nullptr;
}

//! p moved down onto the ground 10 units above the hit, as the game state grounds a point;
//! p itself when there is no ground.
vector3df helperSafeGround(const vector3df& p)
{
	CPhysicalWorld* world = CMovement::GetPhysicalWorld();
	vector3df hit;
	// The ray starts 200 above p, so ground slightly higher than p is found too: with p.Z = 100 it
	// starts at 300, and a hit at 120 gives 130.
	if (world && world->GetRayCollisionResult(p + vector3df(0, 0, 200), vector3df(0, 0, -1), hit, 5000.0f, nullptr,
	                                          nullptr, nullptr, nullptr))
		return vector3df(p.X, p.Y, hit.Z + 10.0f);
	return p;
}

//! The node's absolute transformation after this frame's pose, brought up to date from the
//! top of its tree down.
const core::CMatrix4<f32>& helperCurrentTransform(scene::ISceneNode* node)
{
	// The chain is gathered from the node up to the root and walked backwards, because an absolute
	// transformation builds on the parent's. Updating a child first would use last frame's parent.
	std::vector<scene::ISceneNode*> chain;
	for (scene::ISceneNode* n = node; n; n = n->getParent())
		chain.push_back(n);
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
		(*it)->updateAbsolutePosition(false);
	return node->getAbsoluteTransformation();
}

// A node does not count as its own ancestor. Create relies on this when it compares each
// placeholder with the whole map, itself included.
bool helperIsAncestor(const scene::ISceneNode* ancestor, const scene::ISceneNode* node)
{
	for (const scene::ISceneNode* n = node ? node->getParent() : nullptr; n; n = n->getParent())
		if (n == ancestor)
			return true;
	return false;
}
} // namespace

CAnimationHelper::CAnimationHelper() : m_pCameraNode(nullptr), m_bFinished(false), m_bRunning(false)
{
	m_uObjectType = GOT_ANIMATION_HELPER;
	m_nFlags = 0;
}

CAnimationHelper::~CAnimationHelper() = default;

CMapObject* CAnimationHelper::createForWorld() { return new CAnimationHelper(); }

// Hands the world a function that makes these objects, so this must run before the world needs to
// create one.
void CAnimationHelper::RegisterWithWorld() { SetAnimationHelperCreator(&CAnimationHelper::createForWorld); }

void CAnimationHelper::Update(int dt) { UpdateAnim(dt); }

void CAnimationHelper::Create(const char* file, video::IVideoDriver* driver, collada::CColladaFactory* factory)
{
	// These pointers refer to nodes of the previous model and are forgotten before a new one
	// loads. The actor bindings stay.
	m_mapActorNodes.clear();
	m_pCameraNode = nullptr;
	LoadMeshAndAnimator(driver, factory, file, nullptr);
	// A missing timeline is only logged; the placeholders are still collected.
	if (!m_pTimeline)
		os::Printer::logf(ELL_ERROR, "Error : Animation data is not exist in BDAE file !! (%s)", file ? file : "");
	scene::ISceneNode* model = GetMeshNode();
	if (!model)
		return;
	m_pCameraNode = model->getSceneNodeFromName(kHelperCameraNode);

	std::vector<scene::ISceneNode*> tagged;
	GameCommon::FindHasUserPropertyNodes_FullRecursive(model, tagged);
	for (scene::ISceneNode* node : tagged)
	{
		const UserProperties properties(node->getUserPropertyStr());
		// A type matches if it contains "aniobj" anywhere.
		if (!std::strstr(properties.GetProperty("type"), "aniobj"))
			continue;
		const std::string actor = properties.GetProperty("actor");
		// Names that are too short are ignored. When two nodes name the same actor, emplace keeps
		// the first one found.
		if (actor.size() >= MIN_ACTOR_NAME)
			m_mapActorNodes.emplace(actor, node);
	}
	// A placeholder inside another one goes with the outer one's figure.
	for (auto it = m_mapActorNodes.begin(); it != m_mapActorNodes.end();)
	{
		// Erasing during the scan loses no nesting: with A above B above C, C still has A as an
		// ancestor after B is gone.
		const bool nested = std::any_of(m_mapActorNodes.begin(), m_mapActorNodes.end(),
		                                [&](const auto& other) { return helperIsAncestor(other.second, it->second); });
		it = nested ? m_mapActorNodes.erase(it) : std::next(it);
	}
	// The placeholder's own figure disappears; the node stays and keeps animating.
	for (const auto& entry : m_mapActorNodes)
	{
		// removeAll strips what hangs below the placeholder, so a camera node in there must be
		// given up first.
		if (m_pCameraNode && helperIsAncestor(entry.second, m_pCameraNode))
			m_pCameraNode = nullptr;
		entry.second->removeAll();
	}
}

void CAnimationHelper::EventsCallback(const collada::STriggeredEvent& event)
{
	// The limit of 64 is longer than the literal, so the whole name has to match: "AnimEnd2" does
	// not.
	if (event.Name && std::strncmp(event.Name, "AnimEnd", 64) == 0)
	{
		m_bFinished = true;
		// The end event of a running combination lets its actors go, as an explicit end does.
		if (m_bRunning)
			EndAnimation();
	}
	notifyApplication(event);
	CObjectEventListener::GetInstance()->OnAniEvent(this, event.Name);
}

// Fails when the object cannot be found or the actor is already bound; emplace leaves an earlier
// binding as it was.
bool CAnimationHelper::BindActor(const char* actor, const char* objectName)
{
	IAppBase* app = IAppBase::Get();
	if (!actor || !objectName || !app)
		return false;
	IGameBase* object = app->FindObject(objectName);
	return object && m_mapBoundActors.emplace(actor, object->GetObjectIndex()).second;
}

bool CAnimationHelper::BindActor(const char* actor, unsigned index)
{
	if (!actor || !helperFindObject(index))
		return false;
	return m_mapBoundActors.emplace(actor, index).second;
}

// Null means either no placeholder for the actor or no object with that index. The placeholder is
// set only when the actor has one, so callers test the result before they use it.
IGameBase* CAnimationHelper::boundObject(const std::string& actor, u32 index, scene::ISceneNode*& placeholder) const
{
	auto found = m_mapActorNodes.find(actor);
	if (found == m_mapActorNodes.end())
		return nullptr;
	placeholder = found->second;
	return helperFindObject(index);
}

void CAnimationHelper::StartAnimationHelper(const char* clip)
{
	SetAnim(clip, false);
	// An index of -1 after SetAnim means the clip was not found. Returning here leaves the flags
	// and the bound objects untouched.
	if (m_Anim.m_nIndex == -1)
	{
		os::Printer::logf(ELL_ERROR, "Error : Animation Not Found !! (%s)", clip ? clip : "");
		return;
	}
	m_bFinished = false;
	m_bRunning = true;
	for (const auto& bound : m_mapBoundActors)
	{
		scene::ISceneNode* placeholder = nullptr;
		IGameBase* object = boundObject(bound.first, bound.second, placeholder);
		if (!object)
			continue;
		if (IGameBase::IsMapObjectType(object->GetObjectType()))
		{
			if (CMapObject* map = dynamic_cast<CMapObject*>(object))
				map->SetAnim(clip, false);
		}
		else if (IGameBase::IsCharacterType(object->GetObjectType()))
		{
			CCharacter* character = dynamic_cast<CCharacter*>(object);
			if (!character)
				continue;
			character->SetDetails(0);
			// The lock is renewed by each UpdateCombination and released in EndAnimation.
			character->m_bVisualLock = true;
			character->PlayAnimation_Script(clip, false);
			if (scene::ISceneNode* mesh = character->GetMeshNode())
				mesh->setVisible(true);
			if (ICharacterHost::BlobShadowEnabled() && character->m_Shadow)
				if (scene::ISceneNode* shadow = character->m_Shadow->GetMeshNode())
					shadow->setVisible(true);
		}
	}
}

void CAnimationHelper::UpdateCombination()
{
	for (const auto& bound : m_mapBoundActors)
	{
		scene::ISceneNode* placeholder = nullptr;
		IGameBase* object = boundObject(bound.first, bound.second, placeholder);
		if (!object)
			continue;
		// Taken as a copy, so the matrix does not depend on the placeholder while the object's own
		// nodes are changed.
		const core::CMatrix4<f32> m = helperCurrentTransform(placeholder);
		const vector3df t = m.getTranslation();
		if (IGameBase::IsMapObjectType(object->GetObjectType()))
		{
			CMapObject* map = dynamic_cast<CMapObject*>(object);
			if (!map)
				continue;
			map->m_vPosition = t;
			if (scene::ISceneNode* mesh = map->GetMeshNode())
				mesh->setAbsoluteTransformation(m);
		}
		else if (IGameBase::IsCharacterType(object->GetObjectType()))
		{
			CCharacter* character = dynamic_cast<CCharacter*>(object);
			if (!character)
				continue;
			const core::quaternion q(m);
			character->SetPos(t);
			if (scene::ISceneNode* mesh = character->GetMeshNode())
			{
				mesh->setPosition(t);
				mesh->setRotation(q);
			}
			character->m_bVisualLock = true;
			// Where the placeholder's -y axis points: the character keeps facing that way
			// once released.
			vector3df facing(-2.0f * (q.X * q.Y + q.W * q.Z), 2.0f * (q.X * q.X + q.Z * q.Z) - 1.0f, 0.0f);
			// Leaving out the height shortens a tilted axis, so the length is restored. Without
			// rotation q is (0, 0, 0, 1) and the facing is (0, -1, 0).
			facing.normalize();
			character->SetDir(facing);
		}
	}
}

void CAnimationHelper::EndAnimation()
{
	m_bFinished = true;
	// Once this is cleared, a later end event only sets the finished flag and does not place the
	// characters again.
	m_bRunning = false;
	for (const auto& bound : m_mapBoundActors)
	{
		scene::ISceneNode* placeholder = nullptr;
		IGameBase* object = boundObject(bound.first, bound.second, placeholder);
		// Only characters were locked, so map objects simply stay where the last update put them.
		if (!object || !IGameBase::IsCharacterType(object->GetObjectType()))
			continue;
		CCharacter* character = dynamic_cast<CCharacter*>(object);
		if (!character)
			continue;
		character->m_bVisualLock = false;
		vector3df p = helperCurrentTransform(placeholder).getTranslation();
		p.Z += character->m_fHeightOffset;
		vector3df g = helperSafeGround(p);
		// Grounding may lift the character but never lowers it. With p.Z = 105, a hit at 80 gives
		// 90 and the height stays 105, while a hit at 98 gives 108 and lifts it.
		g.Z = std::max(g.Z, p.Z);
		character->SetPos(g);
	}
}
