#include "menus/UI_Battle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "game/battle/CBattleManager.h"
#include "game/battle/GAME_STATE.h"
#include "game/data/CTextManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CBuff.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "core/aabbox3d.h"
#include "scene/ISceneNode.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_BattleResult.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Transition.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"

namespace
{

//! A screen point into the movie's design space.
void battleHudToDesign(int& x, int& y)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->scaleXY(x, y);
}

enum
{
	kBattleCmdAttack = 0,
	kBattleCmdItemTab = 2,
	kBattleCmdRunAway = 3,
	kBattleCmdRunAwayOn = 4,
	kBattleCmdSkill = 5,
	kBattleCmdItem = 7,
	kBattleCmdTendency0 = 8,
	kBattleCmdTendency4 = 12,
	kBattleCmdTarget = 13,
	kBattleCmdConfirm = 14,
	kBattleCmdCancel = 15,
	kBattleCmdSixteen = 16,
	kBattleCmdPoint = 18,
	kBattleCmdTargetList = 22,
	kBattleCmdPause = 23,
	kBattleCmdSkillTab = 24,
	kBattleCmdPartyControl = 25,
	kBattleCmdNextMember = 26,
	kBattleCmdLimitBreak = 27,
	kBattleCmdSelectMode = 28,
	kBattleCmdRunAwayCancel = 29,
	kBattleCmdToggleControl = 999,
	kBattleCmdWin = 1000,
	kBattleCmdSound = 20000
};

//! A limit break's cost: the whole limit gauge.
const pelune::s32 kBattleLimitFull = 100;
//! The skill list's rows.
const std::size_t kBattleListRows = 6;

//! "No items", for an empty item list, and the skill list's word on the limit gauge.
const pelune::u32 kBattleNoItemsText = 9452;
const pelune::u32 kBattleLimitNoteText = 9540;

//! Group entries of the target lists.
const int kBattleGroupAllies = 10002;
const int kBattleGroupEnemies = 10003;
const int kBattleGroupEveryone = 10005;

//! A decimal number from the movie; anything else reads as 0, a long digit run saturates.
int battleNumber(const char* text)
{
	if (!text)
		return 0;
	const long value = std::strtol(text, nullptr, 10);
	if (value > 0x7fffffffL)
		return 0x7fffffff;
	if (value < -0x7fffffffL - 1)
		return -0x7fffffff - 1;
	return static_cast<int>(value);
}

void battleCommand(int command, std::vector<int> values = std::vector<int>())
{
	if (IBattleHudSink* battle = UI_Battle::getBattle())
		battle->OnBattleCommand(command, values);
}

const char* battleText(pelune::u32 id)
{
	const char* text = CTextManager::GetInstance()->GetStr(id);
	return text ? text : "";
}

} // namespace

IBattleHudSink* UI_Battle::s_pBattle = nullptr;

const pelune::u32 UI_Battle::kTexts[13] = {1829, 1830, 1831, 1832, 1833, 1834, 1835, 1836, 1837, 1838, 1839, 1840, 2328};

UI_Battle::UI_Battle(const char* path)
	: m_bHudShown(false), m_nCurrentCharIndex(-1), m_nWinButton(0), m_nUseAllSkill(0), m_bTargetListLocked(false)
{
	clearPopups();
	if (path)
		Create(path);
	IBattleUI::Register(this);
}

UI_Battle::~UI_Battle() { IBattleUI::Unregister(this); }

void UI_Battle::call(const char* name) { InvokeASCallback("_root", name, nullptr, 0); }

void UI_Battle::clearPopups()
{
	for (PopupPos& pos : m_PopupPos)
		pos = PopupPos{false, 0, 0};
}

void UI_Battle::SetFirstScreen(int gauge, bool fullPartyControl)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotBattleResult, 0);
	swfrt::as_value language(GameOption::getLanguage());
	InvokeASCallback("_root", "setLanguage", &language, 1);
	m_bHudShown = true;
	setStr();
	swfrt::as_value control(fullPartyControl ? 1 : 0);
	InvokeASCallback("_root", "initSWF", &control, 1);
	m_nLimitShown = 0;
	m_bShownFullControl = fullPartyControl;
	showPartyControl(false);
	setWinButton(m_nWinButton);
	SetAction(gauge);
	if (s_pBattle)
	{
		const std::vector<BattleHudFighter> party = s_pBattle->GetFighters(true);
		for (std::size_t i = 0; i < party.size(); ++i)
		{
			const BattleHudFighter& fighter = party[i];
			const int index = static_cast<int>(i);
			swfrt::as_value values[3] = {swfrt::as_value(true), swfrt::as_value(index), swfrt::as_value(fighter.name.c_str())};
			InvokeASCallback("_root", "visibleCharUI", values, 3);
			setLimitBreakValue(index, 0);
			setCharacter_HP(index, fighter.hp, fighter.maxHp);
			setCharacter_MP(index, fighter.mp, fighter.maxMp);
			setAIType(index, fighter.aiType);
		}
	}
	clearPopups();
}

void UI_Battle::SetEndScreen()
{
	call("allhideCommond");
	m_bHudShown = false;
	m_nLimitShown = 0;
	m_nSkillListSlot = -1;
	if (s_pBattle)
	{
		const std::size_t count = s_pBattle->GetFighters(true).size();
		for (std::size_t i = 0; i < count; ++i)
		{
			swfrt::as_value values[3] = {swfrt::as_value(false), swfrt::as_value(static_cast<int>(i)), swfrt::as_value("")};
			InvokeASCallback("_root", "visibleCharUI", values, 3);
		}
	}
	clearPopups();
}

