#ifndef KV_MENUS_UI_LEADERCHANGE_H
#define KV_MENUS_UI_LEADERCHANGE_H

#include <string>

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! The party order screen of menu slot 12 (movie "leaderChange"): up to seven characters the
//! player arranges; position 0 is the leader. The chosen order goes back to the game with menu
//! event 11.
class UI_LeaderChange : public IMenuBase
{
public:
	static const int kPositions = 7;
	//! Roster indices run from 0 below this.
	static const int kRosterSize = 8;
	//! The texts of "setStr", in order.
	static const pelune::u32 kTextIds[7];
	//! The first place's caption ("setPlaceStr"): the leader once OK is tapped.
	static const pelune::u32 kFirstPlaceText = 9509;

	explicit UI_LeaderChange(const char* path = nullptr);

	//! Opens the screen: enables slot 12, sends the texts and "init"; forgets the characters
	//! shown before.
	void init();
	//! "setStr" with the texts of kTextIds, then "setPlaceStr" with the first place's caption.
	void setStr();
	//! One character button ("setCharButton", then "refreshCharButton"); the name is the
	//! character table's ("" for a null or unknown identifier).
	void setChar(bool shown, int position, int rosterIndex, const char* id, int level, int hp, int mp, int maxHp,
		int maxMp);
	//! Lifts a finger held on the screen and tells the movie; nothing without a movie.
	void hideNotify();

	//! Seven decimal numbers joined by "|" into order; false (order untouched) for fewer or
	//! more fields or a field without digits.
	//! The name as a list shows it: "Name (fallen)" at 0 HP, else the name.
	static std::string memberLabel(const char* name, int hp);
	static bool parsePartyOrder(const char* text, int order[kPositions]);
	//! True when the order has a leader, only roster indices or -1, no character twice and,
	//! once characters were shown, exactly the shown ones.
	bool isValidOrder(const int order[kPositions]) const;

	//! 1 cancel, 2 confirm with the order, 20000 a sound; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	bool isOpen() const { return m_bOpen; }
	//! The roster index of each position, -1 for an empty one.
	const pelune::s32* getPartyOrder() const { return m_partyOrder; }

	bool m_bOpen;
	pelune::s32 m_partyOrder[kPositions];

private:
	void close();

	//! The roster index shown at each position since init, -1 for none.
	pelune::s32 m_shown[kPositions];
};

#endif
