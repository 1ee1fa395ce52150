#ifndef KV_MENUS_UI_SUBQUEST_H
#define KV_MENUS_UI_SUBQUEST_H

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

#include <vector>

//! The quest log of menu slot 14 (movie "subQuest"): one button per active quest and the log
//! of finished quests, both filled by the game. The picked quest is kept across openings.
class UI_SubQuest : public IMenuBase
{
public:
	//! The texts of "setStr", in order.
	//! Title, quests caption, log caption, back, and the words over an empty quest list.
	static const pelune::u32 kTextIds[5];

	explicit UI_SubQuest(const char* path = nullptr);

	//! Opens the log: enables slot 14, sends the texts and "init"().
	void init();
	void setStr();
	//! One quest button: "setQuestButton" with the six values in order.
	void setQuestButton(int count, int index, int questId, int questValue, const char* title, const char* text);
	//! "setLog"(text).
	void setLog(const char* text);
	//! "setSelectedQuestIndex"(selected index) once a quest was picked; nothing before.
	void setSelectedQuestBtn();

	//! 1 close, 2 pick the quest of the argument, 20000 a sound; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	bool isOpen() const { return m_bOpen; }
	int getSelectedIndex() const { return m_nSelectedIndex; }
	//! The id of the quest whose button the player picked, as the game filled it; -1 with no
	//! pick or when the pick lies past the buttons filled.
	int getSelectedQuestId() const;

	bool m_bOpen;
	//! -1 until the player picks a quest.
	pelune::s32 m_nSelectedIndex;

private:
	//! The quest id of each button, by its index, from the last fill.
	std::vector<int> m_QuestIds;

	//! The game's host of the screens (IMenuBase::host).
	static IScreenHost& links() { return host(); }
};

#endif