bool UI_Battle::leadsOthers() const
{
	if (!s_pBattle)
		return false;
	int standing = 0;
	for (const BattleHudFighter& fighter : s_pBattle->GetFighters(true))
		if (!fighter.isDown())
			++standing;
	return standing > 1;
}

void UI_Battle::setClipMember(const char* clip, const char* member, const swfrt::as_value& value)
{
	swfrt::character* root = GetFlashRoot();
	swfrt::as_value object;
	if (root && root->get_member(swfrt::kx_stringi(clip), &object) && object.to_object())
		object.to_object()->set_member(swfrt::kx_stringi(member), value);
}

void UI_Battle::showPartyControl(bool sendMode)
{
	// The controlled member always waits for the player; Auto leads only the others.
	m_bLeadsOthers = leadsOthers();
	if (sendMode)
	{
		m_bShownFullControl = getFullPartyControlMode();
		swfrt::as_value flag(m_bShownFullControl ? 1 : 0);
		InvokeASCallback("_root", "setFullPartyControlMode", &flag, 1);
	}
	if (m_bLeadsOthers)
	{
		// On shows the lit frame round it; off is a plain button, not a greyed one.
		setClipMember("party_btn", "_alpha", swfrt::as_value(100));
	}
	else
	{
		setClipMember("party_btn", "_alpha", swfrt::as_value(50));
		setClipMember("auto_mc", "_visible", swfrt::as_value(false));
	}
	showNextButton();
}

void UI_Battle::showNextButton()
{
	// Next hands the commands to another standing member, which it does only while the player
	// leads the whole party: with Auto lit or alone it is greyed like Auto alone.
	const bool acts = m_bLeadsOthers && getFullPartyControlMode() && !m_bCommandsOff;
	setClipMember("next_btn", "_alpha", swfrt::as_value(acts ? 100 : 50));
}

void UI_Battle::refreshPartyControl()
{
	if (m_bHudShown && leadsOthers() != m_bLeadsOthers)
		showPartyControl(true);
}

void UI_Battle::Update(int milliseconds, bool catchUp)
{
	IMenuBase::Update(milliseconds, catchUp);
	if (m_bHudShown)
	{
		// The mode may change under the HUD (a battle's tutorial hands the party back when it ends).
		if (getFullPartyControlMode() != m_bShownFullControl)
			showPartyControl(true);
		keepListOffActing();
		// The buttons first: the words and numbers keep off them where they stand now.
		placeTargetsByFighters();
		showLimitReady();
	}
	// The action's name, the numbers and the words show also while the commands are away (a
	// limit break's film).
	placeSkillNameClear();
	placeNumbersByFighters();
	placeWordsClear();
	if (!m_bHudShown)
		return;
	placeTotalClear();
	placeCaptionClear();
}

void UI_Battle::showLimitReady()
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	const CCharacterLogic* member = database->GetCharacterLogic(static_cast<pelune::s16>(database->m_nControlIndex));
	const bool ready = member && member->m_CharInfo.LimitGauge >= kBattleLimitFull && s_pBattle && s_pBattle->IsExistLimitBreakSkill();
	if (static_cast<int>(ready) != m_nLimitShown)
	{
		m_nLimitShown = ready ? 1 : 0;
		swfrt::as_value flag(m_nLimitShown);
		InvokeASCallback("_root", "this.setHaveLimitBreak ", &flag, 1);
	}
	// A limit break listed greyed lights up in the open list once the gauge fills (and greys
	// again should it empty), without the tab being opened anew.
	if (m_nSkillListSlot < 0 || m_SkillEntries.empty() || !clipShown("list_bg"))
		return;
	const CCharacterLogic* owner = database->GetCharacterLogic(static_cast<pelune::s16>(m_nSkillListSlot));
	if (!owner)
		return;
	for (std::size_t i = 0; i < m_SkillEntries.size(); ++i)
	{
		SkillEntry& entry = m_SkillEntries[i];
		if (!entry.limitBreak)
			continue;
		const bool off = owner->m_CharInfo.LimitGauge < kBattleLimitFull || static_cast<float>(entry.mpCost) > owner->m_CharInfo.Stat.MP;
		if (off == entry.off)
			continue;
		entry.off = off;
		char clip[16];
		std::snprintf(clip, sizeof clip, "list%d_btn", static_cast<int>(i));
		setClipMember(clip, "off", swfrt::as_value(off));
		setClipMember(clip, "_alpha", swfrt::as_value(off ? 35 : 100));
	}
}

namespace
{

//! How far apart two boxes stand, across plus down; 0 when they touch or meet.
int boxGap(const UI_Battle::Box& a, const UI_Battle::Box& b)
{
	const int dx = std::max(0, std::max(a.left - b.right, b.left - a.right));
	const int dy = std::max(0, std::max(a.top - b.bottom, b.top - a.bottom));
	return dx + dy;
}

//! The square of the straight distance between two boxes; 0 when they touch or meet.
long long boxDistance2(const UI_Battle::Box& a, const UI_Battle::Box& b)
{
	const long long dx = std::max(0, std::max(a.left - b.right, b.left - a.right));
	const long long dy = std::max(0, std::max(a.top - b.bottom, b.top - a.bottom));
	return dx * dx + dy * dy;
}

} // namespace

