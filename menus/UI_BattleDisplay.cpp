// The battle HUD's gauges, damage numbers, popups and markers.
#include "menus/UI_Battle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/data/CTextManager.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/MenuMgr.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"

namespace
{

//! The movie's design space.
const int kBattleHudWidth = 480;
const int kBattleHudHeight = 320;
//! Popups stay below this line and above the two bottom bands split at x 135.
const int kBattleBandTop = 60;
const int kBattleBandSplitX = 135;
const int kBattleBandLeftEnd = 155;
const int kBattleBandRightEnd = 257;
//! Damage and heal numbers: width, height and the step that separates two of them.
const int kBattleNumberWidth = 90;
const int kBattleNumberHeight = 13;
const int kBattleNumberStep = 14;
//! "Total damage:", before the sum of one action's blows.
const pelune::u32 kTotalDamageText = 9400;

void battleHudScale(int& x, int& y)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->scaleXY(x, y);
}

//! The skill and item list's box (list_bg): words keep above it while it shows.
const int kBattleListLeft = 152;
const int kBattleListRight = 292;
const int kBattleListTop = 150;

//! Whether a number placed at (x, y) meets the popup of a record.
bool battleHudNumberMeets(const UI_Battle::PopupPos& pos, int x, int y)
{
	if (!pos.active || std::abs(pos.x - x) > pos.halfW + kBattleNumberWidth / 2)
		return false;
	return y <= pos.bottom() && y + kBattleNumberHeight >= pos.top();
}

bool battleHudBelowBand(int x, int y, int h)
{
	return (y + h > kBattleBandLeftEnd && x <= kBattleBandSplitX) || (y + h > kBattleBandRightEnd && x > kBattleBandSplitX);
}

} // namespace

int UI_Battle::getInX(int min, int size, int x)
{
	int y = 0;
	battleHudScale(x, y);
	if (x < min)
		return min;
	if (x > min + kBattleHudWidth - size)
		return min + kBattleHudWidth - size;
	return x;
}

int UI_Battle::getInY(int min, int size, int y)
{
	int x = 0;
	battleHudScale(x, y);
	if (y < 0)
		return min;
	if (y > min + kBattleHudHeight - size)
		return min + kBattleHudHeight - size;
	return y;
}

int UI_Battle::applyBand(int x, int y, int h)
{
	if (y < kBattleBandTop)
		y = kBattleBandTop;
	if (y + h > kBattleBandLeftEnd && x <= kBattleBandSplitX)
		y = kBattleBandLeftEnd - h;
	else if (y + h > kBattleBandRightEnd && x > kBattleBandSplitX)
		y = kBattleBandRightEnd - h;
	return y;
}

void UI_Battle::placePopup(int& x, int& y, int minX, int sizeX, int minY, int sizeY, int h) const
{
	x = getInX(minX, sizeX, x);
	y = getInY(minY, sizeY, y);
	y = applyBand(x, y, h);
}

bool UI_Battle::popupOverlaps(int x, int y) const
{
	for (const PopupPos& pos : m_PopupPos)
		if (battleHudNumberMeets(pos, x, y))
			return true;
	return false;
}

int UI_Battle::aboveTheList(int x, int y) const
{
	const int half = kBattleNumberWidth / 2;
	if (x + half >= kBattleListLeft && x - half <= kBattleListRight && y + kBattleNumberHeight >= kBattleListTop &&
		clipShown("list_bg"))
		return kBattleListTop - kBattleNumberStep;
	return y;
}

bool UI_Battle::clipShown(const char* clip) const
{
	swfrt::character* root = GetFlashRoot();
	swfrt::as_value object, visible;
	if (!root || !root->get_member(swfrt::kx_stringi(clip), &object) || !object.to_object())
		return false;
	return object.to_object()->get_member(swfrt::kx_stringi("_visible"), &visible) && visible.to_bool();
}

