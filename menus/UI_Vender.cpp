/*
 * Runs one movie in two modes: trading with an NPC's shop, and using items from the party's
 * inventory. The movie sends a numbered command with up to three "|"-separated numbers, and
 * OnFSCommand answers by filling lists, sending counts or opening a question. A purchase or sale
 * is stored in the pending fields first and carried out by a static popup callback once the player
 * says yes. Rows are addressed by tab and index, so the list shown and the list acted on must be
 * built the same way. Several IScreenHost methods are also defined here, giving the screen its
 * access to party, leader and mount.
 */
#include "menus/UI_Vender.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/data/CTextManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/ItemId.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CNpcVendor.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IEffectSound.h"
#include "game/rpg/TextFormat.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_WorldMap.h"
#include "swfrt/player/as_value.h"

using pelune::u32;

namespace
{

// Command numbers from the movie. OnFSCommand handles the ranges 30-35 and 40-45 before it looks
// at these.
enum
{
	kVenderShopTab = 0,
	kVenderCloseShop = 1,
	kVenderInvenTab = 3,
	kVenderBuy = 4,
	kVenderSell = 5,
	kVenderUse = 6,
	kVenderCloseUse = 7,
	kVenderParty = 8,
	kVenderShopCounts = 9,
	kVenderInvenCounts = 10,
	kVenderZavera = 11,
	kVenderAirShip = 12,
	kVenderSound = 20000
};

const u32 kVenderTextBuy = 2203;
const u32 kVenderTextSell = 2206;
const u32 kVenderTextNotSell = 2399;
const u32 kVenderTextEmptyMember = 2277;
const u32 kVenderTextCannotRide = 2193;
const u32 kVenderTextRide = 2195;
//! The bird called without its whistle in the bag.
const u32 kVenderTextNoWhistle = 9660;
const u32 kVenderTextAirShip = 2512;
const u32 kVenderStrTexts[15] = {1075, 1076, 1077, 2272, 1055, 1078, 2273, 1054, 2274, 2275, 1056, 1057, 1034, 1033,
	1059};
//! The purse's caption beside the gold, after the fifteen texts.
const u32 kVenderPurseText = 2276;
//! The airship button's caption, last: where the airship takes the party.
const u32 kVenderAirShipCaption = 1020;
// The Zavera button's caption beside its picture.
const u32 kVenderZaveraCaption = 9510;
// In the Zavera button's place while another member leads: only Zadozod rides.
const u32 kVenderZaveraRiderNote = 9040;
//! What an empty list of the inventory shows.
const u32 kVenderNoItemsText = 9452;
const char* const kVenderLeader = "zadozod";
//! The item kind (the thousands digit of a consumable's id) of the mount's whistle.
const pelune::u32 kVenderMountKind = 6;

CInventory* venderInventory() { return Singleton<CInventory>::GetInstance(); }

//! Whether the bag of the game now played holds the mount's whistle.
bool venderHoldsWhistle()
{
	const CInventory* bag = venderInventory();
	for (u32 slot = 0; slot < CInventory::MaxSlots; ++slot)
	{
		const u32 id = bag->GetItemSlotToItemId(slot);
		if (ItemId::Class(id) == 2 && ItemId::SubType(id) == kVenderMountKind)
			return true;
	}
	return false;
}

UI_GetItem* venderHud()
{
	// Null without a manager, or when the screen it returns is not a UI_GetItem; callers must
	// check.
	MenuMgr* manager = MenuMgr::getInstance();
	return manager ? dynamic_cast<UI_GetItem*>(manager->Get_GetItem()) : nullptr;
}

//! The "|"-separated decimal fields; a missing or empty field reads as 0, a long digit run
//! saturates.
void venderFields(const char* args, int* out, int count)
{
	const char* p = args ? args : "";
	for (int i = 0; i < count; ++i)
	{
		out[i] = 0;
		// Once the text has run out, the remaining fields stay 0. "2" gives 2, 0, 0, while "2||5"
		// gives 2, 0, 5: an empty field still holds its place.
		if (!*p && i)
			continue;
		char* end = nullptr;
		const long value = std::strtol(p, &end, 10);
		out[i] = int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
		const char* bar = std::strchr(p, '|');
		// With no bar left, p moves to the terminating zero, which the check above treats as the
		// end.
		p = bar ? bar + 1 : p + std::strlen(p);
	}
}

CPlayer* venderLeader()
{
	const CPartySystem* party = CPartySystem::GetGameParty();
	return party ? party->m_pLeader : nullptr;
}

//! Entries per tab; a negative tab has none.
std::vector<CItem> venderShopList(const CNpcVendor* shop, int tab)
{
	return shop && tab >= 0 ? shop->GetItemTypeLIst_Vendor(u32(tab)) : std::vector<CItem>();
}

std::vector<CItem> venderInvenList(int tab)
{
	return tab >= 0 ? venderInventory()->GetItemTypeLIst_Inven(u32(tab), "All") : std::vector<CItem>();
}

//! The shop's specials tab: selling there offers the shards in the bag (mounted ones are not in it).
const int kVenderSpecialsTab = 5;

//! Sells count units of the shard at index of the bag's shard list for half its price each,
//! from a slot holding them all; false when nothing was sold.
bool venderSellShard(int index, unsigned count)
{
	CInventory* bag = venderInventory();
	const std::vector<CItem> list = bag->GetShardItemList();
	if (index < 0 || size_t(index) >= list.size() || count == 0)
		return false;
	// Refers into the local list, not into the bag, so it stays valid after the slot below is
	// emptied.
	const CItem& sold = list[size_t(index)];
	if (sold.m_nCount < count)
		return false;
	for (u32 slot = 0; slot < CInventory::MaxSlots; ++slot)
	{
		const std::unique_ptr<CItem> held = bag->GetInventoryItem(slot);
		// The slot must match in id and serial and hold the whole count by itself; a sale is not
		// gathered from several slots.
		if (!held || held->m_nID != sold.m_nID || held->m_nSerial != sold.m_nSerial || held->m_nCount < count)
			continue;
		// Removal comes before payment, so a slot that refuses gives no gold and the search goes
		// on.
		if (!bag->RemoveItem(slot, count))
			continue;
		// Added up in 64 bits and capped at the 32-bit maximum. Halving rounds down per unit:
		// three shards priced 25 bring 3 * 12 = 36.
		const unsigned long long gold = (unsigned long long)bag->GetGold() + (unsigned long long)count * (sold.m_nPrice / 2);
		bag->SetGold(u32(gold > 0xFFFFFFFFull ? 0xFFFFFFFFull : gold), false);
		IEffectSound::Play("Sound_Menu_Buy", false, false);
		return true;
	}
	return false;
}

// Counts, ids and prices are unsigned here while the movie's values are passed as int; larger ones
// stop at INT_MAX instead of turning negative.
int venderClampInt(unsigned long long value) { return value > INT_MAX ? INT_MAX : int(value); }

} // namespace

