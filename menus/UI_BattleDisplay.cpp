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
//! How wide a figure of a number is drawn.
const int kBattleDigitWidth = 9;
//! "Total damage:", before the sum of one action's blows.
const pelune::u32 kTotalDamageText = 9400;

void battleHudScale(int& x, int& y)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->scaleXY(x, y);
}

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

//! A member of a clip as a number (0 where it has none).
double battleHudNumber(swfrt::as_object* clip, const char* member)
{
	swfrt::as_value value;
	return clip && clip->get_member(swfrt::kx_stringi(member), &value) ? value.to_number() : 0.0;
}

//! A clip of the root, or null.
swfrt::as_object* battleHudShownOrHidden(swfrt::character* root, const char* name)
{
	swfrt::as_value object;
	return root && root->get_member(swfrt::kx_stringi(name), &object) ? object.to_object() : nullptr;
}

//! A clip of the root on show, or null.
swfrt::as_object* battleHudShown(swfrt::character* root, const char* name)
{
	swfrt::as_object* clip = battleHudShownOrHidden(root, name);
	swfrt::as_value visible;
	return clip && clip->get_member(swfrt::kx_stringi("_visible"), &visible) && visible.to_bool() ? clip : nullptr;
}

//! A member clip of clip, or null.
swfrt::as_object* battleHudChild(swfrt::as_object* clip, const char* name)
{
	swfrt::as_value object;
	return clip && clip->get_member(swfrt::kx_stringi(name), &object) ? object.to_object() : nullptr;
}

//! The box of a clip on show, as wide and high as it is drawn; false while it is hidden.
bool battleHudClipBox(swfrt::character* root, const char* name, UI_Battle::Box& box)
{
	swfrt::as_object* clip = battleHudShown(root, name);
	if (!clip)
		return false;
	const int x = static_cast<int>(battleHudNumber(clip, "_x"));
	const int y = static_cast<int>(battleHudNumber(clip, "_y"));
	box = UI_Battle::Box{x, y, x + static_cast<int>(battleHudNumber(clip, "_width") + 0.5),
		y + static_cast<int>(battleHudNumber(clip, "_height") + 0.5)};
	return box.right > box.left && box.bottom > box.top;
}

//! Whether a box meets any of boxes.
bool battleHudMeetsAny(const UI_Battle::Box& box, const std::vector<UI_Battle::Box>& boxes)
{
	for (const UI_Battle::Box& other : boxes)
		if (box.meets(other))
			return true;
	return false;
}

//! The top nearest to top, within [lowestTop, highestTop], at which a box of left, right and
//! height meets none of boxes; top itself when none does.
int battleHudClearTop(int left, int right, int height, int top, int lowestTop, int highestTop,
	const std::vector<UI_Battle::Box>& boxes)
{
	for (int d = 0; d <= highestTop - lowestTop; ++d)
		for (int sign : {-1, 1})
		{
			const int y = top + sign * d;
			if ((d == 0 && sign > 0) || y < lowestTop || y > highestTop)
				continue;
			if (!battleHudMeetsAny(UI_Battle::Box{left, y, right, y + height}, boxes))
				return y;
		}
	return top;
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
	Box list{};
	if (listBox(list) && x + half >= list.left && x - half <= list.right && y + kBattleNumberHeight >= list.top)
		return list.top - kBattleNumberStep;
	return y;
}

bool UI_Battle::listBox(Box& box) const { return battleHudClipBox(GetFlashRoot(), "list_bg", box); }

