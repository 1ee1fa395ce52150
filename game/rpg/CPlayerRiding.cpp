// A party member in the field: its animation events, and the hero's riding of the Zavera.
#include <cstring>
#include <string>

extern "C" {
#include <lua.h>
}

#include "collada/animation/STriggeredEvent.h"
#include "core/os.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CTrophyProc.h"
#include "game/rpg/RideMountings.h"
#include "game/rpg/IFieldPopup.h"
#include "game/world/IAppBase.h"
#include "scene/ISceneNode.h"

using pelune::core::vector3df;

namespace
{
//! The only character who rides, and the resource entry of the hero on the Zavera.
const char* const RideRider = "zadozod";
const char* const RideMountedEntry = "zadozod_zavera";
//! The trophy event of riding, reported as a use of the mount item.
const unsigned RideTrophyValue = 26001;
// "%s has fallen and cannot call the Zavera."
const unsigned RideFallenText = 2350;
//! "Zadozod is riding the Zavera already."
const unsigned RideAlreadyText = 9020;

const char* const RideLevels[] = {"plain", "dry_area", "volcano_entrance", "desert", "ice_mountain", "ice_gorge",
	"forest"};

//! The collision body and walking speeds of a member on foot and mounted.
struct SRideBody
{
	float Radius;
	float HeightOffset;
	vector3df Box;
	float Walk;
	float Run;
};
const SRideBody RideMounted = {200.0f, 400.0f, vector3df(400.0f, 400.0f, 600.0f), 6.8f, 3.0f};
const SRideBody RideOnFoot = {80.0f, 160.0f, vector3df(320.0f, 320.0f, 160.0f), 3.4f, 4.3f};

bool rideStartsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

std::string rideLevelName()
{
	const CPlayer::IGameHooks* hooks = CPlayer::GetGameHooks();
	return hooks ? hooks->GetCurrentLevelName() : std::string();
}

//! The world-map region a level lies in: the scripts' table "WorldMapRegions" (level name =
//! region name), "" when the table does not name the level.
std::string rideRegionOf(const std::string& level)
{
	lua_State* L = CScriptManager::GetInstance()->GetState();
	if (!L || level.empty())
		return std::string();
	lua_getglobal(L, "WorldMapRegions");
	std::string region;
	if (lua_istable(L, -1))
	{
		lua_pushlstring(L, level.data(), level.size());
		lua_rawget(L, -2);
		if (lua_type(L, -1) == LUA_TSTRING)
			region = lua_tostring(L, -1);
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	return region;
}

bool rideIsRidingPlace(const std::string& name)
{
	for (const char* place : RideLevels)
		if (name == place)
			return true;
	return false;
}

std::string rideText(unsigned index) { return Singleton<CTextManager>::GetInstance()->GetStr(index); }
} // namespace

void CPlayer::EventsCallback(const pelune::collada::STriggeredEvent& event)
{
	const char* name = event.Name ? event.Name : "";
	if (rideStartsWith(name, "sn_cloak"))
		CScriptManager::GetInstance()->CallFunction_va("NpcStepSound", false, "ss>", rideLevelName().c_str(), name);
	else if (rideStartsWith(name, "sn_run") || rideStartsWith(name, "sn_walk"))
		CScriptManager::GetInstance()->CallFunction_va("PlayerStepSound", false, "ss>", rideLevelName().c_str(), name);
	else if (std::strncmp(name, "sn_zavera_run_step", 8) == 0)
	{
		if (ICharacterHost* host = ICharacterHost::Get())
			host->PlayAnimationSound(name);
	}
	else if (rideStartsWith(name, "weapon_visible_1"))
		SetVisibleWeapon(true);
	else if (rideStartsWith(name, "weapon_visible_0"))
		SetVisibleWeapon(false);
	else if (std::strcmp(name, "end") == 0)
	{
		// The clip moved the body away from the feet: the feet follow it. Without a "Bip01"
		// node there is nowhere to follow, and the character stays where it is.
		pelune::scene::ISceneNode* mesh = GetMeshNode();
		const pelune::scene::ISceneNode* root = mesh ? mesh->getSceneNodeFromName("Bip01") : nullptr;
		if (root)
		{
			const vector3df at = root->getAbsolutePosition();
			SetPos(vector3df(at.X, at.Y, m_vPos.Z + 120.0f));
		}
		if (mesh)
			SetAnim(m_strIdleName.c_str(), true);
	}
	CCharacter::EventsCallback(event);
}

bool CPlayer::CheckZaveraUseMap(bool quiet)
{
	// Asked aloud while he rides (the Items screen's call), it says so: whether the place
	// would take a bird is no answer to him.
	if (!quiet && m_bRiding)
	{
		PlayerPopUp(rideText(RideAlreadyText).c_str());
		return false;
	}
	const IGameHooks* hooks = s_pGameHooks;
	if (hooks && !hooks->CheckRideEnable(this))
	{
		PlayerPopUp(rideText(2194).c_str());
		return false;
	}
	// A level is a riding place by its own name or by the world-map region it lies in.
	const std::string level = rideLevelName();
	if (rideIsRidingPlace(level) || rideIsRidingPlace(rideRegionOf(level)))
		return true;
	if (!quiet)
		PlayerPopUp(rideText(2194).c_str());
	return false;
}

void CPlayer::SetRideBody(bool ride)
{
	const SRideBody& body = ride ? RideMounted : RideOnFoot;
	SetBodyHalfSize(vector3df(body.Radius, body.Radius, body.HeightOffset));
	m_vHalfExtent = body.Box;
	SetSpeed(body.Walk, body.Run);
}

namespace
{
unsigned s_nRideMountings = 0;
} // namespace

unsigned RideMountings()
{
	return s_nRideMountings;
}

void CPlayer::Zavera_Ride(bool ride)
{
	if (m_Name != RideRider)
	{
		PlayerPopUp(MemberText(2192).c_str());
		return;
	}
	const std::string entryName = ride ? RideMountedEntry : m_Name;
	const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(entryName.c_str());
	IAppBase* app = IAppBase::Get();
	const bool swap = entry && app && app->GetSceneManager();
	if (!swap && GetMeshNode())
	{
		// A model without the other one to change into stays as it is, on foot or mounted.
		pelune::os::Printer::logf(pelune::ELL_WARNING, "No model \"%s\" to change into: riding unchanged",
			entryName.c_str());
		return;
	}
	if (ride)
		CTrophyProc::GetInstance()->OnTrigger(4, RideTrophyValue, true);

	// The model is swapped where the old one stood and as it faced, with the same weapon.
	const vector3df feet = m_vPos;
	if (swap)
	{
		const vector3df facing = m_vDir;
		const std::string weapon = m_strWeaponName;
		pelune::scene::ISceneNode* old = GetMeshNode();
		const bool placed = old != nullptr;
		const pelune::core::matrix4 transform = placed ? old->getAbsoluteTransformation() : pelune::core::matrix4();
		ClearAll();
		UnInit();
		if (!CCharacter::Init(app->GetVideoDriver(), app->GetColladaFactory(), app->GetSceneManager(),
				entry->firstFile.c_str(), entry->secondFile.c_str(), false, KIND_PARTY, ""))
		{
			// A mounted model that cannot be built leaves the hero on foot, not without a body.
			pelune::os::Printer::logf(pelune::ELL_WARNING, "Model \"%s\" could not be built", entryName.c_str());
			const _CResourceElement* walking = CResourceDic::GetInstance()->GetResource(m_Name.c_str());
			if (ride && walking)
				CCharacter::Init(app->GetVideoDriver(), app->GetColladaFactory(), app->GetSceneManager(),
					walking->firstFile.c_str(), walking->secondFile.c_str(), false, KIND_PARTY, "");
			ride = false;
		}
		if (pelune::scene::ISceneNode* mesh = GetMeshNode())
			if (placed)
				mesh->setAbsoluteTransformation(transform);
		m_vDir = facing;
		m_vTargetDir = facing;
		m_strWeaponName = weapon;
		SetWeapon(m_Name, false, "");
	}

	SetRideBody(ride);
	SetPos(feet + vector3df(0.0f, 0.0f, 0.5f));
	m_bRiding = ride;
	if (ride)
		++s_nRideMountings;
	UpdateShadow();
}

void CPlayer::ZaveraPopUp(const char* text)
{
	IFieldPopup::Show(PopupProcess, text ? text : "", rideText(1082));
}

void CPlayer::PopupProcess()
{
	if (s_pGameHooks)
		s_pGameHooks->OnMenuEvent(MountMenuEvent);
}

bool CPlayer::UseItemZavera()
{
	if (m_Stat.HP <= 0.0f)
	{
		// A fallen member cannot call the bird: say so rather than fail without a word.
		PlayerPopUp(MemberText(RideFallenText).c_str());
		return false;
	}
	if (m_Name != RideRider)
	{
		PlayerPopUp(MemberText(2192).c_str());
		return false;
	}
	// Getting off is never refused for the place he rides in.
	if (!m_bRiding && !CheckZaveraUseMap(false))
		return false;
	const CPartySystem* party = CPartySystem::GetGameParty();
	if (!party || party->m_pLeader != this)
	{
		PlayerPopUp(MemberText(2193).c_str());
		return false;
	}
	if (m_bZaveraItemPending)
	{
		// A second use while the popup is open takes the request back.
		PlayerPopUp(rideText(2196).c_str());
		m_bZaveraItemPending = false;
		return true;
	}
	if (m_bRiding)
	{
		PlayerPopUp(rideText(2196).c_str());
		CScriptManager::GetInstance()->CallFunction_va("ZadozodGetoffZavera", false, "");
		return true;
	}
	ZaveraPopUp(rideText(2195).c_str());
	m_bZaveraItemPending = true;
	return true;
}