void UI_Battle::placeWord(int r, int& x, int& y, int halfW, int halfH)
{
	// The open list's box, when it shows: a word keeps above it.
	const bool listOpen = clipShown("list_bg");
	const auto meets = [&](int cy, int& top, int& bottom) {
		for (const PopupPos& pos : m_PopupPos)
			if (pos.active && &pos != &m_PopupPos[r] && std::abs(pos.x - x) <= pos.halfW + halfW && cy - halfH <= pos.bottom() &&
				cy + halfH >= pos.top())
			{
				top = pos.top();
				bottom = pos.bottom();
				return true;
			}
		if (listOpen && x + halfW >= kBattleListLeft && x - halfW <= kBattleListRight && cy + halfH >= kBattleListTop)
		{
			top = kBattleListTop;
			bottom = kBattleHudHeight;
			return true;
		}
		return false;
	};
	// Up over whatever it meets while it stays below the top band, else down under the numbers
	// it met.
	int cy = y, top = 0, bottom = 0;
	for (int step = 0; step < kPopupCount + 1 && meets(cy, top, bottom); ++step)
		cy = top - halfH - 1;
	if (cy - halfH < kBattleBandTop)
	{
		cy = y;
		for (int step = 0; step < kPopupCount + 1 && meets(cy, top, bottom); ++step)
			cy = bottom + halfH + 1;
		if (cy + halfH > kBattleHudHeight)
			cy = y;
	}
	y = cy;
	if (r >= 0 && r < kPopupCount)
	{
		PopupPos word{true, x, y};
		word.word = true;
		word.halfW = halfW;
		word.halfH = halfH;
		m_PopupPos[r] = word;
	}
}

bool UI_Battle::isPopupTimerOn(int record) const
{
	return record >= 0 && record < kPopupCount && m_PopupPos[record].active;
}

int UI_Battle::getPopupTimer(int record) const
{
	return record >= 0 && record < kPopupCount ? m_PopupPos[record].time : 0;
}

void UI_Battle::setPopupTimer(int record, bool on, int ms)
{
	if (record < 0 || record >= kPopupCount)
		return;
	m_PopupPos[record].active = on;
	m_PopupPos[record].time = ms;
}

int UI_Battle::setDamageDispPos(int r, int x, int y)
{
	bool downward = false;
	for (const PopupPos& pos : m_PopupPos)
	{
		if (!battleHudNumberMeets(pos, x, y))
			continue;
		y = pos.top() - kBattleNumberStep;
		if (y < kBattleBandTop || battleHudBelowBand(x, y, kBattleNumberHeight))
		{
			downward = true;
			break;
		}
	}
	if (!downward)
		downward = popupOverlaps(x, y);
	if (downward)
		for (const PopupPos& pos : m_PopupPos)
			if (battleHudNumberMeets(pos, x, y))
				y = pos.bottom() + 1;
	if (r >= 0 && r < kPopupCount)
		m_PopupPos[r] = PopupPos{true, x, y};
	return y;
}

void UI_Battle::setCharacter_HP(int slot, int hp, int maxHp)
{
	swfrt::as_value values[3] = {swfrt::as_value(slot), swfrt::as_value(hp), swfrt::as_value(maxHp)};
	InvokeASCallback("_root", "setCharHp", values, 3);
	refreshPartyControl();
}

void UI_Battle::setCharacter_MP(int slot, int mp, int maxMp)
{
	swfrt::as_value values[3] = {swfrt::as_value(slot), swfrt::as_value(mp), swfrt::as_value(maxMp)};
	InvokeASCallback("_root", "setCharMp", values, 3);
}

void UI_Battle::setLimitBreakValue(int slot, int gauge)
{
	swfrt::as_value values[2] = {swfrt::as_value(slot), swfrt::as_value(gauge)};
	InvokeASCallback("_root", "setCharLimitBreakGauge", values, 2);
}

void UI_Battle::setAIType(int slot, int aiType)
{
	swfrt::as_value values[2] = {swfrt::as_value(slot), swfrt::as_value(aiType)};
	InvokeASCallback("_root", "setAiTypeStr", values, 2);
}

void UI_Battle::SetAction(int gauge)
{
	swfrt::as_value value(gauge + 1);
	InvokeASCallback("_root", "SetAction", &value, 1);
	refreshPartyControl();
}

void UI_Battle::setTotalDamage(int total)
{
	if (total < 0)
		return;
	const char* label = CTextManager::GetInstance()->GetStr(kTotalDamageText);
	swfrt::as_value values[4] = {swfrt::as_value(total), swfrt::as_value(350), swfrt::as_value(40),
		swfrt::as_value(label ? label : "")};
	InvokeASCallback("_root", "setDamageTotal", values, 4);
	// Off the fighters from its first frame.
	placeTotalClear();
}