std::vector<UI_Battle::ButtonPlace> UI_Battle::placeTargetButtons(const std::vector<TargetAsk>& asks,
	const std::vector<Box>& bodies, const std::vector<ButtonPlace>& previous, const std::vector<Box>& hud)
{
	// Clear of the gauge, Auto and the member panels below; the HUD's boxes above are in hud.
	const int top = 0;
	const int lowest = 205 - kTargetButtonHeight;
	const int rightmost = 480 - kTargetButtonWidth;
	const int gap = 3;
	const int stepX = 5;
	const int stepY = 4;
	const long long covered = 1000000000;
	// A button that does not stand over what it names costs more than any move aside over it:
	// below or beside only where the top leaves no room.
	const int notOver = 2 * 480;
	// How much nearer its own fighter's body than any other's a fighter's button stands: the
	// boxes are whole pixels round bodies that are not, so a tie here may be a loss on screen.
	const long long nearerBy = 2;
	// A fighter's button that reads as another's weighs more than one over his feet or a side,
	// which weighs more than one away from him, which weighs more than any other place next to
	// him: it covers him only where hemmed in, and then the least of him.
	const long long readsAsOther = 1000LL * notOver;
	const long long overHim = 100000;
	const long long overHimPixel = 100;
	const long long awayFromHim = overHim + overHimPixel * kTargetButtonWidth * kTargetButtonHeight + 1;
	// How far from him a place is next to him, and how far into the top of his box it may stand.
	const int nextToHim = 12;
	const int topEdge = 3;
	const auto boxAt = [](int x, int y) { return Box{x, y, x + kTargetButtonWidth, y + kTargetButtonHeight}; };
	// What a button at (x, y) costs: a fighter's body, a button or the HUD under it first (by
	// how much it covers), then whether it stands above what it names, how far from it and how
	// far it moved.
	const auto cost = [&](std::size_t i, int x, int y, const std::vector<ButtonPlace>& placed) {
		const Box box = boxAt(x, y);
		const Box spaced{box.left - gap, box.top - gap, box.right + gap, box.bottom + gap};
		long long under = 0;
		// Another fighter's body may touch it (its box is wider than the drawn body); another
		// button keeps a gap.
		for (std::size_t b = 0; b < bodies.size(); ++b)
			if (static_cast<int>(b) != asks[i].ownBody)
				under += box.overlap(bodies[b]);
		for (const ButtonPlace& other : placed)
			under += spaced.overlap(boxAt(other.x, other.y));
		for (const Box& panel : hud)
			under += box.overlap(panel);
		const Box& named = asks[i].named;
		const int centre = (named.left + named.right) / 2;
		long long c = under * covered + 4LL * boxGap(box, named) + std::abs(x + kTargetButtonWidth / 2 - centre);
		// Above what it names and across some of it reads best, then beside it at its height,
		// then below it; over its own fighter is the last resort.
		if (y + kTargetButtonHeight > named.top || box.right <= named.left || box.left >= named.right)
		{
			// Beside: its middle at the height of what it names, and no more than a quarter of
			// it across that (the room beside may be short of a whole button).
			const int middleY = y + kTargetButtonHeight / 2;
			const int across = std::max(0, std::min(box.right, named.right) - std::max(box.left, named.left));
			// Its middle a pixel inside: the box is whole pixels round a body that is not.
			const bool beside = middleY > named.top && middleY < named.bottom - 1 && across <= kTargetButtonWidth / 4;
			c += beside ? notOver : 2 * notOver;
		}
		if (asks[i].ownBody >= 0 && asks[i].ownBody < static_cast<int>(bodies.size()))
		{
			// His head and middle weigh as another's body; his feet and sides less.
			const Box& whole = bodies[static_cast<std::size_t>(asks[i].ownBody)];
			const Box& drawn = asks[i].drawn.left <= asks[i].drawn.right ? asks[i].drawn : whole;
			const int wide = drawn.right - drawn.left;
			const Box core{drawn.left + wide / 4, drawn.top + topEdge, drawn.right - wide / 4, (drawn.top + drawn.bottom) / 2};
			const Box lower{drawn.left, drawn.top + topEdge, drawn.right, drawn.bottom};
			const long long head = core.right > core.left && core.bottom > core.top ? box.overlap(core) : 0;
			const long long rest = (lower.bottom > lower.top ? box.overlap(lower) : 0) - head;
			c += head * covered;
			if (rest > 0)
				c += overHim + overHimPixel * rest;
			if (boxGap(box, whole) > nextToHim)
				c += awayFromHim;
			// A fighter's button whose middle is nearer another named fighter reads as that one's.
			const int middle = x + kTargetButtonWidth / 2;
			const int own = std::abs(middle - centre);
			for (const TargetAsk& rival : asks)
				if (&rival != &asks[i] && rival.ownBody >= 0 && rival.ownBody < static_cast<int>(bodies.size()) &&
					std::abs(middle - (bodies[static_cast<std::size_t>(rival.ownBody)].left +
										  bodies[static_cast<std::size_t>(rival.ownBody)].right) / 2) <= own)
					c += 4 * readsAsOther;
			// Nor may it stand as near the body of another named fighter as its own, in any
			// direction (a monster between the button and its own, a member standing over
			// another): that weighs more than its middle across, where the two cannot both hold.
			const Box& ownBox = bodies[static_cast<std::size_t>(asks[i].ownBody)];
			const long long ownDistance = boxDistance2(box, ownBox);
			const long long nearest = ownDistance == 0 ? 0 : static_cast<long long>(std::sqrt(static_cast<double>(ownDistance))) + 1;
			const long long clear = (nearest + nearerBy) * (nearest + nearerBy);
			for (const TargetAsk& rival : asks)
				if (rival.ownBody >= 0 && rival.ownBody != asks[i].ownBody && rival.ownBody < static_cast<int>(bodies.size()) &&
					boxDistance2(box, bodies[static_cast<std::size_t>(rival.ownBody)]) < clear)
					c += 8 * readsAsOther;
		}
		if (i < previous.size())
			c += (std::abs(previous[i].x - x) + std::abs(previous[i].y - y)) / 2;
		return c;
	};
	// The steps end on the lowest row and the rightmost column: a button hemmed in against the
	// bottom or the right edge may have its only room there.
	std::vector<int> rows, columns;
	for (int y = top; y < lowest; y += stepY)
		rows.push_back(y);
	rows.push_back(lowest);
	for (int x = 0; x < rightmost; x += stepX)
		columns.push_back(x);
	columns.push_back(rightmost);
	// Each order of the buttons is tried, so that one placed first does not take the only room
	// of another; the order that costs least in all wins.
	std::vector<std::size_t> order(asks.size());
	for (std::size_t i = 0; i < order.size(); ++i)
		order[i] = i;
	std::vector<ButtonPlace> best(asks.size(), ButtonPlace{0, top});
	long long bestCost = -1;
	do
	{
		std::vector<ButtonPlace> placed;
		std::vector<ButtonPlace> places(asks.size(), ButtonPlace{0, top});
		long long total = 0;
		for (std::size_t i : order)
		{
			ButtonPlace pick{0, top};
			long long pickCost = -1;
			for (int y : rows)
				for (int x : columns)
				{
					const long long c = cost(i, x, y, placed);
					if (pickCost < 0 || c < pickCost)
					{
						pickCost = c;
						pick = ButtonPlace{x, y};
					}
				}
			// The coarse pick refined pixel by pixel: the room between two bodies may be
			// narrower than a step.
			const ButtonPlace coarse = pick;
			for (int y = std::max(top, coarse.y - stepY + 1); y <= std::min(lowest, coarse.y + stepY - 1); ++y)
				for (int x = std::max(0, coarse.x - stepX + 1); x <= std::min(rightmost, coarse.x + stepX - 1); ++x)
				{
					const long long c = cost(i, x, y, placed);
					if (c < pickCost)
					{
						pickCost = c;
						pick = ButtonPlace{x, y};
					}
				}
			places[i] = pick;
			placed.push_back(pick);
			total += pickCost;
		}
		if (bestCost < 0 || total < bestCost)
		{
			bestCost = total;
			best = places;
		}
	} while (std::next_permutation(order.begin(), order.end()));
	return best;
}

