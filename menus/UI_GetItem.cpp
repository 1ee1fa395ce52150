#include "menus/UI_GetItem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "auvra/game/AuvraSoundManager.h"
#include "core/io/CFileSystem.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CQuestReward.h"
#include "menus/GameOption.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Joystick.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"

namespace
{

enum
{
	kGetItemTalk = 2,
	kGetItemUse = 3,
	kGetItemDismount = 6,
	kGetItemPause = 7,
	kGetItemYes = 8,
	kGetItemNo = 9,
	kGetItemNotice = 10,
	kGetItemSound = 20000
};

const char* getItemText(const char* text) { return text ? text : ""; }

void getItemSlot(bool enable)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotGetItem, enable ? 1 : 0);
}

void getItemJoystick(bool show)
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (UI_Joystick* joystick = manager ? dynamic_cast<UI_Joystick*>(manager->Get_Joystic()) : nullptr)
		joystick->setShow(show);
}

//! The player walks the field again: its stick is out and no popup of any screen is up.
bool getItemFieldFree()
{
	const MenuMgr* manager = MenuMgr::getInstance();
	const UI_Joystick* joystick = manager ? dynamic_cast<const UI_Joystick*>(manager->Get_Joystic()) : nullptr;
	return joystick && joystick->isShown() && manager->getModalSlot() < 0;
}

//! Updates left to wait for the box of a notice just told: the movie puts it up later, and a
//! second notice told before then would take the first one's place.
int& getItemNoticeWait()
{
	static int updates = 0;
	return updates;
}

//! Set while a notice is being put up: turning the screen on updates it at once, and a waiting
//! notice told from that update would be written over by the one being put up.
bool& getItemPuttingUpNotice()
{
	static bool putting = false;
	return putting;
}

} // namespace


UI_GetItem::UI_GetItem(const char* path)
	: m_pAnswerCallback(nullptr), m_pNoticeCallback(nullptr), m_bPauseButtonShown(false), m_nObjectLabel(-1),
	  m_pLabelledRoot(nullptr), m_nRidingSent(-1), m_pRidingRoot(nullptr), m_bConversationUp(false), m_pConversationRoot(nullptr),
	  m_InfoPlace(-1, -1), m_pInfoRoot(nullptr)
{
	if (path)
		Create(path);
}

int UI_GetItem::buttonValue(int state)
{
	static const int values[] = {4, 3, 2, 5, 6, -1};
	return state >= 0 && state < int(sizeof values / sizeof values[0]) ? values[state] : -1;
}

void UI_GetItem::setState(int state)
{
	if (state == m_state)
		return;
	getItemSlot(true);
	swfrt::as_value side(GameOption::getCustomizeJoystic());
	InvokeASCallback("_root", "setm_nLeftRightMode", &side, 1);
	m_state = state;
	if (state < GameCommon::UI_BUTTON_NONE || state > GameCommon::UI_BUTTON_HIDDEN)
		return;
	swfrt::as_value value(buttonValue(state));
	InvokeASCallback("_root", "setButton", &value, 1);
}

void UI_GetItem::showDisableButton() { setState(GameCommon::UI_BUTTON_NONE); }

void UI_GetItem::showPauseButton(bool show)
{
	m_bPauseButtonShown = show;
	if (show)
		getItemSlot(true);
	swfrt::as_value flag(show);
	InvokeASCallback("_root", "setPauseBtn", &flag, 1);
}

void UI_GetItem::setFieldUI()
{
	getItemJoystick(true);
	setState(GameCommon::UI_BUTTON_NONE);
	showPauseButton(true);
	host().setPauseByButton(false, true);
}

void UI_GetItem::hideAll()
{
	swfrt::as_value none(-1);
	InvokeASCallback("_root", "setButton", &none, 1);
	showPauseButton(false);
}

void UI_GetItem::setPopup(AnswerCallback callback, const char* text1, const char* text2, const char* text3)
{
	getItemSlot(true);
	m_pAnswerCallback = callback;
	const swfrt::as_value texts[3] = {getItemText(text1), getItemText(text2), getItemText(text3)};
	InvokeASCallback("_root", "setPopup", texts, 3);
}

