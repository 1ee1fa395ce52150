#ifndef KV_MENUS_MENUEVENT_H
#define KV_MENUS_MENUEVENT_H

#include "core/Types.h"

//! The events the screens send to the game (the code of an _FxMenuEvent). The numbers are
//! fixed: saved movies and recorded play logs carry them.
enum class MenuEvent : pelune::s32
{
	//! The action button: use the object in focus, or talk to the character in focus.
	Action = 0,
	//! Talk to the character in focus.
	Talk = 1,
	//! The dialog box closed at the end of a talk.
	DialogEnd = 2,
	//! The dialog turned a page.
	DialogPage = 3,
	//! Start a new game from the title.
	NewGame = 4,
	//! Continue from the auto-save from the title.
	Continue = 5,
	//! The dialog's popup closed.
	DialogPopupClosed = 7,
	//! Leave the game for the title.
	LeaveGame = 8,
	//! The dialog's skip button.
	DialogSkip = 9,
	//! Fill the party-order screen.
	FillPartyOrder = 10,
	//! Apply the order chosen on the party-order screen.
	ApplyPartyOrder = 11,
	//! The shop closed.
	ShopClosed = 12,
	//! Fill the mini map.
	FillMiniMap = 13,
	//! Fill the quest log.
	FillQuestLog = 14,
	//! A sub-quest was picked: the guide arrow is recomputed.
	SubQuestPicked = 15,
	//! Fill the pause menu's party list.
	FillPartyList = 16,
	//! Fill the save page's slots.
	FillSaveSlots = 17,
	//! Fill the load page's slots.
	FillLoadSlots = 18,
	//! Save into slot a (1 to 3).
	Save = 19,
	//! Load slot a.
	Load = 20,
	//! The options were changed: write them.
	OptionsSaved = 22,
	//! The tutorial's popup closed.
	TutorialPopupClosed = 23,
	//! The tutorial moved on a step.
	TutorialStep = 24,
	//! The loading screen is up, or its progress moved.
	LoadingStep = 25,
	//! The loading screen closed: the field starts.
	LoadingClosed = 26,
	//! The field pauses for a menu.
	Pause = 27,
	//! The field resumes after a menu.
	Resume = 28,
	//! Skip the scene or the tutorial running.
	Skip = 29,
	//! The chapter's result screen closed.
	ChapterResultClosed = 30,
	//! The cheat screen's warp i sends WarpFirst + i, up to WarpLast.
	WarpFirst = 10000,
	WarpLast = 10041,
	//! The music volume slider moved.
	MusicVolume = 10042,
	//! The effects volume slider moved.
	EffectsVolume = 10043,
	//! A touch went down at (a, b).
	TouchDown = 20000,
	//! A touch went up at (a, b).
	TouchUp = 20001,
	//! A fighter's skill ended.
	SkillEnd = 20002
};

//! The number an event carries.
constexpr pelune::s32 menuEventCode(MenuEvent event) { return static_cast<pelune::s32>(event); }

//! An event from its number (a code that names none stays unnamed and falls to a default).
constexpr MenuEvent menuEventOf(pelune::s32 code) { return static_cast<MenuEvent>(code); }

#endif