namespace
{

//! A world box as the screen shows it, in the design space, added to box (its first when first).
void projectBox(CCharacterLogic* fighter, const pelune::core::aabbox3df& bounds, UI_Battle::Box& box, bool& first)
{
	for (int corner = 0; corner < 8; ++corner)
	{
		const pelune::core::vector3df at((corner & 1) ? bounds.MaxEdge.X : bounds.MinEdge.X,
			(corner & 2) ? bounds.MaxEdge.Y : bounds.MinEdge.Y, (corner & 4) ? bounds.MaxEdge.Z : bounds.MinEdge.Z);
		const pelune::core::position2d<pelune::s32> seen = CBuff::ToScreen(fighter->m_pApp, at);
		int x = seen.X, y = seen.Y;
		battleHudToDesign(x, y);
		box = first ? UI_Battle::Box{x, y, x + 1, y + 1}
		            : UI_Battle::Box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
		first = false;
	}
}

//! The mark over a fighter's head while it shows, or null.
const pelune::scene::ISceneNode* shownMark(const CCharacterLogic* fighter)
{
	const int slot = fighter ? fighter->m_Index : -1;
	const CBattleManager* battle = fighter ? fighter->m_pBattleManager : nullptr;
	if (!battle || slot < 0 || slot >= CCharacterManager::BattleSlots || !battle->m_pMarkUpper[slot])
		return nullptr;
	const pelune::scene::ISceneNode* mark = battle->m_pMarkUpper[slot]->GetMeshNode();
	return mark && mark->isVisible() ? mark : nullptr;
}

} // namespace

bool UI_Battle::fighterBox(CCharacterLogic* fighter, Box& box, bool evenHidden, bool withMark)
{
	const pelune::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
	if (!mesh || (!evenHidden && !mesh->isVisible()) || !fighter->m_pApp)
		return false;
	bool first = true;
	projectBox(fighter, mesh->getTransformedBoundingBox(), box, first);
	// The mark over a fighter's head is his too: what keeps off him keeps off it.
	if (const pelune::scene::ISceneNode* mark = withMark ? shownMark(fighter) : nullptr)
		projectBox(fighter, mark->getTransformedBoundingBox(), box, first);
	return true;
}