// The most recently built screen, used by current() when the manager has no UI_Vender to offer.
UI_Vender* UI_Vender::s_pLast = nullptr;

void IScreenHost::setsinglePopup(PopupNotice answer, const char* message, const char* button)
{
	if (UI_GetItem* hud = venderHud())
		hud->setsinglePopup(answer, message, button);
}

std::string IScreenHost::leaderId()
{
	const CPlayer* leader = venderLeader();
	return leader ? leader->m_Name : std::string();
}

// Checks in order: a leader exists, the whistle is in the bag, and the leader's own map check
// passes. A missing whistle is explained to the player here, so the caller can simply stop on
// false.
bool IScreenHost::checkZaveraUseMap()
{
	CPlayer* leader = venderLeader();
	if (!leader)
		return false;
	// The bird answers only the whistle in this game's bag, as saved or as bought since.
	if (!venderHoldsWhistle())
	{
		leader->PlayerPopUp(text(kVenderTextNoWhistle).c_str());
		return false;
	}
	return leader->CheckZaveraUseMap(false);
}

// Only raises a flag on the leader; the ride itself does not start in this call. Without a leader
// nothing happens.
void IScreenHost::requestZavera()
{
	if (CPlayer* leader = venderLeader())
		leader->m_bZaveraItemPending = true;
}

