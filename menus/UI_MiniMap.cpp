#include "menus/UI_MiniMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_WorldMap.h"
#include "swfrt/player/as_value.h"

using pelune::core::vector3df;

const char m_pMiniMapName[kMiniMapCount][kMiniMapNameSize] = {"city1", "arena_outside", "arena_inside", "skydock",
	"seekers_room", "plain", "dry_area", "volcano_entrance", "volcano_inside", "desert", "desert_temple", "cave",
	"prison", "ice_mountain", "ice_gorge", "ice_city", "holy_tower", "training_room", "forest", "holy_forest",
	"chamber", "forest_temple", "oracle_temple", "moon_final_level"};

const pelune::s32 m_pMapWH[kMiniMapCount][2] = {{512, 658}, {480, 387}, {480, 387}, {480, 669}, {480, 351},
	{663, 512}, {480, 474}, {659, 512}, {750, 745}, {512, 622}, {422, 1024}, {673, 750}, {693, 512}, {750, 472},
	{432, 1024}, {480, 508}, {480, 672}, {480, 382}, {745, 750}, {480, 453}, {480, 466}, {480, 596}, {480, 410},
	{480, 293}};

namespace
{

enum
{
	MiniMapCommandClose = 1,
	MiniMapCommandWorldMap = 2,
	MiniMapCommandSound = 20000
};

const pelune::u32 MiniMapTitleText = 1020;
const pelune::u32 MiniMapBackText = 1059;

//! A difference of two i32 clamped to the i32 range.
pelune::s32 miniMapSpan(pelune::s32 from, pelune::s32 to)
{
	const long long span = static_cast<long long>(to) - from;
	return static_cast<pelune::s32>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, span)));
}

//! A picture coordinate without its fraction; out of range or not a number gives the nearest
//! end or 0.
int miniMapWhole(float value)
{
	if (!std::isfinite(value))
		return 0;
	if (value >= 2147483520.0f)
		return INT_MAX;
	if (value <= -2147483648.0f)
		return INT_MIN;
	return static_cast<int>(value);
}

//! part * (value - from) / (to - from), 0 for an empty range.
float miniMapScale(float part, float value, float from, float to)
{
	const float range = to - from;
	if (range == 0.0f || !std::isfinite(range))
		return 0.0f;
	return part * (value - from) / range;
}

} // namespace

void IScreenHost::openWorldMap()
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (UI_WorldMap* map = manager ? dynamic_cast<UI_WorldMap*>(manager->getWorldMap()) : nullptr)
		map->initFromMiniMap();
	else
		std::printf("UI_MiniMap: no world map to open\n");
}

UI_MiniMap::UI_MiniMap(const char* path)
	: m_nLastImageX(0)
	, m_nLastImageY(0)
	, m_bOpen(false)
	, m_nMinX(0)
	, m_nMinY(0)
	, m_nMaxX(0)
	, m_nMaxY(0)
	, m_nWidth(0)
	, m_nHeight(0)
	, m_nImageWidth(0)
	, m_nImageHeight(0)
{
	if (path)
		Create(path);
}

int UI_MiniMap::findMiniMap(const char* identifier)
{
	if (!identifier)
		return -1;
	for (int i = 0; i < kMiniMapCount; ++i)
		if (std::strcmp(identifier, m_pMiniMapName[i]) == 0)
			return i;
	return -1;
}

vector3df UI_MiniMap::GetImagePos(float a, float b, vector3df p0, vector3df p1, vector3df pt)
{
	// The x extent fixes the shown part on both axes.
	const float d = p1.X - p0.X;
	if (a < b && b != 0.0f)
	{
		const float m = (d - (a / b) * d) / 2.0f;
		p0.Y += m;
		p1.Y -= m;
	}
	else if (a > b && a != 0.0f)
	{
		const float m = (d - (b / a) * d) / 2.0f;
		p0.X += m;
		p1.X -= m;
	}
	// A larger world y is higher on the picture.
	return vector3df(miniMapScale(b, pt.X, p0.X, p1.X), miniMapScale(a, p1.Y - pt.Y, 0.0f, p1.Y - p0.Y), 0.0f);
}

