/*
 * Brings the game from a chosen or saved level to a playable field, and takes the old field down.
 * Selecting a level builds a fresh party and quest state and then enters the loading state, which
 * works through numbered steps over many updates so that the loading screen can show progress. The
 * steps depend on their order: teardown and restore, cameras and light, level file, physics, level
 * objects, party, then placing the leader and starting scripts. A restored game is known by its
 * load slot up to step 8 and by a nonzero version in m_SaveHeader until the end of step 9.
 */
#include "app/state/GameState.h"
#include "game/rpg/RideMountings.h"

#include <cstdio>
#include <cmath>
#include <cstring>

#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/LevelObjects.h"
#include "app/state/LevelTable.h"
#include "app/state/CTutorialManager.h"
#include "app/MrtManager.h"
#include "app/state/SaveSlot.h"
#include "app/state/FieldStickScreen.h"
#include "app/state/TutorialFile.h"
#include "collada/resource/CResFileManager.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/data/CTextManager.h"
#include "game/data/VariableRes.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/IFieldPopup.h"
#include "game/world/CGenPosition.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/GameCommon.h"
#include "game/world/UserProperties.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_Loading.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MapTitle.h"
#include "scene/CLightSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "video/driver/CLight.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using core::vector3df;

namespace
{

namespace levelload
{

const char* const setCharInfo = "data/script/battlescript/setcharinfo.lua";
//! The notice that the game's data is broken.
const u32 BrokenDataText = 2330;

MenuMgr* menusOf() { return MenuMgr::getInstance(); }

UI_Loading* loadingScreen()
{
	MenuMgr* menus = menusOf();
	return menus ? dynamic_cast<UI_Loading*>(menus->getLoading()) : nullptr;
}

//! Runs a script file to its end with the hold flag cleared, then holds again.
void runFile(const char* path)
{
	CScriptManager* scripts = CScriptManager::GetInstance();
	scripts->m_bHoldNew = false;
	scripts->CallFile(path, false);
	// The flag is set, not put back to what it was, so new scripts are held after this call even
	// if they were not before. Step 9 of the loading clears it.
	scripts->m_bHoldNew = true;
}

u32 headerU32(const _KVSaveHeader& header, unsigned offset)
{
	// Copied byte by byte, because a field at a plain byte offset need not be aligned for a direct
	// read. The offset must leave four bytes within the header.
	u32 value = 0;
	std::memcpy(&value, reinterpret_cast<const u8*>(&header) + offset, sizeof(value));
	return value;
}

float headerF32(const _KVSaveHeader& header, unsigned offset)
{
	float value = 0.0f;
	std::memcpy(&value, reinterpret_cast<const u8*>(&header) + offset, sizeof(value));
	return value;
}

vector3df headerIntVector(const _KVSaveHeader& header, unsigned offset)
{
	// Three signed whole numbers in a row. The cast to s32 comes before the one to float, so a
	// stored 4294967295 reads as -1 and negative coordinates survive.
	return vector3df(static_cast<float>(static_cast<s32>(headerU32(header, offset))),
		static_cast<float>(static_cast<s32>(headerU32(header, offset + 4))),
		static_cast<float>(static_cast<s32>(headerU32(header, offset + 8))));
}

std::string headerText(const _KVSaveHeader& header, unsigned offset, unsigned size)
{
	const char* text = reinterpret_cast<const char*>(&header) + offset;
	// The length is bounded by the field, so a name that fills it without a closing zero is still
	// read correctly.
	return std::string(text, strnlen(text, size));
}

//! The slot's header; false when the file is missing, short or of another version.
bool readSlotHeader(int slot, _KVSaveHeader& header)
{
	char name[32];
	std::snprintf(name, sizeof(name), "KVSave_%u.sav", static_cast<unsigned>(slot));
	char path[256];
	if (!GetSaveFilePath(path, name, sizeof(path)))
		return false;
	std::FILE* file = std::fopen(path, "rb");
	if (!file)
		return false;
	// Asking for one item of the full size makes a short file count as a failure. The header may
	// be partly overwritten by then, so callers must not use it when the result is false.
	const bool whole = std::fread(&header, sizeof(header), 1, file) == 1;
	std::fclose(file);
	return whole && header.uVersion == SaveHeaderField::CurrentVersion;
}

//! The view direction a camera takes from a facing.
vector3df cameraDir(const vector3df& facing) { return vector3df(-facing.X, -facing.Y, 0.3f - facing.Z); }

//! How far a saved place may lie beyond the level's collision box (the place is kept in whole units).
const float placeMargin = 200.0f;

//! Whether the place lies within the level's collision box; true when the level has none.
bool insideLevel(const CPhysicalWorld* world, const vector3df& pos)
{
	// Tested first, because a level without a collision tree accepts any place, and a NaN would
	// pass there.
	if (!std::isfinite(pos.X) || !std::isfinite(pos.Y) || !std::isfinite(pos.Z))
		return false;
	const COctree* tree = world ? world->GetGroup0Octree() : nullptr;
	const auto* root = tree ? tree->GetRoot() : nullptr;
	if (!root)
		return true;
	const auto& box = root->box;
	// With a box that ends at X 5000, a saved 5200 is still inside and 5201 is not.
	return pos.X >= box.Min.X - placeMargin && pos.X <= box.Max.X + placeMargin &&
		pos.Y >= box.Min.Y - placeMargin && pos.Y <= box.Max.Y + placeMargin &&
		pos.Z >= box.Min.Z - placeMargin && pos.Z <= box.Max.Z + placeMargin;
}

//! A facing the leader can be turned to: finite and not straight up or down.
bool isFacing(const vector3df& dir)
{
	// Z is not looked at: a facing with only a Z part has no direction on the ground.
	return std::isfinite(dir.X) && std::isfinite(dir.Y) && (dir.X != 0.0f || dir.Y != 0.0f);
}

} // namespace levelload

} // namespace