UI_Vender::Member IScreenHost::partyMember(int position)
{
	UI_Vender::Member member;
	const CPartySystem* party = CPartySystem::GetGameParty();
	// The position is checked against the party order's size before it is used as an index. An
	// empty position returns the Member as it was constructed.
	const CPlayer* player = party && position >= 0 && position < int(CPartySystem::OrderSize) ?
		party->m_pPartyOrder[position] :
		nullptr;
	if (!player)
		return member;
	member.present = true;
	member.rosterIndex = party->GetCharIndex(player->m_Name.c_str());
	const MenuMgr* manager = MenuMgr::getInstance();
	// The display name is preferred; without a manager or a display name the player's internal
	// name is shown.
	const char* name = manager ? manager->getCharUIName(player->m_Name.c_str()) : nullptr;
	member.name = name ? name : player->m_Name;
	member.level = int(player->m_Level);
	member.hp = int(player->m_Stat.HP);
	member.mp = int(player->m_Stat.MP);
	member.maxHp = venderClampInt(player->m_Stat.MaxHP);
	member.maxMp = venderClampInt(player->m_Stat.MaxMP);
	return member;
}

bool IScreenHost::useItem(int member, int tab, int index)
{
	const CPartySystem* party = CPartySystem::GetGameParty();
	CPlayer* player = party && member >= 0 ? party->GetPartyMember(unsigned(member)) : nullptr;
	if (!player)
		return false;
	if (tab >= 0 && index >= 0)
		player->UseItemConsume_UI(unsigned(tab), unsigned(index), 1);
	// True means that the member exists, not that the item had an effect: a negative tab or index
	// skips the use and still returns true.
	return true;
}

bool IScreenHost::isMountItem(int tab, int index)
{
	if (tab < 0 || index < 0)
		return false;
	// Fetched with the same "All" filter as the rows of the use list, so the index the movie sends
	// names the same item.
	const std::vector<CItem> list = venderInventory()->GetItemTypeLIst_Inven(unsigned(tab), "All");
	if (unsigned(index) >= list.size())
		return false;
	const pelune::u32 id = list[unsigned(index)].m_nID;
	// The range test admits ids 20000 to 29999 only; the subtype then separates the mount's
	// whistle from other items in that range.
	return id >= 20000 && id < 30000 && ItemId::SubType(id) == kVenderMountKind;
}

UI_Vender::UI_Vender(const char* path)
	: m_pShop(nullptr), m_bShopOpen(false), m_bItemUseOpen(false), m_nPendingTab(0), m_nPendingIndex(0),
	  m_nPendingCount(0)
{
	s_pLast = this;
	if (path)
		Create(path);
}

UI_Vender::~UI_Vender()
{
	// A newer screen may have registered itself since; its pointer must survive the destruction of
	// this one.
	if (s_pLast == this)
		s_pLast = nullptr;
}

// The popup callbacks are static and receive no screen, so they find it here. The manager's screen
// wins over the last one built, and the result can be null.
UI_Vender* UI_Vender::current()
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (UI_Vender* screen = manager ? dynamic_cast<UI_Vender*>(manager->Get_Vender()) : nullptr)
		return screen;
	return s_pLast;
}

void UI_Vender::invoke(const char* name, const swfrt::as_value* args, int count)
{
	InvokeASCallback("_root", name, args, count);
}

void UI_Vender::initVender(CNpcVendor* shop)
{
	m_bShopOpen = true;
	menuSetSlot(MenuMgr::SlotVender, true);
	setStr();
	// The shop is borrowed and not deleted here. It is dropped when the shop closes or when the
	// mount is called.
	m_pShop = shop;
	swfrt::as_value mode(0);
	invoke("initVender", &mode, 1);
	setMyMoney();
}

void UI_Vender::InitInven()
{
	m_bItemUseOpen = true;
	menuSetSlot(MenuMgr::SlotVender, true);
	setStr();
	// Mode 1 is item use, where initVender sends 0 for the shop. The second value tells the movie
	// whether the leader may ride.
	const swfrt::as_value values[2] = {1, isLeaderZadozod() != 0};
	invoke("initVender", values, 2);
	setMyMoney();
}