void UI_MiniMap::init(int minX, int minY, int maxX, int maxY)
{
	menuSetSlot(MenuMgr::SlotMiniMap, 1);
	m_bOpen = true;
	m_nMinX = minX;
	m_nMinY = minY;
	m_nMaxX = maxX;
	m_nMaxY = maxY;
	m_nWidth = miniMapSpan(minX, maxX);
	m_nHeight = miniMapSpan(minY, maxY);

	const char* current = host().getCurrentMapName();
	if (!current)
		current = "";
	const int row = findMiniMap(current);
	if (row >= 0)
	{
		m_nImageWidth = m_pMapWH[row][0];
		m_nImageHeight = m_pMapWH[row][1];
	}

	swfrt::as_value texts[2];
	texts[0].set_string(menuText(MiniMapTitleText));
	texts[1].set_string(menuText(MiniMapBackText));
	InvokeASCallback("_root", "setStr", texts, 2);
	// The title is the place's name; an identifier the world map does not know shows none.
	const char* name = UI_WorldMap::regionName(current);
	texts[0].set_string(name ? name : "");
	InvokeASCallback("_root", "setMapName", texts, 1);

	swfrt::as_value values[8];
	values[0].set_string(current);
	values[1].set_double(m_nImageWidth);
	values[2].set_double(m_nImageHeight);
	values[3].set_double(std::max(m_nWidth, m_nHeight));
	values[4].set_double(m_nMinX);
	values[5].set_double(m_nMinY);
	values[6].set_double(m_nMaxX);
	values[7].set_double(m_nMaxY);
	InvokeASCallback("_root", "init", values, 8);
}

void UI_MiniMap::setIcon(int type, float x, float y, const char* text, int value, int heading)
{
	const vector3df at = GetImagePos(static_cast<float>(m_nImageHeight), static_cast<float>(m_nImageWidth),
		vector3df(static_cast<float>(m_nMinX), static_cast<float>(m_nMinY), 0.0f),
		vector3df(static_cast<float>(m_nMaxX), static_cast<float>(m_nMaxY), 0.0f), vector3df(x, y, 0.0f));
	m_nLastImageX = miniMapWhole(at.X);
	m_nLastImageY = miniMapWhole(at.Y);

	swfrt::as_value values[4];
	switch (type)
	{
	case IconHero:
		values[0].set_double(heading);
		values[1].set_double(m_nLastImageX);
		values[2].set_double(m_nLastImageY);
		InvokeASCallback("_root", "setHeroIcon", values, 3);
		break;
	case IconMainQuest:
	case IconSubQuest:
	case IconSavePoint:
		values[0].set_string(text ? text : "");
		values[1].set_double(value);
		values[2].set_double(m_nLastImageX);
		values[3].set_double(m_nLastImageY);
		InvokeASCallback("_root",
			type == IconMainQuest ? "setMainQuest" : (type == IconSubQuest ? "setSubQuest" : "setSavePoint"), values, 4);
		break;
	default:
		break;
	}
}

void UI_MiniMap::OnFSCommand(const char* command, const char* args)
{
	long code = 0;
	if (!menuCommandNumber(command, code))
		return;
	switch (code)
	{
	case MiniMapCommandClose:
		menuSetSlot(MenuMgr::SlotMiniMap, 0);
		if (IScreenHost* links = linkedHost())
			links->reopenInGameMenu();
		m_bOpen = false;
		break;
	case MiniMapCommandWorldMap:
		menuSetSlot(MenuMgr::SlotMiniMap, 0);
		host().openWorldMap();
		m_bOpen = false;
		break;
	case MiniMapCommandSound:
		UI_GetItem::playMenuSound("UI_MiniMap", args);
		break;
	default:
		break;
	}
}

void UI_MiniMap::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
