#ifndef KV_MENUS_UI_BATTLE_H
#define KV_MENUS_UI_BATTLE_H

#include <list>
#include <string>
#include <vector>

#include "game/battle/IBattleUI.h"
#include "menus/IBattleHudSink.h"
#include "menus/UI_MenuBase.h"

class CCharacterLogic;

//! The battle HUD of menu slot 2 (movie "battle"): command tabs, target lists, the queue of
//! the controlled member, pause, run-away and the developer win button, and the gauges,
//! damage numbers, popups and markers the battle logic reports. The newest HUD is the battle's
//! IBattleUI while it exists.
class UI_Battle : public IMenuBase, public IBattleUI
{
public:
	//! The place of a popup over a fighter, and its age in ms. A number stands from x - 45 to
	//! x + 45 and from y down 13; a word (MISS, CRITICAL) is centred on (x, y) with its half
	//! sizes.
	struct PopupPos
	{
		bool active;
		int x;
		int y;
		int time = 0;
		bool word = false;
		int halfW = 45;
		int halfH = 7;
		int top() const { return word ? y - halfH : y; }
		int bottom() const { return word ? y + halfH : y + 13; }
	};

	//! A target list entry: a fighter slot and its character id, or a group number in both.
	struct TargetEntry
	{
		int slot;
		int charId;
	};

	//! Records 0-5 the damage numbers of slots 0-5, 6-11 their heal numbers, 12 the last MISS,
	//! 13 the last CRITICAL and 14-19 the second damage numbers of slots 0-5 (a blow that lands
	//! while the first still shows).
	static const int kPopupCount = 20;
	static const int kPopupDodge = 12;
	static const int kPopupCritical = 13;
	static const int kPopupSecond = 14;
	//! The movie's clip of a number's record ("dmg3_txt"), empty for MISS and CRITICAL.
	static std::string numberClip(int record);
	//! The fighter slot a number's record stands for, -1 for MISS and CRITICAL.
	static int numberSlot(int record);
	//! The 13 fixed texts, in the order "setStr" takes them.
	static const pelune::u32 kTexts[13];

	static void setBattle(IBattleHudSink* battle) { s_pBattle = battle; }
	static IBattleHudSink* getBattle() { return s_pBattle; }

	explicit UI_Battle(const char* path = nullptr);
	~UI_Battle() override;

	// Commands and targeting.
	void SetFirstScreen(int gauge, bool fullPartyControl) override;
	void SetEndScreen() override;
	void setStr();
	void setSkillButton(const char* name, int id, int mpCost, int targetType, bool limitBreak, bool flag) override;
	void setItemTotButton();
	void setItemButton(const char* name, int id, int targetType, int count);
	//! A word in the open list's first free row (why it is empty, what it waits for).
	void setListNote(const char* text);
	void getMonsterList(int type);
	//! Up to ten entries of the list type (empty for an unknown type).
	std::vector<TargetEntry> buildTargetList(int type) const;
	//! "" for -1, texts 2211-2213 for the groups, else the character database's name.
	std::string getCharName(int charId) const;
	void setQueue(int mode, const std::vector<BattleHudQueued>& queue, int index);
	//! The fighter's queue: each command's skill and chain value, named by its item when it
	//! uses one.
	void setQueue(int mode, std::list<GameCommon::SSKILL_USE>& queue, int index) override;
	void setPause(bool pause);
	void setPauseAni(bool on);
	void setRunAwayVisible(bool on) override;
	void setLeftButtonDisable(bool on) override;
	void setSkillEnd();
	void setWinButton(int state);
	void setUseAllSkill(int value);
	bool getFullPartyControlMode() const;
	void showCharacterUI(int slot, bool flag) override;
	void setDisableSkillChar(int slot, int value) override;
	//! 2 for target types 0, 2 and 6, else 1.
	static int getTabIndex(int targetType);

