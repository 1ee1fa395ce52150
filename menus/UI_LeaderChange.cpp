/*
 * Turns the arrangement made in the movie into a party order for the game. setChar records which
 * roster index each position shows while it fills the buttons; on confirm, OnFSCommand parses the
 * movie's text, checks it against those records, stores it in m_partyOrder, closes the screen and
 * sends the menu event. A cancel or a refused order closes without the event and leaves
 * m_partyOrder alone. init forgets the shown characters but keeps the last accepted order.
 */
#include "menus/UI_LeaderChange.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "swfrt/player/as_value.h"

namespace
{

enum
{
	LeaderCommandCancel = 1,
	LeaderCommandConfirm = 2,
	LeaderCommandSound = 20000
};


int leaderParseNumber(const char* text)
{
	if (!text)
		return 0;
	const long value = std::strtol(text, nullptr, 10);
	// strtol saturates at the limits of long; this clamp matters where long is wider than int.
	return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

//! A member at 0 HP is named as fallen; the text's first "%s" takes the name.
const pelune::u32 LeaderFallenText = 9680;

std::string fallenLabel(const std::string& name)
{
	const CTextManager* texts = CTextManager::GetInstance();
	const char* raw = texts ? texts->GetStr(LeaderFallenText) : nullptr;
	std::string text = raw ? raw : "";
	// A missing text has become "" and has no "%s" either, so both cases fall back to the plain
	// name. The text is never used as a printf format, so other percent signs in it stay as they
	// are.
	const std::size_t at = text.find("%s");
	if (at == std::string::npos)
		return name;
	return text.replace(at, 2, name);
}

void leaderSetSlot(bool enable)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotLeaderChange, enable ? 1 : 0);
}

} // namespace

const pelune::u32 UI_LeaderChange::kTextIds[7] = {2223, 2224, 2225, 1082, 379, 1059, 1071};

UI_LeaderChange::UI_LeaderChange(const char* path) : m_bOpen(false)
{
	for (int i = 0; i < kPositions; ++i)
	{
		m_partyOrder[i] = -1;
		m_shown[i] = -1;
	}
	if (path)
		Create(path);
}

void UI_LeaderChange::init()
{
	m_bOpen = true;
	for (int i = 0; i < kPositions; ++i)
		m_shown[i] = -1;
	leaderSetSlot(true);
	setStr();
	InvokeASCallback("_root", "init", nullptr, 0);
}

void UI_LeaderChange::setStr()
{
	const CTextManager* texts = CTextManager::GetInstance();
	swfrt::as_value values[7];
	for (int i = 0; i < 7; ++i)
		values[i].set_string(texts->GetStr(kTextIds[i]));
	InvokeASCallback("_root", "setStr", values, 7);
	swfrt::as_value first(texts->GetStr(kFirstPlaceText));
	InvokeASCallback("_root", "setPlaceStr", &first, 1);
}

void UI_LeaderChange::setChar(bool shown, int position, int rosterIndex, const char* id, int level, int hp, int mp,
	int maxHp, int maxMp)
{
	// A position outside 0 to 6 is not recorded, though the movie is still told about it.
	if (position >= 0 && position < kPositions)
		m_shown[position] = shown ? rosterIndex : -1;
	const MenuMgr* manager = MenuMgr::getInstance();
	const char* name = manager ? manager->getCharUIName(id) : nullptr;
	swfrt::as_value values[10];
	values[0].set_bool(shown);
	values[1].set_double(position);
	values[2].set_double(rosterIndex);
	values[3].set_double(rosterIndex);
	// A hidden button gets the plain name, so an hp of 0 passed for an empty place does not label
	// it as fallen.
	const std::string label = shown ? memberLabel(name, hp) : std::string(name ? name : "");
	values[4].set_string(label.c_str());
	const int numbers[5] = {level, hp, mp, maxHp, maxMp};
	for (int i = 0; i < 5; ++i)
		values[5 + i].set_double(numbers[i]);
	InvokeASCallback("_root", "setCharButton", values, 10);
	InvokeASCallback("_root", "refreshCharButton", nullptr, 0);
}