int UI_Battle::chooseListPlace(const std::vector<Box>& places, const Box* acting, const std::vector<Box>& others,
	const std::vector<Box>& hud, const Box* pause)
{
	int best = -1;
	long long bestHud = 0, bestActing = 0, bestOthers = 0;
	for (std::size_t p = 0; p < places.size(); ++p)
	{
		long long onHud = 0;
		for (const Box& panel : hud)
			onHud += places[p].overlap(panel);
		const long long onActing = acting ? places[p].overlap(*acting) : 0;
		long long onOthers = 0;
		for (const Box& other : others)
			onOthers += places[p].overlap(other);
		const bool better = onHud != bestHud ? onHud < bestHud
		                    : onActing != bestActing ? onActing < bestActing
		                                             : onOthers < bestOthers;
		if (best < 0 || better)
		{
			best = static_cast<int>(p);
			bestHud = onHud;
			bestActing = onActing;
			bestOthers = onOthers;
		}
	}
	// Clear of the HUD and of the member in command but over another fighter: a place that hides
	// no fighter at all and leaves the greater part of every button it meets in view hides less.
	if (best >= 0 && bestHud == 0 && bestActing == 0 && bestOthers > 0)
	{
		long long fewestHud = -1;
		for (std::size_t p = 0; p < places.size(); ++p)
		{
			// II stays whole: a place meets it only where none leaves it free.
			bool hidesNone = (!acting || places[p].overlap(*acting) == 0) && (!pause || !places[p].meets(*pause));
			for (const Box& other : others)
				hidesNone = hidesNone && places[p].overlap(other) == 0;
			long long onHud = 0;
			for (const Box& panel : hud)
			{
				const long long area = static_cast<long long>(panel.right - panel.left) * (panel.bottom - panel.top);
				const long long under = places[p].overlap(panel);
				hidesNone = hidesNone && 2 * under < area;
				onHud += under;
			}
			if (hidesNone && (fewestHud < 0 || onHud < fewestHud))
			{
				fewestHud = onHud;
				best = static_cast<int>(p);
			}
		}
	}
	return best;
}

void UI_Battle::keepListOffActing()
{
	Box list{}, acting{};
	CCharacterManager* database = CCharacterManager::GetInstance();
	if (listBox(list) && fighterBox(database->GetCharacterLogic(static_cast<pelune::s16>(database->m_nControlIndex)), acting) &&
		list.meets(acting))
		placeListClear();
}

