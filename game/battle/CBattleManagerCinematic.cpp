// Battle camera clips: the switch to the battle's own cinematic camera and back.
#include "game/battle/CBattleManager.h"

#include <cstring>

#include "collada/animation/STriggeredEvent.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleUI.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/IAppBase.h"

namespace
{
const char* const kBbcinClipFile = "data/3d/etc/pc_zadozod_cam.bdae";

namespace cinematic
{

//! The screen fade replays the hide animation of its second layer.
void replayFade()
{
	if (IBattleUI* ui = IBattleUI::Get())
		ui->ReplayCameraFade();
}

} // namespace cinematic
} // namespace

// Loads the clip file on first use and checks the clip name before touching the view, so an
// unknown clip switches nothing. While the cinematic camera is already current the call returns at
// once, so a second request does not replace the clip in progress.
void CBattleManager::PlayCinematicCamera(TEAM_TYPE team, int index, const char* clip, bool byState)
{
	static_cast<void>(byState);
	if (IBattleGame::CurrentCamera() == &m_CinematicCamera)
		return;
	CCinematicCameraObject& object = m_CinematicCamera.GetCameraObject();
	if (!object.IsLoaded() && m_pApp)
		m_CinematicCamera.LoadCameraAnim(kBbcinClipFile, m_pApp->GetSceneManager(), m_pApp->GetVideoDriver(),
			m_pApp->GetColladaFactory());
	if (!clip || object.GetAnimIndexFromName(clip) < 0)
		return;
	SetToCinematicCamera(false);
	// A negative index means no fighter, and the clip then starts with a null node. The test has
	// to come before the cast: -1 as u16 would ask for slot 65535.
	CCharacterLogic* fighter =
		index >= 0 ? CCharacterManager::GetInstance()->GetCharacterLogic(pelune::u16(index), team) : nullptr;
	SetAnimToCinematicCamera(fighter ? fighter->GetMeshNode() : nullptr, clip, 1.0f);
}

void CBattleManager::SetToCinematicCamera(bool byState)
{
	static_cast<void>(byState);
	IBattleGame* game = IBattleGame::Get();
	// Without the test for the cinematic camera, a second call would store that camera as its own
	// original and leave no view to return to.
	if (!game || game->GetCurrentCamera() == &m_CinematicCamera || !m_CinematicCamera.GetCameraObject().IsLoaded())
		return;
	// While a command waits for its target the battle's view holds: no fade, no film.
	CBattleCamera* battle = game->GetBattleCamera();
	if (battle && game->GetCurrentCamera() == battle && battle->IsHeld())
		return;
	cinematic::replayFade();
	// Must come before SwitchCamera; afterwards GetCurrentCamera would give the cinematic camera.
	SetOriginalCamera(game->GetCurrentCamera());
	m_CinematicCamera.GetCameraObject().m_bBattleEvents = true;
	game->SwitchCamera(&m_CinematicCamera);
}

void CBattleManager::SetAnimToCinematicCamera(pelune::scene::ISceneNode* node, const char* clip, float speed)
{
	m_CinematicCamera.DoAnimation(clip, node, speed);
}

void CBattleManager::SetToOriginalCamera()
{
	IBattleGame* game = IBattleGame::Get();
	// Only a view held by the cinematic camera is handed back, so GameOverInit and a late
	// "AnimEnd" event can call this without checking first.
	if (!game || game->GetCurrentCamera() != &m_CinematicCamera)
		return;
	cinematic::replayFade();
	m_CinematicCamera.GetCameraObject().m_pRefNode = nullptr;
	game->SwitchCamera(m_pOriginalCamera);
	CCustomCamera* current = game->GetCurrentCamera();
	if (!current)
		return;
	CBattleCamera* battle = game->GetBattleCamera();
	// When HandBackFramedView answers true, the saved position and direction are not written over
	// the battle camera's view.
	if (current == battle && HandBackFramedView(*battle))
		return;
	current->SetPos(m_vSavedCameraPos);
	current->SetDir(m_vSavedCameraFront);
}

void CBattleManager::SetOriginalCamera(CCustomCamera* camera)
{
	if (m_pOriginalCamera)
	{
		m_vSavedCameraPos = m_pOriginalCamera->GetPos();
		m_vSavedCameraFront = m_pOriginalCamera->GetFrontVec();
	}
	m_pOriginalCamera = camera;
}

void CBattleManager::EventsCallback(const pelune::collada::STriggeredEvent& event)
{
	if (event.Name && std::strcmp(event.Name, "AnimEnd") == 0)
		SetToOriginalCamera();
}

pelune::scene::ISceneNode* CBattleManager::GetCurCinematicCamTarget()
{
	// Null once SetToOriginalCamera has handed the view back, because that clears the node.
	return m_CinematicCamera.GetCameraObject().m_pRefNode;
}