bool UI_Battle::markBox(CCharacterLogic* fighter, Box& box)
{
	const pelune::scene::ISceneNode* mark = shownMark(fighter);
	if (!mark || !fighter->m_pApp)
		return false;
	bool first = true;
	projectBox(fighter, mark->getTransformedBoundingBox(), box, first);
	return true;
}

std::vector<UI_Battle::Box> UI_Battle::fighterBoxes(std::vector<int>* slots, bool evenHidden)
{
	std::vector<Box> boxes;
	CCharacterManager* database = CCharacterManager::GetInstance();
	const int fighters = std::min<int>(database->m_nPartyNum + database->m_nEnemyNum, CCharacterManager::BattleSlots);
	for (int s = 0; s < fighters; ++s)
	{
		Box box{};
		if (fighterBox(database->GetCharacterLogic(static_cast<pelune::s16>(s)), box, evenHidden))
		{
			boxes.push_back(box);
			if (slots)
				slots->push_back(s);
		}
	}
	return boxes;
}

void UI_Battle::placeTargetsByFighters()
{
	swfrt::character* root = GetFlashRoot();
	if (!root)
		return;
	static const char* const clips[3] = {"target1_btn", "target2_btn", "target3_btn"};
	// A target button on show, with the slot it names; null when it is hidden.
	const auto shownButton = [root](const char* clip, int& number) -> swfrt::as_object* {
		swfrt::as_value object, visible, slot;
		if (!root->get_member(swfrt::kx_stringi(clip), &object) || !object.to_object())
			return nullptr;
		swfrt::as_object* button = object.to_object();
		if (!button->get_member(swfrt::kx_stringi("_visible"), &visible) || !visible.to_bool() ||
			!button->get_member(swfrt::kx_stringi("slot"), &slot))
			return nullptr;
		number = static_cast<int>(slot.to_number());
		return button;
	};
	// While no button shows there is nothing to place, and no fighter is projected.
	int unused = 0;
	if (std::none_of(std::begin(clips), std::end(clips), [&](const char* clip) { return shownButton(clip, unused); }))
	{
		m_TargetPlaces.clear();
		m_TargetSlots.clear();
		return;
	}
	CCharacterManager* database = CCharacterManager::GetInstance();
	std::vector<int> bodySlots;
	const std::vector<Box> bodies = fighterBoxes(&bodySlots);
	std::vector<swfrt::as_object*> shown;
	std::vector<TargetAsk> asks;
	std::vector<int> slots;
	for (const char* clip : clips)
	{
		int number = 0;
		swfrt::as_object* button = shownButton(clip, number);
		if (!button)
			continue;
		TargetAsk ask{Box{}, -1};
		bool seen = false;
		for (std::size_t b = 0; b < bodies.size(); ++b)
		{
			const int s = bodySlots[b];
			const bool party = s < database->m_nPartyNum;
			bool named = s == number;
			if (number == 10002 || number == 10003 || number == 10005)
			{
				// A group's button names its standing members.
				CCharacterLogic* fighter = database->GetCharacterLogic(static_cast<pelune::s16>(s));
				named = fighter && !fighter->IsFallen() && !(number == 10002 && !party) && !(number == 10003 && party);
			}
			if (!named)
				continue;
			if (s == number)
			{
				ask.ownBody = static_cast<int>(b);
				if (!fighterBox(database->GetCharacterLogic(static_cast<pelune::s16>(s)), ask.drawn, false, false))
					ask.drawn = Box{1, 0, 0, 0};
			}
			const Box& box = bodies[b];
			ask.named = seen ? Box{std::min(ask.named.left, box.left), std::min(ask.named.top, box.top),
			                       std::max(ask.named.right, box.right), std::max(ask.named.bottom, box.bottom)}
			                 : box;
			seen = true;
		}
		if (!seen)
			continue;
		shown.push_back(button);
		asks.push_back(ask);
		slots.push_back(number);
	}
	// The buttons stay where they were while they name the same fighters.
	const std::vector<ButtonPlace> kept = slots == m_TargetSlots ? m_TargetPlaces : std::vector<ButtonPlace>();
	// The queue column, the current member's name and the top buttons. An action's name and
	// its total move off the buttons themselves, so the buttons keep the room above the
	// fighters while those show.
	if (kept.empty())
		m_TargetHud = shownTopBoxes();
	// Nor over the marks over the fighters' heads, their own fighter's among them.
	std::vector<Box> clearOf = m_TargetHud;
	for (int s : bodySlots)
	{
		Box mark{};
		if (markBox(database->GetCharacterLogic(static_cast<pelune::s16>(s)), mark))
			clearOf.push_back(mark);
	}
	const std::vector<ButtonPlace> places = placeTargetButtons(asks, bodies, kept, clearOf);
	for (std::size_t i = 0; i < shown.size(); ++i)
	{
		shown[i]->set_member(swfrt::kx_stringi("_x"), swfrt::as_value(places[i].x));
		shown[i]->set_member(swfrt::kx_stringi("_y"), swfrt::as_value(places[i].y));
	}
	m_TargetPlaces = places;
	m_TargetSlots = slots;
}

void UI_Battle::closeChoices()
{
	call("initTabButton");
	call("clearTargets");
}

