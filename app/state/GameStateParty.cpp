// The party, the dialogue box, the cut-scene skip, script-made NPCs and the talk lists.
#include "app/state/GameState.h"

#include <cstring>
#include <list>
#include <string>
#include <utility>

#include "app/Application.h"
#include "auvra/game/AuvraSoundManager.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CResourceDic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPhysicalWorld.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "scene/ISceneNode.h"

using namespace pelune;

namespace
{

namespace partystate
{

// Looks the box up afresh on each call and keeps no pointer. The result is null when there is no
// menu manager or when the slot holds some other kind of menu, so callers must test it.
UI_Dialog* dialogOf()
{
	MenuMgr* menus = MenuMgr::getInstance();
	return menus ? dynamic_cast<UI_Dialog*>(menus->getSlot(MenuMgr::SlotDialog)) : nullptr;
}

//! The party table the role-playing code reads follows the party order.
void syncMembers(GameState& game)
{
	// Null slots are copied as well, so the table never names a member the order lacks. Call this
	// after any change to the order.
	for (int i = 0; i < GameState::PartySlots; ++i)
		game.m_pPartyMember[i] = game.m_PartySystem.m_pPartyOrder[i];
}

} // namespace partystate

} // namespace

// ---------------------------------------------------------------------------------------------
// Party

void GameState::AddPartyMember(const char* name, const char* resourceName, int level)
{
	// A name already in the party is left as it is, so asking twice neither builds a second player
	// nor touches the first one's level and equipment.
	if (!name || m_PartySystem.GetPartyMember(name))
		return;
	CPlayer* player = new CPlayer();
	if (!player)
		return;
	// An unknown resource does not stop the member joining: the player is then added without Init
	// or InitLOD.
	const _CResourceElement* entry = resourceName ? CResourceDic::GetInstance()->GetResource(resourceName) : nullptr;
	if (entry)
	{
		player->m_strResourceName = resourceName;
		player->m_Name = name;
		if (m_pApp && m_pApp->getDriver())
		{
			player->Init(m_pApp->getDriver(), m_pApp->getColladaFactory(), m_pApp->getSceneMgr(),
			             entry->firstFile.c_str(), entry->secondFile.c_str(), false);
			player->InitLOD(resourceName);
		}
	}
	player->SetCharacterName("player");
	player->SetRegistBaseName(name);
	player->SetRideBody(false);
	player->m_vSteadyForce = core::vector3df(0.0f, 0.0f, -9.8f);
	player->m_fTurnRate = 0.4f;
	player->m_nFlags |= CPhysicsObject::PHYSICS_PUSHABLE_BY_OTHERS;
	// Set again outside the resource branch, so a member with no resource entry has a name too;
	// DeletePartyMember finds the skills by it.
	player->m_Name = name;

	// The index picks both the stored summary and the stored equipment. A name outside the slots
	// still joins, but gets no InitStatus here.
	const int index = m_PartySystem.GetCharIndex(name);
	if (index >= 0 && index < PartySlots)
	{
		const _SaveMemberSummary& stored = m_SaveHeader.Summary[index];
		// A stored level of 0 means nothing was kept for this member; the level asked for is used
		// then, or the leader's if that is 0 too.
		if (stored.uLevel != 0)
		{
			// A level asked for beats the stored one: with 12 stored, 0 gives 12 and 5 gives 5.
			// The stored HP and MP are put in afterwards, over whatever InitStatus set.
			player->InitStatus(level != 0 ? static_cast<unsigned>(level) : stored.uLevel);
			player->SetHP(stored.uHP);
			player->SetMP(stored.uMP);
			const CItemManager* items = Singleton<CItemManager>::GetInstance();
			CItemShardManager* shards = Singleton<CItemShardManager>::GetInstance();
			for (const _SaveItem& kept : m_vecSavedEquip[index])
			{
				player->AddItemToEquipment_Load(kept.uID, kept.uSerial);
				CItem item = items->GetItem(kept.uID);
				// Shards are kept by serial, so an item without shard slots or without a serial
				// has nothing more to restore.
				if (item.m_nShardSlots == 0 || kept.uSerial == 0)
					continue;
				if (!shards->IsFindItem(kept.uSerial))
				{
					// The item fetched by ID must take the kept serial before it is added, because
					// the slot calls below look it up by that serial.
					item.m_nSerial = kept.uSerial;
					shards->AddItem(item);
				}
				// A slot already holding the kept shard is skipped, so a member who leaves and
				// rejoins does not have it added twice.
				for (u32 slot = 0; slot < 3; ++slot)
					if (kept.uShard[slot] != 0 && shards->GetShardSlotItemID(kept.uSerial, slot) != kept.uShard[slot])
						shards->AddShardToSlot(kept.uSerial, slot, items->GetItem(kept.uShard[slot]));
			}
			// Experience is only ever raised here; a stored value at or below what InitStatus gave
			// is ignored.
			if (stored.uExp > player->GetAbility().EXP)
				player->SetEXP(stored.uExp, false);
		}
		else if (level != 0)
			player->InitStatus(static_cast<unsigned>(level));
		else if (const CPlayer* leader = m_PartySystem.m_pLeader)
			player->InitStatus(leader->m_Level);
	}

	m_PartySystem.AddPartyMembers(name, player);
	partystate::syncMembers(*this);
}

