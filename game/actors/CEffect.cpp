/*
 * Runs one pooled effect: clip ends use up its loop count until it is marked finished, and its
 * animation events are sent on by name. The sound hook is shared by all effects.
 */
#include "game/actors/CEffect.h"

#include <cstring>

#include "collada/animation/STriggeredEvent.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/IActorAppBase.h"
#include "scene/ISceneNode.h"

using namespace pelune;

namespace
{
CEffect::AniSoundHook s_effectAniSound = nullptr;
}

CEffect::CEffect() : m_uEffectIndex(0), m_nLoopCount(1), m_pProjectile(nullptr), m_bFinished(false) {}

void CEffect::SetAniSoundHook(AniSoundHook hook) { s_effectAniSound = hook; }

bool CEffect::Create(const char* file, video::IVideoDriver* driver, collada::CColladaFactory* factory)
{
	return LoadMeshAndAnimator(driver, factory, file, nullptr);
}

void CEffect::SetPosition(const core::vector3df& v)
{
	if (scene::ISceneNode* mesh = GetMeshNode())
		mesh->setPosition(v);
}

void CEffect::OnLoop()
{
	// A count of 2 finishes at the second clip end; -1 is never reduced and so never reaches zero.
	if (m_nLoopCount > 0)
		--m_nLoopCount;
	if (m_nLoopCount == 0)
	{
		m_bFinished = true;
		// A finished effect can be reused from the pool, so it must not keep sending events to its
		// old projectile.
		m_pProjectile = nullptr;
	}
}

void CEffect::EventsCallback(const collada::STriggeredEvent& event)
{
	if (!event.Name)
		return;
	if (std::strcmp(event.Name, "cam_shake") == 0)
	{
		const IActorAppBase* app = IActorAppBase::Get();
		CCustomCamera* camera = app ? app->GetCurrentCustomCamera() : nullptr;
		// The kind is checked first because the static_cast below does no check of its own.
		if (camera && camera->GetKind() == CCustomCamera::ECK_BATTLE)
			static_cast<CBattleCamera*>(camera)->DoShake();
	}
	else if (std::strncmp(event.Name, "sn_", 3) == 0)
	{
		// Sound events stop here even without a hook; they are not passed to the projectile.
		if (s_effectAniSound)
			s_effectAniSound(event.Name);
	}
	else if (m_pProjectile)
		m_pProjectile->EventsCallback(event);
}