void UI_GetItem::setsinglePopup(NoticeCallback callback, const char* text1, const char* text2)
{
	getItemSlot(true);
	m_pNoticeCallback = callback;
	const swfrt::as_value texts[2] = {getItemText(text1), getItemText(text2)};
	InvokeASCallback("_root", "setsinglePopup", texts, 2);
}

void UI_GetItem::hideMultiPopup()
{
	m_pAnswerCallback = nullptr;
	InvokeASCallback("_root", "hidePopup", nullptr, 0);
}

void UI_GetItem::hideSinglePopup()
{
	m_pNoticeCallback = nullptr;
	InvokeASCallback("_root", "hideSinglePopup", nullptr, 0);
}

void UI_GetItem::setItemInfoPopup(bool show, const char* text)
{
	// Asked for while something took the field over and the game has not given it back (a
	// battle that ends in a scene), the notice would be put away unseen: it waits for the
	// field, as a quest's does.
	if (show && MenuMgr::getScreenHost() && !host().isFieldPlay() && m_state == GameCommon::UI_BUTTON_HIDDEN)
	{
		CQuestReward::GetInstance()->TellInField(getItemText(text));
		return;
	}
	// A notice still open is not written over: the new one waits for its OK.
	swfrt::character* box = show ? Find("info_txt") : nullptr;
	if (box && box->get_visible() && MenuMgr::getScreenHost())
	{
		const char* open = GetText("info_txt");
		if (!open || getItemText(text) != std::string(open))
			CQuestReward::GetInstance()->TellInField(getItemText(text));
		return;
	}
	bool& putting = getItemPuttingUpNotice();
	const bool outer = !putting;
	putting = true;
	if (show)
		getItemSlot(true);
	const swfrt::as_value values[3] = {show, getItemText(text), CTextManager::GetInstance()->GetStr(kTextOk)};
	InvokeASCallback("_root", "setInfoPopup", values, 3);
	if (outer)
		putting = false;
}

const int UI_GetItem::kInfoWidth;
const int UI_GetItem::kInfoHeight;
const int UI_GetItem::kInfoMiddleColumn;
const int UI_GetItem::kInfoTopRow;
const int UI_GetItem::kInfoFootRow;
const int UI_GetItem::kInfoSideRow;

pelune::core::position2d<pelune::s32> UI_GetItem::infoPlaceClearOf(int left, int top, int right, int bottom)
{
	using place = pelune::core::position2d<pelune::s32>;
	// A little air between the box and him; the screen's edge margin.
	const int gap = 6, edge = 8, width = 1024;
	if (top >= kInfoTopRow + kInfoHeight + gap)
		return place(kInfoMiddleColumn, kInfoTopRow);
	if (bottom <= kInfoFootRow - gap)
		return place(kInfoMiddleColumn, kInfoFootRow);
	const int roomLeft = left - gap - edge, roomRight = width - edge - gap - right;
	if (std::max(roomLeft, roomRight) >= kInfoWidth)
		return roomLeft >= roomRight ? place(left - gap - kInfoWidth, kInfoSideRow) : place(right + gap, kInfoSideRow);
	// Nowhere wholly clear (he fills the screen's height): the place that hides least of him,
	// those at the side pushed to the screen's edge, where only an arm may still lie under it.
	const int height = 600, flush = 4;
	const place places[] = {place(kInfoMiddleColumn, kInfoFootRow), place(kInfoMiddleColumn, kInfoTopRow),
		place(width - flush - kInfoWidth, kInfoSideRow), place(flush, kInfoSideRow)};
	const int shownLeft = std::max(left, 0), shownTop = std::max(top, 0);
	const int shownRight = std::min(right, width), shownBottom = std::min(bottom, height);
	place best = places[0];
	long long least = -1;
	for (const place& at : places)
	{
		const long long across = std::min(shownRight, at.X + kInfoWidth) - std::max(shownLeft, at.X);
		const long long down = std::min(shownBottom, at.Y + kInfoHeight) - std::max(shownTop, at.Y);
		const long long hidden = across > 0 && down > 0 ? across * down : 0;
		if (least < 0 || hidden < least)
		{
			least = hidden;
			best = at;
		}
	}
	return best;
}

