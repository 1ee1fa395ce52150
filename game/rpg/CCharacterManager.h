#ifndef KV_GAME_RPG_CCHARACTERMANAGER_H
#define KV_GAME_RPG_CCHARACTERMANAGER_H

#include <list>
#include <map>
#include <string>
#include <vector>

#include "game/rpg/CCharacterInfo.h"
#include "game/rpg/SQuestItem.h"
#include "game/rpg/SSCRIPT_DATA.h"
#include "game/rpg/SSkillInfo.h"
#include "game/rpg/TEAM_TYPE.h"

class CCharacterLogic;
class TiXmlNode;
struct XMLData_;

//! The game's character database: characters, skills, quest items and buff effects from
//! the tables under "data/odsbinary/", the limit-break scripts, and the battle's slots
//! and wait queue. Lookups with operator[] insert default records.
class CCharacterManager
{
public:
	//! The single instance; the first call loads every table.
	static CCharacterManager* GetInstance();

	//! Loads every table; a missing table leaves its maps empty with a log line.
	CCharacterManager();
	~CCharacterManager();

	void SetLocalization(int language);

	// Battle slots: every slot holds one reference to its fighter and gives it back
	// through Release, whichever operation empties it.
	CCharacterLogic* GetCharacterLogic(pelune::s16 slot) const;
	CCharacterLogic* GetCharacterLogic(pelune::u16 index, TEAM_TYPE team) const;
	void SetCharacterLogic(pelune::u16 slot, CCharacterLogic* fighter);
	void SetCharacterLogic(pelune::u16 index, TEAM_TYPE team, CCharacterLogic* fighter);
	void ReleaseCharacterLogic(pelune::u16 index, TEAM_TYPE team);
	//! Empties the slot without touching its fighter.
	void ClearCharacterLogic(pelune::u16 index, TEAM_TYPE team);
	pelune::u16 GetOtherTeamNum(TEAM_TYPE team) const;
	//! Empties the wait queue and releases every slot's fighter.
	void Init();

	//! The battle tendencies back to the character table's own (a new game, a loaded one).
	void ResetTendencies();
	//! Empties every record's skill list (the scripts then give each its skills again).
	void ClearSkillLists();

	void LoadLimitBreakData();
	bool GetCharacterInfoInScript(TiXmlNode* node, TEAM_TYPE& team, int& index, bool unused);
	void LoadScriptData(TiXmlNode* element, SSCRIPT_DATA& step);
	void LoadEventData(TiXmlNode* element, SANIMEVENT_DATA& event);
	void LoadEffectList(TiXmlNode* element, std::list<SEFFECT_DATA>& effects);

	static CCharacterManager* m_pInst;
	std::map<std::string, CCharacterInfo> m_mapCharInfo;
	std::map<int, std::string> m_mapCharName;
	std::map<int, SSkillInfo> m_mapSkillInfo;
	std::map<std::string, int> m_mapSkillIndex;
	std::map<int, std::vector<SQuestItem>> m_mapQuestItem;

	//! The fighter slots of a battle: the party's first, then the enemies'.
	static constexpr int BattleSlots = 6;

	CCharacterLogic* m_pCharacterLogic[BattleSlots] = {};
	pelune::u16 m_nControlIndex = 0;
	pelune::u16 m_nPartyFocus = 0;
	pelune::u16 m_nEnemyFocus = 0;
	pelune::u16 m_nPartyNum = 0;
	pelune::u16 m_nEnemyNum = 0;
	std::list<CCharacterLogic*> m_listWaitQueue;
	std::map<std::string, int> m_mapTendency;
	std::vector<int> m_vecBuffCandidate;
	std::map<int, bool> m_mapShowTotalDamage;

	std::map<std::string, std::map<std::string, SSCRIPT_DATA>> m_mapScriptData;
	std::map<std::string, std::map<std::string, SANIMEVENT_DATA>> m_mapEventData;
	std::map<int, std::string> m_mapLimitBreakName;

private:
	void loadCharacters(const XMLData_* chars, const XMLData_* texts);
	void loadSkills(const XMLData_* skills, const XMLData_* names);
	void loadQuestItems(const XMLData_* table);
	void loadBuffs(const XMLData_* table);
	int teamSlot(pelune::u16 index, TEAM_TYPE team) const;
	int resolveIndex(TEAM_TYPE team, const char* text, int fallback);

	CCharacterManager(const CCharacterManager&) = delete;
	CCharacterManager& operator=(const CCharacterManager&) = delete;
};

#endif
