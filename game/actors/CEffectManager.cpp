/*
 * Plays effects from pools of idle instances and loads a new one when a pool is empty. An effect
 * goes from PlayEffect into the playing set, is advanced and placed by Update, and returns to the
 * pool of its file name once finished. One list stands for the manager's references; the other
 * containers hold plain pointers to the same effects and must be emptied together with it.
 */
#include "game/actors/CEffectManager.h"

#include "core/CMatrix4.h"
#include "core/quaternion.h"
#include "game/actors/CEffect.h"
#include "game/world/IAnimatedObject.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

CEffect* CEffectManager::GetNewEffect(const char* file)
{
	CEffect* effect = new CEffect();
	if (!effect->Create(file, m_pApp ? m_pApp->GetVideoDriver() : nullptr, m_pApp ? m_pApp->GetColladaFactory() : nullptr))
	{
		effect->Release();
		return nullptr;
	}
	// The index is the effect's position in the vector, so it is taken before the push. Entries
	// stay until ReleaseAll, which keeps indices valid.
	effect->m_uEffectIndex = static_cast<u32>(m_vecEffect.size());
	m_vecEffect.push_back(effect);
	// This name is the pool key, so it must equal the file string that PlayEffect looks up.
	effect->m_strName = file;
	m_listAll.push_back(effect);
	return effect;
}

void CEffectManager::PushRest(CEffect* effect) { m_mapRest[effect->m_strName].push_front(effect); }

void CEffectManager::DropEffect(CEffect* effect)
{
	if (scene::ISceneNode* mesh = effect->GetMeshNode())
		mesh->setVisible(false);
	PushRest(effect);
}

CEffect* CEffectManager::PlayEffect(const char* file, scene::ISceneNode* parent, IGameBase* character, int loopCount,
                                    bool restart, const char* bone)
{
	if (!file)
		return nullptr;
	CEffect* effect = nullptr;
	auto pool = m_mapRest.find(file);
	if (pool != m_mapRest.end() && !pool->second.empty())
	{
		effect = pool->second.front();
		pool->second.pop_front();
	}
	else
		effect = GetNewEffect(file);
	if (!effect)
		return nullptr;
	scene::ISceneNode* mesh = effect->GetMeshNode();
	// Without a parent, a reused effect stays under the node it was attached to before.
	if (parent)
		parent->addChild(mesh);
	mesh->setVisible(true);
	effect->m_bFinished = false;
	effect->m_nLoopCount = loopCount;
	if (restart)
		effect->SetAnim(0, true);
	PushPlaying(effect);
	// An existing binding is kept as it is; AdjustEffectBind is the way to change its object or
	// offset.
	if (character && !IsBound(effect))
		m_mapBind[effect] = _EFFECT_BIND_INFO{effect, character->GetObjectIndex(), vector3df(0, 0, 0), bone ? bone : ""};
	mesh->setScale(vector3df(1, 1, 1));
	return effect;
}

void CEffectManager::AdjustEffectBind(CEffect* effect, u32 objectIndex, const vector3df& offset)
{
	auto found = m_mapBind.find(effect);
	if (found == m_mapBind.end())
	{
		m_mapBind[effect] = _EFFECT_BIND_INFO{effect, objectIndex, offset, ""};
		return;
	}
	// The bone name of an existing binding is kept.
	found->second.uObjectIndex = objectIndex;
	found->second.vOffset = offset;
}

void CEffectManager::SetVisible_AllBind(bool visible)
{
	for (auto& entry : m_mapBind)
		if (scene::ISceneNode* mesh = entry.first->GetMeshNode())
			mesh->setVisible(visible);
}

CEffect* CEffectManager::GetExistEffect(u32 index) const { return index < m_vecEffect.size() ? m_vecEffect[index] : nullptr; }

const std::list<CEffect*>* CEffectManager::GetPool(const std::string& name) const
{
	auto found = m_mapRest.find(name);
	return found == m_mapRest.end() ? nullptr : &found->second;
}

bool CEffectManager::followBinding(const _EFFECT_BIND_INFO& bind)
{
	IGameBase* object = m_pApp ? m_pApp->FindObject(bind.uObjectIndex) : nullptr;
	if (!object)
		return false;
	scene::ISceneNode* effectMesh = bind.pEffect->GetMeshNode();
	if (!effectMesh)
		return true;
	core::CMatrix4<f32> m;
	scene::ISceneNode* node = nullptr;
	const u32 type = object->GetObjectType();
	const IAnimatedObject* animated = dynamic_cast<const IAnimatedObject*>(object);
	if (IGameBase::IsMapObjectType(type) && animated && animated->GetMeshNode())
	{
		node = animated->GetMeshNode();
		m = node->getAbsoluteTransformation();
	}
	else if (IGameBase::IsCharacterType(type) && animated && animated->GetMeshNode())
	{
		node = animated->GetMeshNode();
		vector3df position;
		// The node of a hidden character is not read; the app supplies a position instead.
		if (node->isVisible())
			m = node->getAbsoluteTransformation();
		else if (m_pApp->GetCharacterPosition(object, position))
			m.setTranslation(position);
	}
	if (bind.strBone.empty() || !node)
	{
		// The offset is added along world axes and does not turn with the object.
		effectMesh->setPosition(m.getTranslation() + bind.vOffset);
		core::quaternion q(m);
		q.normalize();
		effectMesh->setRotation(q);
		return true;
	}
	// On a bone the offset is not used. If the model has no such node, the effect stays where it
	// was and the binding still counts as alive.
	if (scene::ISceneNode* bone = node->getSceneNodeFromName(bind.strBone.c_str()))
	{
		effectMesh->setAbsoluteTransformation(bone->getAbsoluteTransformation());
		// The bone's matrix may carry a scale, which the effect must not take over.
		effectMesh->setScale(vector3df(1, 1, 1));
	}
	return true;
}

void CEffectManager::Update(int dt)
{
	// Finished and unbound effects are collected first, because erasing them inside the loops
	// would invalidate the iterators.
	std::vector<CEffect*> finished;
	for (CEffect* effect : m_setPlaying)
	{
		effect->Update(dt);
		if (effect->m_bFinished)
			finished.push_back(effect);
	}
	std::vector<CEffect*> unbound;
	for (auto& entry : m_mapBind)
	{
		CEffect* effect = entry.first;
		if (effect->m_nLoopCount == 0 || effect->m_bFinished)
			unbound.push_back(effect);
		else if (!followBinding(entry.second))
		{
			// When the object is gone, the effect is only marked here. The next Update finds the
			// mark, removes the binding and returns the effect to its pool.
			effect->m_bFinished = true;
			effect->m_nLoopCount = 0;
		}
	}
	// Bindings go before the effects are pooled, so that a reused effect does not follow its
	// former object.
	for (CEffect* effect : unbound)
		m_mapBind.erase(effect);
	for (CEffect* effect : finished)
	{
		DropEffect(effect);
		m_setPlaying.erase(effect);
	}
}

void CEffectManager::ReleaseAll()
{
	// The plain pointers are dropped before any effect is released. Effects that a CEffectRef
	// still holds survive, but the manager no longer knows them.
	m_setPlaying.clear();
	m_mapRest.clear();
	m_mapBind.clear();
	m_vecEffect.clear();
	std::list<CEffect*> all;
	all.swap(m_listAll);
	for (CEffect* effect : all)
		effect->Release();
}
