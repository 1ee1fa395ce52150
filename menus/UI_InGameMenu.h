#ifndef KV_MENUS_UI_INGAMEMENU_H
#define KV_MENUS_UI_INGAMEMENU_H

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! 1 while a leave question is showing (the back key reads it); shared with the title menu.
extern int isMenuExitConfirmYes;

//! The pause menu of menu slot 10 (movie "inGameMenu"): opened from the field, a battle or a
//! race, it stops the 3D drawing, lists the active party and leads to the other pause screens,
//! which bring it back with initCreatedMode.
class UI_InGameMenu : public IMenuBase
{
public:
	//! Where the menu was opened from.
	enum
	{
		ModeField = 0,
		ModeBattle = 1,
		ModeRace = 2
	};

	//! The texts of "setStr", in order.
	static const pelune::u32 kTextIds[16];

	//! The answer of a yes/no question: true for the first button.
	typedef void (*PopupAnswer)(bool yes);

	explicit UI_InGameMenu(const char* path = nullptr);
	~UI_InGameMenu() override;

	void initFromField();
	//! Hides the battle screen at once, then opens in battle mode.
	void initFromBattle();
	void initFromRace();
	//! Reopens in the stored mode; nothing for a mode outside 0-2.
	void initCreatedMode();
	//! Enables slot 10, sets both flags, stops the 3D drawing, sends the texts and "init"(mode),
	//! then menu event 16 (the game fills the party list) and shows the status bar.
	void init(int mode);
	void setStr();
	//! One party list entry: "setCharList" with the eleven values in order.
	void setCharList(bool shown, int position, int rosterIndex, int hp, int maxHp, int mp, int maxMp, int level,
		const char* name, const char* second, bool flag);
	//! Hides the menu ("visibleInGameMenu"(false)), disables slot 10 and hides the status bar.
	void desibleInGameMenu();

	//! The answers of the leave-the-game and quit-the-race questions.
	static void selectedPopupProcess(bool yes);
	static void quitRacePopup(bool yes);

	//! 3 back to the game, 10-16, 18, 19 and 21 the sub-screens, 17/24 the status bar, 20 and 22
	//! the questions, 25 a touch, 20000 a sound; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	int getMenuMode() const { return m_nMenuMode; }

	//! The pause menu itself is up (the menu manager clears it when slot 10 is hidden).
	bool m_menuShown;
	//! The pause menu or one of its sub-screens is up.
	bool m_menuOpen;
	//! ModeField, ModeBattle or ModeRace.
	pelune::s32 m_nMenuMode;

private:
	void backToGame();
	void leaveGame();
	void quitRace();
	//! Hides the menu before one of its entries opens.
	void leave() { desibleInGameMenu(); }

	//! The game's host of the screens (IMenuBase::host).
	static IScreenHost& links() { return host(); }

	//! The menu that raised the open question.
	static UI_InGameMenu* s_pAsking;
};

#endif
