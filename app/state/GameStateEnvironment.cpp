// Random environment effects, the floor marker, navigation groups of level objects and the
// collision world of the level's collision meshes.
#include "app/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "app/Application.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/data/CResourceDic.h"
#include "game/data/VariableRes.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CPhysicsObject.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IAppBase.h"
#include "game/world/UserProperties.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

namespace
{

// Prefers the application's scene manager and falls back to the one of the app base; null when
// neither has one, so callers check the result.
scene::CSceneManager* envSceneManager(const Application* app)
{
	if (app && app->getSceneMgr())
		return app->getSceneMgr();
	IAppBase* base = IAppBase::Get();
	return base ? base->GetSceneManager() : nullptr;
}

//! The navigation group of the ground straight below start (0: none or no ground).
int envGroundGroup(CPhysicalWorld* world, const vector3df& start)
{
	vector3df hit;
	int tag = 0;
	if (!world->GetRayCollisionResult(start, vector3df(0.0f, 0.0f, -1.0f), hit, 5000.0f, nullptr, nullptr, nullptr,
	                                  &tag))
		return 0;
	return tag;
}

} // namespace

// Adds nothing when the device capability is neither 1 nor 2, or when the name is null or has no
// resource.
void GameState::AddRandomEnvEffect(const char* name, unsigned minInterval, unsigned maxInterval)
{
	if (VariableRes::s_DeviceCapability != 1 && VariableRes::s_DeviceCapability != 2)
		return;
	const _CResourceElement* resource = name ? CResourceDic::GetInstance()->GetResource(name) : nullptr;
	if (!resource)
		return;
	_stRandomEnvEffect effect;
	effect.strPath = resource->firstFile;
	effect.uMinInterval = minInterval;
	effect.uMaxInterval = maxInterval;
	m_vecRandomEnvEffect.push_back(effect);
	// Runs parallel to the effect list by index: first is the time counted so far, second the wait
	// to exceed. Starting at 0 and 0, the effect plays on the first update with a non-zero dt.
	m_vecRandomEnvEffectState.emplace_back(0u, 0u);
}

// Each effect runs on its own timer. Without a scene manager or a camera the timers stand still,
// as the return comes before dt is added.
void GameState::Update_EnvEffect(unsigned dt)
{
	if (m_vecRandomEnvEffect.empty())
		return;
	scene::CSceneManager* sceneManager = envSceneManager(m_pApp);
	const CCustomCamera* camera = m_pCurCamera;
	if (!sceneManager || !camera)
		return;
	const vector3df P = camera->GetPos();
	const vector3df F = camera->GetFrontVec();
	const vector3df U = camera->GetUpVec();
	const vector3df R = camera->GetRightVec();
	const scene::ICameraSceneNode* view = sceneManager->getActiveCamera();
	const float fov = view ? view->getFOV() : 0.0f;
	scene::ISceneNode* root = sceneManager->getRootSceneNode();

	const std::size_t count = std::min(m_vecRandomEnvEffect.size(), m_vecRandomEnvEffectState.size());
	for (std::size_t i = 0; i < count; ++i)
	{
		const _stRandomEnvEffect& entry = m_vecRandomEnvEffect[i];
		std::pair<u32, u32>& state = m_vecRandomEnvEffectState[i];
		state.first += dt;
		if (state.first <= state.second)
			continue;
		// An inverted range counts as a fixed interval.
		const u32 span = entry.uMaxInterval > entry.uMinInterval ? entry.uMaxInterval - entry.uMinInterval : 0;
		// The upper bound is left out: 2000 and 5000 give a span of 3000 and waits from 2000 to
		// 4999.
		state.second = span ? entry.uMinInterval + static_cast<u32>(std::rand()) % span : entry.uMinInterval;
		// Reset before the effect is played, so one that fails to start also waits out a new
		// interval.
		state.first = 0;

		CEffect* effect = CEffectManager::GetInstance()->PlayEffect(entry.strPath.c_str(), root, nullptr, 1, false,
		                                                            nullptr);
		if (!effect)
			continue;
		// Depth runs from 500 to 1999 along the view, and the spread grows with it. At depth 1000
		// and a field of view of 1 radian, width is 1557 and each offset lies between -778.5 and
		// 777.5.
		const int depth = 500 + std::rand() % 1500;
		const int width = static_cast<int>(static_cast<float>(depth) * std::tan(fov));
		float a = 0.0f;
		float b = 0.0f;
		// A view too narrow for one unit keeps the effect on the view's axis.
		if (width > 0)
		{
			const float half = static_cast<float>(width) / 2.0f;
			a = static_cast<float>(std::rand() % width) - half;
			b = static_cast<float>(std::rand() % width) - half;
		}
		effect->SetAnim(0, false);
		effect->SetPosition(P + F * static_cast<float>(depth) + U * b + R * a);
	}
}

