/*
 * Drives the options screen by exchanging calls with its Flash movie. Opening it pushes the texts
 * and then the current settings into the movie; after that the movie reports each change as a
 * numbered command, which is parsed and written to GameOption at once. The language is the
 * exception: it is held as pending from opening onwards and applied only when the screen is left.
 * Leaving also returns control to the menu that matches the mode given at opening.
 */
#include "menus/UI_Option.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "auvra/game/AuvraSoundManager.h"
#include "core/io/CFileSystem.h"
#include "core/os.h"
#include "game/data/CTextManager.h"
#include "menus/GameOption.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MainMenu.h"
#include "swfrt/player/as_value.h"

namespace
{

// Command numbers the movie sends; one not listed here, such as 6, falls through to the default
// case and is ignored.
enum
{
	OptionCommandLeave = 1,
	OptionCommandMusic = 2,
	OptionCommandEffects = 3,
	OptionCommandVoice = 4,
	OptionCommandPartyControl = 5,
	OptionCommandBattleSpeed = 7,
	OptionCommandJoystickSens = 8,
	OptionCommandLanguage = 9,
	OptionCommandJoystickSide = 10,
	OptionCommandSound = 20000
};


//! A decimal number from the movie; a missing or non-numeric text is 0, a long digit run
//! saturates.
int optionParseNumber(const char* text)
{
	if (!text)
		return 0;
	// strtol stops at the first character that is no digit, so "12abc" gives 12; the clamp below
	// matters where long is wider than int.
	const long value = std::strtol(text, nullptr, 10);
	return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

void optionSetSlot(unsigned char enable)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotOption, enable);
}

} // namespace

const pelune::u32 UI_Option::kTextIds[9] = {1041, 1042, 1043, 1044, 2271, 1045, 1046, 1059, 1024};
// The ids are not in ascending order, so a text must be looked up by position and not computed
// from the first id.
const pelune::u32 UI_Option::kLanguageTextIds[9] = {1191, 1192, 1194, 1193, 1195, 1196, 1198, 1197, 1199};
const pelune::u32 UI_Option::kValueTextIds[6] = {2340, 2341, 2342, 2343, 2344, 2345};

UI_Option::UI_Option(const char* path) : m_bOpen(0), m_nMode(ModeTitle), m_nPendingLanguage(0)
{
	if (path)
		Create(path);
}

void UI_Option::init(int mode)
{
	// Starting from the current language means that leaving without a choice writes the same
	// language back.
	m_nPendingLanguage = GameOption::getLanguage();
	m_nMode = mode;
	m_bOpen = 1;
	optionSetSlot(1);

	const CTextManager* texts = CTextManager::GetInstance();
	// One array serves all four calls; the count passed with each call keeps leftovers of an
	// earlier one out.
	swfrt::as_value values[9];
	for (int i = 0; i < 9; ++i)
		values[i].set_string(texts->GetStr(kTextIds[i]));
	InvokeASCallback("_root", "setStr", values, 9);
	for (int i = 0; i < 9; ++i)
		values[i].set_string(texts->GetStr(kLanguageTextIds[i]));
	InvokeASCallback("_root.option_all.option.language_select", "setLanguageText", values, 9);
	// The switches show words, not their 0 and 1.
	for (int i = 0; i < 6; ++i)
		values[i].set_string(texts->GetStr(kValueTextIds[i]));
	InvokeASCallback("_root", "setValueStr", values, 6);

	optionSetSlot(1);
	// The movie receives these by position, so the order is part of its interface: language is
	// fifth, mode sixth.
	const int numbers[7] = {GameOption::getMusicVolume(), GameOption::getFXVolume(), GameOption::getVoiceEnable(),
		GameOption::getFullPartyControl(), GameOption::getLanguage(), mode, GameOption::getCustomizeJoystic()};
	for (int i = 0; i < 7; ++i)
		values[i].set_double(numbers[i]);
	InvokeASCallback("_root", "init", values, 7);
}

// Applies the pending language before any menu is reopened. A mode other than the two tested still
// gets the language and clears m_bOpen, but changes no slot and sends no event.
void UI_Option::leave()
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->SetLocalization(m_nPendingLanguage, false);
	GameOption::setLanguage(m_nPendingLanguage);
	if (m_nMode == ModeInGame)
	{
		optionSetSlot(0);
		if (IScreenHost* links = linkedHost())
			links->reopenInGameMenu();
		SendMenuEvent(MenuEvent::OptionsSaved);
	}
	else if (m_nMode == ModeTitle)
	{
		optionSetSlot(0);
		MenuMgr* manager = MenuMgr::getInstance();
		if (UI_MainMenu* title = manager ? dynamic_cast<UI_MainMenu*>(manager->Get_MainMenu()) : nullptr)
			title->init();
		SendMenuEvent(MenuEvent::OptionsSaved);
	}
	m_bOpen = 0;
}

void UI_Option::OnFSCommand(const char* command, const char* args)
{
	const int code = optionParseNumber(command);
	// Handled before the numeric parse because this command's argument is a file name.
	if (code == OptionCommandSound)
	{
		if (!args || !*args)
			return;
		// The name joins the sound pack's folder: it must stay inside it.
		if (!pelune::io::CFileSystem::isConfinedName(args))
		{
			std::printf("UI_Option: sound name \"%s\" refused\n", args);
			return;
		}
		if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
			sound->PlayBeatByFileName(args);
		return;
	}
	// A missing argument becomes 0, so a volume command without one sets the volume to 0.
	const int value = optionParseNumber(args);
	switch (code)
	{
	case OptionCommandLeave:
		leave();
		break;
	case OptionCommandMusic:
		// The game sees the previous level with the event; the new one applies next frame.
		SendMenuEvent(MenuEvent::MusicVolume);
		pelune::os::Printer::logf(pelune::ELL_INFORMATION,
			"-----------> SOUND VOLUME-----------------11111111111111---------------------> : %d", value);
		GameOption::setMusicVolume(value);
		break;
	case OptionCommandEffects:
		// As with music, the event goes out before the setter, while GameOption still holds the
		// old level.
		SendMenuEvent(MenuEvent::EffectsVolume);
		pelune::os::Printer::logf(pelune::ELL_INFORMATION,
			"-----------> SOUND VOLUME------------------22222222222222222---------------------> : %d", value);
		GameOption::setFXVolume(value);
		break;
	case OptionCommandVoice:
		GameOption::setVoiceEnable(value);
		break;
	case OptionCommandPartyControl:
		GameOption::setFullPartyControl(value);
		break;
	case OptionCommandBattleSpeed:
		GameOption::setBattleSpeed(value);
		break;
	case OptionCommandJoystickSens:
		GameOption::setJoystickSens(value);
		break;
	case OptionCommandLanguage:
		// An index with no text table would leave the game without texts.
		if (value < 0 || value >= GameOption::LanguageCount)
		{
			std::printf("UI_Option: language %d refused\n", value);
			break;
		}
		// Only remembered here; leave() passes it to MenuMgr and GameOption.
		m_nPendingLanguage = value;
		break;
	case OptionCommandJoystickSide:
		GameOption::setCustomizeJoystic(value);
		break;
	default:
		break;
	}
}

void UI_Option::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}
