#ifndef KV_APP_STATE_BATTLESTARTPART_H
#define KV_APP_STATE_BATTLESTARTPART_H

#include <string>
#include <vector>

#include "core/vector3d.h"

class CCharNPC;

//! How the next battle starts: the place and facing of the leader, the field monster that
//! touched the party, or the fighters a script named.
class BattleStartPart
{
public:
	//! The leader's position when the battle began.
	pelune::core::vector3df m_vBattleStartPos;
	//! The battle's facing set by a script; zero: the leader's facing.
	pelune::core::vector3df m_vBattleDir;
	bool m_bScriptBattle = false;
	std::vector<std::string> m_vecScriptParty;
	std::vector<std::string> m_vecScriptEnemy;
	std::string m_strScriptBattleName;
	//! The field monster whose touch started the battle, and its position and facing then.
	CCharNPC* m_pEncounterNpc = nullptr;
	pelune::core::vector3df m_vEncounterNpcPos;
	pelune::core::vector3df m_vEncounterNpcDir;

	void setBattleStartPos(const pelune::core::vector3df& pos) { m_vBattleStartPos = pos; }
	//! The facing of the next battle; zero: the leader's.
	void setBattleDir(const pelune::core::vector3df& dir) { m_vBattleDir = dir; }
	//! The facing the next battle takes (fallback when none was set); the next one has none again.
	pelune::core::vector3df takeBattleDir(const pelune::core::vector3df& fallback);
	void setEncounter(CCharNPC* npc, const pelune::core::vector3df& pos, const pelune::core::vector3df& dir);
	void forgetEncounter() { m_pEncounterNpc = nullptr; }
	//! The field monster the party fled from: it stays where it stood, and its touch starts no
	//! battle until the party has stepped clear of it.
	CCharNPC* m_pFledFrom = nullptr;
	void fledFrom(CCharNPC* npc) { m_pFledFrom = npc; }
	//! A monster leaves the field: nothing is kept of it.
	void forgetMonster(const CCharNPC* npc)
	{
		if (m_pEncounterNpc == npc)
			m_pEncounterNpc = nullptr;
		if (m_pFledFrom == npc)
			m_pFledFrom = nullptr;
	}
	//! A script asks for the battle on stage.
	void setScriptBattle(const std::string& stage);
	void endScriptBattle() { m_bScriptBattle = false; }
	void addScriptParty(const std::string& name) { m_vecScriptParty.push_back(name); }
	void addScriptEnemy(const std::string& name) { m_vecScriptEnemy.push_back(name); }
	void clearScriptFighters();
	//! The level goes: no encounter and no script battle are left of it.
	void leaveLevel();
};

#endif