void UI_Battle::SetDamage(int slot, int amount, int x, int y)
{
	placePopup(x, y, 0, kBattleNumberWidth, 0, kBattleNumberHeight, kBattleNumberHeight);
	y = aboveTheList(x, y);
	y = setDamageDispPos(slot >= 0 && slot < CCharacterManager::BattleSlots ? slot : -1, x, y);
	swfrt::as_value values[4] = {swfrt::as_value(amount), swfrt::as_value(x), swfrt::as_value(y), swfrt::as_value(slot)};
	InvokeASCallback("_root", "SetDamage", values, 4);
	// Over the fighter as it shows now, off the numbers already there.
	placeNumbersByFighters();
}

void UI_Battle::SetHeal(int slot, int amount, int x, int y)
{
	placePopup(x, y, 0, kBattleNumberWidth, 0, kBattleNumberHeight, kBattleNumberHeight);
	y = aboveTheList(x, y);
	y = setDamageDispPos(slot >= 0 && slot < CCharacterManager::BattleSlots ? slot + CCharacterManager::BattleSlots : -1, x, y);
	swfrt::as_value values[4] = {swfrt::as_value(amount), swfrt::as_value(x), swfrt::as_value(y), swfrt::as_value(slot)};
	InvokeASCallback("_root", "setHeal", values, 4);
	placeNumbersByFighters();
}

void UI_Battle::showDodge(int x, int y, int unused)
{
	static_cast<void>(unused);
	placePopup(x, y, 43, 86, 16, 32, 32);
	placeWord(kPopupDodge, x, y, 43, 16);
	swfrt::as_value values[2] = {swfrt::as_value(x), swfrt::as_value(y)};
	InvokeASCallback("_root", "showDodge", values, 2);
}

void UI_Battle::showCritical(int x, int y, int unused)
{
	static_cast<void>(unused);
	// The bands take the word's own height, not its 200 wide box's: with 200 every critical
	// stood on one of two fixed lines, wherever the struck fighter was.
	placePopup(x, y, 115, 200, 33, 33, 33);
	placeWord(kPopupCritical, x, y, 100, 17);
	swfrt::as_value values[2] = {swfrt::as_value(x), swfrt::as_value(y)};
	InvokeASCallback("_root", "showCritical", values, 2);
}

void UI_Battle::setParalizeUI(int slot, int x, int y)
{
	x = getInX(0, 54, x);
	y = getInY(0, 44, y);
	swfrt::as_value values[3] = {swfrt::as_value(slot), swfrt::as_value(x - 54), swfrt::as_value(y)};
	InvokeASCallback("_root", "setParalizeUI", values, 3);
}

void UI_Battle::removeSilenceUI(int slot)
{
	swfrt::as_value value(slot);
	InvokeASCallback("_root", "removeSilenceUI", &value, 1);
}

void UI_Battle::setSenseUI(int slot, int x, int y, int hp, int maxHp, int mp, int maxMp)
{
	x = getInX(0, 116, x);
	y = getInY(0, 40, y);
	swfrt::as_value values[7] = {swfrt::as_value(slot), swfrt::as_value(x), swfrt::as_value(y), swfrt::as_value(hp),
		swfrt::as_value(maxHp), swfrt::as_value(mp), swfrt::as_value(maxMp)};
	InvokeASCallback("_root", "setSenseUI", values, 7);
}

void UI_Battle::removeSenseUI(int slot)
{
	swfrt::as_value value(slot);
	InvokeASCallback("_root", "removeSenseUI", &value, 1);
}

void UI_Battle::setSenseInfoPanel(const char* name, int hp, int maxHp, int mp, int maxMp, const int marks[9])
{
	static const int kShown[6] = {1, 2, 3, 4, 7, 8};
	swfrt::as_value values[11] = {swfrt::as_value(name ? name : ""), swfrt::as_value(hp), swfrt::as_value(maxHp),
		swfrt::as_value(mp), swfrt::as_value(maxMp)};
	for (int i = 0; i < 6; ++i)
		values[5 + i].set_double(marks ? marks[kShown[i]] : 0);
	InvokeASCallback("_root", "setDetailSenseUI", values, 11);
}

void UI_Battle::setSkillNamePopup(const char* text)
{
	// A total on show adds up the action named before, not this one.
	setClipMember("total_txt", "_visible", swfrt::as_value(false));
	swfrt::as_value value(text ? text : "");
	InvokeASCallback("_root", "setSkillNamePopup", &value, 1);
}

