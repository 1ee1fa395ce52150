// The game state's answers to the screens' menu events.
#include "app/state/GameState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/CTutorialManager.h"
#include "app/state/LevelTable.h"
#include "app/state/TutorialFile.h"
#include "auvra/game/AuvraSoundManager.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"
#include "game/data/CTextManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CQuestReward.h"
#include "game/rpg/IFieldPopup.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/rpg/TextFormat.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/CNaviGroupManager.h"
#include "menus/GameOption.h"
#include "menus/MenuEvent.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_MiniMap.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_SubQuest.h"
#include "menus/UI_Vender.h"
#include "core/os.h"

using namespace pelune;

namespace
{

namespace menuevents
{

MenuMgr* menusOf() { return MenuMgr::getInstance(); }

AuvraSoundManager* soundOf() { return AuvraSoundManager::s_instance; }

// Null when there is no menu manager, when the slot is empty or when it holds a screen of another
// type, so callers need a single test before using the screen.
template <class Screen> Screen* screenOf(int slot)
{
	MenuMgr* menus = menusOf();
	return menus ? dynamic_cast<Screen*>(menus->getSlot(slot)) : nullptr;
}

// Calls setShow on a real change only, so repeated requests from different events do not restart
// anything on the joystick.
void showJoystick(bool show)
{
	if (UI_Joystick* joystick = screenOf<UI_Joystick>(MenuMgr::SlotJoystick))
		if (joystick->isShown() != show)
			joystick->setShow(show);
}

const char* menuText(u32 id) { return CTextManager::GetInstance()->GetStr(id); }

//! Offers a trigger with the name (at most 32 characters) to the active quests.
int raiseTrigger(u8 type, const std::string& name)
{
	return CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(type, name.c_str()));
}

// Items and shards are emptied together, ahead of a load, so that nothing carried in the running
// game mixes with what the save brings.
void clearItems()
{
	Singleton<CInventory>::GetInstance()->Clear_All();
	Singleton<CItemShardManager>::GetInstance()->Clear();
}

} // namespace menuevents

} // namespace

// ---------------------------------------------------------------------------------------------
// Small operations

void GameState::NoticeBoxOpened(const char* levelName, unsigned box)
{
	// Uses the same key and number that AddLevelProperty looks up when it builds a box, so the box
	// stands open the next time the level is set up. Noting one twice changes nothing, as the
	// numbers are a set.
	m_mapOpenedBox[levelName ? levelName : ""].insert(static_cast<s32>(box));
}

// The popup needs a callback, but closing a plain notice has no consequence.
void GameState::PopupCallback_normal() {}

void GameState::PopupCallback_Save(bool) {}

// Leaves the present level for the named one. Both jump flags are cleared, since this is a normal
// move from map to map, and the target is in place before the state change is asked for.
void GameState::OnMapMove(const char* levelName)
{
	m_strLevelName = levelName ? levelName : "";
	setNextStartPos("ap");
	m_bLevelJump = false;
	m_bScriptJump = false;
	if (AuvraSoundManager* sound = menuevents::soundOf())
		sound->StopAmbient();
	Set_Child_State(PROC_LEVEL_LEAVING);
}

// ---------------------------------------------------------------------------------------------
// The handler

