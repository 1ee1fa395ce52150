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

	explicit UI_Inven(const char* path = nullptr);
	~UI_Inven() override;

	//! Opens the screen: mode 0 with the worn items, mode 1 without.
	void initInven(pelune::u32 mode);
	void setStr();
	void setPartyInfo();
	//! The member panel; its figures raised by shards say by how much.
	void setCharAbilityInfo(int index);
	//! What the percent shards set in a party member's worn items add to each figure of the
	//! stat order (HP and MP to their maximum); zeros for a roster index without a member.
	static std::vector<int> shardRaise(int roster);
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
	//! The member list entry of the party's leader; 0 without one.
	int leaderEntry();
	void stepMember(int step);
	void equip(const char* args);

	bool m_bOpen;
	int m_nCurMember;
	int m_nMemberCount;
	int m_nMemberList[kMaxMembers];
	pelune::u32 m_nMode;
	//! The skill list on show (0 the record's, 1 the member's own), -1 for none.
	int m_nSkillKind;

	//! The screen that asked the automatic-equipment question.
	static UI_Inven* s_pAsking;
};

#endif