	// Gauges, popups and markers.
	void setCharacter_HP(int slot, int hp, int maxHp) override;
	void setCharacter_MP(int slot, int mp, int maxMp) override;
	void setLimitBreakValue(int slot, int gauge) override;
	void setAIType(int slot, int aiType) override;
	void SetAction(int gauge) override;
	void setTotalDamage(int total) override;
	void SetDamage(int slot, int amount, int x, int y) override;
	void SetHeal(int slot, int amount, int x, int y) override;
	void showDodge(int x, int y, int unused) override;
	void showCritical(int x, int y, int unused) override;
	void setParalizeUI(int slot, int x, int y) override;
	void removeSilenceUI(int slot) override;
	void setSenseUI(int slot, int x, int y, int hp, int maxHp, int mp, int maxMp) override;
	void removeSenseUI(int slot) override;
	//! marks holds nine element marks (1, 0 or -1); the panel shows marks 1-4, 7 and 8.
	void setSenseInfoPanel(const char* name, int hp, int maxHp, int mp, int maxMp, const int marks[9]) override;
	void setSkillNamePopup(const char* text) override;
	void setSkillNamePopupCutScean(const char* text, bool flag) override;
	void Battle_DisplayAction(bool show, const char* text) override;
	void SetClickedPointXY(int x, int y) override;

	// Popup timers: the popup records' active flags and ages.
	bool isPopupTimerOn(int record) const override;
	int getPopupTimer(int record) const override;
	void setPopupTimer(int record, bool on, int ms) override;

	// The result screen and the screen fade, through the menu manager.
	void SetBattleScreenProcess(bool on) override;
	void OpenResultScreen() override;
	void ShowResultVector(const std::vector<SBattleResultLine>& lines, pelune::u32 gold, pelune::s32 value, int timeRank,
		int damageRank, const std::vector<SDropItem>& drops, const std::vector<CCharacterInfo>& monsters) override;
	void ReplayCameraFade() override;

	//! Scaled into the 480 x 320 space and kept in [min, min + 480 - size].
	static int getInX(int min, int size, int x);
	//! Scaled; a negative result becomes min, one above min + 320 - size that bound.
	static int getInY(int min, int size, int y);
	//! y at least 60, then kept above 155 - h (x <= 135) or 257 - h.
	static int applyBand(int x, int y, int h);
	//! Moves y off the other damage and heal numbers and stores record r.
	int setDamageDispPos(int r, int x, int y);

	bool isHudShown() const { return m_bHudShown; }
	int getCurrentCharIndex() const { return m_nCurrentCharIndex; }
	int getWinButton() const { return m_nWinButton; }
	int getUseAllSkill() const { return m_nUseAllSkill; }
	bool isTargetListLocked() const { return m_bTargetListLocked; }
	const PopupPos& getPopupPos(int i) const { return m_PopupPos[i < 0 || i >= kPopupCount ? 0 : i]; }

	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;
	//! The movie's frame and the numbers on show kept over their fighters, then Auto kept to the
	//! party-control mode in force, the target buttons on show moved beside the fighters they
	//! name and the command's caption off the fighters.
	void Update(int milliseconds, bool catchUp) override;

	//! A target button's place in the design space: its left and top edges.
	struct ButtonPlace
	{
		int x;
		int y;
	};
	//! A rectangle of the design space (right and bottom excluded).
	struct Box
	{
		int left;
		int top;
		int right;
		int bottom;