pelune::core::position2d<pelune::s32> UI_GetItem::infoPlaceClearOf(const pelune::core::rect<pelune::s32>& leader,
	const std::vector<pelune::core::rect<pelune::s32>>& others)
{
	using place = pelune::core::position2d<pelune::s32>;
	const place lead = infoPlaceClearOf(leader.UpperLeftCorner.X, leader.UpperLeftCorner.Y, leader.LowerRightCorner.X,
		leader.LowerRightCorner.Y);
	const int gap = 6, edge = 8, width = 1024, height = 600;
	auto hidden = [&](const place& at, const pelune::core::rect<pelune::s32>& r) -> long long {
		const long long across = std::min(r.LowerRightCorner.X + gap, at.X + kInfoWidth) - std::max(r.UpperLeftCorner.X - gap, at.X);
		const long long down = std::min(r.LowerRightCorner.Y + gap, at.Y + kInfoHeight) - std::max(r.UpperLeftCorner.Y - gap, at.Y);
		return across > 0 && down > 0 ? across * down : 0;
	};
	// Where no place keeps wholly clear of him, he alone decides.
	if (others.empty() || hidden(lead, leader) > 0)
		return lead;
	auto cost = [&](const place& at) {
		long long sum = 0;
		for (size_t i = 0; i < others.size(); ++i)
			sum += hidden(at, others[i]) * (i == 0 ? 4 : 1);
		return sum;
	};
	const int right = width - edge - kInfoWidth, foot = height - edge - kInfoHeight;
	const place places[] = {lead, place(kInfoMiddleColumn, kInfoTopRow), place(kInfoMiddleColumn, kInfoFootRow),
		place(leader.UpperLeftCorner.X - gap - kInfoWidth, kInfoSideRow), place(leader.LowerRightCorner.X + gap, kInfoSideRow),
		place(edge, kInfoTopRow), place(right, kInfoTopRow), place(edge, kInfoFootRow), place(right, kInfoFootRow),
		place(edge, kInfoSideRow), place(right, kInfoSideRow)};
	place best = lead;
	long long least = cost(lead);
	for (const place& at : places)
	{
		if (least == 0)
			break;
		if (at.X < edge || at.X > right || at.Y < kInfoTopRow || at.Y > foot || hidden(at, leader) > 0)
			continue;
		const long long c = cost(at);
		if (c < least)
		{
			least = c;
			best = at;
		}
	}
	return best;
}

void UI_GetItem::keepInfoClearOf(int left, int top, int right, int bottom)
{
	keepInfoClearOf(pelune::core::rect<pelune::s32>(left, top, right, bottom), {});
}

void UI_GetItem::keepInfoClearOf(const pelune::core::rect<pelune::s32>& leader,
	const std::vector<pelune::core::rect<pelune::s32>>& others)
{
	const void* root = GetRoot();
	if (!root)
		return;
	const pelune::core::position2d<pelune::s32> at = infoPlaceClearOf(leader, others);
	if (at == m_InfoPlace && root == m_pInfoRoot)
		return;
	m_InfoPlace = at;
	m_pInfoRoot = root;
	swfrt::as_value values[2];
	values[0].set_double(at.X);
	values[1].set_double(at.Y);
	InvokeASCallback("_root", "setInfoPlace", values, 2);
}

bool UI_GetItem::isPopupUp()
{
	swfrt::character* cover = GetRoot() ? Find("modal_btn") : nullptr;
	return cover && cover->get_visible();
}

void UI_GetItem::setConversationUp(bool up)
{
	const void* root = GetRoot();
	if (!root || (up == m_bConversationUp && root == m_pConversationRoot))
		return;
	m_bConversationUp = up;
	m_pConversationRoot = root;
	swfrt::as_value flag(up);
	InvokeASCallback("_root", "setConversation", &flag, 1);
}

