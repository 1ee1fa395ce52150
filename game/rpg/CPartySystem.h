#ifndef KV_GAME_RPG_CPARTYSYSTEM_H
#define KV_GAME_RPG_CPARTYSYSTEM_H

#include <map>
#include <string>
#include <vector>

class CPlayer;

//! The party: the fixed roster of the eight playable characters, the members present by
//! character key, their order without gaps and the leader. The party holds one reference
//! to every member; the game state owns the one instance.
class CPartySystem
{
public:
	static constexpr unsigned OrderSize = 8;

	//! The roster; no members, no leader, an empty order.
	CPartySystem();
	//! Forgets the members without releasing them: the owner calls ReleaseAll first.
	virtual ~CPartySystem() {}

	//! The roster name of the index; "" past the roster.
	const char* GetCharName(unsigned index) const;
	//! The first roster index whose name matches key in its first 16 characters; -1 when none.
	int GetCharIndex(const char* key) const;
	//! The member of the key, or null.
	CPlayer* GetPartyMember(const char* key) const;
	//! The member of the roster index, or null.
	CPlayer* GetPartyMember(unsigned index) const;

	//! Takes over the caller's reference to member; a key already present changes nothing.
	void AddPartyMembers(const char* key, CPlayer* member);
	//! Closes the gap in the order, promotes a new leader and releases the party's reference.
	void DeletePartyMembers(const char* key);
	//! Makes the member leader (collision flags 29) and moves it to position 0; with
	//! exclusive, every other member stops colliding.
	void SetLeader(const char* key, bool exclusive);
	//! Releases every member and empties the party; the roster stays.
	void ReleaseAll();

	//! The party of the running game, registered by the game state (which sits above this
	//! folder); null until one is registered.
	static CPartySystem* GetGameParty() { return s_pGameParty; }
	static void RegisterGameParty(CPartySystem* party) { s_pGameParty = party; }

	CPlayer* m_pLeader = nullptr;
	std::map<std::string, CPlayer*> m_mapMember;
	CPlayer* m_pPartyOrder[OrderSize] = {};
	std::vector<std::string> m_vecCharName;

private:
	int orderPosition(const CPlayer* member) const;

	static inline CPartySystem* s_pGameParty = nullptr;
};

#endif
