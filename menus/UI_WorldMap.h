#ifndef KV_MENUS_UI_WORLDMAP_H
#define KV_MENUS_UI_WORLDMAP_H

#include <map>
#include <string>

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! The number of world regions and the size of one identifier row.
const int kWorldMapCount = 21;
const int kWorldMapNameSize = 20;
//! The region identifiers in the order of the world map movie's region numbers.
extern const char m_pMapName[kWorldMapCount][kWorldMapNameSize];

//! The world map of menu slot 17 (movie "worldMap"): one state per region, the airship on the
//! current region, the travel question and the move. It also keeps the localised region names
//! the other screens show.
class UI_WorldMap : public IMenuBase
{
public:
	//! The travel question is cut to this size, its end included.
	static const int kQuestionSize = 500;
	//! The texts of the region names (2278 + index, the last region sharing 2297).
	static const pelune::u32 kFirstNameText = 2278;
	static const pelune::u32 kLastNameText = 2297;
	static const pelune::u32 kQuestionText = 2509;
	//! The line a tap on the party's own region shows.
	static const pelune::u32 kHereText = 9987;

	//! The answer of a yes/no question: true for the first button.
	typedef void (*PopupAnswer)(bool yes);

	explicit UI_WorldMap(const char* path = nullptr);
	~UI_WorldMap() override;

	//! Opens the map: texts, region states and the airship.
	void init();
	//! Opens the map from the mini map, whose Back then returns to the in-game menu.
	void initFromMiniMap();
	//! "setOrgMapName", then "setStr" with the 22 screen texts.
	void setStr();
	//! "setOrgMapName" with the first 20 region identifiers.
	void setOrgMapName();
	void setMapIcon(int a, int b);
	void confirmPopupOK();

	//! Refills the display names from the current text table.
	void initMapUiName();
	//! The current language's name of a region identifier, null for one not on the map.
	static const char* regionName(const char* identifier);
	//! Adds the pair unless the identifier has a name already.
	void setUiMapName(const char* identifier, const char* name);
	void clearMap();
	//! The display name, null when the identifier has none.
	const char* getUiMapName(const char* identifier) const;

	//! The region number of an identifier, -1 when it is none of the regions.
	static int findRegion(const char* identifier);
	//! The travel question: text with its first "%s" replaced by the destination ("%%" gives
	//! "%", any other "%" is kept as it stands), cut to kQuestionSize - 1 bytes.
	static std::string formatQuestion(const char* format, const char* destination);

	//! The answer of the travel question.
	static void selectPopupProcess(bool yes);

	//! 1 close, 2 travel question, 3 travel, 20000 sound; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	bool isOpen() const { return m_bOpen; }
	const std::map<std::string, std::string>& getNameTable() const { return m_mapUiName; }

private:
	//! The screen the travel answer goes to: the last opened one, else slot 17's.
	static UI_WorldMap* answerTarget();

	bool m_bOpen;
	//! Opened from the mini map: Back goes back to the in-game menu, not to the item screen.
	bool m_bFromMiniMap = false;
	std::map<std::string, std::string> m_mapUiName;

	static UI_WorldMap* s_pOpened;
};

#endif