void UI_GetItem::Update(int milliseconds, bool catchUp)
{
	IMenuBase::Update(milliseconds, catchUp);
	const void* root = GetRoot();
	if (!root)
		return;
	tellQuestPayment();
	const int riding = host().isRiding() ? 1 : 0;
	if (riding != m_nRidingSent || root != m_pRidingRoot)
	{
		m_nRidingSent = riding;
		m_pRidingRoot = root;
		swfrt::as_value flag(riding == 1);
		InvokeASCallback("_root", "setRiding", &flag, 1);
	}
	int kind = host().facedObjectKind();
	if (kind < ObjectOther || kind > ObjectSaveStone)
		kind = ObjectOther;
	// A reloaded movie starts with its own word again.
	if (kind == m_nObjectLabel && root == m_pLabelledRoot)
		return;
	m_nObjectLabel = kind;
	m_pLabelledRoot = root;
	swfrt::as_value value(kind);
	InvokeASCallback("_root", "setUseLabel", &value, 1);
}

void UI_GetItem::tellQuestPayment()
{
	CQuestReward* rewards = CQuestReward::GetInstance();
	int& wait = getItemNoticeWait();
	swfrt::character* box = Find("info_txt");
	const bool up = box && box->get_visible();
	if (wait > 0)
	{
		wait = up ? 0 : wait - 1;
		return;
	}
	if (up || getItemPuttingUpNotice() || rewards->GetUntold().empty() || !host().isFieldPlay() || !getItemFieldFree())
		return;
	// One notice at a time, the oldest first; the next waits for this one's OK. Turning the
	// screen on to show it updates the screen again at once: that update waits too.
	const std::vector<CQuestReward::SPaid> paid = rewards->TakeUntold(0, 1);
	wait = 30;
	setItemInfoPopup(true, CQuestReward::QuestDoneNotice(paid.front()).c_str());
}

void UI_GetItem::onPauseCommand()
{
	m_bPauseButtonShown = false;
	if (!host().isFieldPlay())
		return;
	SendMenuEvent(MenuEvent::Pause);
	getItemJoystick(false);
	setState(GameCommon::UI_BUTTON_HIDDEN);
	getItemSlot(false);
	host().openInGameMenuFromField();
}

void UI_GetItem::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	// strtol rather than atoi: a long digit run from the movie saturates instead of overflowing.
	switch (std::strtol(command, nullptr, 10))
	{
	case kGetItemTalk:
		SendMenuEvent(MenuEvent::Talk);
		break;
	case kGetItemUse:
		SendMenuEvent(MenuEvent::Action);
		break;
	case kGetItemDismount:
		if (host().isRiding())
			host().callScript("ZadozodGetoffZavera");
		break;
	case kGetItemPause:
		onPauseCommand();
		break;
	case kGetItemYes:
	case kGetItemNo:
	{
		// Cleared before the call: the receiver may open the next question, which keeps its own.
		const AnswerCallback callback = m_pAnswerCallback;
		m_pAnswerCallback = nullptr;
		if (callback)
			callback(std::strtol(command, nullptr, 10) == kGetItemYes);
		break;
	}
	case kGetItemNotice:
	{
		const NoticeCallback callback = m_pNoticeCallback;
		m_pNoticeCallback = nullptr;
		if (callback)
			callback();
		break;
	}
	case kGetItemSound:
		playMenuSound("UI_GetItem", args);
		break;
	default:
		break;
	}
}

void UI_GetItem::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }

void UI_GetItem::playMenuSound(const char* screen, const char* file)
{
	if (!file || !*file)
		return;
	// The name joins the sound pack's folder: it must stay inside it.
	if (!pelune::io::CFileSystem::isConfinedName(file))
	{
		std::printf("%s: sound name \"%s\" refused\n", screen ? screen : "menu", file);
		return;
	}
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		sound->PlayBeatByFileName(file);
}