void UI_Battle::setSkillNamePopupCutScean(const char* text, bool flag)
{
	swfrt::as_value values[2] = {swfrt::as_value(text ? text : ""), swfrt::as_value(flag)};
	InvokeASCallback("_root", "setSkillNamePopupCutScean", values, 2);
}

void UI_Battle::Battle_DisplayAction(bool show, const char* text)
{
	swfrt::as_value value(text ? text : "");
	InvokeASCallback("_root", show ? "ShowAction" : "HideAction", &value, 1);
}

void UI_Battle::SetClickedPointXY(int x, int y)
{
	swfrt::as_value values[2] = {swfrt::as_value(x), swfrt::as_value(y)};
	InvokeASCallback("_root", "initFlashEfFromCpp", values, 2);
}

namespace
{

//! The lowest top of a number: above the gauge and the panels at the bottom.
const int kBattleNumberLowest = 196;
//! The acting member's name plate starts here at the top.
const int kBattlePlateLeft = 124;
//! "Total damage": its field's height and its own line under the skill's name.
const int kBattleTotalHeight = 20;
const int kBattleTotalHome = 40;

//! Half the width of the total's words (14 high, centred on its 200 wide field at x 140).
int totalHalfWidth(std::size_t letters) { return std::min(100, static_cast<int>(letters) * 4 + 4); }

} // namespace

std::vector<UI_Battle::Box> UI_Battle::topBoxes(int plateWidth)
{
	return {Box{0, 0, 128, 60}, Box{kBattlePlateLeft, 0, kBattlePlateLeft + plateWidth, 20}, Box{320, 0, 480, 40}};
}

std::vector<UI_Battle::Box> UI_Battle::shownTopBoxes() const
{
	swfrt::character* root = GetFlashRoot();
	swfrt::as_value object, width;
	if (!root || !root->get_member(swfrt::kx_stringi("current_bg"), &object) || !object.to_object() ||
		!object.to_object()->get_member(swfrt::kx_stringi("_width"), &width))
		return topBoxes();
	const double w = width.to_number();
	// A plate that is not drawn yet (or drawn nowhere) keeps the room of a short name.
	return topBoxes(w > 0.0 && w < kBattleHudWidth ? static_cast<int>(w) + 1 : 80);
}

bool UI_Battle::totalBox(Box& box) const
{
	swfrt::character* root = GetFlashRoot();
	swfrt::as_value object, visible, text, top;
	if (!root || !root->get_member(swfrt::kx_stringi("total_txt"), &object) || !object.to_object())
		return false;
	swfrt::as_object* total = object.to_object();
	if (!total->get_member(swfrt::kx_stringi("_visible"), &visible) || !visible.to_bool())
		return false;
	total->get_member(swfrt::kx_stringi("text"), &text);
	total->get_member(swfrt::kx_stringi("_y"), &top);
	const int half = totalHalfWidth(std::string(text.to_string()).size());
	const int y = static_cast<int>(top.to_number());
	box = Box{kBattleHudWidth / 2 - half, y, kBattleHudWidth / 2 + half, y + kBattleTotalHeight};
	return true;
}

