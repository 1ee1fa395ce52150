#ifndef KV_MENUS_UI_MAINMENU_H
#define KV_MENUS_UI_MAINMENU_H

#include <string>

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! 1 while the title menu's exit question is showing (the back key reads it).
extern int isMenuExitConfirmYes;
//! The promotion type; 2 hides the more-games button.
extern int XPO_TYPE;

//! The title menu of menu slot 11 (movie "mainMenu"): new game, continue, options, help and
//! about pages, the web links and the exit question.
class UI_MainMenu : public IMenuBase
{
public:
	//! Page states.
	enum
	{
		PageTitle = 0,
		PageInfo = 7,
		PageHelp = 13
	};

	//! The joined about text is cut to this size, its end included.
	static const int kAboutTextSize = 5000;
	//! The working buffer of one formatted about line.
	static const int kAboutLineSize = 1024;

	//! The answer of a yes/no question: true for the first button.
	typedef void (*PopupAnswer)(bool yes);

	//! The hosts of the web links ("scheme://name", no trailing slash); a setting of the build.
	static void setLinkHosts(const char* promotionHost, const char* portalHost);
	//! The last link the screen opened ("" before any).
	static const std::string& getLastLink() { return s_lastLink; }
	//! The community portal's code of a language index ("EN" for an unknown one).
	static const char* getPortalLanguageCode(int language);

	explicit UI_MainMenu(const char* path = nullptr);

	//! Opens the title page.
	void init();
	//! "setStr" with the eleven menu texts, then the help and about texts.
	void setStr();
	//! "setHelpStr" with 39 texts, three for each of the 13 help pages.
	void setHelpStr();
	//! "setAboutStr" with the about texts joined into one (at most kAboutTextSize bytes).
	void setAboutStr();
	//! True when any of the four save slots is used.
	bool getIsSaved() const;
	//! Frees the pictures and disables the slot (a level was chosen).
	void setExit();
	//! One page back: 11 to the title, 8, 9, 12 and 13 to 11.
	void goBack();
	//! Opens the help pages for the in-game menu.
	void initHelpMode();
	void backFromTwitter_FaceBook();
	//! Does nothing.
	void setMouseState(int state) { static_cast<void>(state); }

	//! The answers of the exit and new-game questions.
	static void selectPopupExit(bool yes);
	static void selectPopupProcess(bool yes);

	//! Commands 0-17 and 20000 (see the page states and links above); others are ignored, and
	//! all but the cursor and the sound while the title's slot is closing.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	int getPageState() const { return m_nPageState; }
	//! The menu manager's slot of this title is switched off and still shown, counting down to its hiding.
	bool isClosing() const;
	//! The updates a switched-off slot stays on the screen (the menu manager's countdown).
	static const int kClosingFrames = 7;

	//! The page shown; 0 after construction and after init.
	pelune::s32 m_nPageState;

private:
	void openLink(const std::string& host, const char* path, const std::string& query);
	//! The title menu of the menu manager's slot, or null.
	static UI_MainMenu* managed();

	static std::string s_promotionHost;
	static std::string s_portalHost;
	static std::string s_lastLink;
};

#endif