		//! The area this box shares with other.
		int overlap(const Box& other) const
		{
			const int w = (right < other.right ? right : other.right) - (left > other.left ? left : other.left);
			const int h = (bottom < other.bottom ? bottom : other.bottom) - (top > other.top ? top : other.top);
			return w > 0 && h > 0 ? w * h : 0;
		}
		//! Whether this box and other overlap.
		bool meets(const Box& other) const
		{
			return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
		}
	};
	//! What one target button names: the box round its fighter or its group, and the body it
	//! may stand over where hemmed in (its own fighter's; -1 for a group, which covers none of
	//! its members), with that fighter's drawn body without the mark over his head (empty, left
	//! past right: the body's box).
	struct TargetAsk
	{
		Box named;
		int ownBody;
		Box drawn{1, 0, 0, 0};
	};
	//! Where target buttons stand (design space): each just above what it names where there is
	//! room, else beside or below it, over no other fighter's body (bodies), no other button and
	//! none of the HUD's boxes (hud), and above the bottom panels. A button stays where it stood
	//! (previous, one per ask or none) while that is as good.
	static std::vector<ButtonPlace> placeTargetButtons(const std::vector<TargetAsk>& asks, const std::vector<Box>& bodies,
		const std::vector<ButtonPlace>& previous, const std::vector<Box>& hud);
	//! The box round a fighter's body as the screen shows it (design space); false while it
	//! shows nowhere (hidden, unless evenHidden: where it stands while a film hides it).
	static bool fighterBox(CCharacterLogic* fighter, Box& box, bool evenHidden = false, bool withMark = true);
	//! The box round the mark over a fighter's head (design space); false while none shows.
	static bool markBox(CCharacterLogic* fighter, Box& box);
	//! The boxes of the battle's fighters on show (or hidden too), and their slots.
	static std::vector<Box> fighterBoxes(std::vector<int>* slots = nullptr, bool evenHidden = false);
	//! Where the damage and heal numbers on show stand (design space, left and top edges of
	//! their text): each number over the fighter it names (fighters, by slot; a box with
	//! left > right for one not on show keeps the number where it was, at), risen by its age
	//! (frames), and off the numbers before it and the HUD's top boxes (hud).
	struct NumberAsk
	{
		int slot;
		int age;
		int width;
		ButtonPlace at;
	};
	static std::vector<ButtonPlace> placeNumbers(const std::vector<NumberAsk>& numbers, const std::vector<Box>& fighters,
		const std::vector<Box>& hud);
	//! The HUD's boxes at the top that the target buttons and the numbers keep off: the queue
	//! column, the current member's name plate and the top buttons.
	static std::vector<Box> topBoxes(int plateWidth = 80);
	//! topBoxes with the name plate as wide as it is drawn.
	std::vector<Box> shownTopBoxes() const;
	//! Where "Total damage" stands while it shows (false while it is hidden).
	bool totalBox(Box& box) const;
	//! What a caption keeps off: the fighters' bodies on show, the target buttons, the open list
	//! and the HUD's top boxes.
	std::vector<Box> captionKeepsOff() const;
	//! The HUD's boxes on show that the numbers, MISS, CRITICAL and the action's name keep off:
	//! the queued chips, the acting member's plate, the top buttons, the target buttons, the open
	//! list and its note, the command panel, the gauge and Auto, and the members' plates.
	std::vector<Box> hudBoxes() const;
	//! Where the action's name stands while it shows (false while it is hidden).
	bool skillNameBox(Box& box) const;
	//! Where the open skill or item list's panel stands (false while it is shut).
	bool listBox(Box& box) const;
	//! Which of the list's places (its boxes, places) covers least: first of the acting member's
	//! body (acting), then of the fighters it may name and the HUD's panels (others); the
	//! earliest of equals.
	//! The place of the list: off the HUD's panels and buttons first (hud), then off the member
	//! in command (acting), then covering the least of the others; never over II (pause)
	//! while a place leaves it free.
	static int chooseListPlace(const std::vector<Box>& places, const Box* acting, const std::vector<Box>& others,
		const std::vector<Box>& hud = {}, const Box* pause = nullptr);
	//! The places a list of that size may take: the movie's own and those beside the HUD, then
	//! every spot clear of the HUD's panels (hud), nearest the movie's place first.
	static std::vector<Box> listPlaces(int width, int height, const std::vector<Box>& hud);
	//! The place chooseListPlace picks of places (never empty).
	static Box placeListBox(const std::vector<Box>& places, const Box* acting, const std::vector<Box>& others,
		const std::vector<Box>& hud, const Box* pause);
	static const int kTargetButtonWidth = 80;
	static const int kTargetButtonHeight = 24;

private:
	void clearPopups();
	//! The queue boxes with the name of each queued command.
	void showQueue(int mode, const std::vector<BattleHudQueued>& queue, const std::vector<std::string>& names, int index);
	//! More than one party member stands: Auto has others to lead.
	bool leadsOthers() const;
	//! Auto as it holds: out of use and unmarked while the controlled member stands alone;
	//! sendMode sends the party-control mode to the movie first.
	void showPartyControl(bool sendMode);
	//! Next greyed while it cannot hand the commands on (Auto lit, or nobody to hand them to).
	void showNextButton();
	//! showPartyControl again when a member fell or rose since.
	void refreshPartyControl();
	//! Moves the target buttons on show beside their fighters.
	void placeTargetsByFighters();
	//! Moves the damage and heal numbers on show over the fighters they name.
	void placeNumbersByFighters();
	//! Moves the command's caption, while it shows, off every fighter's body.
	void placeCaptionClear();
	//! Moves "Total damage", while it shows, off every fighter's body.
	void placeTotalClear();
	//! Moves the action's name, while it shows, off the HUD's boxes.
	void placeSkillNameClear();
	//! Keeps MISS and CRITICAL, while they rise, off the HUD's boxes.
	void placeWordsClear();
	//! The Skill tab's "LB" lit, and the open list's limit breaks lit, while the controlled
	//! member's limit gauge is full; greyed again when it is not.
	void showLimitReady();
	//! Shuts the skill or item list and takes the target buttons away.
	void closeChoices();
	//! Moves the list just opened, with its entries and note, to the place that covers least of
	//! the member in command and of the other fighters on show.
	void placeListClear();
	//! The open list moved again only when the view has come to show the member in command
	//! under it (a cut of the camera).
	void keepListOffActing();
	//! A member of one of the movie's clips.
	void setClipMember(const char* clip, const char* member, const swfrt::as_value& value);
	bool popupOverlaps(int x, int y) const;
	//! Moves a word centred on (x, y) off the numbers and words on show and off the open skill
	//! or item list, then stores it in record r.
	void placeWord(int r, int& x, int& y, int halfW, int halfH);
	//! A number's y moved above the open skill or item list when it would stand on it.
	int aboveTheList(int x, int y) const;
	//! Whether a clip of the movie is on show.
	bool clipShown(const char* clip) const;
	//! Clamps and bands a popup over a fighter.
	void placePopup(int& x, int& y, int minX, int sizeX, int minY, int sizeY, int h) const;
	void call(const char* name);