std::vector<UI_Battle::ButtonPlace> UI_Battle::placeNumbers(const std::vector<NumberAsk>& numbers,
	const std::vector<Box>& fighters, const std::vector<Box>& hud)
{
	std::vector<ButtonPlace> places;
	std::vector<Box> placed;
	for (const NumberAsk& number : numbers)
	{
		const bool seen = number.slot >= 0 && number.slot < static_cast<int>(fighters.size()) &&
		                  fighters[static_cast<std::size_t>(number.slot)].left <= fighters[static_cast<std::size_t>(number.slot)].right;
		const int half = std::max(1, number.width / 2);
		int cx = number.at.x + kBattleNumberWidth / 2;
		int y = number.at.y;
		if (seen)
		{
			// Just over the head, rising a little as it ages.
			const Box& body = fighters[static_cast<std::size_t>(number.slot)];
			cx = (body.left + body.right) / 2;
			y = body.top - kBattleNumberHeight - 2 - std::min(std::max(number.age, 0), 24) / 2;
		}
		cx = std::max(half, std::min(kBattleHudWidth - half, cx));
		y = std::max(0, std::min(kBattleNumberLowest, y));
		const auto boxAt = [&](int top) { return Box{cx - half, top, cx + half, top + kBattleNumberHeight}; };
		// What a number at top meets: a number placed before (false) or the HUD (true).
		const auto blocker = [&](int top, Box& met, bool& isHud) {
			const Box box = boxAt(top);
			for (const Box& other : placed)
				if (box.meets(Box{other.left - 1, other.top - 1, other.right + 1, other.bottom + 1}))
				{
					met = other;
					isHud = false;
					return true;
				}
			for (const Box& panel : hud)
				if (box.meets(panel))
				{
					met = panel;
					isHud = true;
					return true;
				}
			return false;
		};
		// Up over the numbers it meets while nothing of the HUD is there, else down under
		// whatever it meets.
		Box met{};
		bool isHud = false;
		int top = y;
		bool found = false;
		for (int step = 0; step < 16; ++step)
		{
			if (!blocker(top, met, isHud))
			{
				found = true;
				break;
			}
			if (isHud || met.top - kBattleNumberStep < 0)
				break;
			top = met.top - kBattleNumberStep;
		}
		if (!found)
		{
			// Down under what it meets, no lower than its fighter's feet.
			const int lowest = seen ? std::min(kBattleNumberLowest, fighters[static_cast<std::size_t>(number.slot)].bottom)
			                        : kBattleNumberLowest;
			top = y;
			for (int step = 0; step < 16 && blocker(top, met, isHud) && top <= lowest; ++step)
				top = met.bottom + 1;
			if (top > lowest)
			{
				// No room there: up over the other numbers only, over the HUD's top if need be,
				// rather than away from its fighter.
				top = y;
				for (int step = 0; step < 16; ++step)
				{
					bool metNumber = false;
					for (const Box& other : placed)
						if (boxAt(top).meets(Box{other.left - 1, other.top - 1, other.right + 1, other.bottom + 1}))
						{
							met = other;
							metNumber = true;
						}
					if (!metNumber)
						break;
					top = std::max(0, met.top - kBattleNumberStep);
					if (top == 0)
						break;
				}
			}
		}
		placed.push_back(boxAt(top));
		places.push_back(ButtonPlace{cx - kBattleNumberWidth / 2, top});
	}
	return places;
}

void UI_Battle::placeNumbersByFighters()
{
	swfrt::character* root = GetFlashRoot();
	if (!root)
		return;
	struct Shown
	{
		int record;
		swfrt::as_object* clip;
		NumberAsk ask;
	};
	std::vector<Shown> shown;
	for (int r = 0; r < 2 * CCharacterManager::BattleSlots; ++r)
	{
		const int slot = r % CCharacterManager::BattleSlots;
		char name[16];
		std::snprintf(name, sizeof name, "%s%d_txt", r < CCharacterManager::BattleSlots ? "dmg" : "heal", slot);
		swfrt::as_value object, visible, age, text, x, y;
		if (!root->get_member(swfrt::kx_stringi(name), &object) || !object.to_object())
			continue;
		swfrt::as_object* clip = object.to_object();
		if (!clip->get_member(swfrt::kx_stringi("_visible"), &visible) || !visible.to_bool())
			continue;
		clip->get_member(swfrt::kx_stringi("age"), &age);
		clip->get_member(swfrt::kx_stringi("text"), &text);
		clip->get_member(swfrt::kx_stringi("_x"), &x);
		clip->get_member(swfrt::kx_stringi("_y"), &y);
		const int digits = static_cast<int>(std::string(text.to_string()).size());
		shown.push_back(Shown{r, clip,
			NumberAsk{slot, static_cast<int>(age.to_number()), 7 * std::max(1, digits) + 2,
				ButtonPlace{static_cast<int>(x.to_number()), static_cast<int>(y.to_number())}}});
	}
	if (shown.empty())
		return;
	// The older numbers keep their places; a newer one moves off them.
	std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.ask.age > b.ask.age; });
	std::vector<int> slots;
	const std::vector<Box> boxes = fighterBoxes(&slots, true);
	std::vector<Box> fighters(CCharacterManager::BattleSlots, Box{1, 0, 0, 0});
	for (std::size_t i = 0; i < boxes.size(); ++i)
		if (slots[i] >= 0 && slots[i] < CCharacterManager::BattleSlots)
			fighters[static_cast<std::size_t>(slots[i])] = boxes[i];
	std::vector<Box> hud = shownTopBoxes();
	if (clipShown("skill_txt"))
		hud.push_back(Box{140, 18, 340, 40});
	Box total{};
	if (totalBox(total))
		hud.push_back(total);
	std::vector<NumberAsk> asks;
	for (const Shown& number : shown)
		asks.push_back(number.ask);
	const std::vector<ButtonPlace> places = placeNumbers(asks, fighters, hud);
	for (std::size_t i = 0; i < shown.size(); ++i)
	{
		shown[i].clip->set_member(swfrt::kx_stringi("_x"), swfrt::as_value(places[i].x));
		shown[i].clip->set_member(swfrt::kx_stringi("_y"), swfrt::as_value(places[i].y));
		PopupPos& pos = m_PopupPos[shown[i].record];
		pos.x = places[i].x + kBattleNumberWidth / 2;
		pos.y = places[i].y;
	}
}


