#ifndef KV_MENUS_UI_SAVELOAD_H
#define KV_MENUS_UI_SAVELOAD_H

#include <string>

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! The save slot screen of menu slot 15 (movie "saveLoad"): the four save slots, for loading
//! from the title menu or the in-game menu and for saving at a save point. Writing and reading
//! a slot is the game's, asked for with menu events 19 and 20.
class UI_SaveLoad : public IMenuBase
{
public:
	//! Who opened the screen.
	enum
	{
		ModeLoadTitle = 0,
		ModeLoadInGame = 1,
		ModeSavePoint = 2
	};

	static const int kSlotCount = 4;
	//! The chapter label's buffer: at most kChapterLabelSize - 1 bytes of text.
	static const int kChapterLabelSize = 15;
	//! The texts of "setStr", in order.
	static const pelune::u32 kTextIds[6];
	//! The chapter label's format (one "%s" for the chapter character).
	static const pelune::u32 kTextChapter = 2375;
	static const pelune::u32 kTextSaveQuestion = 375;
	static const pelune::u32 kTextLoadQuestion = 376;
	//! The question before writing over a slot that holds a save.
	static const pelune::u32 kTextOverwriteQuestion = 9351;
	//! Slot 0's mark and, in the save layout, its note: the game writes it, a save point never.
	static const pelune::u32 kTextAutoSave = 3470;
	static const pelune::u32 kTextAutoSaveNote = 3471;
	//! The slot the game writes by itself on entering a place.
	static const int kAutoSaveSlot = 0;
	//! The notice of a save that could not be written.
	static const pelune::u32 kTextSaveFailed = 3473;

	//! The answer of a yes/no question: true for the first button.
	typedef void (*PopupAnswer)(bool yes);

	//! What a save slot's header tells the slot button.
	struct SlotHeader
	{
		//! The saved map's identifier.
		std::string map;
		pelune::s32 chapter = 0;
		//! Play time in seconds.
		pelune::s32 playSeconds = 0;
		pelune::s32 level = 0;
	};

	explicit UI_SaveLoad(const char* path = nullptr);
	~UI_SaveLoad() override;

	//! The load layout ("init"(3)), then menu event 18 (the game fills the slots).
	void initLoad(int mode);
	//! The save layout ("init"(2)), then menu event 17.
	void initSave(int mode);
	//! "setStr" with the six texts, then "setAutoSave"(mark, note) for slot 0.
	void setStr();
	//! One slot button; extra is not used.
	void setSaveLoadButton(bool used, int slot, const char* place, int chapter, const char* playTime, int level,
		int extra);
	//! The slot filler: setSaveLoadButton for slots 0-3 from their headers.
	void fillSlots();
	//! Menu event 19 for the slot; refused outside a save point, for the auto-save slot and
	//! outside slots 0-3.
	bool saveData(int slot);
	//! Tells the player, in a notice over the page, that the slot could not be written; the
	//! page stays open and the slot shows what it held.
	void noticeSaveFailed();
	//! Closes everything and sends menu event 20 for the slot (0-3).
	void loadData(int slot);
	void hideSaveLoad();

	//! The chapter label of a chapter: format with its first "%s" replaced by the chapter's
	//! character ('0' plus the chapter), other text kept as it is, cut at a character boundary
	//! to fit kChapterLabelSize bytes. Returns label.
	static const char* formatChapterLabel(const char* format, int chapter, char (&label)[kChapterLabelSize]);

	//! The answers of the save and load questions.
	static void savePopup(bool yes);
	static void loadPopup(bool yes);

	//! 1 back, 2 save question, 3 load question, 4 save at once, 20000 a sound; others are
	//! ignored, and all but the sound while the page is closed or its slot is closing.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	bool isOpen() const { return m_bOpen; }
	//! The menu manager's slot of this page is switched off and still shown, counting down to its hiding.
	bool isClosing() const;
	int getMode() const { return m_nMode; }
	int getChosenSlot() const { return m_nChosenSlot; }
	//! The last chapter label sent.
	const char* getChapterLabel() const { return m_chapterLabel; }

	bool m_bOpen;
	//! ModeLoadTitle, ModeLoadInGame or ModeSavePoint.
	pelune::s32 m_nMode;
	//! The slot of the last question.
	pelune::s32 m_nChosenSlot;

private:
	void open(int mode, int layout, MenuEvent event);
	void back();
	void onLoadAnswer();

	//! The game's host of the screens (IMenuBase::host).
	static IScreenHost& links() { return host(); }
	//! Without a host, the field HUD that questions and notices are shown in.
	static void loadHud();
	//! A yes/no question through the host.
	static void ask(PopupAnswer answer, const char* message, const char* yes, const char* no);

	char m_chapterLabel[kChapterLabelSize];

	//! The screen whose question is showing.
	static UI_SaveLoad* s_pAsking;
};

#endif