void UI_Vender::setStr()
{
	IScreenHost* links = &host();
	// Follows the fifteen listed texts directly: value 15 is tail[0], value 18 is tail[3]. The
	// order is what the movie receives, so a new text has to keep it and the array sizes of 19
	// must grow along.
	const u32 tail[] = {kVenderPurseText, kVenderAirShipCaption, kVenderZaveraCaption, kVenderZaveraRiderNote};
	// Holds the strings until the call is over, so the c_str() pointers handed to the values do
	// not dangle.
	std::string texts[19];
	swfrt::as_value values[19];
	for (int i = 0; i < 19; ++i)
	{
		texts[i] = links->text(i < 15 ? kVenderStrTexts[i] : tail[i - 15]);
		values[i] = texts[i].c_str();
	}
	invoke("setStr", values, 19);
}

void UI_Vender::setMyMoney()
{
	const u32 gold = venderInventory()->GetGold();
	std::string text;
	if (const MenuMgr* manager = MenuMgr::getInstance())
		text = manager->formatAmount(venderClampInt(gold), false, false);
	else
		text = std::to_string(gold);
	// A double represents a 32-bit amount exactly, so the movie gets the full number beside the
	// formatted text.
	const swfrt::as_value values[2] = {double(gold), text.c_str()};
	invoke("setMyMoney", values, 2);
}

void UI_Vender::setVisibleMainWindow(bool visible)
{
	swfrt::as_value value(visible);
	invoke("setVisibleMainWindow", &value, 1);
}

void UI_Vender::swfFree() { invoke("swfFree", nullptr, 0); }

int UI_Vender::isLeaderZadozod() { return host().leaderId() == kVenderLeader ? 1 : 0; }

// Despite the name, the movie receives 1 or 0 per tab, for whether the shop has something there.
// Without a shop nothing is sent.
void UI_Vender::getVendorItemCnt()
{
	if (!m_pShop)
		return;
	swfrt::as_value values[kShopTabs];
	for (int i = 0; i < kShopTabs; ++i)
		values[i] = m_pShop->IsItemType_Vendor(u32(i)) ? 1 : 0;
	invoke("getVendorItemCnt", values, kShopTabs);
}

void UI_Vender::getInvenItemCnt()
{
	// Real item counts for the inventory tabs, with one extra value at the end.
	swfrt::as_value values[kInvenTabs + 1];
	for (int i = 0; i < kInvenTabs; ++i)
		values[i] = venderClampInt(venderInvenList(i).size());
	// Selling keeps the tabs of the Buy side: the specials tab shows when the shop has one.
	values[kInvenTabs] = sellsSpecials();
	invoke("getInvenItemCnt", values, kInvenTabs + 1);
}

bool UI_Vender::sellsSpecials() const
{
	return m_bShopOpen && m_pShop && m_pShop->IsItemType_Vendor(u32(kVenderSpecialsTab)) != 0;
}

// The rows, the sell question and the sale itself take their items from here, so that one index
// means the same item in each. In a shop with specials, that tab holds the bag's shards instead of
// an ordinary item type.
std::vector<CItem> UI_Vender::sellList(int tab) const
{
	if (tab == kVenderSpecialsTab && sellsSpecials())
		return venderInventory()->GetShardItemList();
	return venderInvenList(tab);
}

void UI_Vender::fillList(const std::vector<CItem>& list, bool sell)
{
	// Old rows are removed first; otherwise a shorter list would leave leftovers below its last
	// row.
	invoke("removeBtn", nullptr, 0);
	const CItemManager* table = Singleton<CItemManager>::GetInstance();
	for (size_t i = 0; i < list.size(); ++i)
	{
		const CItem& item = list[i];
		const std::string name = table->GetItemUIName(item.m_nID);
		const std::string description = table->GetItemUIDescription(item.m_nID);
		const int index = venderClampInt(i);
		// The button id is the index plus 100, so row 2 gets 102. A sell row shows half the price,
		// rounded down (25 becomes 12), and the count held; a shop row shows the full price and a
		// count of 1.
		setScrollButton(true, index, venderClampInt(item.m_nID), name.c_str(), description.c_str(), index + 100,
			venderClampInt(item.m_nShardSlots), venderClampInt(sell ? item.m_nPrice >> 1 : item.m_nPrice),
			sell ? venderClampInt(item.m_nCount) : 1, sell);
	}
}