std::vector<UI_Battle::Box> UI_Battle::captionKeepsOff() const
{
	std::vector<Box> clear = fighterBoxes();
	for (const ButtonPlace& button : m_TargetPlaces)
		clear.push_back(Box{button.x, button.y, button.x + kTargetButtonWidth, button.y + kTargetButtonHeight});
	if (clipShown("list_bg"))
		clear.push_back(Box{kBattleListLeft, kBattleListTop, kBattleListRight, kBattleHudHeight});
	for (const Box& panel : shownTopBoxes())
		clear.push_back(panel);
	return clear;
}
void UI_Battle::placeCaptionClear()
{
	swfrt::character* root = GetFlashRoot();
	swfrt::as_value object, visible, text;
	if (!root || !root->get_member(swfrt::kx_stringi("action_txt"), &object) || !object.to_object())
		return;
	swfrt::as_object* caption = object.to_object();
	if (!caption->get_member(swfrt::kx_stringi("_visible"), &visible) || !visible.to_bool())
		return;
	caption->get_member(swfrt::kx_stringi("text"), &text);
	// The caption's words, centred on its 300 wide field at x 90.
	const int half = std::min(150, static_cast<int>(std::string(text.to_string()).size()) * 7 / 2 + 4);
	const int home = 132;
	const int height = 18;
	std::vector<Box> clear = captionKeepsOff();
	Box total{};
	if (totalBox(total))
		clear.push_back(total);
	// The nearest line to its own that meets nothing, else the one that meets least.
	int best = home;
	long long bestCover = -1;
	for (int d = 0; d <= 140 && bestCover != 0; d += 2)
		for (int sign : {-1, 1})
		{
			const int y = home + sign * d;
			if (y < 62 || y + height > 205)
				continue;
			const Box box{240 - half, y, 240 + half, y + height};
			long long cover = 0;
			for (const Box& other : clear)
				cover += box.overlap(other);
			if (bestCover < 0 || cover < bestCover)
			{
				bestCover = cover;
				best = y;
			}
			if (cover == 0)
				break;
		}
	caption->set_member(swfrt::kx_stringi("_y"), swfrt::as_value(best));
}

void UI_Battle::placeTotalClear()
{
	swfrt::character* root = GetFlashRoot();
	swfrt::as_value object;
	Box shown{};
	if (!root || !totalBox(shown) || !root->get_member(swfrt::kx_stringi("total_txt"), &object) || !object.to_object())
		return;
	std::vector<Box> clear = captionKeepsOff();
	const auto cover = [&](int y) {
		const Box box{shown.left, y, shown.right, y + kBattleTotalHeight};
		long long area = 0;
		for (const Box& other : clear)
			area += box.overlap(other);
		return area;
	};
	// It stays where it stands while that is clear; else the nearest line under the skill's
	// name, above the panels, that meets no fighter, else the one that meets least.
	if (cover(shown.top) == 0)
		return;
	int best = kBattleTotalHome;
	long long bestCover = -1;
	for (int d = 0; d <= 160 && bestCover != 0; d += 2)
		for (int sign : {1, -1})
		{
			const int y = kBattleTotalHome + sign * d;
			if (y < kBattleTotalHome || y + kBattleTotalHeight > 205)
				continue;
			const long long c = cover(y);
			if (bestCover < 0 || c < bestCover)
			{
				bestCover = c;
				best = y;
			}
			if (c == 0)
				break;
		}
	object.to_object()->set_member(swfrt::kx_stringi("_y"), swfrt::as_value(best));
}