// ---------------------------------------------------------------------------------------------
// Selecting a level

void GameState::OnSelectLevel(unsigned code)
{
	Singleton<CInventory>::GetInstance()->Clear_All();
	Singleton<CItemShardManager>::GetInstance()->Clear();
	CQuestProc::GetInstance()->ClearAll();
	CTutorialManager* tutorials = CTutorialManager::GetInstance();
	tutorials->SetOff(true);
	for (unsigned i = 0; i < CTutorialManager::TutorialCount; ++i)
		tutorials->StopTutorials(i, true);
	// The level goes before the party, because ClearLevel walks the party members to take their
	// shadows and mesh nodes out of the scene.
	ClearLevel(false);
	m_PartySystem.ReleaseAll();
	// The leader was one of the members just released; the pointer must not outlive them.
	m_pFieldCharacter = nullptr;
	CCharacterManager::GetInstance()->ClearSkillLists();
	levelload::runFile(levelload::setCharInfo);
	ResetGameProgress();

	// The subtraction is unsigned, so a code below the base wraps to a huge row and the one
	// comparison refuses both ends. The old game has already been reset by then.
	const unsigned row = code - LevelSelectCodeBase;
	if (row >= LevelSettingCount)
		return;
	const SLevelSetting& level = maps[row];
	m_strLevelName = level.LevelName;
	CQuestProc::GetInstance()->AddQuest(static_cast<u32>(level.StartQuest));
	for (const std::string& name : level.Party)
	{
		// The party list ends at its first empty name; entries behind it are not read.
		if (name.empty())
			break;
		AddPartyMember(name.c_str(), name.c_str(), 1);
		CPlayer* member = m_PartySystem.GetPartyMember(name.c_str());
		if (!member)
			continue;
		// The level is set before the script equips the member, so the script finds the status
		// already in place.
		member->InitStatus(static_cast<unsigned>(level.PartyLevel));
		CScriptManager::GetInstance()->CallFunction_va("PlayerInitEquipment", true, "s>", name.c_str());
	}
	m_pFieldCharacter = m_PartySystem.m_pLeader;
	levelload::runFile(("data/script/levelscript/" + level.ScriptName + ".lua").c_str());
	if (MenuMgr* menus = levelload::menusOf())
		if (UI_MainMenu* menu = dynamic_cast<UI_MainMenu*>(menus->Get_MainMenu()))
			if (menus->getSlotState(MenuMgr::SlotMainMenu).visible)
				menu->setExit();
	// Step 1 of the loading releases the party when this flag is set, which would throw away the
	// party just built here.
	m_bLevelJump = false;
	Set_Child_State(PROC_LEVEL_LOADING);
	hideFieldStick();
	SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
	noteLevelSelected();
	setGameSerial(KV_GetNewGameSerialNumber());
	// A selected level starts as a game of its own: it has a new serial number and no slot to
	// continue from.
	setContinueSlot(-1);
	CQuestProc::GetInstance()->UpdateCurrentChapter(level.Chapter);
}