void UI_Vender::setVenderScroll(int tab)
{
	const std::vector<CItem> list = venderShopList(m_pShop, tab);
	// An empty list returns without clearing, so the rows already on screen stay.
	if (!list.empty())
		fillList(list, false);
}

void UI_Vender::setInvenScroll(int tab)
{
	// Past the party's tabs (the specials tab of a shop without specials, or item use) the first
	// tab that holds something opens (the first when none does) rather than a list under no tab.
	if (tab < 0 || (tab >= kInvenTabs && !(tab == kVenderSpecialsTab && sellsSpecials())))
	{
		// The loop runs from the last tab down, so the lowest filled tab is the one left: with
		// tabs 1 and 3 filled, first ends as 1. Only "showTab" is sent; no rows are filled in this
		// call.
		int first = 0;
		for (int i = kInvenTabs - 1; i >= 0; --i)
			if (!venderInvenList(i).empty())
				first = i;
		swfrt::as_value shown(first);
		invoke("showTab", &shown, 1);
		return;
	}
	const std::vector<CItem> list = sellList(tab);
	if (list.empty())
	{
		invoke("removeBtn", nullptr, 0);
		// An empty tab says so instead of showing nothing at all.
		const std::string none = host().text(kVenderNoItemsText);
		const swfrt::as_value word(none.c_str());
		invoke("showEmpty", &word, 1);
		// Nothing can be chosen in an empty tab, so the buy and sell window is hidden as well.
		swfrt::as_value hide(false);
		invoke("setBuySellWindow", &hide, 1);
		return;
	}
	fillList(list, true);
}

std::string UI_Vender::formatPrice(int price)
{
	if (const MenuMgr* manager = MenuMgr::getInstance())
		return manager->formatAmount(price, false, false);
	return std::to_string(price);
}

void UI_Vender::setScrollButton(bool shown, int index, int id, const char* name, const char* description,
	int buttonId, int shardSlots, int price, int count, bool sell)
{
	const std::string priceText = formatPrice(price);
	// The price goes out twice, as a number and as display text. The order of the eleven values is
	// the movie's argument order.
	const swfrt::as_value values[11] = {shown, index, id, name ? name : "", description ? description : "", buttonId,
		shardSlots, price, count, sell, priceText.c_str()};
	invoke("setItemButton", values, 11);
}

void UI_Vender::setUseItemCharButton(bool used, int slot, int charIndex, const char* name, int level, int hp, int mp,
	int maxHp, int maxMp)
{
	const swfrt::as_value values[9] = {used, slot, charIndex, name ? name : "", level, hp, mp, maxHp, maxMp};
	invoke("setUseItemCharButton", values, 9);
}

void UI_Vender::setUseItemCharButtonList()
{
	IScreenHost* links = &host();
	for (int position = 0; position < 3; ++position)
	{
		const Member member = links->partyMember(position);
		if (!member.present)
		{
			const std::string empty = links->text(kVenderTextEmptyMember);
			// An empty position is still sent, with the placeholder text and -1 for each number,
			// so its button does not keep an earlier member's data.
			setUseItemCharButton(false, position, -1, empty.c_str(), -1, -1, -1, -1, -1);
			continue;
		}
		setUseItemCharButton(true, position, member.rosterIndex, member.name.c_str(), member.level, member.hp,
			member.mp, member.maxHp, member.maxMp);
	}
}

std::string UI_Vender::formatPopupText(const std::string& format, const std::string& value)
{
	return FormatTextCut(format.c_str(), value, kPopupTextSize - 1, ETextLaterFill::Drop);
}

std::string UI_Vender::formatPopupText(const std::string& format, const std::string& value, const std::string& second)
{
	// Both values are filled in before the cut, so the limit applies to the finished text, names
	// and prices included.
	const std::string text = ::FormatText(format, {value, second});
	return text.substr(0, Utf8CutSize(text, kPopupTextSize - 1));
}