void UI_Battle::setStr()
{
	swfrt::as_value values[13];
	for (int i = 0; i < 13; ++i)
		values[i].set_string(battleText(kTexts[i]));
	InvokeASCallback("_root", "setStr", values, 13);
}

int UI_Battle::getTabIndex(int targetType)
{
	// Skills aimed at the own side sit on the second tab.
	const SkillTarget target = skillTargetOf(targetType);
	return target == SkillTarget::Ally || target == SkillTarget::AllAllies || target == SkillTarget::FallenAlly ? 2 : 1;
}

void UI_Battle::setSkillButton(const char* name, int id, int mpCost, int targetType, bool limitBreak, bool flag)
{
	if (m_nSkillListSlot >= 0 && m_SkillEntries.size() < kBattleListRows)
		m_SkillEntries.push_back(SkillEntry{limitBreak, mpCost, flag});
	swfrt::as_value values[8] = {swfrt::as_value(kBattleCmdSkill), swfrt::as_value(name ? name : ""), swfrt::as_value(id),
		swfrt::as_value(mpCost), swfrt::as_value(targetType), swfrt::as_value(limitBreak), swfrt::as_value(flag),
		swfrt::as_value(getTabIndex(targetType))};
	InvokeASCallback("_root", "setTotTapScroll", values, 8);
}

void UI_Battle::setItemTotButton()
{
	const std::vector<CItem> items = Singleton<CInventory>::GetInstance()->GetUseBattleItemList();
	call("initTabButton");
	const CItemManager* table = Singleton<CItemManager>::GetInstance();
	CCharacterManager* database = CCharacterManager::GetInstance();
	for (const CItem& item : items)
	{
		const CItem definition = table->GetItem(item.m_nID);
		// An unknown skill key is entered with id 0, as the database's map does for any lookup.
		const int skillId = database->m_mapSkillIndex[definition.m_strSkill];
		const SSkillInfo& skill = database->m_mapSkillInfo[skillId];
		const std::string name = table->GetItemUIName(item.m_nID);
		setItemButton(name.c_str(), static_cast<int>(item.m_nID), skill.TargetType, static_cast<int>(item.m_nCount));
	}
	call("setItemEnd");
	// An empty bag says so rather than showing an empty box.
	if (items.empty())
		setListNote(battleText(kBattleNoItemsText));
}

void UI_Battle::setListNote(const char* text)
{
	swfrt::as_value value(text ? text : "");
	InvokeASCallback("_root", "setListNote", &value, 1);
}

void UI_Battle::setItemButton(const char* name, int id, int targetType, int count)
{
	swfrt::as_value values[6] = {swfrt::as_value(kBattleCmdItem), swfrt::as_value(name ? name : ""), swfrt::as_value(id),
		swfrt::as_value(targetType), swfrt::as_value(count), swfrt::as_value(getTabIndex(targetType))};
	InvokeASCallback("_root", "setTotTapScrollItem", values, 6);
}

std::vector<UI_Battle::TargetEntry> UI_Battle::buildTargetList(int type) const
{
	std::vector<TargetEntry> entries;
	const int kMaxEntries = 10;
	const SkillTarget target = skillTargetOf(type);
	switch (target)
	{
	case SkillTarget::Ally:
	case SkillTarget::Opponent:
	case SkillTarget::FallenAlly:
	case SkillTarget::FallenOpponent:
	{
		if (!s_pBattle)
			break;
		const bool party = target == SkillTarget::Ally || target == SkillTarget::FallenAlly;
		const bool down = target == SkillTarget::FallenAlly || target == SkillTarget::FallenOpponent;
		// The bond's partner is another member, never the one who binds.
		const int caster = m_nChosenSkill == kBondSkill && target == SkillTarget::Ally
		                       ? int(CCharacterManager::GetInstance()->m_nControlIndex)
		                       : -1;
		for (const BattleHudFighter& fighter : s_pBattle->GetFighters(party))
			if (fighter.isDown() == down && fighter.slot != caster && int(entries.size()) < kMaxEntries)
				entries.push_back(TargetEntry{fighter.slot, fighter.charId});
		break;
	}
	case SkillTarget::AllAllies:
		entries.push_back(TargetEntry{kBattleGroupAllies, kBattleGroupAllies});
		break;
	case SkillTarget::AllOpponents:
		entries.push_back(TargetEntry{kBattleGroupEnemies, kBattleGroupEnemies});
		break;
	case SkillTarget::EitherSide:
		entries.push_back(TargetEntry{kBattleGroupAllies, kBattleGroupAllies});
		entries.push_back(TargetEntry{kBattleGroupEnemies, kBattleGroupEnemies});
		break;
	case SkillTarget::Everyone:
		entries.push_back(TargetEntry{kBattleGroupEveryone, kBattleGroupEveryone});
		break;
	default:
		break;
	}
	return entries;
}

std::string UI_Battle::getCharName(int charId) const
{
	if (charId == kBattleGroupAllies)
		return battleText(2211);
	if (charId == kBattleGroupEnemies)
		return battleText(2212);
	if (charId == kBattleGroupEveryone)
		return battleText(2213);
	if (charId < 0 || charId >= 10000)
		return std::string();
	const CCharacterManager* database = CCharacterManager::GetInstance();
	for (const auto& record : database->m_mapCharInfo)
		if (record.second.Index == charId)
			return record.second.Name;
	return std::string();
}

