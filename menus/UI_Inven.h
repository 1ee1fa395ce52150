#ifndef KV_MENUS_UI_INVEN_H
#define KV_MENUS_UI_INVEN_H

#include <string>
#include <vector>

#include "core/Types.h"
#include "game/rpg/CItem.h"
#include "game/rpg/SCharStat.h"
#include "menus/UI_MenuBase.h"

//! The equipment and status screen of menu slot 7 (movie "inven"): one party member at a
//! time with its statistics, its four worn items, the items of an equipment tab it may wear
//! with a preview of each, and its skills. Tabs: 0 weapon, 1 armour, 2 helmet, 3 accessory.
class UI_Inven : public IMenuBase
{
public:
	static const int kMaxMembers = 8;
	static const int kTabCount = 4;
	//! The values of the stat order.
	static const int kStatCount = 11;
	//! The preview value that means "no preview".
	static const int kNoPreview = -999999;

	//! The answer of a yes/no question: true for the first button.
	typedef void (*PopupAnswer)(bool yes);

	//! What the screen reads and asks of the game: the party, its members' equipment and
	//! skills, the tables, and the screens around it. Members are reached by roster index.
	//! The default reads the registered game party, the inventory and the game tables, asks
	//! through the field HUD's popup and brings back the in-game menu of slot 10.
	class Game
	{
	public:
		virtual ~Game() {}
		//! The character identifiers of the party's member map, in the map's key order.
		virtual std::vector<std::string> memberKeys() const;
		//! The roster index of a character identifier, -1 when none.
		virtual int charIndex(const std::string& key) const;
		//! The roster's character identifier of an index ("" past the roster).
		virtual std::string charKey(int roster) const;
		//! True when the party holds a member of that roster index.
		virtual bool hasMember(int roster) const;
		virtual GameCommon::SCharStat ability(int roster) const;
		virtual unsigned level(int roster) const;
		virtual unsigned gold() const;
		virtual CItem wornItem(int roster, unsigned tab) const;
		virtual std::vector<CItem> equipList(int roster, unsigned tab) const;
		//! The table item with its percentages turned into values for the member.
		virtual CItem absoluteItem(int roster, unsigned id, unsigned serial) const;
		virtual bool changeEquipment(int roster, unsigned id, unsigned tab);
		//! The member equips its best items; false when there is no such member.
		virtual bool autoEquip(int roster);
		//! The member's current skill list (with the granted ones).
		virtual std::vector<int> memberSkills(int roster) const;
		//! The character record's skills without its basic attack; false without a record.
		virtual bool recordSkills(const std::string& key, std::vector<int>& out) const;
		//! The skill table's name and description; false without a record.
		virtual bool skillTexts(int id, std::string& name, std::string& description) const;
		//! The character table's display name, "" when it holds none.
		virtual std::string displayName(const std::string& key) const;
		virtual std::string itemName(unsigned id) const;
		virtual std::string itemDescription(unsigned id) const;
		virtual std::string text(unsigned id) const;
		//! Shows the question; the popup calls answer with the choice.
		virtual void setPopup(PopupAnswer answer, const char* message, const char* yes, const char* no);
		//! Brings the in-game menu back (UI_InGameMenu::initCreatedMode).
		virtual void reopenInGameMenu();
	};
	//! Null restores the default.
	static void setGame(Game* game);
	static Game* getGame();

	explicit UI_Inven(const char* path = nullptr);
	~UI_Inven() override;

	//! Opens the screen: mode 0 with the worn items, mode 1 without.
	void initInven(pelune::u32 mode);
	void setStr();
	void setPartyInfo();
	void setCharAbilityInfo(int index);
	void setWearItemVal();
	void setItemList(int tab);
	//! The stat-order differences between the candidate (absolute values) and the worn item.
	void GetIncDecItemValue(int tab, const CItem& item, int* out) const;
	void setCharInvenStateIncDec(const int* values);
	void setSkillList(int kind);
	void selectAutoEquip(bool yes);
	bool checkVisible() const { return m_bOpen; }

	//! 0 close, 1 auto equip, 10-13 tabs, 14/15 members, 16/17 skills, 20-49 equip, 20000 sound.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	int getCurrentMember() const { return m_nCurMember; }
	int getMemberCount() const { return m_nMemberCount; }
	int getMemberEntry(int index) const { return index >= 0 && index < kMaxMembers ? m_nMemberList[index] : -1; }
	pelune::u32 getMode() const { return m_nMode; }

	//! The question's answer receiver.
	static void popupAutoEquip(bool yes);

private:
	//! The roster index shown, -1 when the current member's entry is empty.
	int currentRoster() const;
	void stepMember(int step);
	void equip(const char* args);

	bool m_bOpen;
	int m_nCurMember;
	int m_nMemberCount;
	int m_nMemberList[kMaxMembers];
	pelune::u32 m_nMode;
	//! The skill list on show (0 the record's, 1 the member's own), -1 for none.
	int m_nSkillKind;

	static Game* s_pGame;
	//! The screen that asked the automatic-equipment question.
	static UI_Inven* s_pAsking;
};

#endif