namespace
{

namespace menuevents
{

//! The text of a chest's notice: what was found.
const u32 FoundText = 3480;

//! "Found Potion." or "Found Potion x2.", then the reward sentence when the opening paid one.
std::string foundNotice(const std::string& item, int count, const std::string& reward)
{
	std::string text = FormatText(menuText(FoundText), {count > 1 ? item + " x" + std::to_string(count) : item});
	if (!reward.empty())
		text += " " + FormatText(menuText(CQuestReward::kTextReward), {reward});
	return text;
}

// Opens a chest for the player: the items go into the bag first, then come the clip and the
// record, then the quests, and the notice last, because it also tells what those quests paid.
void useTreasureBox(GameState& game, CTreasureBox* box)
{
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	UI_GetItem* panel = screenOf<UI_GetItem>(MenuMgr::SlotGetItem);
	// When the bag refuses the items, the player gets a popup and nothing else happens: the chest
	// stays closed, unrecorded and in focus, so it can be tried again later.
	if (!inventory->AddTreasureBoxItem(box->m_strItem, static_cast<u32>(box->m_nCount)))
	{
		IFieldPopup::Show(&GameState::PopupCallback_normal, menuText(2207), menuText(1082));
		return;
	}
	const char* playing = box->GetPlayAniName();
	// A chest already playing its opening clip is neither restarted nor recorded a second time.
	if (!playing || std::strcmp(playing, "open") != 0)
	{
		box->SetAnim("open", false);
		game.NoticeBoxOpened(box->m_strLevel.c_str(), static_cast<unsigned>(box->m_nIndex));
	}
	// What the quests that the opening completes pay is told in the chest's own notice.
	CQuestReward* rewards = CQuestReward::GetInstance();
	// Must be read before the trigger is raised. If 2 rewards were waiting and the opening adds
	// one, the mark is 2 and just the new one goes into this notice; the earlier ones are not
	// mixed in.
	const std::size_t untold = rewards->GetUntold().size();
	// A chest whose name has fewer than two characters counts as unnamed, and no quest can be
	// waiting for it.
	if (box->GetRegistBaseName().size() > 1)
		raiseTrigger(7, box->GetRegistBaseName());
	if (!box->m_strItem.empty())
	{
		// Rewards are taken off the untold list only when there is a panel to show them; without
		// one they stay on it.
		if (panel)
		{
			const std::string reward = CQuestReward::DescribePaid(rewards->TakeUntold(untold));
			const std::string notice =
				foundNotice(inventory->AddTreasureBoxItemName(box->m_strItem), box->m_nCount, reward);
			panel->setItemInfoPopup(true, notice.c_str());
		}
		if (AuvraSoundManager* sound = soundOf())
			sound->PlayBeatName("Sound_Box_Item", false, false);
	}
	box->m_bOpened = true;
	// With the focus gone, the next press of the action button finds no object and does nothing.
	game.setFocusObject(nullptr);
	game.SetFocusEffect(false, core::vector3df(0.0f, 0.0f, 0.0f), 1.0f);
}

// Moves the switch on to its next action. Nothing happens while it has no actions, is disabled or
// still has something pending.
void useSwitch(CSwitchObject* object)
{
	if (object->m_mapActions.empty() || !object->m_bEnable || object->m_nPending != 0)
		return;
	// The action keys may have gaps. With 1, 3 and 5, a current 3 searches from 4 and finds 5; a
	// current 5 finds the end and wraps round to 1. A switch with a single action repeats it.
	auto next = object->m_mapActions.lower_bound(object->m_nCurrent + 1);
	if (next == object->m_mapActions.end())
		next = object->m_mapActions.begin();
	// Nothing to move: the field's notice says so, with its OK, clear of the leader.
	if (object->DoSwitch(next->first) == 0)
		if (UI_GetItem* panel = screenOf<UI_GetItem>(MenuMgr::SlotGetItem))
			panel->setItemInfoPopup(true, menuText(2508));
}

// Starts a talk with the character in focus, trying the active quests first, then a scripted
// scene, then the shop. Both the Talk event and the action button come here.
void talk(GameState& game)
{
	// No talk outside the field, over an open popup, while a state change is waiting or while a
	// button has paused the game.
	if (game.m_chProcMode != PROC_FIELD || game.m_bPopupShown || game.m_chNextProcMode != -1 ||
	    game.m_bPauseByButton)
		return;
	// Set before the quests are asked, because DialogEnd later uses the same character to raise
	// the trigger for the end of the talk.
	game.setTalkNpc(game.m_pFocusNpc);
	CCharNPC* npc = dynamic_cast<CCharNPC*>(game.m_pTalkNpc);
	if (!npc || npc->GetObjectType() != GOT_CHAR_NPC)
		return;
	// A quest that answers the trigger takes over the talk, so neither the character's usual scene
	// nor its shop opens.
	if (raiseTrigger(1, npc->GetRegistBaseName()) != 0)
		return;
	const u32 id = npc->GetObjectIndex();
	if (game.m_mapNpcTalk.count(id))
	{
		const CPlayer* leader = game.m_PartySystem.m_pLeader;
		const std::string leaderName = leader ? leader->m_Name : std::string();
		CScriptManager::GetInstance()->CallFunction_va("FieldNpcTalkScene", true, "si>", leaderName.c_str(),
		                                               static_cast<int>(id));
		game.SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
		showJoystick(false);
		// The scene comes before the shop, so the vendor is merely put aside here. For a character
		// who sells nothing this stores null and clears an earlier one.
		game.setPendingVendor(npc->m_pVendor);
	}
	else if (npc->m_pVendor)
	{
		// Without a scene the shop opens at once. The pause set here is lifted again by
		// ShopClosed.
		if (UI_Vender* shop = screenOf<UI_Vender>(MenuMgr::SlotVender))
			shop->initVender(npc->m_pVendor);
		game.SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
		showJoystick(false);
		game.SetPauseByButton(true, false);
	}
}

// Lists the party on the screen without gaps: members at positions 0 and 2 fill slots 0 and 1, and
// slots 2 to 6 are cleared so that no earlier entry remains.
void fillLeaderChange(GameState& game)
{
	UI_LeaderChange* screen = screenOf<UI_LeaderChange>(MenuMgr::SlotLeaderChange);
	if (!screen)
		return;
	const CPartySystem& party = game.m_PartySystem;
	int slot = 0;
	for (unsigned position = 0; position < 7; ++position)
	{
		const CPlayer* member = party.m_pPartyOrder[position];
		if (!member)
			continue;
		const GameCommon::SCharStat stat = member->GetAbility();
		screen->setChar(true, slot, party.GetCharIndex(member->m_Name.c_str()), member->m_Name.c_str(),
		                static_cast<int>(member->m_Level), static_cast<int>(stat.HP), static_cast<int>(stat.MP),
		                static_cast<int>(stat.MaxHP), static_cast<int>(stat.MaxMP));
		++slot;
	}
	for (; slot < 7; ++slot)
		screen->setChar(false, slot, -1, nullptr, 0, 0, 0, 0, 0);
}

// Takes over the order chosen on the screen and, when the first place has changed hands, swaps the
// leader who walks the field.
void applyLeaderChange(GameState& game)
{
	UI_LeaderChange* screen = screenOf<UI_LeaderChange>(MenuMgr::SlotLeaderChange);
	if (!screen)
		return;
	CPartySystem& party = game.m_PartySystem;
	const s32* order = screen->getPartyOrder();
	for (unsigned position = 0; position < 7; ++position)
	{
		// A negative entry empties the position. An index that matches no member leaves the
		// position as it was.
		if (order[position] < 0)
			party.m_pPartyOrder[position] = nullptr;
		else if (CPlayer* member = party.GetPartyMember(static_cast<unsigned>(order[position])))
			party.m_pPartyOrder[position] = member;
	}
	CPlayer* first = party.m_pPartyOrder[0];
	CPlayer* old = party.m_pLeader;
	// An empty first place does not remove the leader, and an unchanged one skips the swap, so the
	// leader is not needlessly switched off and on.
	if (first && first != old)
	{
		// Used only for the old leader's values; with no old leader the new one keeps its own
		// place and facing.
		core::vector3df pos;
		core::vector3df dir(0.0f, 1.0f, 0.0f);
		if (old)
		{
			// The ride ends before the position is read and the old leader is switched off, so the
			// new one starts on foot.
			if (old->m_bRiding)
				old->Zavera_Ride(false);
			pos = old->m_vPos;
			dir = old->m_vDir;
			GameState::SetCharEnable(old, false);
		}
		party.SetLeader(party.GetCharName(static_cast<unsigned>(order[0])), true);
		GameState::SetCharEnable(first, true);
		if (old)
		{
			// The new leader appears exactly where the old one stood and looks the same way, so
			// the swap does not move the party.
			first->SetPos(pos);
			first->SetDir(dir);
		}
		// Read back from the party after SetLeader, so the field character and the leader are the
		// same object.
		game.m_pFieldCharacter = party.m_pLeader;
	}
	// The game state's own list mirrors the party order. It is refreshed even when the leader
	// stayed the same, as the places behind may have changed.
	for (int i = 0; i < GameState::PartySlots; ++i)
		game.m_pPartyMember[i] = party.m_pPartyOrder[i];
}

//! Whole degrees of a facing: 0 for +y, 90 for +x, counted clockwise to 359.
int facingDegrees(const core::vector3df& facing)
{
	core::vector3df flat(facing.X, facing.Y, 0.0f);
	const float length = std::sqrt(flat.X * flat.X + flat.Y * flat.Y);
	// A facing straight up or down has no direction on the floor; returning 0 also avoids a
	// division by zero below.
	if (length <= 0.0f)
		return 0;
	float y = flat.Y / length;
	// Rounding can push the quotient slightly past 1, for which acos has no result.
	y = y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);
	int angle = static_cast<int>(std::acos(y) / 3.14f * 180.0f);
	// The arc cosine is the same for left and right, so the sign of X decides: (-1, 0) gives 90,
	// then -90, and ends as 270.
	if (flat.X < 0.0f)
		angle = -angle;
	if (angle < 0)
		angle += 360;
	return angle;
}

//! The save stone's name on the mini map: it saves, and loads nothing.
const u32 MiniMapStoneText = 9900;

void fillMiniMap(GameState& game)
{
	UI_MiniMap* map = screenOf<UI_MiniMap>(MenuMgr::SlotMiniMap);
	if (!map)
		return;
	// Without a physics world, an octree or a root the map gets an empty area of zeros. Otherwise
	// the fractions of the level's bounds are cut off.
	int box[4] = {0, 0, 0, 0};
	if (game.m_pPhysicsWorld)
		if (const COctree* tree = game.m_pPhysicsWorld->GetGroup0Octree())
			if (const auto* root = tree->GetRoot())
			{
				box[0] = static_cast<int>(root->box.Min.X);
				box[1] = static_cast<int>(root->box.Min.Y);
				box[2] = static_cast<int>(root->box.Max.X);
				box[3] = static_cast<int>(root->box.Max.Y);
			}
	// Every villager standing in the level now (not a monster, not one who joined the party).
	std::vector<UI_MiniMap::Point> villagers;
	for (const CCharNPC* npc : game.m_setNPC)
		if (npc && npc->GetObjectType() == GOT_CHAR_NPC && !GameState::IsMonster(npc))
			villagers.push_back(UI_MiniMap::Point{npc->m_vPos.X, npc->m_vPos.Y});
	// The ground each open gate (an obstacle switched off) stands on.
	std::vector<UI_MiniMap::Area> openGates;
	if (game.m_pWorldMapMgr)
		for (const CDynamicObstacle* obstacle : game.m_pWorldMapMgr->GetObstacles())
			if (obstacle && !obstacle->IsActive() && !obstacle->GetTriangles().empty())
			{
				// Starts inside out, so that the first corner sets all four sides. It stays that
				// way when no triangle was there to read, and the check after the loop then drops
				// it.
				UI_MiniMap::Area area{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
				for (const COctree::_Triangle* triangle : obstacle->GetTriangles())
					if (triangle)
						for (const core::vector3df& corner : {triangle->A, triangle->B, triangle->C})
						{
							area.x0 = std::min(area.x0, corner.X);
							area.y0 = std::min(area.y0, corner.Y);
							area.x1 = std::max(area.x1, corner.X);
							area.y1 = std::max(area.y1, corner.Y);
						}
				if (area.x0 <= area.x1)
					openGates.push_back(area);
			}
	map->init(box[0], box[1], box[2], box[3], &villagers, &openGates);
	if (const CPlayer* leader = game.m_PartySystem.m_pLeader)
		map->setIcon(UI_MiniMap::IconHero, leader->m_vPos.X, leader->m_vPos.Y, "", 0, facingDegrees(leader->m_vDir));

	const CBaseObjectIndex* objects = CBaseObjectIndex::GetInstance();
	const CQuestDictoinary* quests = CQuestDictoinary::GetInstance();
	for (const auto& active : CQuestProc::GetInstance()->GetActive())
	{
		const CQuest* quest = quests->GetQuest(active.first);
		if (!quest || !objects)
			continue;
		// The goal's text is its quest's name.
		const s32 title = quests->GetTitle(active.first);
		const char* name = title > 0 ? menuText(static_cast<u32>(title)) : "";
		// A title of fewer than two characters counts as missing and is replaced by a general
		// text, so the icon does not go unnamed.
		if (!name || std::strlen(name) <= 1)
			name = menuText(1021);
		for (const TargetCondition& target : quest->targets)
		{
			// Kinds 1 and 2 look for a character, 7 and 8 for an object of the map. Goals of other
			// kinds have no place to show.
			const bool character = target.kind == 1 || target.kind == 2;
			const bool mapObject = target.kind == 7 || target.kind == 8;
			if (!character && !mapObject)
				continue;
			// A target that is not found by name gets no icon, while the quest's other targets are
			// still tried.
			IGameBase* object = objects->FindObject(target.targetName.c_str());
			if (!object)
				continue;
			const u32 type = object->GetObjectType();
			// The goal's kind and the type of the object found have to agree. Characters keep
			// their place in m_vPos and map objects in m_vPosition, so the two are read
			// separately.
			if (character && IGameBase::IsCharacterType(type))
			{
				if (const CCharacter* who = dynamic_cast<const CCharacter*>(object))
					map->setIcon(UI_MiniMap::IconMainQuest, who->m_vPos.X, who->m_vPos.Y, name, 0, 0);
			}
			else if (mapObject && IGameBase::IsMapObjectType(type))
			{
				if (const CPhysicsObject* thing = dynamic_cast<const CPhysicsObject*>(object))
					map->setIcon(UI_MiniMap::IconMainQuest, thing->m_vPosition.X, thing->m_vPosition.Y, name, 0, 0);
			}
		}
	}
	if (game.m_pWorldMapMgr)
		for (const CMapObject* object : game.m_pWorldMapMgr->GetMapObjects())
			if (object && object->GetObjectType() == GOT_SAVE_POINT)
				map->setIcon(UI_MiniMap::IconSavePoint, object->m_vPosition.X, object->m_vPosition.Y, menuText(MiniMapStoneText),
				             0, 0);
}

// Fills the quest screen with a button for each active quest that has a title and a log of the
// latest finished ones.
void fillQuestLog()
{
	UI_SubQuest* screen = screenOf<UI_SubQuest>(MenuMgr::SlotSubQuest);
	if (!screen)
		return;
	const CQuestProc* proc = CQuestProc::GetInstance();
	const CQuestDictoinary* quests = CQuestDictoinary::GetInstance();
	// Text id 0 means the dictionary stores no text.
	auto textOf = [](s32 id) { return id > 0 ? menuText(static_cast<u32>(id)) : ""; };
	// Ids 0 and 1 are never listed, so quest 1, which NewGame adds, stays hidden. Quests without a
	// proper title are left out too.
	auto shown = [&](u32 id) { return id > 1 && std::strlen(textOf(quests->GetTitle(id))) > 1; };
	// Counted in a pass of its own because every button is told the total. Both passes must use
	// the same test, or total and index would not fit together.
	int count = 0;
	for (const auto& active : proc->GetActive())
		if (shown(active.first))
			++count;
	int index = 0;
	for (const auto& active : proc->GetActive())
	{
		if (!shown(active.first))
			continue;
		const std::string title = textOf(quests->GetTitle(active.first));
		const std::string body = textOf(quests->GetBody(active.first));
		screen->setQuestButton(count, index++, static_cast<int>(active.first), static_cast<int>(active.second.type),
		                       title.c_str(), body.c_str());
	}
	std::string log;
	std::set<u32> seen;
	int entries = 0;
	const std::vector<u32>& done = proc->GetCompletionLog();
	// Read from the back of the completion log, each quest once and five entries at most: a log of
	// 4, 7, 4, 9 gives 9, 4, 7. Quests without log text do not use up one of the five.
	for (auto it = done.rbegin(); it != done.rend() && entries < 5; ++it)
	{
		const u32 id = *it;
		if (id <= 1 || !seen.insert(id).second)
			continue;
		const char* text = textOf(quests->GetLog(id));
		if (std::strlen(text) <= 1)
			continue;
		log += text;
		log += "\n";
		++entries;
	}
	// Set even when empty, so that the text of an earlier game does not stay on the screen.
	screen->setLog(log.c_str());
}

// Fills the three party rows of the in-game menu, from the fighters during a battle and from the
// party order otherwise.
void fillInGameMenuParty(GameState& game)
{
	UI_InGameMenu* menu = screenOf<UI_InGameMenu>(MenuMgr::SlotInGameMenu);
	if (!menu)
		return;
	const MenuMgr* menus = menusOf();
	auto display = [&](const std::string& name) -> const char* {
		// The screen gets an empty text for a character without a display name, never a null
		// pointer.
		const char* text = menus ? menus->getCharUIName(name.c_str()) : nullptr;
		return text ? text : "";
	};
	// During a battle the fighters' own values are current, so they are shown in place of the
	// party's. Missing fighters are closed up: with 0 and 2 present, rows 0 and 1 are filled.
	if (game.m_chProcMode == PROC_BATTLE_PROG)
	{
		const CCharacterManager* db = CCharacterManager::GetInstance();
		int slot = 0;
		for (u16 i = 0; i < 3; ++i)
		{
			const CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER);
			if (!fighter)
				continue;
			const CCharacterInfo& info = fighter->m_CharInfo;
			menu->setCharList(true, slot, game.m_PartySystem.GetCharIndex(info.Name.c_str()),
			                  static_cast<int>(info.Stat.HP), static_cast<int>(info.Stat.MaxHP),
			                  static_cast<int>(info.Stat.MP), static_cast<int>(info.Stat.MaxMP), info.Level,
			                  display(info.Name), "", true);
			++slot;
		}
		for (; slot < 3; ++slot)
			menu->setCharList(false, slot, 0, 0, 0, 0, 0, 0, "", "", true);
		return;
	}
	for (int position = 0; position < 3; ++position)
	{
		const CPlayer* member = game.m_PartySystem.m_pPartyOrder[position];
		// Outside battle a row stands for a party position, so an empty one stays as a gap and the
		// members behind it do not move up.
		if (!member)
		{
			menu->setCharList(false, position, 0, 0, 0, 0, 0, 0, "", "", true);
			continue;
		}
		const GameCommon::SCharStat stat = member->GetAbility();
		menu->setCharList(true, position, game.m_PartySystem.GetCharIndex(member->m_Name.c_str()),
		                  static_cast<int>(stat.HP), static_cast<int>(stat.MaxHP), static_cast<int>(stat.MP),
		                  static_cast<int>(stat.MaxMP), static_cast<int>(member->m_Level), display(member->m_Name), "",
		                  true);
	}
}

} // namespace menuevents

} // namespace