void UI_Battle::placeListClear()
{
	swfrt::character* root = GetFlashRoot();
	Box shown{};
	if (!root || !battleHudClipBox(root, "list_bg", shown))
		return;
	// The movie's list stands on the bottom edge; its panel grows upward over a long note.
	static const int kDefaultBottom = 320;
	static const int kListWidth = 140, kInset = 4, kEntryTop = 154, kEntryStep = 27, kEntryHeight = 24,
					 kEntryPad = 7, kNoteBottom = 318, kEntryWidth = 132, kNarrowEntry = 108, kLabelPad = 4, kNotePanel = 170;
	static const char* const entries[] = {"list0_btn", "list1_btn", "list2_btn", "list3_btn", "list4_btn", "list5_btn"};
	swfrt::as_value count;
	root->get_member(swfrt::kx_stringi("listCount"), &count);
	const int rows = std::max(0, std::min(6, static_cast<int>(count.to_number())));
	swfrt::as_object* note = battleHudShown(root, "list_note_txt");
	const int noteHigh = note ? static_cast<int>(battleHudNumber(note, "textHeight")) + 4 : 0;
	// The panel ends under its last entry or its note, so a short list is no taller than its
	// rows and finds room between the fighters where the whole panel would not.
	// A list with a note keeps the movie's layout where that hides no fighter: the note under
	// the entries, or at the top of a panel grown to hold it.
	const int entriesHigh = rows > 0 ? kEntryStep * (rows - 1) + kEntryHeight : 0;
	const int trimmed = kInset + entriesHigh + kEntryPad;
	int height = trimmed, entryTop = kInset, noteTop = kInset;
	if (note)
	{
		// The movie's panel, not the one on show: an earlier placing may have trimmed that.
		const bool noteUnder = kEntryTop + kEntryStep * rows + noteHigh <= kNoteBottom;
		height = noteUnder ? kNotePanel : kNotePanel + kInset + noteHigh;
		entryTop = kEntryTop - (kDefaultBottom - height);
		noteTop = noteUnder ? entryTop + kEntryStep * rows : kInset;
	}
	const int width = kListWidth;
	// The buttons and panels of the HUD, which the list never covers where a place leaves them.
	std::vector<Box> hud;
	Box pause{};
	const bool pauseShown = battleHudClipBox(root, "pause_btn", pause);
	static const char* const panels[] = {"command_bg", "action_gauge_txt", "auto_mc", "char0_bg", "char1_bg", "char2_bg",
		"queue1_btn", "queue2_btn", "queue3_btn", "current_bg", "pause_btn", "win_btn", "stay_btn", "select_btn"};
	for (const char* clip : panels)
	{
		Box panel{};
		if (battleHudClipBox(root, clip, panel))
			hud.push_back(panel);
	}
	std::vector<int> slots;
	const std::vector<Box> bodies = fighterBoxes(&slots);
	const int acting = CCharacterManager::GetInstance()->m_nControlIndex;
	const Box* actingBox = nullptr;
	std::vector<Box> others;
	for (std::size_t b = 0; b < bodies.size(); ++b)
		if (slots[b] == acting)
			actingBox = &bodies[b];
		else
			others.push_back(bodies[b]);
	const Box* pauseBox = pauseShown ? &pause : nullptr;
	const auto hidesNothing = [&](const Box& b, const std::vector<Box>& keepOff) {
		return std::none_of(keepOff.begin(), keepOff.end(), [&](const Box& k) { return b.overlap(k) > 0; }) &&
		       std::none_of(bodies.begin(), bodies.end(), [&](const Box& k) { return b.overlap(k) > 0; });
	};
	// Where the list with its note hides a fighter, the note leaves the list: the entries alone
	// take the room between the fighters and the note finds its own clear of them and the list.
	// Where they still hide one, the entries narrow to their longest label.
	struct Layout
	{
		int width, height, entryTop;
		bool noteApart, narrow;
	};
	std::vector<Layout> layouts{{width, height, entryTop, false, false}};
	if (note && height > trimmed)
		layouts.push_back({width, trimmed, kInset, true, false});
	int widest = 0;
	for (int i = 0; i < rows; ++i)
		if (swfrt::as_object* label = battleHudChild(battleHudShown(root, entries[i]), "label_txt"))
			widest = std::max(widest, static_cast<int>(battleHudNumber(label, "textWidth")));
	if (rows > 0 && widest + 2 * kLabelPad <= kNarrowEntry)
		layouts.push_back({kNarrowEntry + 2 * kInset, trimmed, kInset, note != nullptr, true});
	Layout chosen = layouts.front();
	Box to = placeListBox(listPlaces(chosen.width, chosen.height, hud), actingBox, others, hud, pauseBox);
	const std::vector<Box> none;
	for (std::size_t l = 1; l < layouts.size() && !hidesNothing(to, none); ++l)
	{
		const Box other = placeListBox(listPlaces(layouts[l].width, layouts[l].height, hud), actingBox, others, hud, pauseBox);
		if (hidesNothing(other, hud))
		{
			chosen = layouts[l];
			to = other;
		}
	}
	height = chosen.height;
	entryTop = chosen.entryTop;
	const bool noteApart = chosen.noteApart;
	const auto set = [this](const char* clip, const char* member, int value) { setClipMember(clip, member, swfrt::as_value(value)); };
	set("list_bg", "_x", to.left);
	set("list_bg", "_y", to.top);
	set("list_bg", "_width", chosen.width);
	set("list_bg", "_height", height);
	// A narrowed entry keeps its letters' shape: its label is widened back as much and centred.
	const double scale = chosen.narrow ? 100.0 * kNarrowEntry / kEntryWidth : 100.0;
	for (int i = 0; i < 6; ++i)
	{
		set(entries[i], "_x", to.left + kInset);
		set(entries[i], "_y", to.top + entryTop + kEntryStep * i);
		setClipMember(entries[i], "_xscale", swfrt::as_value(scale));
		if (swfrt::as_object* label = battleHudChild(battleHudShownOrHidden(root, entries[i]), "label_txt"))
		{
			label->set_member(swfrt::kx_stringi("_xscale"), swfrt::as_value(100.0 * 100.0 / scale));
			label->set_member(swfrt::kx_stringi("_x"), swfrt::as_value(kEntryWidth / 2.0 * (1.0 - 100.0 / scale)));
		}
	}
	if (!noteApart)
	{
		// The note under the entries, or at the top of a panel grown to hold it.
		set("list_note_txt", "_x", to.left + kInset);
		set("list_note_txt", "_y", to.top + noteTop);
		return;
	}
	// The note's whole field keeps off the list (its entries stay tappable), its lines off the
	// fighters; first under the list, then the spot nearest it.
	const int field = std::max(noteHigh, static_cast<int>(battleHudNumber(note, "_height")));
	const int noteWide = static_cast<int>(battleHudNumber(note, "_width"));
	std::vector<Box> keepOff = hud;
	keepOff.push_back(to);
	Box best{};
	long long bestAway = -1;
	for (int y = 0; y + field <= kBattleHudHeight; y += 4)
		for (int x = 0; x + noteWide <= kBattleHudWidth; x += 4)
		{
			const Box lines{x, y, x + noteWide, y + noteHigh};
			const Box whole{x, y, x + noteWide, y + field};
			// Two points to spare round the lines: the fighters' boxes are rounded.
			const Box spaced{x - 2, y - 2, x + noteWide + 2, y + noteHigh + 2};
			if (!hidesNothing(spaced, keepOff) || std::any_of(keepOff.begin(), keepOff.end(), [&](const Box& k) { return whole.meets(k); }))
				continue;
			const long long away = std::abs(x - to.left - kInset) + std::abs(y - to.bottom);
			if (bestAway < 0 || away < bestAway)
			{
				bestAway = away;
				best = lines;
			}
		}
	if (bestAway < 0)
		best = Box{to.left + kInset, to.bottom, 0, 0};
	set("list_note_txt", "_x", best.left);
	set("list_note_txt", "_y", best.top);
}

