// The battle HUD's gauges, damage numbers, popups and markers.
#include "menus/UI_Battle.h"

#include <cstdlib>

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
	swfrt::as_value values[3] = {swfrt::as_value(total), swfrt::as_value(350), swfrt::as_value(40)};
	InvokeASCallback("_root", "setDamageTotal", values, 3);
}

void UI_Battle::SetDamage(int slot, int amount, int x, int y)
{
	placePopup(x, y, 0, kBattleNumberWidth, 0, kBattleNumberHeight, kBattleNumberHeight);
	y = aboveTheList(x, y);
	y = setDamageDispPos(slot >= 0 && slot < CCharacterManager::BattleSlots ? slot : -1, x, y);
	swfrt::as_value values[4] = {swfrt::as_value(amount), swfrt::as_value(x), swfrt::as_value(y), swfrt::as_value(slot)};
	InvokeASCallback("_root", "SetDamage", values, 4);
}

void UI_Battle::SetHeal(int slot, int amount, int x, int y)
{
	placePopup(x, y, 0, kBattleNumberWidth, 0, kBattleNumberHeight, kBattleNumberHeight);
	y = aboveTheList(x, y);
	y = setDamageDispPos(slot >= 0 && slot < CCharacterManager::BattleSlots ? slot + CCharacterManager::BattleSlots : -1, x, y);
	swfrt::as_value values[4] = {swfrt::as_value(amount), swfrt::as_value(x), swfrt::as_value(y), swfrt::as_value(slot)};
	InvokeASCallback("_root", "setHeal", values, 4);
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
