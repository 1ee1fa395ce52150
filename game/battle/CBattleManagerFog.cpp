// Battle fog: the fade from the far distance down to 300 units and back, and the level's
// own fog restored afterwards.
#include "game/battle/CBattleManager.h"

#include <algorithm>

#include "game/battle/IBattleGame.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/GameCommon.h"
#include "game/world/IAppBase.h"
#include "scene/ISceneNode.h"
#include "video/material/CMaterial.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"

namespace
{

const int kBbfogFar = 10000;
const int kBbfogNear = 300;
const int kBbfogSpeed = 10;
//! The map objects of combination animations.
const unsigned kBbfogCombinationObjects = 0x4000000Cu;

namespace battlefog
{

CWorldMapManager* worldOf()
{
	IBattleGame* game = IBattleGame::Get();
	return game ? game->GetWorldMapManager() : nullptr;
}

bool levelOwnFog()
{
	IBattleGame* game = IBattleGame::Get();
	return game && game->GetLevelFog().bOwnFog;
}

void materialFog(bool on)
{
	CWorldMapManager* world = worldOf();
	pelune::scene::ISceneNode* level = world ? world->GetLevelRoot() : nullptr;
	if (!level)
		return;
	GameCommon::CallRecursively<pelune::scene::ISceneNode>(
		on ? &GameCommon::_CallEnableMaterialFog<pelune::scene::ISceneNode>
		   : &GameCommon::_CallDisableMaterialFog<pelune::scene::ISceneNode>,
		nullptr, level);
}

//! Shows or hides the level, its sky and the combination animations' objects.
void showLevel(bool visible)
{
	CWorldMapManager* world = worldOf();
	if (!world)
		return;
	if (pelune::scene::ISceneNode* level = world->GetLevelRoot())
		level->setVisible(visible);
	if (pelune::scene::ISceneNode* sky = world->GetSkyBox())
		sky->setVisible(visible);
	world->SetVisible_AllMapObj(visible, kBbfogCombinationObjects);
}

//! Sets one of the driver's fog parameters: 0 colour, 1 density, 2 start and end.
template <class T>
void parameter(IAppBase* app, pelune::u16 offset, const T& value)
{
	pelune::video::IVideoDriver* driver = app ? app->GetVideoDriver() : nullptr;
	pelune::video::CGlobalMaterialParameterManager* globals = driver ? driver->getGlobalMaterialParameterManager() : nullptr;
	const pelune::u16 first = driver ? driver->getFogColorParameter(0) : pelune::core::InvalidId16;
	if (!globals || first == pelune::core::InvalidId16)
		return;
	globals->setParameter(pelune::u16(first + offset), 0, value);
}

} // namespace battlefog

} // namespace

void CBattleManager::EnableFog(pelune::video::SColor colour, pelune::core::vector2df startEnd, float density,
                               pelune::video::SColor clearColour)
{
	if (!battlefog::levelOwnFog() && battlefog::worldOf())
	{
		battlefog::materialFog(true);
		// The second sky is brought inside the far plane, beyond the fogged distance.
		CWorldMapManager* world = battlefog::worldOf();
		pelune::scene::ISceneNode* backdrop = world->GetBackdrop();
		const float size = world->GetBackdropRadius();
		if (backdrop && size > 0.0f)
		{
			const float scale = (IBattleGame::Get()->GetCameraFar() - float(kBbfogFar)) / size;
			backdrop->setScale(pelune::core::vector3df(scale, scale, scale));
		}
	}
	m_nFogDistance = kBbfogFar;
	startEnd.Y = float(kBbfogFar);
	SetFog(colour, startEnd, density, clearColour);
	m_bFogActive = true;
}

void CBattleManager::DisableFog()
{
	if (!m_bFogActive)
		return;
	m_bFogClosing = false;
	m_bFogOpening = true;
	m_bFogActive = false;
	battlefog::showLevel(true);
}

void CBattleManager::SetFog(pelune::video::SColor colour, pelune::core::vector2df startEnd, float density,
                            pelune::video::SColor clearColour)
{
	SetFogColor(colour);
	SetFogStartEnd(startEnd);
	SetFogDensity(density);
	SetFogClearColor(clearColour);
	m_bFogClosing = true;
	m_bFogOpening = false;
}

void CBattleManager::SetFogColor(pelune::video::SColor colour) { battlefog::parameter(m_pApp, 0, colour); }

void CBattleManager::SetFogStartEnd(pelune::core::vector2df startEnd) { battlefog::parameter(m_pApp, 2, startEnd); }

void CBattleManager::SetFogDensity(float density) { battlefog::parameter(m_pApp, 1, density); }

void CBattleManager::SetFogClearColor(pelune::video::SColor colour)
{
	if (pelune::video::IVideoDriver* driver = m_pApp ? m_pApp->GetVideoDriver() : nullptr)
		driver->setClearColor(colour);
}

void CBattleManager::SetToOriginalFog()
{
	IBattleGame* game = IBattleGame::Get();
	if (!game)
		return;
	const SBattleLevelFog fog = game->GetLevelFog();
	SetFogColor(fog.Colour);
	SetFogClearColor(fog.Colour);
	SetFogStartEnd(pelune::core::vector2df(fog.fStart, fog.fEnd));
	SetFogDensity(1.0f);
}

void CBattleManager::UpdateFog(unsigned dt)
{
	// Past the whole range one step is as good as any, and the product cannot overflow.
	const int step = kBbfogSpeed * int(std::min(dt, unsigned(kBbfogFar)));
	if (m_bFogClosing && !m_bFogOpening)
	{
		const int f = m_nFogDistance - step;
		if (f <= kBbfogNear)
		{
			m_bFogClosing = false;
			battlefog::showLevel(false);
			return;
		}
		m_nFogDistance = f;
		SetFogStartEnd(pelune::core::vector2df(float(f - kBbfogNear), float(f)));
	}
	else if (m_bFogOpening && !m_bFogClosing)
	{
		const int f = m_nFogDistance + step;
		if (f > kBbfogFar - 1)
		{
			m_bFogOpening = false;
			// The fog's colour, range and clear colour go back to the level's either way: a
			// level without fog of its own would otherwise keep the battle fog's tint in its
			// sky and in whatever draws with fog outside the level.
			if (!battlefog::levelOwnFog())
				battlefog::materialFog(false);
			SetToOriginalFog();
			return;
		}
		m_nFogDistance = f;
		SetFogStartEnd(pelune::core::vector2df(float(f), float(f + kBbfogNear)));
	}
}