	bool m_bHudShown;
	int m_nCurrentCharIndex;
	int m_nWinButton;
	int m_nUseAllSkill;
	bool m_bTargetListLocked;
	//! What showPartyControl last showed.
	bool m_bLeadsOthers = false;
	//! The party-control mode the movie last showed.
	bool m_bShownFullControl = false;
	//! The commands were last disabled (setLeftButtonDisable).
	bool m_bCommandsOff = false;
	PopupPos m_PopupPos[kPopupCount];
	//! Where placeTargetsByFighters last put the buttons on show, and their slots.
	std::vector<ButtonPlace> m_TargetPlaces;
	std::vector<int> m_TargetSlots;
	//! The HUD's boxes those buttons keep clear of, taken when they came up.
	std::vector<Box> m_TargetHud;
	//! The open skill list's entries as the game filled them, in list order.
	struct SkillEntry
	{
		bool limitBreak;
		int mpCost;
		bool off;
	};
	std::vector<SkillEntry> m_SkillEntries;
	//! The slot whose skills the open list holds, -1 while no skill list is open.
	int m_nSkillListSlot = -1;
	//! The skill whose targets are being chosen, or -1 for an attack or an item.
	int m_nChosenSkill = -1;
	//! What the Skill tab's "LB" shows: 0 off (as the movie starts), 1 lit.
	int m_nLimitShown = 0;

	static IBattleHudSink* s_pBattle;
};

#endif
