#ifndef KV_MENUS_UI_GETITEM_H
#define KV_MENUS_UI_GETITEM_H

#include <vector>

#include "core/position2d.h"
#include "core/rect.h"
#include "menus/UI_MenuBase.h"

namespace GameCommon
{
//! The field buttons on show: what the player character faces.
enum UI_BUTTON_STATE
{
	UI_BUTTON_NONE = 0,
	UI_BUTTON_TALK = 1,
	UI_BUTTON_USE = 2,
	UI_BUTTON_SPARE = 3,
	UI_BUTTON_RIDING = 4,
	UI_BUTTON_HIDDEN = 5
};
} // namespace GameCommon

//! The field HUD of menu slot 21 (movie "getItem"): the context action and pause buttons, and
//! the game's general popups (a yes/no question, a one-button notice, an item information
//! box). Each popup carries the function that receives the player's answer.
class UI_GetItem : public IMenuBase
{
public:
	//! Receives the question's answer: true for the first button, false for the second.
	typedef void (*AnswerCallback)(bool yes);
	//! Receives the notice's button.
	typedef void (*NoticeCallback)();

	//! The usual question buttons and the notice button.
	static const pelune::u32 kTextYes = 377;
	static const pelune::u32 kTextNo = 378;
	static const pelune::u32 kTextOk = 1082;

	//! The word on the object button: USE for a lever or anything else, OPEN for a chest, SAVE
	//! for a save stone.
	enum ObjectKind
	{
		ObjectOther = 0,
		ObjectChest = 1,
		ObjectSaveStone = 2
	};

	explicit UI_GetItem(const char* path = nullptr);

	//! Shows the button set of the state when it differs from the current one; a state
	//! outside 0-5 is stored without a "setButton".
	void setState(int state) override;
	//! The "setButton" value of a button state, -1 for a state outside 0-5.
	static int buttonValue(int state);

	void showDisableButton();
	void showPauseButton(bool show);
	bool isPauseButtonShown() const { return m_bPauseButtonShown; }
	//! Back to walking: joystick, default buttons, pause button, pause lifted.
	void setFieldUI();
	//! Hides every button; the button state stays.
	void hideAll();

	//! Opens the question; a stored answer callback is replaced without being called.
	void setPopup(AnswerCallback callback, const char* text1, const char* text2, const char* text3);
	//! Opens the notice.
	void setsinglePopup(NoticeCallback callback, const char* text1, const char* text2);
	void hideMultiPopup();
	void hideSinglePopup();
	//! Shows or hides the information box. Shown while the field's buttons are put away and the
	//! game (when one is registered) is away from the field, the notice waits for the field
	//! instead, as a completed quest's does.
	void setItemInfoPopup(bool show, const char* text);

	//! The information box's size and its places: centred at the top or the foot of the screen,
	//! or beside the leader at kInfoSideRow, clear of the stick's plate, the action button and
	//! the pause button.
	static const int kInfoWidth = 420;
	static const int kInfoHeight = 150;
	static const int kInfoMiddleColumn = 302;
	static const int kInfoTopRow = 8;
	static const int kInfoFootRow = 442;
	static const int kInfoSideRow = 96;
	//! Where the information box's top left corner goes, with the leader drawn inside the
	//! screen rectangle left..right, top..bottom: above him where he stands low enough, below
	//! him where he stands high enough, else beside him on the roomier side, else where it hides
	//! least of him: at the top, at the foot, or at a side against the screen's edge.
	static pelune::core::position2d<pelune::s32> infoPlaceClearOf(int left, int top, int right, int bottom);
	//! Moves the information box clear of the leader drawn there; sent when the place changes or
	//! the movie was reloaded.
	void keepInfoClearOf(int left, int top, int right, int bottom);
	//! Where the box goes clear of the leader drawn in leader, hiding the least of the others
	//! drawn near him in others (the first counting most) among the places that keep clear of him.
	static pelune::core::position2d<pelune::s32> infoPlaceClearOf(const pelune::core::rect<pelune::s32>& leader,
		const std::vector<pelune::core::rect<pelune::s32>>& others);
	//! As keepInfoClearOf, keeping clear of the others as well where it can.
	void keepInfoClearOf(const pelune::core::rect<pelune::s32>& leader,
		const std::vector<pelune::core::rect<pelune::s32>>& others);
	//! The place last sent, (-1, -1) before the first.
	pelune::core::position2d<pelune::s32> getInfoPlace() const { return m_InfoPlace; }

	//! True while a question, a notice or the information box is up (the movie's touch cover
	//! is shown); such a popup holds the pointer.
	bool isPopupUp();
	//! Tells the movie whether a conversation box is up, so that a popup's backdrop leaves the
	//! box's band undimmed; sent when it changes or the movie was reloaded.
	void setConversationUp(bool up);

	AnswerCallback getAnswerCallback() const { return m_pAnswerCallback; }
	NoticeCallback getNoticeCallback() const { return m_pNoticeCallback; }

	//! Keeps the object button's word on what the party faces, tells the movie whether the
	//! player rides (a rider keeps a way off the mount beside TALK and USE) and tells the player
	//! what each completed quest paid.
	void Update(int milliseconds, bool catchUp) override;
	//! The word last sent to the movie, -1 before the first.
	int getObjectLabel() const { return m_nObjectLabel; }

	//! 2 talk, 3 use, 6 dismount, 7 pause, 8/9 question answers, 10 notice, 20000 sound.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	//! Plays a menu sound file named by a movie; an empty name, an absolute one or one with a
	//! ".." component is refused with a log line naming the screen.
	static void playMenuSound(const char* screen, const char* file);

private:
	void onPauseCommand();
	//! Tells, in the information box, what the oldest completed quest not yet told of paid, once
	//! the player walks the field again with no popup up.
	void tellQuestPayment();

	AnswerCallback m_pAnswerCallback;
	NoticeCallback m_pNoticeCallback;
	bool m_bPauseButtonShown;
	int m_nObjectLabel;
	const void* m_pLabelledRoot;
	int m_nRidingSent;
	const void* m_pRidingRoot;
	bool m_bConversationUp;
	const void* m_pConversationRoot;
	pelune::core::position2d<pelune::s32> m_InfoPlace;
	const void* m_pInfoRoot;
};

#endif
