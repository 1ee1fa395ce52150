/*
 * Runs the title screen: it fills the movie with texts and turns the movie's numeric commands into
 * menu events, slot changes, questions and browser links. init and initHelpMode push the texts
 * through setStr, and OnFSCommand is the way back from the movie. m_nPageState follows the page on
 * show so that goBack knows which page lies above it. Popup answers arrive in static functions
 * without an instance, which look the screen up again through managed(). The link hosts, the last
 * link and the exit flag are shared by the whole process.
 */
#include "menus/UI_MainMenu.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "auvra/game/AuvraSoundManager.h"
#include "core/io/CFileSystem.h"
#include "core/os.h"
#include "game/data/CTextManager.h"
#include "game/rpg/TextFormat.h"
#include "menus/GameOption.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Option.h"
#include "platform/IPlatform.h"
#include "swfrt/player/as_value.h"

// 1 from the moment the exit question is asked until that question or the new-game question is
// answered. It marks a pending question and does not hold the answer.
int isMenuExitConfirmYes = 0;
// At 2, init also sends "hideMoreGames" to the movie; init makes no distinction between the other
// values.
int XPO_TYPE = 0;

namespace
{

enum
{
	TitleCommandPageTitle = 0,
	TitleCommandExit = 1,
	TitleCommandNewGame = 2,
	TitleCommandContinue = 3,
	TitleCommandOptions = 4,
	TitleCommandMoreGames = 5,
	TitleCommandPortal = 6,
	TitleCommandInfo = 7,
	TitleCommandFirstSocial = 8,
	TitleCommandSecondSocial = 9,
	TitleCommandPage10 = 10,
	TitleCommandPage11 = 11,
	TitleCommandPage12 = 12,
	TitleCommandPage13 = 13,
	TitleCommandLeaveHelp = 16,
	TitleCommandCursor = 17,
	TitleCommandSound = 20000
};

const int TitleSaveSlots = 4;
const pelune::u32 TitleTextYes = 377;
const pelune::u32 TitleTextNo = 378;
const pelune::u32 TitleTextExitQuestion = 2584;
const pelune::u32 TitleTextNewGameQuestion = 2210;
//! The question when the auto-save slot holds a game: the new game writes over it.
const pelune::u32 TitleTextNewGameOverAutoSave = 9470;
const int TitleAutoSaveSlot = 0;
const pelune::u32 TitleMenuTexts[11] = {1209, 989, 990, 991, 1208, 2226, 2227, 2376, 2229, 2230, 1059};
const pelune::u32 TitleAboutFirst = 2404;
const pelune::u32 TitleAboutLast = 2450;
const pelune::u32 TitleTextAboutVersion = 9471;
const int TitleLanguageKorean = 6;
//! The help lines that name a side of the screen, and their words for the stick on the right.
const pelune::u32 TitleHelpStickLine = 2257;
const pelune::u32 TitleHelpButtonLine = 2259;
const pelune::u32 TitleHelpStickLineRight = 9450;
const pelune::u32 TitleHelpButtonLineRight = 9451;

// Indexed by the option's language number, so the order must follow that numbering: index 6 gives
// "KO", in step with TitleLanguageKorean.
const char* const TitlePortalCodes[GameOption::LanguageCount] = {"EN", "FR", "DE", "IT", "ES", "JA", "KO", "CN", "BR"};

//! A decimal number from the movie; a missing or non-numeric text is 0, a long digit run
//! saturates.
int titleParseNumber(const char* text, const char** end = nullptr)
{
	if (!text)
	{
		if (end)
			*end = nullptr;
		return 0;
	}
	char* stop = nullptr;
	const long value = std::strtol(text, &stop, 10);
	if (end)
		*end = stop;
	// Clamped because long can be wider than int, and a plain cast would then turn a huge number
	// into an unrelated one.
	return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

//! The numbers of a "|"-joined argument in order; missing fields read as 0.
void titleParseFields(const char* text, int* out, int count)
{
	// "12|34" read for three fields gives 12, 34 and 0: once no bar is left, text turns null and
	// the remaining fields parse as 0.
	for (int i = 0; i < count; ++i)
	{
		out[i] = titleParseNumber(text);
		const char* bar = text ? std::strchr(text, '|') : nullptr;
		text = bar ? bar + 1 : nullptr;
	}
}

} // namespace

std::string UI_MainMenu::s_promotionHost = "https://promo.kestrelvow.example";
std::string UI_MainMenu::s_portalHost = "https://portal.kestrelvow.example";
std::string UI_MainMenu::s_lastLink;

void IScreenHost::openBrowser(const char* url)
{
	if (!url || !*url)
		return;
	pelune::platform::IPlatform* platform = pelune::platform::getPlatform();
	if (!platform)
	{
		std::printf("UI_MainMenu: no platform to open link %s\n", url);
		return;
	}
	platform->invoke(url);
}

void UI_MainMenu::setLinkHosts(const char* promotionHost, const char* portalHost)
{
	// A null argument keeps the current host, so either one can be changed alone; an empty string
	// does replace it.
	if (promotionHost)
		s_promotionHost = promotionHost;
	if (portalHost)
		s_portalHost = portalHost;
}

const char* UI_MainMenu::getPortalLanguageCode(int language)
{
	return language >= 0 && language < GameOption::LanguageCount ? TitlePortalCodes[language] : "EN";
}

UI_MainMenu::UI_MainMenu(const char* path) : m_nPageState(PageTitle)
{
	if (path)
		Create(path);
}

bool UI_MainMenu::isClosing() const
{
	const MenuMgr* manager = MenuMgr::getInstance();
	// Only the instance that occupies the title slot can count as closing; one created outside the
	// manager never does.
	if (!manager || manager->getSlot(MenuMgr::SlotMainMenu) != this)
		return false;
	const MenuMgr::SlotState& state = manager->getSlotState(MenuMgr::SlotMainMenu);
	return state.visible && state.hideCounter <= kClosingFrames;
}

UI_MainMenu* UI_MainMenu::managed()
{
	MenuMgr* manager = MenuMgr::getInstance();
	// Null without a manager or when the slot holds no UI_MainMenu, so callers must test the
	// result.
	return manager ? dynamic_cast<UI_MainMenu*>(manager->Get_MainMenu()) : nullptr;
}

void UI_MainMenu::init()
{
	m_nPageState = PageTitle;
	menuSetSlot(MenuMgr::SlotMainMenu, 1);
	setStr();
	// The movie is told whether a saved game exists and which language is set; the save headers
	// are looked up again at each init.
	const swfrt::as_value values[2] = {swfrt::as_value(getIsSaved()), swfrt::as_value(GameOption::getLanguage())};
	InvokeASCallback("_root", "init", values, 2);
	InvokeASCallback("_root", "enableXPO", nullptr, 0);
	if (XPO_TYPE == 2)
		InvokeASCallback("_root", "hideMoreGames", nullptr, 0);
	host().initMapUiName();
	InvokeASCallback("_root", "enableXPO", nullptr, 0);
}

void UI_MainMenu::setStr()
{
	swfrt::as_value values[11];
	for (int i = 0; i < 11; ++i)
		values[i].set_string(menuText(TitleMenuTexts[i]));
	InvokeASCallback("_root", "setStr", values, 11);
	setHelpStr();
	setAboutStr();
}

void UI_MainMenu::setHelpStr()
{
	// The stick and the action button swap sides with the option: the lines say where they are.
	const bool stickRight = GameOption::getCustomizeJoystic() == 1;
	swfrt::as_value values[39];
	// The movie takes 13 groups of three texts. For k = 2 the values 6, 7 and 8 are texts 2233,
	// 2259 and 2246, with 2259 replaced by 9451 when the stick is on the right.
	for (pelune::u32 k = 0; k < 13; ++k)
	{
		pelune::u32 line = 2257 + k;
		if (stickRight && line == TitleHelpStickLine)
			line = TitleHelpStickLineRight;
		else if (stickRight && line == TitleHelpButtonLine)
			line = TitleHelpButtonLineRight;
		values[k * 3].set_string(menuText(2231 + k));
		values[k * 3 + 1].set_string(menuText(line));
		values[k * 3 + 2].set_string(menuText(2244 + k));
	}
	InvokeASCallback("_root", "setHelpStr", values, 39);
}

void UI_MainMenu::setAboutStr()
{
	std::string about;
	char line[kAboutLineSize];
	const char* version = host().getVersionText();
	for (pelune::u32 id = TitleAboutFirst; id <= TitleAboutLast; ++id)
	{
		std::snprintf(line, sizeof(line), "%s\n", menuText(id));
		// The game's name is followed by its version, when the game has read one.
		if (id == TitleAboutFirst && version && *version)
			std::snprintf(line, sizeof(line), "%s\n%s\n", menuText(id),
				::FormatText(menuText(TitleTextAboutVersion), {version}).c_str());
		const std::string converted = host().convertHtmlText2(line);
		// One byte is held back for a terminator. The text never grows past kAboutTextSize - 1, so
		// this unsigned subtraction cannot wrap.
		const std::size_t room = kAboutTextSize - 1 - about.size();
		if (converted.size() <= room)
		{
			about += converted;
			continue;
		}
		// Full: keep what fits, without splitting a character.
		std::size_t cut = room;
		// converted[cut] is the first byte left out. While it is a UTF-8 continuation byte
		// (10xxxxxx) the cut would fall inside a character, so it moves back: with room 100 and a
		// three-byte character starting at 98, the cut ends at 98.
		while (cut > 0 && (static_cast<unsigned char>(converted[cut]) & 0xC0) == 0x80)
			--cut;
		about.append(converted, 0, cut);
		std::printf("UI_MainMenu: about text cut at %d bytes\n", kAboutTextSize);
		break;
	}
	const swfrt::as_value text(about.c_str());
	InvokeASCallback("_root", "setAboutStr", &text, 1);
}

bool UI_MainMenu::getIsSaved() const
{
	bool saved = false;
	for (int slot = 0; slot < TitleSaveSlots; ++slot)
	{
		// A header version of 0 counts as an empty slot; any other value in any of the four slots
		// means a saved game.
		if (host().loadSaveHeaderVersion(slot) != 0)
			saved = true;
	}
	return saved;
}

void UI_MainMenu::setExit()
{
	// The movie is asked to free its images before the slot goes off; selectPopupProcess turns the
	// slot off first and calls this afterwards.
	InvokeASCallback("_root", "freeTga", nullptr, 0);
	menuSetSlot(MenuMgr::SlotMainMenu, 0);
}

void UI_MainMenu::goBack()
{
	menuSetSlot(MenuMgr::SlotMainMenu, 1);
	// Page 11 leads back to the title, and 8, 9, 12 and the help page lead back to 11. Any other
	// state stays as it is, but the movie still gets its back press.
	if (m_nPageState == 11)
		m_nPageState = PageTitle;
	else if (m_nPageState == 8 || m_nPageState == 9 || m_nPageState == 12 || m_nPageState == PageHelp)
		m_nPageState = 11;
	InvokeASCallback("_root", "forcePressBack", nullptr, 0);
}

void UI_MainMenu::initHelpMode()
{
	menuSetSlot(MenuMgr::SlotMainMenu, 1);
	setStr();
	InvokeASCallback("_root", "initHelpMode", nullptr, 0);
	// Set after the movie call, so the help page wins over any page the movie reports during it.
	// While this state holds, the title page command is ignored.
	m_nPageState = PageHelp;
}

void UI_MainMenu::backFromTwitter_FaceBook() { InvokeASCallback("_root", "setInfo", nullptr, 0); }

void UI_MainMenu::selectPopupExit(bool yes)
{
	isMenuExitConfirmYes = 0;
	if (yes)
	{
		host().destroyApplication();
		return;
	}
	// Refusing to exit starts the title afresh, on its first page and with its texts sent again.
	if (UI_MainMenu* title = managed())
		title->init();
}

// Answer to the new-game question. No reopens the title; yes turns off the title, save/load and
// option slots before the event, so none of them stays enabled over the new game. The event is
// sent by the title instance, so without one nothing starts.
void UI_MainMenu::selectPopupProcess(bool yes)
{
	isMenuExitConfirmYes = 0;
	UI_MainMenu* title = managed();
	if (!yes)
	{
		if (title)
			title->init();
		return;
	}
	menuSetSlot(MenuMgr::SlotMainMenu, 0);
	menuSetSlot(MenuMgr::SlotSaveLoad, 0);
	menuSetSlot(MenuMgr::SlotOption, 0);
	if (title)
	{
		title->InvokeASCallback("_root", "freeTga", nullptr, 0);
		title->SendMenuEvent(MenuEvent::NewGame);
	}
}

void UI_MainMenu::openLink(const std::string& host, const char* path, const std::string& query)
{
	// Kept in a static string, so the pointer handed to the browser call stays valid until the
	// next link is opened.
	s_lastLink = host + path + "?" + query;
	// The parameter named host hides the inherited function, hence the qualified call.
	IMenuBase::host().openBrowser(s_lastLink.c_str());
}

void UI_MainMenu::OnFSCommand(const char* command, const char* args)
{
	// A missing or non-numeric command parses as 0, the same number as the title page command.
	const int code = titleParseNumber(command);
	// A title put away (a load or a new game under way) counts down its last frames on the
	// screen: a tap there opens nothing more over the game that comes.
	if (code != TitleCommandCursor && code != TitleCommandSound && isClosing())
	{
		std::printf("UI_MainMenu: command %d while the title closes is ignored\n", code);
		return;
	}
	switch (code)
	{
	case TitleCommandPageTitle:
		if (m_nPageState != PageHelp)
			m_nPageState = PageTitle;
		break;
	case TitleCommandExit:
		host().setPopup(&UI_MainMenu::selectPopupExit, menuText(TitleTextExitQuestion), menuText(TitleTextYes),
			menuText(TitleTextNo));
		// Both answers pass through selectPopupExit, which clears this flag again.
		isMenuExitConfirmYes = 1;
		break;
	case TitleCommandNewGame:
		// Without a saved game there is nothing to ask and the event goes out at once. Otherwise
		// slot 0 decides the wording: a game there brings the overwrite question, while games only
		// in slots 1 to 3 bring the general one.
		if (getIsSaved())
			host().setPopup(&UI_MainMenu::selectPopupProcess,
				menuText(host().loadSaveHeaderVersion(TitleAutoSaveSlot) != 0 ? TitleTextNewGameOverAutoSave
				                                                              : TitleTextNewGameQuestion),
				menuText(TitleTextYes), menuText(TitleTextNo));
		else
			SendMenuEvent(MenuEvent::NewGame);
		break;
	case TitleCommandContinue:
		// The save/load slot is enabled before its load page is opened; the title's own slot stays
		// on.
		menuSetSlot(MenuMgr::SlotSaveLoad, 1);
		host().openLoadPage();
		break;
	case TitleCommandOptions:
	{
		MenuMgr* manager = MenuMgr::getInstance();
		// The cast gives null when the manager has no option screen of this type, and the command
		// then does nothing.
		if (UI_Option* options = manager ? dynamic_cast<UI_Option*>(manager->getOption()) : nullptr)
			options->init(UI_Option::ModeTitle);
		break;
	}
	case TitleCommandMoreGames:
		pelune::os::Printer::logf(pelune::ELL_INFORMATION, "   [qdr] siuppose to call xpo browser");
		pelune::os::Printer::logf(pelune::ELL_INFORMATION, "   [qdr] should implement nativeOpenXPO() method.");
		openLink(s_promotionHost, "/redir/", "from=X410&game=KVXD&op=BFLL&game_type=DM&lg=EN&emb=1");
		break;
	case TitleCommandPortal:
		openLink(s_portalHost, "/twliveweb/index/index",
			std::string("lg=") + getPortalLanguageCode(GameOption::getLanguage()) + "&QPN=KVXD");
		break;
	case TitleCommandInfo:
		m_nPageState = PageInfo;
		InvokeASCallback("_root", "setInfo", nullptr, 0);
		break;
	case TitleCommandFirstSocial:
		openLink(s_promotionHost, "/redir/", "from=KVXD&op=BFLL&game=KVXD&t=twitter");
		pelune::os::Printer::logf(pelune::ELL_INFORMATION, "   [qdr] needs to implement nativeOpenBrowser.");
		break;
	case TitleCommandSecondSocial:
		openLink(s_promotionHost, "/redir/", "from=KVXD&op=BFLL&game=KVXD&t=facebook");
		pelune::os::Printer::logf(pelune::ELL_INFORMATION, "   [qdr] needs to implement nativeOpenBrowser.");
		break;
	case TitleCommandPage10:
	case TitleCommandPage11:
	case TitleCommandPage13:
		// The command number itself becomes the page state, which is why goBack compares with
		// plain numbers such as 11 and 12.
		m_nPageState = code;
		break;
	case TitleCommandPage12:
		// The movie is told on each visit to show or hide, so a language changed in the options
		// since the last visit takes effect.
		InvokeASCallback("_root", GameOption::getLanguage() == TitleLanguageKorean ? "showKoreanGRB" : "hideKoreanGRB",
			nullptr, 0);
		m_nPageState = code;
		break;
	case TitleCommandLeaveHelp:
		// The title slot goes off before the in-game menu is reopened. The linked host may be
		// null, and then only the slot and the page state change.
		menuSetSlot(MenuMgr::SlotMainMenu, 0);
		if (IScreenHost* links = linkedHost())
			links->reopenInGameMenu();
		m_nPageState = 10;
		break;
	case TitleCommandCursor:
	{
		int fields[3];
		// "120|80|1" puts the cursor at (120, 80) with state 1. A missing third field reads as
		// state 0.
		titleParseFields(args, fields, 3);
		RenderFX::Cursor cursor;
		cursor.x = static_cast<float>(fields[0]);
		cursor.y = static_cast<float>(fields[1]);
		cursor.rotation = 0.0f;
		cursor.state = fields[2];
		UpdateCursor(cursor, 0);
		break;
	}
	case TitleCommandSound:
		if (!args || !*args)
			break;
		// The name joins the sound pack's folder: it must stay inside it.
		if (!pelune::io::CFileSystem::isConfinedName(args))
		{
			std::printf("UI_MainMenu: sound name \"%s\" refused\n", args);
			break;
		}
		if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
			sound->PlayBeatByFileName(args);
		break;
	default:
		break;
	}
}

void UI_MainMenu::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}