// One marker is created on the first show and reused: later calls only move and rescale it. Hiding
// ends it and drops the pointer, so the next show plays a new one.
void GameState::SetFocusEffect(bool show, const vector3df& position, float scale)
{
	if (!show)
	{
		if (m_pFocusMark)
		{
			m_pFocusMark->m_nLoopCount = 0;
			m_pFocusMark->m_bFinished = true;
			setFocusMark(nullptr);
		}
		return;
	}
	if (!m_pFocusMark)
	{
		const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource("select_mark_floor");
		if (!resource)
			return;
		scene::CSceneManager* sceneManager = envSceneManager(m_pApp);
		setFocusMark(CEffectManager::GetInstance()->PlayEffect(
			resource->firstFile.c_str(), sceneManager ? sceneManager->getRootSceneNode() : nullptr, nullptr, -1, false,
			nullptr));
		// The effect may fail to play; the next show then tries again.
		if (!m_pFocusMark)
			return;
		m_pFocusMark->SetAnim("idle", true);
		m_pFocusMark->m_nLoopCount = -1;
	}
	m_pFocusMark->SetPosition(position);
	if (scene::ISceneNode* node = m_pFocusMark->GetMeshNode())
		node->setScale(vector3df(scale, scale, scale));
}

// Takes the group of the ground under the object. If that gives 0, it probes around the object in
// widening rounds and stops at the first round that finds a group; if none does, the group stays
// 0.
void GameState::RegisterForGroupManagement(CPhysicsObject* object)
{
	if (!object || !m_pPhysicsWorld)
		return;
	// Starting 500 above, the 5000 long ray reaches 4500 below the object's position.
	const vector3df start = object->m_vPosition + vector3df(0.0f, 0.0f, 500.0f);
	object->m_nNaviGroup = envGroundGroup(m_pPhysicsWorld, start);
	if (object->m_nNaviGroup != 0)
		return;
	for (const float r : {0.0f, 500.0f, 1000.0f})
	{
		// At r = 0 the last two points repeat the start, so only the two at 500 along Y are new.
		// At r = 500 the four are the corners of a square around the object.
		const vector3df offsets[4] = {vector3df(r, 500.0f, 0.0f), vector3df(-r, -500.0f, 0.0f), vector3df(-r, r, 0.0f),
		                              vector3df(r, -r, 0.0f)};
		std::map<int, int> votes;
		for (const vector3df& offset : offsets)
		{
			// Points without a group cast no vote, so a single hit is enough to win a round.
			const int group = envGroundGroup(m_pPhysicsWorld, start + offset);
			if (group != 0)
				++votes[group];
		}
		// The map walks the groups upwards, so a tie keeps the smallest.
		int winner = 0;
		int best = 0;
		// With votes of 2 for group 3 and 2 for group 7, group 3 wins, because a later count must
		// be strictly greater.
		for (const auto& vote : votes)
			if (vote.second > best)
			{
				best = vote.second;
				winner = vote.first;
			}
		object->m_nNaviGroup = winner;
		if (winner != 0)
			return;
	}
}

// Moves the collision meshes out of the level's object list into the physics world, then hides
// them.
void GameState::CreatePhysicsWorldTesting()
{
	if (!m_pWorldMapMgr)
		return;
	// The slots of the taken nodes are cleared in place.
	std::vector<scene::ISceneNode*>& list = m_pWorldMapMgr->GetLevelObjectNodes();
	std::vector<scene::ISceneNode*> meshes, fences;
	for (scene::ISceneNode*& node : list)
	{
		if (!node || !node->getUserPropertyStr())
			continue;
		const UserProperties properties(node->getUserPropertyStr());
		// Matches "bmesh" anywhere in the type, not just as the whole word.
		if (!std::strstr(properties.GetProperty("type"), "bmesh"))
			continue;
		// A fence that holds bodies only ("sight=open"): eyes and aims look through it.
		(std::strcmp(properties.GetProperty("sight"), "open") == 0 ? fences : meshes).push_back(node);
		// The loop variable is a reference, so this empties the slot in the manager's own list;
		// code walking that list must skip null entries.
		node = nullptr;
	}
	if ((meshes.empty() && fences.empty()) || !m_pPhysicsWorld)
		return;
	m_pPhysicsWorld->CreatePhysicsWorld(0, &meshes);
	// Fences go into a group of their own, apart from the meshes in group 0.
	if (!fences.empty())
		m_pPhysicsWorld->CreatePhysicsWorld(CPhysicalWorld::BODIES_ONLY_GROUP, &fences);
	for (scene::ISceneNode* node : meshes)
		node->setVisible(false);
	for (scene::ISceneNode* node : fences)
		node->setVisible(false);
}