// ---------------------------------------------------------------------------------------------
// Leaving

void GameState::Update_Level_Leaving()
{
	const u32 time = m_pApp ? m_pApp->m_uStateTime : 0;
	if (time == 0)
		SetFade(true, 0);
	// The fade is started at time 0 and the loading begins only after it: at 1000 this still
	// waits, at 1001 it moves on. Without an application the time stays 0 and the state is not
	// left.
	if (time > 1000)
		Set_Child_State(PROC_LEVEL_LOADING);
}

// ---------------------------------------------------------------------------------------------
// Loading

void GameState::Update_Level_Loading()
{
	video::IVideoDriver* driver = m_pApp ? m_pApp->getDriver() : nullptr;
	collada::CColladaFactory* factory = m_pApp ? m_pApp->getColladaFactory() : nullptr;
	scene::CSceneManager* sceneMgr = m_pApp ? m_pApp->getSceneMgr() : nullptr;
	scene::ISceneNode* sceneRoot = sceneMgr ? sceneMgr->getRootSceneNode() : nullptr;
	CScriptManager* scripts = CScriptManager::GetInstance();
	CQuestProc* quests = CQuestProc::GetInstance();
	// Broken data ends the load: the player is told on screen and taken back to the title.
	auto abortLoad = [&](const char* what, const std::string& name) {
		// This only prepares the way back to the title. It cannot leave the loading method itself,
		// so each caller returns right after it; going on would raise the step and touch data that
		// is not there.
		os::Printer::logf(ELL_ERROR, "level loading: %s \"%s\": load aborted, back to the title", what, name.c_str());
		// The slot and its header are given up here, so that a later load does not take this one
		// for its own.
		setLoadSlot(-1);
		slotHeaderTaken();
		if (MenuMgr* menus = levelload::menusOf())
			menus->setUIProcessEnable(MenuMgr::SlotLoading, 0);
		const CTextManager* texts = Singleton<CTextManager>::GetInstance();
		IFieldPopup::Show(&GameState::PopupCallback_normal, texts->GetStr(levelload::BrokenDataText), texts->GetStr(1082));
		Set_Child_State(PROC_MAIN_MENU);
	};

	switch (m_nProcStep)
	{
	case 0:
	{
		// Set on each pass through step 0, even when the rest of the step has been done.
		scripts->m_bHoldNew = true;
		// The work below runs once. This step does not raise m_nProcStep, so it waits here until
		// the step is changed from elsewhere.
		if (m_nProcSubStep != 0)
			break;
		int chapter = static_cast<int>(quests->GetCurrentChapter());
		_KVSaveHeader slot;
		// The header is read ahead of the real restore in step 1, only to show the loading screen
		// of the saved chapter. If it cannot be read, the current chapter is used.
		if (m_nLoadSlot >= 0 && levelload::readSlotHeader(m_nLoadSlot, slot))
			chapter = static_cast<int>(levelload::headerU32(slot, SaveHeaderField::Chapter));
		if (MenuMgr* menus = levelload::menusOf())
			if (UI_GetItem* panel = dynamic_cast<UI_GetItem*>(menus->Get_GetItem()))
				panel->hideSinglePopup();
		if (UI_Loading* loading = levelload::loadingScreen())
			loading->init(chapter);
		m_nProcSubStep = 1;
		hideFieldStick();
		SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
		break;
	}
	case 1:
	{
		// Only a jump replaces the party. On an ordinary level change the members stay alive and
		// ClearLevel merely detaches them from the scene.
		if (m_bLevelJump)
		{
			m_PartySystem.ReleaseAll();
			m_pFieldCharacter = nullptr;
			m_bLevelJump = false;
			// The scripts give every record its skills again: none is kept twice or from the last game.
			CCharacterManager::GetInstance()->ClearSkillLists();
			levelload::runFile(levelload::setCharInfo);
		}
		// The old level is torn down before the slot is restored, so the teardown cannot touch the
		// restored game.
		ClearLevel(false);
		if (m_nLoadSlot >= 0)
		{
			forgetSavedEquip();
			// A refused slot restores nothing: no game of it is entered.
			if (!KV_DoLoad(static_cast<unsigned>(m_nLoadSlot)))
			{
				abortLoad("the save slot is missing or damaged", std::to_string(m_nLoadSlot));
				return;
			}
		}
		quests->AddQuest(1u);
		quests->AddQuest(2u);
		setLevelStartLook(VariableRes::s_DeviceCapability);
		applyFogLook(driver);
		++m_nProcStep;
		break;
	}
	case 2:
	{
		// The custom camera stands in while there is no level yet; step 6 hands over to the field
		// camera. Both get the same start, so neither keeps a place from the last level.
		m_pCurCamera = &m_CustomCamera;
		const vector3df start(1516.0f, -9517.0f, 1689.0f);
		m_CustomCamera.SetPos(start);
		m_CustomCamera.ResetRot();
		m_FieldCamera.SetPos(start);
		m_FieldCamera.SetViewDirection_Immediate(vector3df(0.0f, -1.0f, 0.3f));
		m_FieldCamera.SetViewDistance_Immediate(1000.0f);
		m_FieldCamera.ResetRot();
		++m_nProcStep;
		break;
	}
	case 3:
	{
		if (sceneMgr)
		{
			if (scene::ICameraSceneNode* camera =
					static_cast<scene::ICameraSceneNode*>(sceneMgr->addSceneNode("camera", nullptr)))
			{
				camera->setName("camera0");
				camera->setNearValue(30.0f);
				camera->setFarValue(m_fCameraFar);
				camera->setFOV(0.7088895f);
				const float height = m_pApp && m_pApp->m_nHeight > 0 ? static_cast<float>(m_pApp->m_nHeight) : 1.0f;
				// The scene manager could only come from the application, so m_pApp is not null
				// here. A height of zero was replaced by 1 above to keep the division valid.
				camera->setAspectRatio(static_cast<float>(m_pApp->m_nWidth) / height);
				camera->setUpVector(vector3df(0.0f, 0.0f, 1.0f));
			}
			// The light is a node of the scene that ClearLevel empties, which is why ClearLevel
			// also sets this pointer to null.
			m_pLevelLight = static_cast<scene::CLightSceneNode*>(sceneMgr->addSceneNode("light", sceneRoot));
			if (m_pLevelLight && m_pLevelLight->getLight())
			{
				// A grey of about 0.784, used for both the ambient and the diffuse light.
				const float c = 200.0f / 255.0f;
				m_pLevelLight->getLight()->AmbientColor = video::SColorf(c, c, c, 1.0f);
				m_pLevelLight->getLight()->DiffuseColor = video::SColorf(c, c, c, 1.0f);
				m_pLevelLight->setPosition(vector3df(0.0f, 0.0f, 10000.0f));
			}
		}
		scripts->ReFreshState();
		CObjectEventListener::GetInstance()->CleanUp();
		++m_nProcStep;
		break;
	}
	case 4:
	{
		// In a restored game the level name comes from the save header; otherwise the name set
		// before the loading began stands.
		if (m_SaveHeader.uVersion != 0)
			m_strLevelName =
				levelload::headerText(m_SaveHeader, SaveHeaderField::LevelName, SaveHeaderField::LevelNameSize);
		const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(m_strLevelName.c_str());
		if (!entry)
		{
			abortLoad("no resource entry for the level", m_strLevelName);
			return;
		}
		m_strCurrentLevel = m_strLevelName;
		if (m_pWorldMapMgr)
		{
			m_pWorldMapMgr->SetWorldMap(entry->firstFile.c_str(), m_strLevelName.c_str());
			// A failed load shows only as a missing level root, so the root is tested before
			// anything uses the map.
			if (!m_pWorldMapMgr->GetLevelRoot())
			{
				abortLoad("the level file is missing or broken", entry->firstFile);
				return;
			}
			// The same far value as the scene camera got in step 3, so the map and the camera clip
			// alike.
			m_pWorldMapMgr->UpdateCameraClip(m_fCameraFar);
		}
		++m_nProcStep;
		break;
	}
	case 5:
	{
		// Only state 0 is raised to 1; a level that has already reached another state keeps it on
		// a later visit.
		if (GetWorldMapState(m_strLevelName.c_str()) == 0)
			SetWorldMapState(m_strLevelName.c_str(), 1);
		// Comes before steps 6 and 9, which put the NPCs and the party members into the physics
		// world.
		CreatePhysicsWorldTesting();
		++m_nProcStep;
		break;
	}
	case 6:
	{
		if (m_pWorldMapMgr)
		{
			// AddLevelProperty gets the address of this local list, which is valid only during the
			// call.
			std::vector<scene::ISceneNode*> nodes = m_pWorldMapMgr->GetLevelObjectNodes();
			AddLevelProperty(&nodes);
		}
		// ClearLevel emptied this set in step 1, so it holds only NPCs entered since then.
		if (m_pPhysicsWorld)
			for (CCharNPC* npc : m_setNPC)
				m_pPhysicsWorld->AddPhysicsObj(npc);
		if (sceneRoot)
			sceneRoot->updateAbsolutePosition(true);
		m_pCurCamera = &m_FieldCamera;
		// A game that has no party yet skips this; its camera is aimed in step 9, once the leader
		// from step 8 has been placed.
		if (CPlayer* leader = m_pFieldCharacter)
		{
			m_FieldCamera.SetViewDirection_Immediate(levelload::cameraDir(leader->m_vDir));
			m_FieldCamera.SetTargetPos_Immediate(leader->m_vPos);
		}
		++m_nProcStep;
		break;
	}
	case 7:
		UpdateCamera(1);
		++m_nProcStep;
		break;
	case 8:
	{
		// A new game has no party yet: it is made here, and its leader walks the field and joins
		// the level as every member does.
		if (!m_pFieldCharacter)
		{
			ResetPartySystem();
			m_pFieldCharacter = m_PartySystem.m_pLeader;
		}
		if (m_pFieldCharacter)
		{
			CBaseObjectIndex* index = CBaseObjectIndex::GetInstance();
			const _CResourceElement* shadow = CResourceDic::GetInstance()->GetResource("shadow");
			// A copy, so that the loop stays valid even if the party's own list changes while
			// members are set up.
			const std::vector<std::string> names = m_PartySystem.m_vecCharName;
			for (const std::string& name : names)
			{
				CPlayer* member = m_PartySystem.GetPartyMember(name.c_str());
				if (!member)
					continue;
				const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(name.c_str());
				if (!entry)
				{
					abortLoad("no resource entry for the party member", name);
					return;
				}
				member->ClearMeshAni();
				// The riding flag is carried across Init, whatever Init does to it, because the
				// code after the loop reads it to decide whether the leader is mounted again.
				const bool riding = member->m_bRiding;
				member->Init(driver, factory, sceneMgr, entry->firstFile.c_str(), entry->secondFile.c_str(), false);
				member->m_bRiding = riding;
				// The index is the place the member is about to take, so it must be read before
				// the push: with 12 entries in the list the member gets 12. Place 0 is held by the
				// null that ClearLevel puts there.
				member->SetObjectIndexValue(static_cast<u32>(index->m_vecObjects.size()));
				index->m_vecObjects.push_back(member);
				// Entered only under the name it is removed by when it goes.
				if (member->GetRegistBaseName().empty())
					member->SetRegistBaseName(name.c_str());
				const std::string& key = member->GetRegistBaseName();
				// Names of one character or none are not entered, and a name already in use keeps
				// its first object; the member is then found only by its index.
				if (key.size() > 1 && !index->m_mapObjects.count(key))
					index->m_mapObjects[key] = member;
				// ClearLevel dropped the old shadow, so each level makes a new one. A missing
				// shadow entry is only logged, while a missing entry for the member ends the load.
				if (m_bBlobShadow && !member->m_Shadow.get())
				{
					if (shadow)
						member->m_Shadow = CEffectRef(CEffectManager::GetInstance()->PlayEffect(
							shadow->firstFile.c_str(), sceneRoot, nullptr, -1, true, nullptr));
					else
						os::Printer::logf(ELL_ERROR, "level loading: no resource entry \"shadow\"");
				}
				// The node was detached from the old scene by ClearLevel or has just been made by
				// Init, so it has to be hung under the root to be drawn.
				if (sceneRoot && member->GetMeshNode())
					sceneRoot->addChild(member->GetMeshNode());
			}
		}
		if (CPlayer* leader = m_pFieldCharacter)
		{
			// Without a slot, a leader who came riding is asked again whether this map allows it.
			// With a slot, the flag stored in the header decides and a script does the mounting.
			if (m_nLoadSlot < 0)
			{
				if (leader->m_bRiding)
					leader->Zavera_Ride(leader->CheckZaveraUseMap(true));
			}
			else if (reinterpret_cast<const u8*>(&m_SaveHeader)[SaveHeaderField::Riding] != 0)
				scripts->CallFunction_va("ZadozodRideZavera", false, "");
			// Brought in riding, the bird stands where it was ridden: it is not set down anew.
			m_nLandedMountings = RideMountings();
		}
		// The slot number has done its work. From here on a restored game is recognised by the
		// header's version alone.
		setLoadSlot(-1);
		++m_nProcStep;
		break;
	}
	case 9:
	{
		SetFogEnable(false);
		// The hold kept since step 0 ends here, when the party and the level's objects exist, and
		// before the level's own script is called below.
		scripts->m_bHoldNew = false;
		scripts->Update(0);
		if (const std::vector<CQuestEvent>* levelScripts = CQuestDictoinary::GetInstance()->GetEvents(0, 0))
			for (const CQuestEvent& record : *levelScripts)
				if (record.targetName == m_strLevelName)
				{
					// Only the first record whose target is this level is run.
					scripts->CallFile(record.script.c_str(), true);
					break;
				}
		// Members are all switched off first and the leader on afterwards; the other way round,
		// the loop would switch the leader off again.
		for (CPlayer* member : m_PartySystem.m_pPartyOrder)
			if (member)
				SetCharEnable(member, false);
		if (m_pFieldCharacter)
			SetCharEnable(m_pFieldCharacter, true);

		if (CPlayer* leader = m_pFieldCharacter)
		{
			// Used when there is neither a saved place nor a start position: the origin, facing
			// along Y.
			vector3df pos(0.0f, 0.0f, 0.0f);
			vector3df dir(0.0f, 1.0f, 0.0f);
			if (m_SaveHeader.uVersion != 0)
			{
				pos = levelload::headerIntVector(m_SaveHeader, SaveHeaderField::Position);
				dir = vector3df(levelload::headerF32(m_SaveHeader, SaveHeaderField::Direction),
					levelload::headerF32(m_SaveHeader, SaveHeaderField::Direction + 4), 0.0f);
				// A place the level does not hold (or no facing) is replaced by the level's start.
				if (!levelload::insideLevel(m_pPhysicsWorld, pos) || !levelload::isFacing(dir))
				{
					os::Printer::logf(ELL_WARNING,
						"level loading: the saved place (%.0f, %.0f, %.0f) facing (%g, %g) is not in \"%s\"; "
						"the leader starts at the level's start",
						pos.X, pos.Y, pos.Z, dir.X, dir.Y, m_strLevelName.c_str());
					pos = m_pStartPosition ? m_pStartPosition->m_vPosition : vector3df(0.0f, 0.0f, 0.0f);
					dir = m_pStartPosition ? m_pStartPosition->m_vFacing : vector3df(0.0f, 1.0f, 0.0f);
				}
				// A start position serves one arrival only and is dropped once used or replaced by
				// a saved place.
				setStartPosition(nullptr);
			}
			else
			{
				if (m_strNextStartPos.size() > 1)
				{
					// The name must lead to an object of the type GOT_GEN_POSITION, which is what
					// makes the cast below valid. If it does not, the start position already set
					// is used.
					IGameBase* named = CBaseObjectIndex::GetInstance()->GetBaseObject(m_strNextStartPos.c_str());
					if (named && named->GetObjectType() == GOT_GEN_POSITION)
						setStartPosition(static_cast<CGenPosition*>(named));
				}
				if (m_pStartPosition)
				{
					pos = m_pStartPosition->m_vPosition;
					dir = m_pStartPosition->m_vFacing;
					setStartPosition(nullptr);
				}
			}
			leader->SetPos(pos);
			leader->SetDir(dir);
			// The direction points back from the leader and a little up: a facing of (0, 1, 0)
			// gives (0, -1, 0.3), the same view that step 2 starts with.
			m_FieldCamera.SetViewDirection_Immediate(levelload::cameraDir(dir));
			m_FieldCamera.SetTargetPos_Immediate(pos);
			m_FieldCamera.SetViewDistance_Immediate(m_fCamDefaultDist);
			m_FieldCamera.SetFollowTargetOffset(vector3df(m_vCamDefaultOffset[0], 0.0f, m_vCamDefaultOffset[1]));
			UpdateCamera(1);
			// A saved place may face a wall with the eye's side behind it: the view turns round
			// the leader to where the eye sees him best, his facing first on a tie.
			if (m_SaveHeader.uVersion != 0)
			{
				vector3df view = levelload::cameraDir(dir);
				view.normalize();
				GetOptimalVectorFromOrigin(&m_FieldCamera, view, 360.0f, 15.0f);
			}
			// The name is emptied so that the next level does not look for a start position meant
			// for this one.
			setNextStartPos(std::string());
		}
		// The members enter the physics world only now, after the leader has been put in his final
		// place.
		if (m_pPhysicsWorld)
			for (CPlayer* member : m_PartySystem.m_pPartyOrder)
				if (member)
					m_pPhysicsWorld->AddPhysicsObj(member);

		setNaviArrow(nullptr);
		setNaviArrow(new CNaviArrow());
		// A model that fails to load is only logged. The arrow object still exists, so the calls
		// on it below remain valid, and its mesh node is tested before use.
		if (!m_pNaviArrow->LoadMeshAndAnimator(driver, factory, "data/3d/effect/waypoint.bdae", nullptr))
			os::Printer::logf(ELL_ERROR, "level loading: guide arrow model not loaded");
		m_pNaviArrow->SetVisible(false);
		if (sceneRoot && m_pNaviArrow->GetMeshNode())
			sceneRoot->addChild(m_pNaviArrow->GetMeshNode());

		if (m_bNewGame)
			for (u32 quest : m_vecStartQuest)
				quests->AddQuest(quest);

		if (!quests->GetActive().empty())
		{
			static const char* const noSave[] = {"chamber", "arena_inside", "training_room"};
			// A game just restored from a slot, or begun by selecting a level, is not saved again
			// on arrival.
			bool excluded = m_bLoadedFromSave || m_bLevelSelected;
			// The names are all shorter than 16 characters, so this is an exact comparison:
			// "chamber" is excluded, "chamber2" would not be.
			for (const char* level : noSave)
				if (std::strncmp(m_strLevelName.c_str(), level, 16) == 0)
					excluded = true;
			if (!excluded && !(m_strLevelName == "forest" && quests->IsQuestDone(60130)))
			{
				// The arrival is saved in slot 0, which then becomes the slot to continue from.
				// This happens before the level trigger is raised below, so the save does not
				// contain what the trigger sets off.
				KV_DoSave(0, &m_SaveHeader);
				setContinueSlot(0);
			}
			autoSaveDecided();
		}
		if (m_bNewGame)
		{
			UpdateTutorial(m_uGameSerial, CTutorialManager::GetInstance()->GetCompletedFlags());
			// Cleared only after both uses in this step, the start quests above and the tutorial.
			m_bNewGame = false;
		}
		quests->OnRaiseTrigger(RaiseTrigger(6, m_strLevelName.c_str()));
		if (m_SaveHeader.uVersion != 0)
		{
			if (reinterpret_cast<const u8*>(&m_SaveHeader)[SaveHeaderField::ArrowShown] != 0)
			{
				m_pNaviArrow->SetVisible(true);
				m_pNaviArrow->SetTargetPos(levelload::headerIntVector(m_SaveHeader, SaveHeaderField::ArrowTarget));
			}
			// The header is given up last, because the level name, the place, the view and the
			// arrow were all read from it.
			slotHeaderTaken();
		}
		refreshNavi();
		UpdateModulateDiffuseColor(true);
		// Step 10 has no case of its own: later calls fall through to the default and only report
		// full progress.
		m_nProcStep = 10;
		break;
	}
	default:
		break;
	}
	// The step has already been raised here, so finishing step 3 shows 40 and finishing step 9
	// shows 100. An aborted load returns earlier and does not touch the bar.
	if (m_nProcStep <= 10)
		if (UI_Loading* loading = levelload::loadingScreen())
			loading->setProgress(m_nProcStep * 10);
}