// Only asks. The tab, index and count must already be in the pending fields, because selectItemBuy
// reads them from there when the answer comes.
void UI_Vender::InitBuyPopUp(int tab, int index)
{
	if (!m_pShop)
		return;
	IScreenHost* links = &host();
	const std::string name = tab >= 0 && index >= 0 ? m_pShop->GetBuyItemName(u32(tab), u32(index)) : std::string();
	// The question names the price that Yes pays.
	const std::vector<CItem> list = tab >= 0 ? venderShopList(m_pShop, tab) : std::vector<CItem>();
	const std::string price =
		index >= 0 && size_t(index) < list.size() ? formatPrice(venderClampInt(list[size_t(index)].m_nPrice)) : "";
	const std::string message = formatPopupText(links->text(kVenderTextBuy), name, price);
	links->setPopup(selectItemBuy, message.c_str(), links->text(UI_GetItem::kTextYes).c_str(),
		links->text(UI_GetItem::kTextNo).c_str());
}

void UI_Vender::InitSellPopUp(int tab, int index)
{
	IScreenHost* links = &host();
	// The question names what Yes pays for one: half its price, as its row shows.
	const std::vector<CItem> list = sellList(tab);
	// An index outside the list gives an empty name and price; the popup opens all the same.
	const std::string name = index >= 0 && size_t(index) < list.size() ?
		Singleton<CItemManager>::GetInstance()->GetItemUIName(list[size_t(index)].m_nID) :
		std::string();
	const std::string price =
		index >= 0 && size_t(index) < list.size() ? formatPrice(venderClampInt(list[size_t(index)].m_nPrice >> 1)) : "";
	const std::string message = formatPopupText(links->text(kVenderTextSell), name, price);
	links->setPopup(selectItemSell, message.c_str(), links->text(UI_GetItem::kTextYes).c_str(),
		links->text(UI_GetItem::kTextNo).c_str());
}

void UI_Vender::InitNotSellPopUp(int tab, int index)
{
	// The notice is the same for any item, so the position is not used.
	static_cast<void>(tab);
	static_cast<void>(index);
	IScreenHost* links = &host();
	const std::string message = formatPopupText(links->text(kVenderTextNotSell), std::string());
	links->setsinglePopup(selectNotSell, message.c_str(), links->text(UI_GetItem::kTextOk).c_str());
}

void UI_Vender::setVenderScrollBuy(int tab, int index, int count)
{
	if (!m_pShop)
		return;
	// Fetched for the total check below, which multiplies in 64 bits: 2000 units at 3000000 make
	// 6000000000, above the 32-bit limit, and are refused. In 32 bits the product would wrap to
	// 1705032704.
	const std::vector<CItem> list = venderShopList(m_pShop, tab);
	if (count <= 0)
		std::printf("UI_Vender: purchase of %d units refused\n", count);
	else if (index >= 0 && size_t(index) < list.size() &&
		(unsigned long long)list[size_t(index)].m_nPrice * unsigned(count) > 0xFFFFFFFFull)
		std::printf("UI_Vender: purchase of %d units refused: the total exceeds the purse\n", count);
	else if (index >= 0)
		m_pShop->BuyItem(u32(tab), u32(index), u32(count));
	// The list is rebuilt after a refusal too. "keepSelection" comes after it because the rows it
	// refers to have just been replaced.
	setVenderScroll(tab);
	invoke("keepSelection", nullptr, 0);
	setMyMoney();
}

void UI_Vender::setVenderScrollSell(int tab, int index, int count)
{
	// Stays false through each refusal below, so a bad count, a full purse and a failed sale all
	// end in the same notice.
	bool sold = false;
	// Needed for the purse check, which runs before either kind of sale. With 4294967000 gold, one
	// item priced 1000 would bring 500 and pass the maximum of 4294967295, so it is refused.
	const std::vector<CItem> list = sellList(tab);
	if (count <= 0)
		std::printf("UI_Vender: sale of %d units refused\n", count);
	else if (index >= 0 && size_t(index) < list.size() &&
		venderInventory()->GetGold() + (unsigned long long)(list[size_t(index)].m_nPrice >> 1) * unsigned(count) >
			0xFFFFFFFFull)
		std::printf("UI_Vender: sale of %d units refused: the purse cannot hold the takings\n", count);
	else if (tab == kVenderSpecialsTab && sellsSpecials())
		sold = venderSellShard(index, unsigned(count));
	else if (index >= 0)
		sold = venderInventory()->SellItem(u32(tab), u32(index), u32(count)) != 0;
	if (!sold)
	{
		InitNotSellPopUp(tab, index);
		return;
	}
	setInvenScroll(tab);
	invoke("keepSelection", nullptr, 0);
	setMyMoney();
}