void GameState::DeletePartyMember(const char* name)
{
	CPlayer* member = name ? m_PartySystem.GetPartyMember(name) : nullptr;
	if (!member)
		return;
	// Everything worth keeping is read from the member before DeletePartyMembers; the pointer is
	// not dereferenced after that.
	const int index = m_PartySystem.GetCharIndex(name);
	if (index >= 0 && index < PartySlots)
	{
		// Starts from the summary already held, so fields not set below keep their earlier values.
		_SaveMemberSummary stored = m_SaveHeader.Summary[index];
		const GameCommon::SCharStat stat = member->GetAbility();
		stored.uIndex = static_cast<u32>(index);
		stored.uLevel = static_cast<u8>(member->m_Level);
		stored.uExp = stat.EXP;
		stored.uHP = static_cast<u32>(stat.HP);
		stored.uMP = static_cast<u32>(stat.MP);

		std::vector<_SaveItem> kept;
		const CItemShardManager* shards = Singleton<CItemShardManager>::GetInstance();
		for (u32 slot = 0; slot < 4; ++slot)
		{
			const CItem item = member->GetEquipmentItem(slot);
			// Empty slots are left out, so the list is packed and does not record slot numbers;
			// AddPartyMember puts items back by ID and serial.
			if (item.m_nID == 0)
				continue;
			_SaveItem record = {};
			record.uID = item.m_nID;
			record.uSerial = item.m_nSerial;
			record.nOwner = static_cast<s16>(index);
			record.uCount = static_cast<u16>(item.m_nCount);
			for (u32 shard = 0; shard < 3; ++shard)
				record.uShard[shard] = item.m_nSerial != 0 ? shards->GetShardSlotItemID(item.m_nSerial, shard) : 0;
			kept.push_back(record);
		}

		const CCharacterManager* db = CCharacterManager::GetInstance();
		const auto info = db->m_mapCharInfo.find(member->m_Name);
		if (info != db->m_mapCharInfo.end())
		{
			unsigned k = 0;
			// Stops at ten skills. With only three, entries 3 to 9 keep what the summary held
			// before.
			for (auto skill = info->second.Skills.begin(); skill != info->second.Skills.end() && k < 10; ++skill, ++k)
				stored.uSkills[k] = static_cast<u32>(*skill);
		}
		keepDeparted(index, stored, std::move(kept));
	}
	// Compared before the removal, so that the field character can be moved to the leader
	// afterwards and is not left pointing at the departed member.
	const bool wasField = m_pFieldCharacter == member;
	m_PartySystem.DeletePartyMembers(name);
	partystate::syncMembers(*this);
	if (wasField)
		m_pFieldCharacter = m_PartySystem.m_pLeader;
}

void GameState::FollowPartyLeader()
{
	m_pFieldCharacter = m_PartySystem.m_pLeader;
	partystate::syncMembers(*this);
}

