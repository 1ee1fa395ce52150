#ifndef KV_MENUS_UI_OPTION_H
#define KV_MENUS_UI_OPTION_H

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! The options screen of menu slot 16 (movie "option"): shows the settings, stores each change
//! at once except the language, which is applied when the player leaves, and returns to the
//! menu that opened it.
class UI_Option : public IMenuBase
{
public:
	//! Who opened the screen.
	enum
	{
		ModeTitle = 0,
		ModeInGame = 1
	};

	//! The texts of "setStr", in order.
	static const pelune::u32 kTextIds[9];
	//! The language names of "setLanguageText", one per language index 0 to 8.
	static const pelune::u32 kLanguageTextIds[9];
	//! The words of "setValueStr": on, off, left, right, whole party, leader only.
	static const pelune::u32 kValueTextIds[6];

	explicit UI_Option(const char* path = nullptr);

	//! Opens the screen for the caller (ModeTitle or ModeInGame) with the stored options.
	void init(int mode);

	//! Commands 1 leave, 2 music, 3 effects, 4 voice, 5 party control, 7 battle speed,
	//! 8 joystick sensitivity, 9 language (kept until leaving), 10 joystick side, 20000 a
	//! click sound; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	bool isOpen() const { return m_bOpen != 0; }
	int getMode() const { return m_nMode; }
	int getPendingLanguage() const { return m_nPendingLanguage; }

	//! 1 from init until the language is applied.
	pelune::u8 m_bOpen;
	pelune::s32 m_nMode;
	//! The language picked in the screen, applied on leaving.
	pelune::s32 m_nPendingLanguage;

private:
	void leave();
};

#endif