std::vector<UI_Battle::Box> UI_Battle::listPlaces(int width, int height, const std::vector<Box>& hud)
{
	// The movie lays the list out at x 152 standing on the bottom edge. Other places: above the
	// command panel, right above the members' plates, and mid-screen above the bottom panels.
	static const int kDefaultLeft = 152, kDefaultBottom = 320;
	static const int kPlaces[][2] = {{kDefaultLeft, kDefaultBottom}, {4, 206}, {334, 228}, {170, 228}};
	std::vector<Box> places;
	for (const auto& place : kPlaces)
		if (places.empty() || place[1] - height >= 0)
		{
			Box box{place[0], place[1] - height, place[0] + width, place[1]};
			// A tall list at the right moves left of the buttons at the top right, or down
			// under them, whichever of the two then hides less.
			Box under = box;
			for (const Box& panel : hud)
				if (place[0] > kDefaultLeft && box.meets(panel) && panel.bottom < box.top + height / 3 && panel.left - 2 - width >= 0)
				{
					under = Box{box.left, panel.bottom + 2, box.right, panel.bottom + 2 + height};
					box = Box{panel.left - 2 - width, box.top, panel.left - 2, box.bottom};
				}
			if (under.top != box.top)
				places.push_back(Box{place[0], place[1] - height, place[0] + width, place[1]});
			places.push_back(box);
			if (under.top != box.top && under.bottom <= kBattleHudHeight)
				places.push_back(under);
		}
	// Then every spot of the screen on a grid clear of the HUD, nearest the place the movie
	// gives first: where the fixed places all meet a fighter, the room between the plates
	// and the fighters may not. A spot meets no panel (the plates are drawn over the list).
	if (width > 0 && height > 0 && width <= kBattleHudWidth && height <= kBattleHudHeight)
	{
		const std::size_t fixed = places.size();
		for (int y = 0; y + height <= kBattleHudHeight; y += 4)
			for (int x = 0; x + width <= kBattleHudWidth; x += 4)
			{
				const Box spot{x, y, x + width, y + height};
				if (std::none_of(hud.begin(), hud.end(), [&](const Box& panel) { return spot.meets(panel); }))
					places.push_back(spot);
			}
		const auto away = [&](const Box& b) { return std::abs(b.left - kDefaultLeft) + std::abs(b.bottom - kDefaultBottom); };
		std::stable_sort(places.begin() + static_cast<std::ptrdiff_t>(fixed), places.end(),
			[&](const Box& a, const Box& b) { return away(a) < away(b); });
	}
	return places;
}

