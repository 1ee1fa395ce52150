#ifndef KV_APP_LINKS_CHARACTERHOSTS_H
#define KV_APP_LINKS_CHARACTERHOSTS_H

#include <string>

#include "game/actors/CCharNPC.h"
#include "game/actors/ICharacterHost.h"

//! What the characters and the field characters reach above their folder: the running game
//! state, its party and its talk partner, the race manager, the item table and the sound
//! manager. Without a game state the answers are those of no host.
class CharacterHosts : public ICharacterHost, public CCharNPC::IFieldHost
{
public:
	static CharacterHosts& Instance();
	//! Registers the one instance as both hosts.
	static void Register();
	//! Takes it back from the hosts that still hold it.
	static void Unregister();

	// The characters' host.
	int GetCurrentState() const override;
	bool IsBlobShadowEnabled() const override;
	bool IsRaceRunning() const override;
	//! The roster index's kept record of a member who left: its level must be set; the first
	//! kept item whose id modulo 10000 lies in 2000-2999 names the weapon.
	bool GetLeftMemberWeapon(const char* character, std::string& weaponName) const override;
	void StopBeat() override;
	void PlayBeat(unsigned id, bool loop, int flag) override;
	void PlayBeatName(const char* name, bool loop) override;
	void PlayAnimationSound(const char* alias) override;

	// The field characters' host.
	const IGameBase* GetTalkPartner() const override;
	std::string GetCurrentLevelName() const override;
	bool IsLeaderDisregarded() const override;
	CNpcVendor* CreateVendor() override;
	void SetVendorStoreSize(CNpcVendor* shop, pelune::u32 size) override;
	void DestroyVendor(CNpcVendor* shop) override;

private:
	CharacterHosts() = default;
};

#endif
