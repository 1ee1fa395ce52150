/*
 * Answers the questions that characters and NPCs ask about the rest of the game and plays their
 * sounds. One static object serves both ICharacterHost and the NPCs' field host once Register has
 * run. Queries read the game state and fall back to a fixed answer when there is none, while sound
 * calls go to the sound manager's instance or are dropped. Vendors are created and destroyed here
 * too, as a pair of calls.
 */
#include "app/links/CharacterHosts.h"

#include "app/state/GameState.h"
#include "auvra/game/AuvraSoundManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CNpcVendor.h"
#include "game/rpg/CPlayer.h"

using namespace pelune;

namespace
{

GameState* chState() { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }

} // namespace

CharacterHosts& CharacterHosts::Instance()
{
	static CharacterHosts s_hosts;
	return s_hosts;
}

void CharacterHosts::Register()
{
	CharacterHosts& hosts = Instance();
	ICharacterHost::Register(&hosts);
	CCharNPC::IFieldHost::Register(&hosts);
}

void CharacterHosts::Unregister()
{
	CharacterHosts& hosts = Instance();
	// Clears only a slot that still holds this object, so another host registered since then stays
	// in place.
	if (ICharacterHost::Get() == &hosts)
		ICharacterHost::Register(nullptr);
	if (CCharNPC::IFieldHost::Get() == &hosts)
		CCharNPC::IFieldHost::Register(nullptr);
}

int CharacterHosts::GetCurrentState() const
{
	const GameState* state = chState();
	return state ? state->m_chProcMode : 0;
}

bool CharacterHosts::IsBlobShadowEnabled() const
{
	const GameState* state = chState();
	// Without a game state shadows count as enabled.
	return !state || state->m_bBlobShadow;
}

bool CharacterHosts::IsRaceRunning() const { return CZaveraRaceManager::GetInstance()->IsRacing(); }

bool CharacterHosts::GetLeftMemberWeapon(const char* character, std::string& weaponName) const
{
	const GameState* state = chState();
	if (!state || !character)
		return false;
	const int index = state->m_PartySystem.GetCharIndex(character);
	// The range test must come first, as it guards both arrays indexed by the slot. A saved level
	// of 0 is treated as having no saved character.
	if (index < 0 || index >= GameState::PartySlots || state->m_SaveHeader.Summary[index].uLevel == 0)
		return false;
	for (const _SaveItem& item : state->m_vecSavedEquip[index])
	{
		// The last four digits of the id decide, whatever stands before them: 12345 gives 2345 and
		// is accepted, 13001 gives 3001 and is passed over. The first match wins; without one
		// weaponName stays untouched.
		const u32 kind = item.uID % 10000;
		if (kind >= 2000 && kind <= 2999)
		{
			weaponName = Singleton<CItemManager>::GetInstance()->GetItemName(item.uID);
			return true;
		}
	}
	return false;
}

// The sound manager keeps no numbered effect sounds: only the named one plays.
void CharacterHosts::StopBeat()
{
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		sound->StopBeat();
}

void CharacterHosts::PlayBeat(unsigned id, bool loop, int flag)
{
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		sound->PlayBeat(static_cast<int32_t>(id), loop, flag != 0);
}

void CharacterHosts::PlayBeatName(const char* name, bool loop)
{
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		if (name && *name)
			sound->PlayBeatName(name, loop, false);
}

void CharacterHosts::PlayAnimationSound(const char* alias)
{
	// A null alias is passed on as an empty string, so the sound manager never receives null.
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		sound->Ani_PlaySoundName(alias ? alias : "");
}

const IGameBase* CharacterHosts::GetTalkPartner() const
{
	const GameState* state = chState();
	return state ? state->m_pTalkNpc : nullptr;
}

std::string CharacterHosts::GetCurrentLevelName() const
{
	const GameState* state = chState();
	return state ? state->GetCurrentLevelName() : std::string();
}

bool CharacterHosts::IsLeaderDisregarded() const
{
	const GameState* state = chState();
	const CPlayer* leader = state ? state->m_PartySystem.m_pLeader : nullptr;
	return leader && leader->m_bDisregard;
}

// The caller owns the vendor and must hand it back to DestroyVendor, which accepts null.
CNpcVendor* CharacterHosts::CreateVendor() { return new CNpcVendor(); }

void CharacterHosts::SetVendorStoreSize(CNpcVendor* shop, u32 size)
{
	if (shop)
		shop->SetStoreSize(size);
}

void CharacterHosts::DestroyVendor(CNpcVendor* shop) { delete shop; }