void UI_Battle::getMonsterList(int type)
{
	const std::vector<TargetEntry> entries = buildTargetList(type);
	const int shown = entries.size() < 3 ? static_cast<int>(entries.size()) : 3;
	// The entries fill the places from the right: one entry takes the third place.
	swfrt::as_value values[9];
	std::string names[3];
	for (int place = 0; place < 3; ++place)
	{
		const int entry = place - (3 - shown);
		const TargetEntry target = entry >= 0 ? entries[entry] : TargetEntry{-1, -1};
		names[place] = getCharName(target.charId);
		values[place * 3].set_double(target.slot);
		values[place * 3 + 1].set_double(target.charId);
		values[place * 3 + 2].set_string(names[place].c_str());
	}
	InvokeASCallback("_root", "updateMonsterList", values, 9);
}

void UI_Battle::setQueue(int mode, const std::vector<BattleHudQueued>& queue, int index)
{
	std::vector<std::string> names;
	for (const BattleHudQueued& entry : queue)
	{
		GameCommon::SSKILL_USE use;
		use.SkillID = entry.skillId;
		names.push_back(CCharacterLogic::UseName(use));
	}
	showQueue(mode, queue, names, index);
}

void UI_Battle::showQueue(int mode, const std::vector<BattleHudQueued>& queue, const std::vector<std::string>& names, int index)
{
	if (mode == 2)
	{
		swfrt::as_value current(index);
		InvokeASCallback("_root", "setCurrentCharIndex", &current, 1);
	}
	else if (mode == 1)
		m_nCurrentCharIndex = index;
	const int count = static_cast<int>(queue.size());
	// Of a full queue the first command is the one being executed.
	const std::size_t first = count == 4 ? 1 : 0;
	int skills[3] = {-1, -1, -1};
	int effects[3] = {0, 0, 0};
	// The boxes show each queued command by its name.
	swfrt::as_value shownNames[3];
	for (std::size_t i = first, place = 0; i < queue.size() && place < 3; ++i, ++place)
	{
		skills[place] = queue[i].skillId;
		effects[place] = queue[i].effectId;
		if (skills[place] >= 0)
			shownNames[place] = swfrt::as_value(i < names.size() ? names[i].c_str() : "");
	}
	InvokeASCallback("_root", "setQueueNames", shownNames, 3);
	swfrt::as_value values[8] = {swfrt::as_value(mode), swfrt::as_value(count), swfrt::as_value(skills[0]),
		swfrt::as_value(skills[1]), swfrt::as_value(skills[2]), swfrt::as_value(effects[0]), swfrt::as_value(effects[1]),
		swfrt::as_value(effects[2])};
	InvokeASCallback("_root", "setQueue", values, 8);
	// A command queued, taken, cancelled or handed on: the target buttons of its choice go.
	call("clearTargets");
	if (mode == 0 || mode == 2 || mode == 4)
		call("initTabButton");
}

void UI_Battle::setQueue(int mode, std::list<GameCommon::SSKILL_USE>& queue, int index)
{
	std::vector<BattleHudQueued> shown;
	std::vector<std::string> names;
	for (const GameCommon::SSKILL_USE& use : queue)
	{
		BattleHudQueued entry;
		entry.skillId = use.SkillID;
		entry.effectId = use.BonusPercent;
		shown.push_back(entry);
		names.push_back(CCharacterLogic::UseName(use));
	}
	showQueue(mode, shown, names, index);
}

void UI_Battle::SetBattleScreenProcess(bool on)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotBattle, on ? 1 : 0);
}

void UI_Battle::OpenResultScreen()
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotBattleResult, 1);
}

void UI_Battle::ShowResultVector(const std::vector<SBattleResultLine>& lines, pelune::u32 gold, pelune::s32 value,
	int timeRank, int damageRank, const std::vector<SDropItem>& drops, const std::vector<CCharacterInfo>& monsters)
{
	MenuMgr* manager = MenuMgr::getInstance();
	UI_BattleResult* result = manager ? dynamic_cast<UI_BattleResult*>(manager->GetBattleResult()) : nullptr;
	if (!result)
		return;
	std::vector<GameCommon::ResultChar_> rows;
	for (const SBattleResultLine& line : lines)
	{
		GameCommon::ResultChar_ row;
		row.name = line.Name;
		row.expBefore = static_cast<pelune::s32>(line.ExpBefore);
		row.expNext = static_cast<pelune::s32>(line.MaxExp);
		row.charId = line.Index;
		row.expAfter = line.ExpAfter;
		row.expLevelUp = static_cast<pelune::s32>(line.LevelUpExp);
		rows.push_back(row);
	}
	result->ShowResultVector(rows, gold, value, timeRank, damageRank, drops, monsters);
}

void UI_Battle::ReplayCameraFade()
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (UI_Transition* fade = manager ? dynamic_cast<UI_Transition*>(manager->GetTransition()) : nullptr)
		fade->SetShow(false, 1, true);
}

void UI_Battle::setPause(bool pause)
{
	if (s_pBattle)
	{
		s_pBattle->SetPause(pause, false);
		if (pause)
			s_pBattle->requestInGameMenu(2);
	}
	setPauseAni(pause);
}

void UI_Battle::setPauseAni(bool on)
{
	swfrt::as_value flag(on);
	InvokeASCallback("_root", "setPauseAni", &flag, 1);
}