// Carries out a menu event and then passes its code on to the object event listener. The cases end
// with break and not with return, so that an event refused here is still passed on.
void GameState::onFxMenuEvent(const _FxMenuEvent& event)
{
	const MenuEvent code = menuEventOf(event.code);
	// True while no change of state is waiting. Starting or continuing a game asks for this, so a
	// request cannot override a change already under way.
	const bool idle = m_chNextProcMode == -1;
	AuvraSoundManager* sound = menuevents::soundOf();
	switch (code)
	{
	case MenuEvent::Action:
		if (!m_pFocusObject || m_bPauseByButton)
			break;
		switch (m_pFocusObject->GetObjectType())
		{
		case GOT_TREASURE_BOX:
			if (CTreasureBox* box = dynamic_cast<CTreasureBox*>(m_pFocusObject))
				menuevents::useTreasureBox(*this, box);
			break;
		case GOT_SWITCH:
			if (CSwitchObject* object = dynamic_cast<CSwitchObject*>(m_pFocusObject))
				menuevents::useSwitch(object);
			break;
		case GOT_SAVE_POINT:
			if (MenuMgr* menus = menuevents::menusOf())
				menus->setUIProcessEnable(MenuMgr::SlotSaveLoad, 1);
			if (UI_SaveLoad* slots = menuevents::screenOf<UI_SaveLoad>(MenuMgr::SlotSaveLoad))
				slots->initSave(2);
			menuevents::showJoystick(false);
			SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
			SetPauseByButton(true, true);
			break;
		case GOT_CHAR_NPC:
			// The action button pressed on a character in focus talks to it.
			menuevents::talk(*this);
			break;
		default:
			break;
		}
		break;
	case MenuEvent::Talk:
		menuevents::talk(*this);
		break;
	case MenuEvent::DialogEnd:
		if (sound)
			sound->StopVoice();
		setPopupShown(false);
		CObjectEventListener::GetInstance()->OnTalkEnd();
		// The closing trigger needs the character's name, so the talk character is let go only
		// after it has been raised.
		if (m_pTalkNpc && m_pTalkNpc->GetRegistBaseName().size() > 1)
		{
			menuevents::raiseTrigger(2, m_pTalkNpc->GetRegistBaseName());
			setTalkNpc(nullptr);
		}
		ShowDialogUI(false, -1, nullptr, nullptr);
		break;
	case MenuEvent::DialogPage:
		stopDrag();
		break;
	case MenuEvent::NewGame:
		if (m_chProcMode != PROC_MAIN_MENU || !idle)
			break;
		forgetSlotHeader();
		Set_Child_State(PROC_LEVEL_LOADING);
		menuevents::showJoystick(false);
		SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
		SetPauseByButton(false, true);
		// Cleared before the two opening quests are added, or quests of an earlier game would run
		// on beside them.
		CQuestProc::GetInstance()->ClearAll();
		CQuestProc::GetInstance()->AddQuest(1u);
		CQuestProc::GetInstance()->AddQuest(2u);
		m_bLevelJump = true;
		CTutorialManager::GetInstance()->InitTutorials();
		Singleton<CInventory>::GetInstance()->Clear_All();
		m_strLevelName = m_strStartMap;
		m_bNewGame = true;
		setGameSerial(KV_GetNewGameSerialNumber());
		// Chests and map states of the last game are forgotten, otherwise the new one would begin
		// with opened chests and switches already thrown.
		m_mapOpenedBox.clear();
		m_mapWorldMapState.clear();
		Singleton<CItemShardManager>::GetInstance()->Clear();
		ResetGameProgress();
		// Nothing of this game is saved yet: a game over before the first save goes to the title.
		setContinueSlot(-1);
		break;
	case MenuEvent::Continue:
		if (m_chProcMode != PROC_MAIN_MENU || !idle)
			break;
		if (sound)
			sound->StopAmbient();
		menuevents::clearItems();
		// Continue from the title loads slot 0, the auto-save, whereas Load takes the slot the
		// player picked.
		setLoadSlot(0);
		m_bLevelJump = true;
		Set_Child_State(PROC_LEVEL_LOADING);
		menuevents::showJoystick(true);
		SetPauseByButton(false, true);
		break;
	case MenuEvent::LeaveGame:
		SetPauseByButton(false, true);
		// A running battle is taken down before the switch to the main menu.
		if (m_pBattleMgr && m_pBattleMgr->m_bInBattle)
			m_pBattleMgr->UnInit();
		if (sound)
			sound->StopAllSounds();
		Set_Child_State(PROC_MAIN_MENU);
		menuevents::showJoystick(false);
		SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
		break;
	case MenuEvent::DialogSkip:
		if (m_chProcMode == PROC_CINEMATIC)
			StartCutSceneSkip();
		break;
	case MenuEvent::FillPartyOrder:
		menuevents::fillLeaderChange(*this);
		break;
	case MenuEvent::ApplyPartyOrder:
		menuevents::applyLeaderChange(*this);
		// The refreshed list reaches the scripts before this event does.
		onFxMenuEvent(_FxMenuEvent{menuEventCode(MenuEvent::FillPartyList), 0, 0});
		break;
	case MenuEvent::ShopClosed:
		// The joystick belongs to the field, so it does not come back if the shop closes in
		// another state.
		if (m_chProcMode == PROC_FIELD)
			menuevents::showJoystick(true);
		setFocusObject(nullptr);
		setFocusNpc(nullptr);
		setTalkNpc(nullptr);
		SetPauseByButton(false, true);
		break;
	case MenuEvent::FillMiniMap:
		menuevents::fillMiniMap(*this);
		break;
	case MenuEvent::FillQuestLog:
		menuevents::fillQuestLog();
		break;
	case MenuEvent::SubQuestPicked:
		refreshNavi();
		break;
	case MenuEvent::FillPartyList:
		menuevents::fillInGameMenuParty(*this);
		break;
	case MenuEvent::FillSaveSlots:
	case MenuEvent::FillLoadSlots:
		SetSaveUISetting();
		break;
	case MenuEvent::Save:
		// Slot 0 is the auto-save, which only level loading writes.
		if (event.a < 1 || event.a > 3)
		{
			os::Printer::logf(ELL_WARNING, "menu: save slot %d refused (slot 0 is the auto-save, 1 to 3 are saves)",
				event.a);
			break;
		}
		{
			const bool saved = KV_DoSave(static_cast<unsigned>(event.a), &m_SaveHeader);
			// A failed save is logged by the writer, gets no confirmation, says so over the page
			// and leaves a game over continuing from what was saved before.
			if (saved)
				setContinueSlot(event.a);
			else if (UI_SaveLoad* slots = menuevents::screenOf<UI_SaveLoad>(MenuMgr::SlotSaveLoad))
				slots->noticeSaveFailed();
			SetSaveUISetting();
			if (saved && sound)
				sound->PlayBeatName("UI_Confirm", false, false);
		}
		break;
	case MenuEvent::Load:
		SetPauseByButton(false, true);
		if (sound)
		{
			sound->StopAllSounds();
			sound->PlayMusicName("Bgm_Main", true, false);
		}
		// The field music remembered by the battle manager belongs to the game being left, so it
		// is dropped before the load.
		if (m_pBattleMgr)
			m_pBattleMgr->m_strFieldMusic.clear();
		m_bLevelJump = true;
		menuevents::clearItems();
		setLoadSlot(event.a);
		// Leaves the level first, whereas Continue goes straight to loading because it is accepted
		// only in the main menu.
		Set_Child_State(PROC_LEVEL_LEAVING);
		setContinueSlot(event.a);
		break;
	case MenuEvent::OptionsSaved:
		if (GameOption* options = m_pApp ? m_pApp->m_pOptions : nullptr)
			options->DoSaveOption();
		break;
	case MenuEvent::LoadingStep:
		// The loading screen asks for a step once it is up and again each time its progress
		// moves: only the first one, that step 0 waits for, starts the load; the rest would
		// skip its steps.
		if (m_chProcMode == PROC_LEVEL_LOADING && m_nProcStep == 0 && m_nProcSubStep != 0)
		{
			m_nProcSubStep = 0;
			++m_nProcStep;
		}
		break;
	case MenuEvent::LoadingClosed:
		m_nProcSubStep = 0;
		m_bInGame = true;
		++m_nProcStep;
		// The field is entered only if the state is still loading and nothing else has been asked
		// for meanwhile.
		if (m_chProcMode == PROC_LEVEL_LOADING && idle)
			Set_Child_State(PROC_FIELD);
		if (sound)
		{
			sound->StartMusicName();
			sound->StartAmbient();
		}
		CNaviGroupManager::GetInstance()->ReProcessingNave();
		break;
	case MenuEvent::Pause:
		SetPauseByButton(true, false);
		if (sound)
		{
			// Noted before the menu's own track starts, so that Resume can bring it back. An empty
			// name means there was nothing to stop.
			m_strMenuPrevMusic = sound->m_currentMusicName;
			if (!m_strMenuPrevMusic.empty())
				sound->StopMusicName();
			sound->PlayMusicName("bgm_ingame_menu", true, false);
		}
		break;
	case MenuEvent::Resume:
		SetPauseByButton(false, true);
		if (CPlayer* leader = m_PartySystem.m_pLeader)
			if (leader->m_bZaveraItemPending)
			{
				// The flag is cleared before the scene runs, so an item chosen in the menu is used
				// once.
				leader->m_bZaveraItemPending = false;
				Update_UseZaveraItemScene();
			}
		if (!m_strMenuPrevMusic.empty() && sound)
		{
			const int32_t menuMusic = sound->GetSoundMapID("bgm_ingame_menu");
			// A negative id means that the sound map does not know the track, so there is nothing
			// to stop.
			if (menuMusic >= 0)
				sound->Stop(menuMusic, 0);
			sound->PlayMusicName(m_strMenuPrevMusic, true, false);
		}
		break;
	case MenuEvent::Skip:
		// The same button skips a cut scene or, when none is running, the active tutorial; 0 means
		// that no tutorial is active.
		if (m_chProcMode == PROC_CINEMATIC)
			StartCutSceneSkip();
		else if (CTutorialManager* tutorials = CTutorialManager::GetInstance())
			if (tutorials->GetActiveTutorial() != 0)
				tutorials->StopTutorials(static_cast<unsigned>(tutorials->GetActiveTutorial()), true);
		break;
	case MenuEvent::ChapterResultClosed:
		SetPauseByButton(false, true);
		if (sound)
		{
			sound->StopAmbient();
			sound->PlayMusicName("Bgm_Main", true, false);
		}
		break;
	case MenuEvent::EffectsVolume:
		if (sound)
		{
			// The option's setting is turned into a percentage: 7 gives 70. The slide sound is
			// played after that, so the player hears the new volume.
			sound->SetSoundVolume(5, static_cast<float>(GameOption::getFXVolume()) / 10.0f * 100.0f);
			sound->PlayName("UI_Slide", false, 0, 5);
		}
		break;
	case MenuEvent::TouchDown:
	case MenuEvent::TouchUp:
	{
		CObjectEventListener* listener = CObjectEventListener::GetInstance();
		// Stored before OnUIEvent at the end of the method, so that whoever answers the touch
		// there can already read the place.
		listener->m_nLastEventX = event.a;
		listener->m_nLastEventY = event.b;
		break;
	}
	default:
		break;
	}

	// Both ends of the range count. The event code itself is handed over as the choice of level.
	if (code >= MenuEvent::WarpFirst && code <= MenuEvent::WarpLast)
	{
		OnSelectLevel(static_cast<unsigned>(code));
		SetFade(true, 0);
	}
	CObjectEventListener::GetInstance()->OnUIEvent(static_cast<u32>(code));
}