void UI_Vender::setInvenUseItem(int tab, int index, int member)
{
	// The mount's item asks first whether to call it, as the screen's own mount button does.
	if (host().isMountItem(tab, index))
	{
		zaveraCall(tab, index);
		return;
	}
	host().useItem(member, tab, index);
	// Rebuilt after the use, since an item that was used up changes the rows and their indexes.
	setInvenScroll(tab);
}

// Turns a position into a tab when the first filled tab has been moved to the front because tab 0
// is empty. With counts 0, 0, 3, 1 the first filled tab is 2, so positions 0, 1, 2, 3 mean tabs 2,
// 0, 1, 3.
int UI_Vender::mapTabID(int tab, const int* counts, int tabs)
{
	if (!counts || tabs <= 0 || counts[0] > 0)
		return tab;
	int first = -1;
	for (int k = 1; k < tabs && first < 0; ++k)
		if (counts[k] > 0)
			first = k;
	// With every tab empty nothing was moved, and the position is returned unchanged.
	if (first < 0)
		return tab;
	if (tab == 0)
		return first;
	// Positions up to the moved tab's old place are shifted by one; those behind it keep their
	// number.
	return first >= tab ? tab - 1 : tab;
}

int UI_Vender::getVendorTabID(int tab)
{
	int counts[kShopTabs];
	for (int i = 0; i < kShopTabs; ++i)
		counts[i] = venderClampInt(venderShopList(m_pShop, i).size());
	return mapTabID(tab, counts, kShopTabs);
}

int UI_Vender::getInvenTabID(int tab)
{
	int counts[kInvenTabs];
	for (int i = 0; i < kInvenTabs; ++i)
		counts[i] = venderClampInt(venderInvenList(i).size());
	return mapTabID(tab, counts, kInvenTabs);
}

// The popup passes on only yes or no, so what to buy comes from the pending fields. The screen may
// be gone by the time the answer arrives, hence the null check.
void UI_Vender::selectItemBuy(bool yes)
{
	UI_Vender* screen = current();
	if (!yes || !screen)
		return;
	screen->setVenderScrollBuy(screen->m_nPendingTab, screen->m_nPendingIndex, screen->m_nPendingCount);
	screen->setMyMoney();
}

void UI_Vender::selectItemSell(bool yes)
{
	UI_Vender* screen = current();
	if (!yes || !screen)
		return;
	screen->setVenderScrollSell(screen->m_nPendingTab, screen->m_nPendingIndex, screen->m_nPendingCount);
	// The sale may have emptied a tab, so the counts are sent before the movie is told to process
	// the sold item's tab again.
	screen->getInvenItemCnt();
	screen->setMyMoney();
	swfrt::as_value tab(int(screen->m_nPendingTab));
	screen->invoke("processInvenKind", &tab, 1);
}

// The single popup needs a callback, but closing the notice changes nothing.
void UI_Vender::selectNotSell() {}

void UI_Vender::cannotUseZaveraPopup() {}

// Calls the mount and leaves the menus altogether: the request is placed first, then both modes of
// this screen are closed, the game is resumed, 3D rendering is turned back on and the in-game
// menu's slot is disabled. Answering no leaves the screen as it was.
void UI_Vender::useZaveraPoup(bool yes)
{
	UI_Vender* screen = current();
	if (!yes || !screen)
		return;
	IScreenHost* links = &host();
	links->requestZavera();
	screen->swfFree();
	screen->m_bItemUseOpen = false;
	screen->m_bShopOpen = false;
	// Dropped here as well, because this path does not go through the close-shop command.
	screen->m_pShop = nullptr;
	menuSetSlot(MenuMgr::SlotVender, false);
	screen->SendMenuEvent(MenuEvent::Resume);
	if (IScreenHost* linked = linkedHost())
		linked->clearInGameMenuFlags();
	links->set3DRenderEnable(true);
	menuSetSlot(MenuMgr::SlotInGameMenu, false);
}