void UI_Battle::setRunAwayVisible(bool on)
{
	swfrt::as_value flag(on);
	InvokeASCallback("_root", "setRunAwayVisible", &flag, 1);
}

void UI_Battle::setLeftButtonDisable(bool on)
{
	m_bTargetListLocked = true;
	m_bCommandsOff = on;
	swfrt::as_value flag(on);
	InvokeASCallback("_root", "setStateCommandBtn", &flag, 1);
	showNextButton();
}

void UI_Battle::setSkillEnd() { call("setSkillEnd"); }

void UI_Battle::setWinButton(int state)
{
	m_nWinButton = state;
	if (!m_bHudShown)
		return;
	swfrt::as_value value(state ? 1 : 0);
	InvokeASCallback("_root", "setWindButton", &value, 1);
}

void UI_Battle::setUseAllSkill(int value)
{
	m_nUseAllSkill = value;
	if (s_pBattle)
		s_pBattle->SetCheatSkill(value != 0);
}

bool UI_Battle::getFullPartyControlMode() const { return s_pBattle && s_pBattle->getFullPartyControlMode(); }

void UI_Battle::showCharacterUI(int slot, bool flag)
{
	static_cast<void>(slot);
	static_cast<void>(flag);
}

void UI_Battle::setDisableSkillChar(int slot, int value)
{
	static_cast<void>(slot);
	static_cast<void>(value);
}

void UI_Battle::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	const int code = battleNumber(command);
	const int n = battleNumber(args);
	switch (code)
	{
	case kBattleCmdAttack:
		m_bTargetListLocked = false;
		m_nChosenSkill = -1;
		closeChoices();
		battleCommand(11);
		break;
	case kBattleCmdItemTab:
		m_bTargetListLocked = false;
		m_nSkillListSlot = -1;
		call("clearTargets");
		setItemTotButton();
		call("completeSetItemButton");
		placeListClear();
		break;
	case kBattleCmdRunAway:
		closeChoices();
		battleCommand(1, {0});
		break;
	case kBattleCmdRunAwayOn:
		battleCommand(1, {1});
		break;
	case kBattleCmdSkill:
		m_nChosenSkill = n;
		battleCommand(0, {n});
		break;
	case kBattleCmdItem:
		m_nChosenSkill = -1;
		battleCommand(12, {n});
		break;
	case kBattleCmdTarget:
		battleCommand(4, {n});
		break;
	case kBattleCmdConfirm:
		battleCommand(5, {m_nCurrentCharIndex});
		break;
	case kBattleCmdCancel:
		battleCommand(6, {n});
		break;
	case kBattleCmdSixteen:
		battleCommand(7, {145});
		break;
	case kBattleCmdPoint:
		if (!s_pBattle)
			break;
		if (n > 9999)
			s_pBattle->SelectTargetList(n - 10000, 0);
		else
			s_pBattle->SelectedTarget(std::vector<int>(1, n));
		break;
	case kBattleCmdTargetList:
		if (!m_bTargetListLocked)
			getMonsterList(n);
		break;
	case kBattleCmdPause:
		setPause(true);
		break;
	case kBattleCmdSkillTab:
		m_bTargetListLocked = false;
		closeChoices();
		m_SkillEntries.clear();
		m_nSkillListSlot = CCharacterManager::GetInstance()->m_nControlIndex;
		battleCommand(8);
		setSkillEnd();
		call("completeSetSkillButton");
		// A limit break waits for a full gauge, which does not outlast the battle.
		if (s_pBattle && s_pBattle->IsExistLimitBreakSkill())
			setListNote(battleText(kBattleLimitNoteText));
		placeListClear();
		break;
	case kBattleCmdPartyControl:
		showPartyControl(true);
		break;
	case kBattleCmdNextMember:
		closeChoices();
		battleCommand(10);
		break;
	case kBattleCmdLimitBreak:
	{
		swfrt::as_value flag(s_pBattle && s_pBattle->IsExistLimitBreakSkill() ? 1 : 0);
		InvokeASCallback("_root", "this.setHaveLimitBreak ", &flag, 1);
		break;
	}
	case kBattleCmdSelectMode:
		closeChoices();
		battleCommand(13);
		break;
	case kBattleCmdRunAwayCancel:
		if (s_pBattle)
			s_pBattle->RunAwayCancel();
		break;
	case kBattleCmdToggleControl:
		// Alone, the controlled member has nobody for Auto to lead.
		if (!leadsOthers())
			break;
		closeChoices();
		battleCommand(9);
		break;
	case kBattleCmdWin:
		// The instant win is a developer aid: it needs the cheat menu's win button on.
#ifdef KV_DEVELOPER_BUILD
		if (!m_nWinButton)
		{
			std::printf("UI_Battle: win command ignored, the win button is off\n");
			break;
		}
		if (s_pBattle)
		{
			if (s_pBattle->IsPause())
				s_pBattle->SetPause(false, false);
			s_pBattle->SetBattleWin();
		}
#else
		std::printf("UI_Battle: win command ignored outside developer builds\n");
#endif
		break;
	case kBattleCmdSound:
		UI_GetItem::playMenuSound("UI_Battle", args);
		break;
	default:
		if (code >= kBattleCmdTendency0 && code <= kBattleCmdTendency4)
			battleCommand(2, {code - kBattleCmdTendency0});
		break;
	}
}

void UI_Battle::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