UI_Battle::Box UI_Battle::placeListBox(const std::vector<Box>& places, const Box* acting, const std::vector<Box>& others,
	const std::vector<Box>& hud, const Box* pause)
{
	return places[static_cast<std::size_t>(std::max(0, chooseListPlace(places, acting, others, hud, pause)))];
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
	// The HUD's boxes on show (the open list, the target buttons, the plates): a word keeps off
	// them as it keeps off the numbers.
	const std::vector<Box> hud = hudBoxes();
	// Against the HUD the word counts as wide as its letters, not its field.
	const double letters = battleHudNumber(battleHudShownOrHidden(GetFlashRoot(), r == kPopupCritical ? "critical_txt" : "dodge_txt"),
		"textWidth");
	const int textHalf = letters > 0.0 ? std::min(halfW, static_cast<int>(letters / 2.0) + 3) : halfW;
	const auto meets = [&](int cy, int& top, int& bottom) {
		for (const PopupPos& pos : m_PopupPos)
			if (pos.active && &pos != &m_PopupPos[r] && std::abs(pos.x - x) <= pos.halfW + halfW && cy - halfH <= pos.bottom() &&
				cy + halfH >= pos.top())
			{
				top = pos.top();
				bottom = pos.bottom();
				return true;
			}
		const Box word{x - textHalf, cy - halfH, x + textHalf + 1, cy + halfH + 1};
		for (const Box& panel : hud)
			if (word.meets(panel))
			{
				top = panel.top;
				bottom = panel.bottom - 1;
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

std::string UI_Battle::numberClip(int record)
{
	const int slots = CCharacterManager::BattleSlots;
	if (record >= 0 && record < slots)
		return "dmg" + std::to_string(record) + "_txt";
	if (record >= slots && record < 2 * slots)
		return "heal" + std::to_string(record - slots) + "_txt";
	if (record >= kPopupSecond && record < kPopupSecond + slots)
		return "dmg" + std::to_string(record - kPopupSecond + slots) + "_txt";
	return std::string();
}

int UI_Battle::numberSlot(int record)
{
	const int slots = CCharacterManager::BattleSlots;
	if (record >= 0 && record < 2 * slots)
		return record % slots;
	if (record >= kPopupSecond && record < kPopupSecond + slots)
		return record - kPopupSecond;
	return -1;
}

void UI_Battle::SetDamage(int slot, int amount, int x, int y)
{
	placePopup(x, y, 0, kBattleNumberWidth, 0, kBattleNumberHeight, kBattleNumberHeight);
	y = aboveTheList(x, y);
	const bool known = slot >= 0 && slot < CCharacterManager::BattleSlots;
	// A blow that lands while the fighter's number still shows: that number moves to the
	// fighter's second one, where it stays in sight, and the new blow's takes the first.
	swfrt::character* root = GetFlashRoot();
	if (swfrt::as_object* first = known && root ? battleHudShown(root, numberClip(slot).c_str()) : nullptr)
	{
		const std::string second = numberClip(kPopupSecond + slot);
		for (const char* field : {"text", "_x", "_y", "age", "_alpha"})
		{
			swfrt::as_value value;
			first->get_member(swfrt::kx_stringi(field), &value);
			setClipMember(second.c_str(), field, value);
		}
		setClipMember(second.c_str(), "_visible", swfrt::as_value(true));
		m_PopupPos[kPopupSecond + slot] = m_PopupPos[slot];
	}
	y = setDamageDispPos(known ? slot : -1, x, y);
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
//! The lowest top of a damage or heal number: over the bottom edge; the panels there are among
//! the HUD's boxes it keeps off, so that between them it stands at a low fighter's head.
const int kBattleNumberBottom = kBattleHudHeight - kBattleNumberHeight - 1;
//! The highest top of a number: its digits clear of the screen's top edge, which the movie's
//! rise of a frame does not reach.
const int kBattleNumberHighest = 4;
//! How far from its fighter's body a number may stand, and the room it keeps nearer its own
//! body than any other.
const int kBattleNumberReach = 16;
const int kBattleNumberMargin = 2;

//! How far apart two boxes stand, across plus down (0 where they meet).
int numberGap(const UI_Battle::Box& a, const UI_Battle::Box& b)
{
	return std::max(0, std::max(a.left - b.right, b.left - a.right)) + std::max(0, std::max(a.top - b.bottom, b.top - a.bottom));
}

//! The acting member's name plate starts here at the top.
const int kBattlePlateLeft = 124;
//! "Total damage": its field's height and its own line under the skill's name.
const int kBattleTotalHeight = 20;
const int kBattleTotalHome = 40;
//! The action's name: its field's width and height and its own line under the top.
const int kBattleSkillNameWidth = 200;
const int kBattleSkillNameHeight = 18;
const int kBattleSkillNameHome = 20;

//! The room a battle line keeps from the other lines, the buttons and the panels, so that two
//! of them never read as one stack.
const int kBattleLineGap = 5;

//! The boxes grown by the line gap on every side.
std::vector<UI_Battle::Box> spaced(std::vector<UI_Battle::Box> boxes)
{
	for (UI_Battle::Box& box : boxes)
		box = UI_Battle::Box{box.left - kBattleLineGap, box.top - kBattleLineGap, box.right + kBattleLineGap,
			box.bottom + kBattleLineGap};
	return boxes;
}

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
		y = std::max(kBattleNumberHighest, std::min(kBattleNumberBottom, y));
		const auto boxAtX = [&](int centre, int top) { return Box{centre - half, top, centre + half, top + kBattleNumberHeight}; };
		// Over the head of a fighter who stands in front of another (a party's column seen from
		// its side), a number would stand on the other's body and read as the other's: it goes
		// beside its own fighter's head instead, on a side that meets no other body.
		const auto onOtherBody = [&](const Box& box) {
			for (std::size_t f = 0; f < fighters.size(); ++f)
				if (static_cast<int>(f) != number.slot && fighters[f].left <= fighters[f].right && box.meets(fighters[f]))
					return true;
			return false;
		};
		if (seen && onOtherBody(boxAtX(cx, y)))
		{
			const Box& body = fighters[static_cast<std::size_t>(number.slot)];
			const int top = std::max(kBattleNumberHighest,
				std::min(kBattleNumberBottom, body.top - std::min(std::max(number.age, 0), 24) / 2));
			for (const int centre : {body.right + 2 + half, body.left - 2 - half})
			{
				const Box box = boxAtX(centre, top);
				bool free = centre >= half && centre <= kBattleHudWidth - half && !onOtherBody(box);
				for (const Box& panel : hud)
					free = free && !box.meets(panel);
				for (const Box& other : placed)
					free = free && !box.meets(Box{other.left - 1, other.top - 1, other.right + 1, other.bottom + 1});
				if (free)
				{
					cx = centre;
					y = top;
					break;
				}
			}
		}
		const auto boxAt = [&](int top) { return boxAtX(cx, top); };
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
		const auto clear = [&](int centre, int at) {
			const Box box = boxAtX(centre, at);
			for (const Box& other : placed)
				if (box.meets(Box{other.left - 1, other.top - 1, other.right + 1, other.bottom + 1}))
					return false;
			for (const Box& panel : hud)
				if (box.meets(panel))
					return false;
			return true;
		};
		// A fighter whose head stands under the lowest line has its numbers there already: one
		// that meets another goes beside it, not up and away from the fighter.
		const bool belowLowest = seen && fighters[static_cast<std::size_t>(number.slot)].top - kBattleNumberHeight - 2 > y;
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
			if (belowLowest && !isHud)
				for (const int centre : {met.right + 2 + half, met.left - 2 - half})
					if (!found && centre >= half && centre <= kBattleHudWidth - half && clear(centre, top))
					{
						cx = centre;
						found = true;
					}
			if (found)
				break;
			if (isHud || met.top - kBattleNumberStep < kBattleNumberHighest)
				break;
			top = met.top - kBattleNumberStep;
		}
		if (!found)
		{
			// Down under what it meets, no lower than its fighter's feet.
			const int lowest = seen ? std::min(kBattleNumberBottom, fighters[static_cast<std::size_t>(number.slot)].bottom)
			                        : kBattleNumberBottom;
			top = y;
			for (int step = 0; step < 16 && blocker(top, met, isHud) && top <= lowest; ++step)
				top = met.bottom + 1;
			if (top > lowest)
			{
				// No room there: the nearest place, across or up and down, that meets neither the
				// HUD nor a number.
				int bestDistance = -1, bestTop = y, bestX = cx;
				for (int dy = 0; dy <= kBattleNumberBottom && (bestDistance < 0 || dy < bestDistance); dy += 2)
					for (int sign : {-1, 1})
					{
						const int at = y + sign * dy;
						if ((dy == 0 && sign > 0) || at < kBattleNumberHighest || at > kBattleNumberBottom)
							continue;
						for (int dx = 0; dx <= kBattleHudWidth && (bestDistance < 0 || dy + dx < bestDistance); dx += 3)
							for (int side : {-1, 1})
							{
								const int centre = cx + side * dx;
								if ((dx == 0 && side > 0) || centre < half || centre > kBattleHudWidth - half || !clear(centre, at))
									continue;
								bestDistance = dy + dx;
								bestTop = at;
								bestX = centre;
							}
					}
				top = bestTop;
				cx = bestX;
				// Nowhere at all: up over the other numbers only, rather than away from its fighter.
				for (int step = 0; bestDistance < 0 && step < 16; ++step)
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
					top = std::max(kBattleNumberHighest, met.top - kBattleNumberStep);
					if (top == kBattleNumberHighest)
						break;
				}
			}
		}
		if (seen)
		{
			// Wherever the view sets the fighters, the number must read as its own fighter's: on
			// no other body, nearer its own than any other, and a line from it at most. Where the
			// rules above left it elsewhere, the nearest place round its body that holds.
			const Box& body = fighters[static_cast<std::size_t>(number.slot)];
			const auto readsAsOwn = [&](const Box& box, int& own) {
				own = numberGap(box, body);
				if (own > kBattleNumberReach)
					return false;
				for (std::size_t f = 0; f < fighters.size(); ++f)
					if (static_cast<int>(f) != number.slot && fighters[f].left <= fighters[f].right &&
						(box.meets(fighters[f]) || numberGap(box, fighters[f]) <= own + kBattleNumberMargin))
						return false;
				return true;
			};
			int own = 0;
			if (!readsAsOwn(boxAt(top), own))
			{
				int bestScore = -1, bestTop = top, bestX = cx;
				const int reach = kBattleNumberReach;
				for (int at = body.top - kBattleNumberHeight - reach; at <= body.bottom + reach; at += 2)
				{
					if (at < kBattleNumberHighest || at > kBattleNumberBottom)
						continue;
					for (int centre = body.left - half - reach; centre <= body.right + half + reach; centre += 3)
					{
						if (centre < half || centre > kBattleHudWidth - half || !clear(centre, at) ||
							!readsAsOwn(boxAtX(centre, at), own))
							continue;
						// Nearest its body first, then nearest where it stood over the head.
						const int score = own * 1000 + std::abs(at - y) + std::abs(centre - cx);
						if (bestScore < 0 || score < bestScore)
						{
							bestScore = score;
							bestTop = at;
							bestX = centre;
						}
					}
				}
				if (bestScore >= 0)
				{
					top = bestTop;
					cx = bestX;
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
	for (int r = 0; r < kPopupCount; ++r)
	{
		const int slot = numberSlot(r);
		if (slot < 0)
			continue;
		const std::string name = numberClip(r);
		swfrt::as_value object, visible, age, text, x, y;
		if (!root->get_member(swfrt::kx_stringi(name.c_str()), &object) || !object.to_object())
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
			NumberAsk{slot, static_cast<int>(age.to_number()), kBattleDigitWidth * std::max(1, digits) + 2,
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
	for (const Box& panel : hudBoxes())
		hud.push_back(panel);
	Box name{};
	if (skillNameBox(name))
		hud.push_back(name);
	Box total{};
	if (totalBox(total))
		hud.push_back(total);
	// A number over the mark over a fighter's head reads as the mark's: it keeps off them too.
	for (int s : slots)
	{
		Box mark{};
		if (markBox(CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<pelune::s16>(s)), mark))
			hud.push_back(mark);
	}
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
	Box list{};
	if (listBox(list))
		clear.push_back(list);
	for (const Box& panel : shownTopBoxes())
		clear.push_back(panel);
	return clear;
}

std::vector<UI_Battle::Box> UI_Battle::hudBoxes() const
{
	std::vector<Box> boxes;
	swfrt::character* root = GetFlashRoot();
	if (!root)
		return boxes;
	static const char* const clips[] = {"queue1_btn", "queue2_btn", "queue3_btn", "current_bg", "pause_btn", "win_btn",
		"stay_btn", "select_btn", "target1_btn", "target2_btn", "target3_btn", "list_bg", "command_bg", "auto_mc",
		"action_gauge_txt", "char0_bg", "char1_bg", "char2_bg", "acting_mc", "sense_panel_txt", "pause_mc"};
	Box box{};
	for (const char* clip : clips)
		if (battleHudClipBox(root, clip, box))
			boxes.push_back(box);
	// The list's note as high as its lines (it may stand above the list's entries).
	if (swfrt::as_object* note = battleHudShown(root, "list_note_txt"))
	{
		const int x = static_cast<int>(battleHudNumber(note, "_x"));
		const int y = static_cast<int>(battleHudNumber(note, "_y"));
		boxes.push_back(Box{x, y, x + static_cast<int>(battleHudNumber(note, "_width")),
			y + static_cast<int>(battleHudNumber(note, "textHeight")) + 4});
	}
	return boxes;
}

bool UI_Battle::skillNameBox(Box& box) const
{
	swfrt::as_object* name = battleHudShown(GetFlashRoot(), "skill_txt");
	if (!name)
		return false;
	const int y = static_cast<int>(battleHudNumber(name, "_y"));
	const int half = std::min(kBattleSkillNameWidth / 2, static_cast<int>(battleHudNumber(name, "textWidth") / 2.0) + 4);
	box = Box{kBattleHudWidth / 2 - half, y, kBattleHudWidth / 2 + half, y + kBattleSkillNameHeight};
	return true;
}

void UI_Battle::placeSkillNameClear()
{
	swfrt::as_object* name = battleHudShown(GetFlashRoot(), "skill_txt");
	Box shown{};
	if (!name || !skillNameBox(shown))
		return;
	// Its own line under the top while that is clear, else the nearest clear line to it.
	const int y = battleHudClearTop(shown.left, shown.right, kBattleSkillNameHeight, kBattleSkillNameHome, 0,
		kBattleNumberLowest, spaced(hudBoxes()));
	if (y != shown.top)
		name->set_member(swfrt::kx_stringi("_y"), swfrt::as_value(y));
}

void UI_Battle::placeWordsClear()
{
	swfrt::character* root = GetFlashRoot();
	const struct
	{
		const char* clip;
		int record;
	} words[] = {{"dodge_txt", kPopupDodge}, {"critical_txt", kPopupCritical}};
	// A word's letters across, its field down.
	const auto wordBox = [](swfrt::as_object* clip) {
		const int x = static_cast<int>(battleHudNumber(clip, "_x"));
		const int y = static_cast<int>(battleHudNumber(clip, "_y"));
		const int w = static_cast<int>(battleHudNumber(clip, "_width"));
		const int h = static_cast<int>(battleHudNumber(clip, "_height"));
		const int half = std::min(w / 2, static_cast<int>(battleHudNumber(clip, "textWidth") / 2.0) + 3);
		return Box{x + w / 2 - half, y, x + w / 2 + half + 1, y + h + 1};
	};
	std::vector<Box> hud, numbers;
	bool taken = false;
	for (const auto& word : words)
	{
		swfrt::as_object* clip = battleHudShown(root, word.clip);
		if (!clip)
			continue;
		if (!taken)
		{
			// The HUD, the action's name and the total at the top, and the numbers on show.
			taken = true;
			hud = hudBoxes();
			Box line{};
			if (skillNameBox(line))
				hud.push_back(line);
			if (totalBox(line))
				hud.push_back(line);
			for (int r = 0; r < kPopupCount; ++r)
			{
				if (numberSlot(r) < 0)
					continue;
				swfrt::as_object* number = battleHudShown(root, numberClip(r).c_str());
				if (!number)
					continue;
				swfrt::as_value text;
				number->get_member(swfrt::kx_stringi("text"), &text);
				const int half = (kBattleDigitWidth * std::max(1, static_cast<int>(std::string(text.to_string()).size())) + 2) / 2;
				const int cx = static_cast<int>(battleHudNumber(number, "_x")) + kBattleNumberWidth / 2;
				const int ny = static_cast<int>(battleHudNumber(number, "_y"));
				numbers.push_back(Box{cx - half - 1, ny - 1, cx + half + 1, ny + kBattleNumberHeight + 1});
			}
		}
		// Off the other word too, where that stands now.
		std::vector<Box> firm = hud;
		for (const auto& other : words)
			if (other.clip != word.clip)
				if (swfrt::as_object* shown = battleHudShown(root, other.clip))
					firm.push_back(wordBox(shown));
		std::vector<Box> clear = firm;
		clear.insert(clear.end(), numbers.begin(), numbers.end());
		const Box letters = wordBox(clip);
		const int y = letters.top;
		const int h = letters.bottom - letters.top - 1;
		// While it rises into a box it stops under it.
		int top = battleHudClearTop(letters.left, letters.right, h + 1, y, 0, kBattleHudHeight - h, clear);
		// Where the numbers leave no room the word may stand over one, never over the HUD.
		if (battleHudMeetsAny(Box{letters.left, top, letters.right, top + h + 1}, clear))
			top = battleHudClearTop(letters.left, letters.right, h + 1, y, 0, kBattleHudHeight - h, firm);
		if (top == y)
			continue;
		clip->set_member(swfrt::kx_stringi("_y"), swfrt::as_value(top));
		PopupPos& pos = m_PopupPos[word.record];
		if (pos.active)
			pos.y = top + h / 2;
	}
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
	Box name{};
	if (skillNameBox(name))
		clear.push_back(name);
	clear = spaced(clear);
	// The nearest line to its own that meets nothing, else the one that meets least; up to the
	// top boxes too, which it keeps off, where the open list takes the room below.
	int best = home;
	long long bestCover = -1;
	for (int d = 0; d <= 140 && bestCover != 0; d += 2)
		for (int sign : {-1, 1})
		{
			const int y = home + sign * d;
			if (y < kBattleNumberHighest || y + height > 205)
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
	Box name{};
	if (skillNameBox(name))
		clear.push_back(name);
	clear = spaced(clear);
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