void UI_Vender::useAirShipPopup(bool yes)
{
	UI_Vender* screen = current();
	if (!yes)
		return;
	// Opened from here, not from the Map page: its Back brings this screen's window back.
	MenuMgr* manager = MenuMgr::getInstance();
	if (UI_WorldMap* map = manager ? dynamic_cast<UI_WorldMap*>(manager->getWorldMap()) : nullptr)
		map->init();
	else if (IScreenHost* linked = linkedHost())
		linked->openWorldMap();
	// The window is only hidden; the slot and the open flags stay, so the screen can be shown
	// again afterwards.
	if (screen)
		screen->setVisibleMainWindow(false);
}

void UI_Vender::zaveraCall(int tab, int index)
{
	m_nPendingTab = tab;
	m_nPendingIndex = index;
	IScreenHost* links = &host();
	// On failure no question is opened; a missing whistle has already been reported by the check
	// itself.
	if (!links->checkZaveraUseMap())
		return;
	// Only this leader gets the yes/no question. With another leader an OK notice appears, and no
	// ride can be requested from it.
	if (isLeaderZadozod())
	{
		const std::string message = formatPopupText(links->text(kVenderTextRide), std::string());
		links->setPopup(useZaveraPoup, message.c_str(), links->text(UI_GetItem::kTextYes).c_str(),
			links->text(UI_GetItem::kTextNo).c_str());
		return;
	}
	const std::string message = formatPopupText(links->text(kVenderTextCannotRide), std::string());
	links->setsinglePopup(cannotUseZaveraPopup, message.c_str(), links->text(UI_GetItem::kTextOk).c_str());
}

void UI_Vender::closeSlot() { menuSetSlot(MenuMgr::SlotVender, false); }

void UI_Vender::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	const long code = std::strtol(command, nullptr, 10);
	int v[3];
	// Fields that are missing read as 0, so the cases below may use all three numbers whatever the
	// command sent.
	venderFields(args, v, 3);
	// The number only has to fall in the range; the tab comes from the argument, not from the
	// code. The same holds for 40 to 45.
	if (code >= 30 && code <= 35)
	{
		setVenderScroll(v[0]);
		return;
	}
	if (code >= 40 && code <= 45)
	{
		setInvenScroll(v[0]);
		return;
	}
	switch (code)
	{
	case kVenderShopTab:
		setVenderScroll(v[0]);
		break;
	case kVenderCloseShop:
		closeSlot();
		SendMenuEvent(MenuEvent::ShopClosed);
		m_bShopOpen = false;
		// The shop belongs to its character, which may go away while the screen waits.
		m_pShop = nullptr;
		break;
	case kVenderInvenTab:
		setInvenScroll(v[0]);
		break;
	case kVenderBuy:
		// Saved because the popup is answered later, when these arguments are gone. A new buy or
		// sell command overwrites them.
		m_nPendingTab = v[0];
		m_nPendingIndex = v[1];
		m_nPendingCount = v[2];
		InitBuyPopUp(v[0], v[1]);
		break;
	case kVenderSell:
		m_nPendingTab = v[0];
		m_nPendingIndex = v[1];
		m_nPendingCount = v[2];
		InitSellPopUp(v[0], v[1]);
		break;
	case kVenderUse:
		setInvenUseItem(v[0], v[1], v[2]);
		break;
	case kVenderCloseUse:
		closeSlot();
		// Leaving item use returns to the in-game menu, while closing a shop raises an event
		// instead.
		if (IScreenHost* linked = linkedHost())
			linked->reopenInGameMenu();
		m_bItemUseOpen = false;
		break;
	case kVenderParty:
		setUseItemCharButtonList();
		break;
	case kVenderShopCounts:
		getVendorItemCnt();
		break;
	case kVenderInvenCounts:
		getInvenItemCnt();
		break;
	case kVenderZavera:
		zaveraCall(v[0], v[1]);
		break;
	case kVenderAirShip:
	{
		IScreenHost* links = &host();
		const std::string message = formatPopupText(links->text(kVenderTextAirShip), std::string());
		links->setPopup(useAirShipPopup, message.c_str(), links->text(UI_GetItem::kTextYes).c_str(),
			links->text(UI_GetItem::kTextNo).c_str());
		break;
	}
	case kVenderSound:
		UI_GetItem::playMenuSound("UI_Vender", args);
		break;
	default:
		break;
	}
}

void UI_Vender::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