// ---------------------------------------------------------------------------------------------
// Clearing

void GameState::ClearLevel(bool keepStatic)
{
	if (!m_mapPostEffect.empty())
	{
		// Set to null before the effects are deleted, so that it cannot point at one of them. The
		// map owns its effects.
		m_pPostEffect = nullptr;
		for (auto& entry : m_mapPostEffect)
		{
			entry.second->UnInit();
			delete entry.second;
		}
		m_mapPostEffect.clear();
	}
	if (m_pPhysicsWorld)
		m_pPhysicsWorld->DestoryWorld(keepStatic ? 1 : -1);
	for (CPlayer* member : m_PartySystem.m_pPartyOrder)
	{
		if (!member)
			continue;
		member->m_Shadow.reset();
		member->ClearCollisionList();
		// The nodes leave the scene before it is cleared further down, so that the members keep
		// their meshes for the next level.
		if (scene::ISceneNode* node = member->GetMeshNode())
			if (node->getParent())
				node->remove();
	}
	m_vecRandomEnvEffect.clear();
	m_vecRandomEnvEffectState.clear();
	m_CinematicCamera.GetCameraObject().ClearAll();
	if (m_pBattleMgr)
	{
		m_pBattleMgr->UnInit();
		m_pBattleMgr->SetPause(false, false);
	}
	for (CCharNPC* npc : m_setNPC)
	{
		// The shadow goes first because Release may destroy the NPC. The set still holds the old
		// pointers after this loop and must be emptied before anyone walks it again.
		npc->m_Shadow.reset();
		npc->Release();
	}
	setNaviArrow(nullptr);
	m_setNPC.clear();
	// The members are still held by the party: this never destroys one.
	for (CPlayer* member : m_setFieldMember)
		member->Release();
	m_setFieldMember.clear();
	if (m_pWorldMapMgr)
		m_pWorldMapMgr->ClearWorld(false);
	m_setCombination.clear();
	CBaseObjectIndex* index = CBaseObjectIndex::GetInstance();
	index->m_vecObjects.clear();
	index->m_mapObjects.clear();
	// Place 0 is filled with null, so the first real object gets index 1 and 0 does not refer to
	// any object.
	index->m_vecObjects.push_back(nullptr);
	CEffectManager::GetInstance()->ReleaseAll();
	if (m_pApp)
	{
		// The scene is emptied first, then the textures, then the resource files: what uses the
		// data goes before the data itself.
		if (scene::CSceneManager* sceneMgr = m_pApp->getSceneMgr())
			sceneMgr->clear();
		if (video::CTextureManager* textures = m_pApp->getTextureMgr())
			textures->removeAll(true);
	}
	if (collada::CResFileManager::Inst)
		collada::CResFileManager::Inst->unloadAll();
	m_pLevelLight = nullptr;
	m_nCutSceneSkipDelay = -1;
	m_bInGame = false;
	// Named with its class because BattleStartPart has a leaveLevel as well, and both must run.
	LevelObjectsPart::leaveLevel();
	SetPauseByButton(false, true);
	BattleStartPart::leaveLevel();
	CNaviGroupManager::GetInstance()->ClearAll();
	m_pPostEffect = nullptr;
	if (MenuMgr* menus = levelload::menusOf())
		if (UI_MapTitle* title = dynamic_cast<UI_MapTitle*>(menus->Get_MapTitle()))
			if (title->isOldEffectOn())
				title->setOldEffect(false);
	// Comes last, when the scene, the textures and the effects have let go of what the driver
	// holds for them.
	if (m_pApp && m_pApp->getDriver())
		m_pApp->getDriver()->removeUnused();
}

// Takes the nodes whose "type" property contains "bmesh" out of the loaded level. They are
// collected into a list first, because removing nodes while walking the tree would upset the walk.
void GameState::ReleaseBMeshNodes()
{
	if (!m_pWorldMapMgr || !m_pWorldMapMgr->GetLevelRoot())
		return;
	std::vector<scene::ISceneNode*> nodes;
	GameCommon::FindHasUserPropertyNodes(m_pWorldMapMgr->GetLevelRoot(), nodes);
	for (scene::ISceneNode* node : nodes)
	{
		const UserProperties props(node->getUserPropertyStr());
		if (std::strstr(props.GetProperty("type"), "bmesh") == nullptr)
			continue;
		// A node with a parent is detached through remove, which gives up the parent's hold on it;
		// one without a parent has only its own reference to drop.
		if (node->getParent())
			node->remove();
		else
			node->drop();
	}
}