void UI_LeaderChange::hideNotify()
{
	if (!GetPlayer())
		return;
	RenderFX::Cursor cursor;
	cursor.x = 0.0f;
	cursor.y = 0.0f;
	cursor.rotation = 0.0f;
	cursor.state = 1;
	// State 1 followed by state 0 at the same point gives the movie a complete press and lift
	// before it is told to hide.
	UpdateCursor(cursor, 0);
	cursor.state = 0;
	UpdateCursor(cursor, 0);
	InvokeASCallback("_root", "hideNotify", nullptr, 0);
}

std::string UI_LeaderChange::memberLabel(const char* name, int hp)
{
	if (!name || !*name)
		return "";
	return hp <= 0 ? fallenLabel(name) : std::string(name);
}

bool UI_LeaderChange::parsePartyOrder(const char* text, int order[kPositions])
{
	if (!text)
		return false;
	// Parsed into a local array first, so that a bad seventh field cannot leave order half
	// written.
	int parsed[kPositions];
	const char* field = text;
	for (int i = 0; i < kPositions; ++i)
	{
		const char* p = field;
		while (*p == ' ' || *p == '\t')
			++p;
		if (*p == '+' || *p == '-')
			++p;
		// Digits are checked here because the number parser returns 0 for text without any, and 0
		// is a valid roster index.
		if (!std::isdigit(static_cast<unsigned char>(*p)))
			return false;
		parsed[i] = leaderParseNumber(field);
		// Whatever follows the digits is skipped up to the next bar, so "3x|1" reads as 3 and 1.
		while (*field && *field != '|')
			++field;
		if (i + 1 < kPositions)
		{
			if (*field != '|')
				return false;
			++field;
		}
	}
	// After the seventh field only the end of the text is accepted; a bar here would begin an
	// eighth.
	if (*field)
		return false;
	for (int i = 0; i < kPositions; ++i)
		order[i] = parsed[i];
	return true;
}

bool UI_LeaderChange::isValidOrder(const int order[kPositions]) const
{
	if (order[0] < 0)
		return false;
	bool used[kRosterSize] = {};
	for (int i = 0; i < kPositions; ++i)
	{
		if (order[i] == -1)
			continue;
		// The range tests come first because the value then indexes used.
		if (order[i] < 0 || order[i] >= kRosterSize || used[order[i]])
			return false;
		used[order[i]] = true;
	}
	// Once the game listed its members, the order holds each of them: none lost, none added.
	bool offered[kRosterSize] = {};
	bool anyOffered = false;
	for (int i = 0; i < kPositions; ++i)
	{
		if (m_shown[i] >= 0 && m_shown[i] < kRosterSize)
		{
			offered[m_shown[i]] = true;
			anyOffered = true;
		}
	}
	if (!anyOffered)
		return true;
	// With 0, 2 and 5 shown, "2|0|5|-1|-1|-1|-1" passes, while leaving out 5 or adding 3 fails.
	for (int i = 0; i < kRosterSize; ++i)
		if (used[i] != offered[i])
			return false;
	return true;
}

void UI_LeaderChange::close()
{
	leaderSetSlot(false);
	host().reopenInGameMenu();
}

void UI_LeaderChange::OnFSCommand(const char* command, const char* args)
{
	switch (leaderParseNumber(command))
	{
	case LeaderCommandCancel:
		close();
		m_bOpen = false;
		break;
	case LeaderCommandConfirm:
	{
		m_bOpen = false;
		int order[kPositions];
		if (!parsePartyOrder(args, order) || !isValidOrder(order))
		{
			// The party stays as it was: the screen closes as on a cancel.
			std::printf("UI_LeaderChange: party order \"%s\" refused\n", args ? args : "");
			close();
			break;
		}
		for (int i = 0; i < kPositions; ++i)
			m_partyOrder[i] = order[i];
		// The order is already stored and the slot off when the event goes out, so its receiver
		// can read getPartyOrder.
		close();
		SendMenuEvent(MenuEvent::ApplyPartyOrder);
		break;
	}
	case LeaderCommandSound:
		UI_GetItem::playMenuSound("UI_LeaderChange", args);
		break;
	default:
		break;
	}
}

void UI_LeaderChange::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