// True only when the lead has passed on. All the failing returns come before the first change, so
// a party with nobody left standing stays exactly as it was.
bool GameState::PassLeadFromFallen()
{
	CPlayer* old = m_PartySystem.m_pLeader;
	// HP below 1 counts as fallen.
	auto stands = [](const CPlayer* member) { return static_cast<int>(member->GetAbility().HP) > 0; };
	if (!old || stands(old))
		return false;
	CPlayer* next = nullptr;
	// The first standing member in party order takes over.
	for (CPlayer* member : m_PartySystem.m_pPartyOrder)
		if (member && member != old && stands(member))
		{
			next = member;
			break;
		}
	const char* key = nullptr;
	// SetLeader wants the name the member is filed under, so the map is searched by pointer for
	// its key.
	for (const auto& entry : m_PartySystem.m_mapMember)
		if (next && entry.second == next)
			key = entry.first.c_str();
	if (!key)
		return false;
	if (old->m_bRiding)
		old->Zavera_Ride(false);
	// Copied before either character is switched, so the new leader appears where the old one
	// fell, facing the same way.
	const core::vector3df pos = old->m_vPos;
	const core::vector3df dir = old->m_vDir;
	SetCharEnable(old, false);
	m_PartySystem.SetLeader(key, true);
	SetCharEnable(next, true);
	next->SetPos(pos);
	next->SetDir(dir);
	FollowPartyLeader();
	os::Printer::logf(ELL_INFORMATION, "party: %s fell, %s leads", old->m_Name.c_str(), key);
	return true;
}

void GameState::ResetPartySystem()
{
	if (m_SaveHeader.uVersion != 0)
	{
		for (unsigned position = 0; position < _KVSaveHeader::RosterSize; ++position)
		{
			const char* field = m_SaveHeader.szPartyName[position];
			// A name filling its whole field has no terminator, so the length is bounded by the
			// field size.
			const std::string name(field, strnlen(field, _KVSaveHeader::PartyNameSize));
			if (!name.empty())
				AddPartyMember(name.c_str(), name.c_str(), 1);
		}
		return;
	}
	AddPartyMember("zadozod", "zadozod", 1);
	// The leader is chosen by name, so the member has to be added first.
	m_PartySystem.SetLeader("zadozod", true);
	partystate::syncMembers(*this);
}

// ---------------------------------------------------------------------------------------------
// Dialogue box and cut-scene skip

void GameState::ShowDialogUI(bool show, int mode, const char* text, const char* name)
{
	// A negative mode keeps the current one, and null text or name keeps the last one set. The
	// strings are stored even when there is no box.
	setPopupShown(show);
	UI_Dialog* dialog = partystate::dialogOf();
	if (mode >= 0 && dialog)
		dialog->setDialogMode(mode);
	if (show)
	{
		if (text)
			m_strDialogText = text;
		if (name)
			m_strDialogName = name;
		if (dialog)
		{
			dialog->setCharName(m_strDialogName.c_str());
			dialog->initPage(m_strDialogText.c_str());
		}
	}
	if (dialog)
		dialog->setShow(show);
}

void GameState::SetDialogNameText(const char* name) { m_strDialogName = name ? name : ""; }

// Null clears the text here, whereas in ShowDialogUI it leaves the text alone.
void GameState::SetDialogText(const char* text) { m_strDialogText = text ? text : ""; }

void GameState::StartCutSceneSkip()
{
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		sound->StopVoice();
	m_nCutSceneSkipDelay = 1000;
	SetFade(true, 1);
	if (const UI_Dialog* dialog = partystate::dialogOf())
	{
		// Each mode has its own shown flag, so the box is closed only if the flag of its current
		// mode is set.
		if (dialog->m_dialogMode == 0 && dialog->m_showFlag[0])
			ShowDialogUI(false, 0, nullptr, nullptr);
		else if (dialog->m_dialogMode == 1 && dialog->m_showFlag[1])
			ShowDialogUI(false, 1, nullptr, nullptr);
	}
	// The script host keeps its table of running scripts to itself; nothing is left here.
	m_uSkipScript = 0;
}

// ---------------------------------------------------------------------------------------------
// Script-made NPCs

