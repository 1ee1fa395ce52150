#ifndef KV_MENUS_UI_VENDER_H
#define KV_MENUS_UI_VENDER_H

#include <string>
#include <vector>

#include "core/Types.h"
#include "game/rpg/CItem.h"
#include "menus/UI_MenuBase.h"

class CNpcVendor;

namespace swfrt
{
class as_value;
} // namespace swfrt

//! The shop and item-use screen of menu slot 9 (movie "vender"). In shop mode it shows a
//! non-player character's six shop tabs and sells from the inventory; in item-use mode it
//! lists the inventory, uses consumables on party members, calls the Zavera and asks for
//! the airship. Item lists, gold and sales are the inventory's and the shop's own.
class UI_Vender : public IMenuBase
{
public:
	static const int kShopTabs = 6;
	static const int kInvenTabs = 5;
	//! Popup messages are cut to this size, the end included.
	static const int kPopupTextSize = 512;

	//! A party position's button.
	struct Member
	{
		bool present = false;
		int rosterIndex = -1;
		std::string name;
		int level = -1;
		int hp = -1;
		int mp = -1;
		int maxHp = -1;
		int maxMp = -1;
	};

	typedef void (*AnswerCallback)(bool yes);
	typedef void (*NoticeCallback)();

	explicit UI_Vender(const char* path = nullptr);
	~UI_Vender() override;

	void initVender(CNpcVendor* shop);
	void InitInven();
	void setStr();
	void setMyMoney();
	void setVisibleMainWindow(bool visible);
	void swfFree();
	int isLeaderZadozod();
	void getVendorItemCnt();
	void getInvenItemCnt();
	void setVenderScroll(int tab);
	void setInvenScroll(int tab);
	void setScrollButton(bool shown, int index, int id, const char* name, const char* description, int buttonId,
		int shardSlots, int price, int count, bool sell);
	void setUseItemCharButton(bool used, int slot, int charIndex, const char* name, int level, int hp, int mp,
		int maxHp, int maxMp);
	void setUseItemCharButtonList();
	void InitBuyPopUp(int tab, int index);
	void InitSellPopUp(int tab, int index);
	void InitNotSellPopUp(int tab, int index);
	//! A count of 0 or less, or a total past the purse's range, buys nothing.
	void setVenderScrollBuy(int tab, int index, int count);
	//! A count of 0 or less, or takings the purse cannot hold, is a refused sale.
	void setVenderScrollSell(int tab, int index, int count);
	void setInvenUseItem(int tab, int index, int member);
	//! The tab the tutorial scripts mean by tab, over the shop's (inventory's) non-empty tabs.
	int getVendorTabID(int tab);
	int getInvenTabID(int tab);
	//! The mapping over the entry counts of the tabs.
	static int mapTabID(int tab, const int* counts, int tabs);

	//! The popup answers; they act on the screen of the menu manager's slot 9.
	static void selectItemBuy(bool yes);
	static void selectItemSell(bool yes);
	static void selectNotSell();
	static void useZaveraPoup(bool yes);
	static void cannotUseZaveraPopup();
	static void useAirShipPopup(bool yes);

	//! Fills a popup text: the first "%s" takes value, further ones are dropped, "%%" gives
	//! "%" and every other character is copied; cut to kPopupTextSize - 1 bytes without
	//! splitting a UTF-8 sequence.
	static std::string formatPopupText(const std::string& format, const std::string& value);
	//! As above with two values: the first "%s" takes value, the second one second.
	static std::string formatPopupText(const std::string& format, const std::string& value, const std::string& second);
	//! A price as the shop's rows show it.
	static std::string formatPrice(int price);

	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	CNpcVendor* getShop() const { return m_pShop; }
	bool isShopOpen() const { return m_bShopOpen; }
	bool isItemUseOpen() const { return m_bItemUseOpen; }

	CNpcVendor* m_pShop;
	bool m_bShopOpen;
	bool m_bItemUseOpen;
	pelune::s32 m_nPendingTab;
	pelune::s32 m_nPendingIndex;
	pelune::s32 m_nPendingCount;

protected:
	//! Calls a function of the movie's root; every callback of the screen goes through here.
	virtual void invoke(const char* name, const swfrt::as_value* args, int count);

private:
	void fillList(const std::vector<CItem>& list, bool sell);
	//! Whether selling shows the specials tab: the open shop has one on its Buy side.
	bool sellsSpecials() const;
	//! What selling lists on a tab: the bag's tabs, and its shards on the specials tab.
	std::vector<CItem> sellList(int tab) const;
	void closeSlot();
	void zaveraCall(int tab, int index);
	//! The screen of slot 9, or the one last built when no manager holds one.
	static UI_Vender* current();

	static UI_Vender* s_pLast;
};

#endif