CCharNPC* GameState::AddNPC(const char* registryName, const char* resourceName, const core::vector3df& position)
{
	// Checked before anything is created: unlike a party member, an NPC with an unknown resource
	// is not made at all.
	const _CResourceElement* entry = resourceName ? CResourceDic::GetInstance()->GetResource(resourceName) : nullptr;
	if (!entry)
		return nullptr;
	CCharNPC* npc = new CCharNPC();
	if (!npc)
		return nullptr;
	npc->m_strResourceName = resourceName;
	if (registryName)
		npc->SetRegistBaseName(registryName);
	npc->m_nActivity = CCharNPC::ACTIVITY_STAY;
	npc->m_nTendency = CCharNPC::TENDENCY_GAZE;
	if (m_pApp && m_pApp->getDriver())
		npc->Init(m_pApp->getDriver(), m_pApp->getColladaFactory(), m_pApp->getSceneMgr(), entry->firstFile.c_str(),
		          entry->secondFile.c_str(), false, true);

	core::vector3df at = position;
	int group = 0;
	if (m_pPhysicsWorld)
	{
		core::vector3df hit;
		int tag = 0;
		// Drops the NPC onto the floor and takes its navigation group from the face hit. For a Z
		// of 200 the ray starts at 1200 and runs down 5000. On a miss the given position and group
		// 0 stay.
		if (m_pPhysicsWorld->GetRayCollisionResult(core::vector3df(position.X, position.Y, position.Z + 1000.0f),
		                                           core::vector3df(0.0f, 0.0f, -1.0f), hit, 5000.0f, nullptr,
		                                           nullptr, nullptr, &tag))
		{
			at = hit;
			group = tag;
		}
	}
	// Group 0 stands for no group and is not registered.
	if (group != 0)
		CNaviGroupManager::GetInstance()->RegisterGroup(group, registryName ? registryName : "");

	npc->m_vHalfExtent = core::vector3df(80.0f, 80.0f, 80.0f);
	npc->SetBodyHalfSize(core::vector3df(40.0f, 40.0f, 80.0f));
	npc->m_vSteadyForce = core::vector3df(0.0f, 0.0f, -9.8f);
	npc->m_fTurnRate = 0.4f;
	if (scene::ISceneNode* node = npc->GetMeshNode())
		node->setScale(core::vector3df(1.2f, 1.2f, 1.0f));
	npc->m_nNaviGroup = group;
	npc->SetPos(at);
	// KeepRiddenBirdClear walks this set to find the villagers in the bird's way.
	m_setNPC.insert(npc);
	npc->m_nFlags |= CPhysicsObject::PHYSICS_PUSHES_OTHERS;
	if (m_pPhysicsWorld)
		m_pPhysicsWorld->AddPhysicsObj(npc);
	npc->NpcCreate(std::vector<core::vector3df>());
	return npc;
}

// ---------------------------------------------------------------------------------------------
// Talk lists

void GameState::Set_TalkList(unsigned nameTextId, unsigned textId)
{
	addTalkEntry(nameTextId, textId);
}

void GameState::Set_NpcTalkList(unsigned npcId, unsigned packedRange)
{
	// 1200125 gives first 120 and last 125, so last cannot exceed 9999 in this form.
	Set_NpcTalkList(npcId, packedRange / 10000, packedRange % 10000);
}

void GameState::Set_NpcTalkList(unsigned npcId, unsigned first, unsigned last)
{
	setNpcTalk(npcId, first, last);
}

unsigned GameState::GetNpcTalkStart(unsigned npcId) const
{
	// An NPC with no entry gives 0, here and in GetNpcTalkEnd.
	const auto it = m_mapNpcTalk.find(npcId);
	return it == m_mapNpcTalk.end() ? 0 : it->second.first;
}

unsigned GameState::GetNpcTalkEnd(unsigned npcId) const
{
	const auto it = m_mapNpcTalk.find(npcId);
	return it == m_mapNpcTalk.end() ? 0 : it->second.second;
}

unsigned GameState::Get_TalkList_Name(unsigned index) const
{
	// An index past the end gives 0 instead of reading outside the list.
	return index < m_pTalkList.size() ? m_pTalkList[index].uNameText : 0;
}

unsigned GameState::Get_TalkList_Text(unsigned index) const
{
	return index < m_pTalkList.size() ? m_pTalkList[index].uText : 0;
}
