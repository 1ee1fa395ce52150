#include "menus/UI_MiniMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sstream>

#include "core/io/IReadFile.h"
#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_WorldMap.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "video/texture/CImage.h"
#include "video/texture/CImageLoaderTGA.h"

using pelune::core::vector3df;

const char m_pMiniMapName[kMiniMapCount][kMiniMapNameSize] = {"city1", "arena_outside", "arena_inside", "skydock",
	"seekers_room", "plain", "dry_area", "volcano_entrance", "volcano_inside", "desert", "desert_temple", "cave",
	"prison", "ice_mountain", "ice_gorge", "ice_city", "holy_tower", "training_room", "forest", "holy_forest",
	"chamber", "forest_temple", "oracle_temple", "moon_final_level"};

const pelune::s32 m_pMapWH[kMiniMapCount][2] = {{512, 658}, {480, 387}, {480, 387}, {480, 669}, {480, 351},
	{663, 512}, {480, 474}, {659, 512}, {750, 745}, {512, 622}, {422, 1024}, {673, 750}, {693, 512}, {750, 472},
	{432, 1024}, {480, 508}, {480, 672}, {480, 382}, {745, 750}, {480, 453}, {480, 466}, {480, 596}, {480, 410},
	{480, 293}};

const char* const UI_MiniMap::kLandmarkWords[LandmarkKinds] = {"villager", "shop", "chest", "lever", "gate", "race",
	"home", "way", nullptr, "post"};

const pelune::u32 UI_MiniMap::kLegendTexts[LandmarkKinds] = {9500, 9501, 9502, 9503, 9504, 9505, 9506, 9507, 9508,
	9640};

const pelune::u32 UI_MiniMap::kMarkerLegendTexts[DrawnCrystal - LegendQuest] = {9810, 9811, 9812};

const char* const UI_MiniMap::kDrawnWords[LegendKinds - DrawnCrystal] = {"crystal", "rock", "fire", "tree"};

const pelune::u32 UI_MiniMap::kDrawnLegendTexts[LegendKinds - DrawnCrystal] = {9970, 9971, 9972, 9060};

const pelune::u32 UI_MiniMap::kOpenGateText = 9061;

namespace
{

//! The largest mini map file read.
const int MiniMapSheetBytes = 64 * 1024;
//! The longest identifier and picture file name taken.
const size_t MiniMapNameLength = 64;
//! World coordinates beyond this are not a level's.
const float MiniMapFar = 1.0e7f;
//! How far outside an open gate's rectangle the file's gate may stand, in world units.
const float MiniMapGateReach = 60.0f;

//! A number of a mini map file: finite and not beyond MiniMapFar.
bool miniMapCoordinate(const std::string& word, float& out)
{
	const char* text = word.c_str();
	char* end = nullptr;
	const float value = std::strtof(text, &end);
	if (end == text || *end || !std::isfinite(value) || std::fabs(value) > MiniMapFar)
		return false;
	out = value;
	return true;
}

//! A plain name: letters, digits and '_', and also '.' and '-' (not leading) when dots is set.
bool miniMapPlainName(const std::string& name, bool dots)
{
	if (name.empty() || name.size() > MiniMapNameLength || name[0] == '.' || name[0] == '-')
		return false;
	for (const char c : name)
		if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && !(dots && (c == '.' || c == '-')))
			return false;
	return true;
}

enum
{
	MiniMapCommandClose = 1,
	MiniMapCommandWorldMap = 2,
	MiniMapCommandSound = 20000
};

//! The movie's map box: its left and top, and the side the picture is fitted into.
const float MiniMapBoxLeft = 242.0f;
const float MiniMapBoxTop = 30.0f;
const float MiniMapBoxSide = 540.0f;
//! Half the side of a landmark's sign, of the party's ring and of a marker's square.
const float MiniMapSignHalf = 10.0f;
const float MiniMapHeroHalf = 16.0f;
//! A sign's overlap counts this many times an outline pixel of the picture under a text.
const float MiniMapSignWeight = 100.0f;
//! The largest side of a picture read for its outlines, and the colour step of an outline.
const int MiniMapPictureSide = 2048;
const int MiniMapOutlineStep = 24;
//! The largest picture file read: 32 bits a pixel at the largest side, and its header.
const long MiniMapPictureBytes = static_cast<long>(MiniMapPictureSide) * MiniMapPictureSide * 4 + 1024;
//! What a text above or below its marker, not at its side, weighs against the picture's outlines.
const float MiniMapOffSideCost = 20.0f;
const float MiniMapMarkerHalf = 13.0f;
//! Half the side a boulder the picture draws is taken to have, for the texts.
const float MiniMapDrawnHalf = 7.0f;
//! The least room between a quest's square and a landmark's sign beside it; a sign whose
//! middle lies this near the square's is the square's own thing.
const float MiniMapMarkerClear = 2.0f;
const float MiniMapMarkerOwn = 4.0f;
//! A marker's text field: its height, its gutter, and the gap between a marker and its text.
const float MiniMapLabelHeight = 26.0f;
const float MiniMapLabelGutter = 4.0f;
const float MiniMapLabelGap = 3.0f;
//! The room a marker's text keeps from the map's edge and from another sign's box.
const float MiniMapLabelEdge = 2.0f;
const float MiniMapLabelClear = 2.0f;
//! A text slid along a side of its marker keeps this much of it beside the marker, in steps of
//! this many pixels.
const float MiniMapLabelSlideKeep = 10.0f;
const float MiniMapLabelSlideStep = 2.0f;
//! What a text slid along its marker's top or bottom weighs, as so many pixels of a sign met.
const float MiniMapSlideCost = 20.0f;
//! The markers of each kind the movie has.
const int MiniMapQuestMarkers = 8;
const int MiniMapSaveMarkers = 4;

float miniMapOverlap(const UI_MiniMap::Box& a, const UI_MiniMap::Box& b)
{
	const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
	return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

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

bool UI_MiniMap::readSheet(const std::string& text, Sheet& out)
{
	out = Sheet();
	bool picture = false;
	std::istringstream lines(text);
	std::string line;
	for (int number = 1; std::getline(lines, line); ++number)
	{
		line.erase(std::min(line.find('#'), line.size()));
		std::istringstream split(line);
		std::vector<std::string> words;
		for (std::string word; split >> word;)
			words.push_back(word);
		if (words.empty())
			continue;
		if (words[0] == "picture")
		{
			Sheet read;
			if (!picture && words.size() == 6 && miniMapPlainName(words[1], true) &&
				miniMapCoordinate(words[2], read.x0) && miniMapCoordinate(words[3], read.y0) &&
				miniMapCoordinate(words[4], read.x1) && miniMapCoordinate(words[5], read.y1) && read.x1 > read.x0 &&
				read.y1 > read.y0)
			{
				out.picture = words[1];
				out.x0 = read.x0;
				out.y0 = read.y0;
				out.x1 = read.x1;
				out.y1 = read.y1;
				picture = true;
			}
			else
				std::printf("UI_MiniMap: line %d names no picture I can show, left out\n", number);
			continue;
		}
		int kind = -1;
		for (int k = 0; k < LandmarkKinds; ++k)
			if (kLandmarkWords[k] && words[0] == kLandmarkWords[k])
				kind = k;
		for (int k = DrawnCrystal; k < LegendKinds; ++k)
			if (words[0] == kDrawnWords[k - DrawnCrystal])
				kind = k;
		Landmark mark{kind, 0.0f, 0.0f};
		if (kind < 0 || words.size() != 3 || !miniMapCoordinate(words[1], mark.x) || !miniMapCoordinate(words[2], mark.y))
		{
			std::printf("UI_MiniMap: line %d is no landmark, left out\n", number);
			continue;
		}
		const bool drawn = kind >= DrawnCrystal;
		std::vector<Landmark>& list = drawn ? out.drawn : out.landmarks;
		const int most = drawn ? kMaxDrawn : kMaxLandmarks;
		if (list.size() >= static_cast<size_t>(most))
		{
			std::printf("UI_MiniMap: more than %d %s, line %d left out\n", most, drawn ? "things drawn" : "landmarks", number);
			continue;
		}
		list.push_back(mark);
	}
	return picture;
}

std::string UI_MiniMap::sheetPath(const char* folder, const char* identifier)
{
	if (!identifier || !miniMapPlainName(identifier, false))
		return std::string();
	return std::string(folder ? folder : "") + "miniMap_" + identifier + ".txt";
}

vector3df UI_MiniMap::imagePos(float x, float y) const
{
	return GetImagePos(static_cast<float>(m_nImageHeight), static_cast<float>(m_nImageWidth),
		vector3df(static_cast<float>(m_nMinX), static_cast<float>(m_nMinY), 0.0f),
		vector3df(static_cast<float>(m_nMaxX), static_cast<float>(m_nMaxY), 0.0f), vector3df(x, y, 0.0f));
}

void UI_MiniMap::showSheet(const char* identifier)
{
	const std::string movie = GetSwfPath();
	const size_t slash = movie.find_last_of('/');
	const std::string path = sheetPath(slash == std::string::npos ? "" : movie.substr(0, slash + 1).c_str(), identifier);
	if (path.empty() || m_nImageWidth <= 0 || m_nImageHeight <= 0 || m_nWidth <= 0 || m_nHeight <= 0)
		return;
	swfrt::kx_file file(path.c_str(), "rb");
	if (file.get_error() != swfrt::kx_file::KX_FILE_NO_ERROR)
		return;
	std::string text;
	char buffer[4096];
	for (int got; (got = file.read_bytes(buffer, sizeof buffer)) > 0;)
	{
		text.append(buffer, static_cast<size_t>(got));
		if (text.size() > static_cast<size_t>(MiniMapSheetBytes))
		{
			std::printf("UI_MiniMap: %s is larger than %d bytes, not shown\n", path.c_str(), MiniMapSheetBytes);
			return;
		}
	}
	Sheet sheet;
	if (readSheet(text, sheet))
	{
		// The picture's upper left corner shows (x0, y1), its lower right (x1, y0).
		const vector3df from = imagePos(sheet.x0, sheet.y1), to = imagePos(sheet.x1, sheet.y0);
		screenPos(miniMapWhole(from.X), miniMapWhole(from.Y), m_pictureBox.x0, m_pictureBox.y0);
		screenPos(miniMapWhole(to.X), miniMapWhole(to.Y), m_pictureBox.x1, m_pictureBox.y1);
		readPictureOutlines(path.substr(0, path.find_last_of('/') + 1) + sheet.picture);
		swfrt::as_value values[5];
		values[0].set_string(sheet.picture.c_str());
		values[1].set_double(miniMapWhole(from.X));
		values[2].set_double(miniMapWhole(from.Y));
		values[3].set_double(miniMapWhole(to.X));
		values[4].set_double(miniMapWhole(to.Y));
		InvokeASCallback("_root", "setPicture", values, 5);
	}
	bool present[LegendSigns] = {};
	std::vector<Landmark> marks;
	for (const Landmark& mark : sheet.landmarks)
		if (!m_bLiveVillagers || mark.kind != LandmarkVillager)
			marks.push_back(mark);
	// The villagers standing now come last, as the file lists its own.
	for (const Point& who : m_villagers)
		if (marks.size() < static_cast<size_t>(kMaxLandmarks))
			marks.push_back(Landmark{LandmarkVillager, who.x, who.y});
	// A gate that stands open shows so.
	for (Landmark& mark : marks)
		if (mark.kind == LandmarkGate)
			for (const Area& open : m_openGates)
				if (mark.x >= open.x0 - MiniMapGateReach && mark.x <= open.x1 + MiniMapGateReach &&
					mark.y >= open.y0 - MiniMapGateReach && mark.y <= open.y1 + MiniMapGateReach)
					mark.kind = LegendOpenGate;
	// A crystal and a camp fire, which the picture draws small or like a boulder, have a sign of
	// their own too, as large as a landmark's.
	for (const Landmark& thing : sheet.drawn)
		if ((thing.kind == DrawnCrystal || thing.kind == DrawnFire) && marks.size() < static_cast<size_t>(kMaxLandmarks))
			marks.push_back(thing);
	// The boulders the picture draws keep the markers' texts off them too.
	for (const Landmark& thing : sheet.drawn)
		if (thing.kind == DrawnRock)
		{
			const vector3df at = imagePos(thing.x, thing.y);
			float sx = 0.0f, sy = 0.0f;
			screenPos(miniMapWhole(at.X), miniMapWhole(at.Y), sx, sy);
			m_drawnSigns.push_back(Box{sx - MiniMapDrawnHalf, sy - MiniMapDrawnHalf, sx + MiniMapDrawnHalf, sy + MiniMapDrawnHalf});
		}
	const int landmarks = static_cast<int>(marks.size());
	for (int index = 0; index < landmarks; ++index)
	{
		const Landmark& mark = marks[index];
		const vector3df at = imagePos(mark.x, mark.y);
		int x = miniMapWhole(at.X), y = miniMapWhole(at.Y);
		float sx = 0.0f, sy = 0.0f;
		screenPos(x, y, sx, sy);
		if (mark.kind == LandmarkVillager && m_bLiveVillagers)
			nudgeOffSigns(x, y, sx, sy);
		swfrt::as_value values[3];
		values[0].set_double(mark.kind);
		values[1].set_double(x);
		values[2].set_double(y);
		InvokeASCallback("_root", "setLandmark", values, 3);
		present[mark.kind] = true;
		m_signs.push_back(Box{sx - MiniMapSignHalf, sy - MiniMapSignHalf, sx + MiniMapSignHalf, sy + MiniMapSignHalf});
	}
	m_nLandmarkSigns = m_signs.size();
	// The legend: the party's ring, then the kinds the map shows (the markers' as they come).
	legendOnce(LegendParty);
	for (int kind = 0; kind < LandmarkKinds; ++kind)
	{
		if (present[kind])
			legendOnce(kind);
		if (kind == LandmarkGate && present[LegendOpenGate])
			legendOnce(LegendOpenGate);
	}
	// What the picture draws has no sign of its own: its legend line tells what it is.
	for (int kind = DrawnCrystal; kind < LegendKinds; ++kind)
		for (const Landmark& thing : sheet.drawn)
			if (thing.kind == kind)
				legendOnce(kind);
}

void UI_MiniMap::nudgeOffSigns(int& x, int& y, float& sx, float& sy) const
{
	const float width = static_cast<float>(std::max(1, m_nImageWidth)), height = static_cast<float>(std::max(1, m_nImageHeight));
	const float scale = std::min(MiniMapBoxSide / width, MiniMapBoxSide / height);
	auto free = [this](float cx, float cy) {
		const Box box{cx - MiniMapSignHalf, cy - MiniMapSignHalf, cx + MiniMapSignHalf, cy + MiniMapSignHalf};
		// A sign half hidden or more is lost under the other.
		for (const Box& sign : m_signs)
			if (miniMapOverlap(box, sign) >= 2.0f * MiniMapSignHalf * MiniMapSignHalf)
				return false;
		return true;
	};
	if (free(sx, sy))
		return;
	// A villager on another sign (the pedlar at his stall) stands beside it: right, left, below
	// or above, a sign's width off.
	const float step = 2.0f * MiniMapSignHalf + 1.0f;
	const float sides[][2] = {{step, 0.0f}, {-step, 0.0f}, {0.0f, step}, {0.0f, -step}};
	for (const auto& side : sides)
		if (free(sx + side[0], sy + side[1]))
		{
			const int dx = static_cast<int>(std::lround(side[0] / scale)), dy = static_cast<int>(std::lround(side[1] / scale));
			x += dx;
			y += dy;
			screenPos(x, y, sx, sy);
			return;
		}
}

void UI_MiniMap::keepMarkerOffSigns(int& x, int& y) const
{
	if (m_nImageWidth <= 0 || m_nImageHeight <= 0)
		return;
	const float scale = std::min(MiniMapBoxSide / static_cast<float>(m_nImageWidth), MiniMapBoxSide / static_cast<float>(m_nImageHeight));
	float sx = 0.0f, sy = 0.0f;
	screenPos(x, y, sx, sy);
	const float reach = MiniMapMarkerHalf + MiniMapMarkerClear;
	const float x0 = MiniMapBoxLeft + reach, y0 = MiniMapBoxTop + reach;
	const float x1 = MiniMapBoxLeft + m_nImageWidth * scale - reach, y1 = MiniMapBoxTop + m_nImageHeight * scale - reach;
	// Each sign it would touch pushes it straight away from that sign, along the way they lie
	// apart the most; a few rounds settle what one push moves onto another.
	float px = sx, py = sy;
	for (int round = 0; round < 4; ++round)
	{
		bool moved = false;
		for (size_t index = 0; index < m_nLandmarkSigns && index < m_signs.size(); ++index)
		{
			const Box& sign = m_signs[index];
			const float cx = (sign.x0 + sign.x1) / 2.0f, cy = (sign.y0 + sign.y1) / 2.0f;
			const float hx = (sign.x1 - sign.x0) / 2.0f, hy = (sign.y1 - sign.y0) / 2.0f;
			if (std::fabs(sx - cx) <= MiniMapMarkerOwn && std::fabs(sy - cy) <= MiniMapMarkerOwn)
				continue;
			const float dx = px - cx, dy = py - cy;
			const float needX = reach + hx - std::fabs(dx), needY = reach + hy - std::fabs(dy);
			if (needX <= 0.0f || needY <= 0.0f)
				continue;
			if (std::fabs(dx) >= std::fabs(dy))
				px += dx >= 0.0f ? needX : -needX;
			else
				py += dy >= 0.0f ? needY : -needY;
			moved = true;
		}
		if (!moved)
			break;
	}
	if (px == sx && py == sy)
		return;
	// A push does not take it out of the map.
	if (x1 > x0)
		px = std::max(std::min(sx, x0), std::min(std::max(sx, x1), px));
	if (y1 > y0)
		py = std::max(std::min(sy, y0), std::min(std::max(sy, y1), py));
	// Whole picture pixels, rounded away from the sign so the room is kept.
	auto whole = [scale](float from, float to, int at) {
		const float step = (to - from) / scale;
		return at + static_cast<int>(step >= 0.0f ? std::ceil(step) : std::floor(step));
	};
	x = whole(sx, px, x);
	y = whole(sy, py, y);
}

void UI_MiniMap::legendOnce(int kind)
{
	if (kind < 0 || kind >= LegendSigns || m_legendShown[kind])
		return;
	m_legendShown[kind] = true;
	swfrt::as_value line[2];
	line[0].set_double(kind);
	line[1].set_string(menuText(kind == LegendOpenGate ? kOpenGateText
			: kind < LandmarkKinds ? kLegendTexts[kind]
			: (kind < DrawnCrystal ? kMarkerLegendTexts[kind - LegendQuest] : kDrawnLegendTexts[kind - DrawnCrystal])));
	InvokeASCallback("_root", "setLegend", line, 2);
}

std::vector<int> UI_MiniMap::pictureOutlines(const unsigned char* rgba, int width, int height)
{
	if (!rgba || width <= 0 || height <= 0 || width > MiniMapPictureSide || height > MiniMapPictureSide)
		return std::vector<int>();
	auto differs = [rgba](int a, int b) {
		const unsigned char *p = rgba + (static_cast<size_t>(a) * 4), *q = rgba + (static_cast<size_t>(b) * 4);
		const int step = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
		return step > MiniMapOutlineStep || (p[3] == 0) != (q[3] == 0);
	};
	const size_t stride = static_cast<size_t>(width) + 1;
	std::vector<int> sums(stride * (static_cast<size_t>(height) + 1), 0);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const int at = y * width + x;
			const bool edge = (x + 1 < width && differs(at, at + 1)) || (y + 1 < height && differs(at, at + width));
			sums[(y + 1) * stride + x + 1] = (edge ? 1 : 0) + sums[y * stride + x + 1] + sums[(y + 1) * stride + x] -
				sums[y * stride + x];
		}
	return sums;
}

int UI_MiniMap::outlinesIn(const std::vector<int>& sums, int width, int height, int x0, int y0, int x1, int y1)
{
	const size_t stride = static_cast<size_t>(width) + 1;
	if (width <= 0 || height <= 0 || sums.size() != stride * (static_cast<size_t>(height) + 1))
		return 0;
	x0 = std::max(0, std::min(width, x0));
	x1 = std::max(0, std::min(width, x1));
	y0 = std::max(0, std::min(height, y0));
	y1 = std::max(0, std::min(height, y1));
	if (x1 <= x0 || y1 <= y0)
		return 0;
	return sums[y1 * stride + x1] - sums[y0 * stride + x1] - sums[y1 * stride + x0] + sums[y0 * stride + x0];
}

void UI_MiniMap::readPictureOutlines(const std::string& path)
{
	if (path != m_strReadPicture)
	{
		m_strReadPicture = path;
		readOutlinesOf(path);
	}
	m_outlines = m_readOutlines;
	m_nPictureWidth = m_nReadWidth;
	m_nPictureHeight = m_nReadHeight;
}

void UI_MiniMap::readOutlinesOf(const std::string& path)
{
	m_readOutlines.clear();
	m_nReadWidth = m_nReadHeight = 0;
	// The bytes come through the movie's own opener, the picture through the engine's loader.
	swfrt::kx_file file(path.c_str(), "rb");
	if (file.get_error() != swfrt::kx_file::KX_FILE_NO_ERROR)
		return;
	std::vector<unsigned char> bytes;
	unsigned char buffer[64 * 1024];
	for (int got; (got = file.read_bytes(buffer, sizeof buffer)) > 0;)
	{
		bytes.insert(bytes.end(), buffer, buffer + got);
		if (bytes.size() > static_cast<size_t>(MiniMapPictureBytes))
		{
			std::printf("UI_MiniMap: %s is larger than a map's picture, its outlines not read\n", path.c_str());
			return;
		}
	}
	if (bytes.empty())
		return;
	boost::intrusive_ptr<pelune::video::CImage> image;
	if (pelune::io::IReadFile* read =
			pelune::io::createMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), path.c_str(), false))
	{
		image = pelune::video::CImageLoaderTGA().loadImage(read);
		read->drop();
	}
	const int width = image ? image->getDimension().Width : 0, height = image ? image->getDimension().Height : 0;
	if (width <= 0 || height <= 0 || width > MiniMapPictureSide || height > MiniMapPictureSide)
	{
		std::printf("UI_MiniMap: %s is no picture I read the outlines of\n", path.c_str());
		return;
	}
	std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const pelune::video::SColor colour = image->getPixel(static_cast<pelune::u32>(x), static_cast<pelune::u32>(y));
			unsigned char* to = &rgba[(static_cast<size_t>(y) * width + x) * 4];
			to[0] = static_cast<unsigned char>(colour.getRed());
			to[1] = static_cast<unsigned char>(colour.getGreen());
			to[2] = static_cast<unsigned char>(colour.getBlue());
			to[3] = static_cast<unsigned char>(colour.getAlpha());
		}
	m_readOutlines = pictureOutlines(rgba.data(), width, height);
	if (!m_readOutlines.empty())
	{
		m_nReadWidth = width;
		m_nReadHeight = height;
	}
}

void UI_MiniMap::keepHeroInFrame(int& x, int& y) const
{
	if (m_nImageWidth <= 0 || m_nImageHeight <= 0)
		return;
	// The frame is the whole picture; a party beyond what it shows stands at its edge.
	const float scale = std::min(MiniMapBoxSide / static_cast<float>(m_nImageWidth), MiniMapBoxSide / static_cast<float>(m_nImageHeight));
	const int reach = static_cast<int>(std::ceil(kHeroReach / scale));
	auto clamp = [reach](int& v, int side) {
		if (2 * reach >= side)
			v = side / 2;
		else
			v = std::max(reach, std::min(side - reach, v));
	};
	clamp(x, m_nImageWidth);
	clamp(y, m_nImageHeight);
}

void UI_MiniMap::screenPos(int x, int y, float& outX, float& outY) const
{
	// As the movie's init: the picture fitted into the box, the larger side filling it.
	const float width = static_cast<float>(std::max(1, m_nImageWidth)), height = static_cast<float>(std::max(1, m_nImageHeight));
	const float scale = std::min(MiniMapBoxSide / width, MiniMapBoxSide / height);
	outX = static_cast<float>(x) * scale + MiniMapBoxLeft;
	outY = static_cast<float>(y) * scale + MiniMapBoxTop;
}

void UI_MiniMap::placeLabel(float x, float y, float width, float height, float preferredY, const Box& area,
	const std::vector<Box>& signs, std::vector<Box>& taken, float& outX, float& outY,
	const std::function<float(const Box&)>& busy)
{
	const float w = width + MiniMapLabelGutter;
	const float right = MiniMapMarkerHalf + MiniMapLabelGap, left = -MiniMapMarkerHalf - MiniMapLabelGap - w;
	const float middle = -w / 2.0f;
	const float above = -MiniMapMarkerHalf - MiniMapLabelGap - height, below = MiniMapMarkerHalf + MiniMapLabelGap;
	const float level = -height / 2.0f;
	// Beside the marker first (right, then left), then slid up or down those sides, still
	// beside it; then above and below it, then slid along its top and bottom. Never a line off
	// it, nor at a corner, where it reads as nobody's.
	std::vector<std::array<float, 2>> spots = {{right, preferredY}, {right, level}, {left, preferredY}, {left, level}};
	const float slideTop = -MiniMapMarkerHalf - height + MiniMapLabelSlideKeep, slideBottom = MiniMapMarkerHalf - MiniMapLabelSlideKeep;
	for (float dy = slideTop; dy <= slideBottom; dy += MiniMapLabelSlideStep)
	{
		spots.push_back({right, dy});
		spots.push_back({left, dy});
	}
	const size_t sides = spots.size();
	spots.push_back({middle, above});
	spots.push_back({middle, below});
	// Along the top and the bottom from the middle out, still over or under the square by
	// MiniMapLabelSlideKeep.
	const size_t slides = spots.size();
	const float slideLeft = -MiniMapMarkerHalf + MiniMapLabelSlideKeep - w, slideRight = MiniMapMarkerHalf - MiniMapLabelSlideKeep;
	for (float step = MiniMapLabelSlideStep; middle - step >= slideLeft || middle + step <= slideRight; step += MiniMapLabelSlideStep)
		for (const float dx : {middle + step, middle - step})
			if (dx >= slideLeft && dx <= slideRight)
			{
				spots.push_back({dx, above});
				spots.push_back({dx, below});
			}
	float best = -1.0f;
	bool bestInside = false;
	for (size_t index = 0; index < spots.size(); ++index)
	{
		const auto& spot = spots[index];
		const Box box{x + spot[0], y + spot[1], x + spot[0] + w, y + spot[1] + height};
		// The text keeps a few pixels from the map's edge and from the signs' rims.
		const bool inside = box.x0 >= area.x0 + MiniMapLabelEdge && box.x1 <= area.x1 - MiniMapLabelEdge &&
			box.y0 >= area.y0 + MiniMapLabelEdge && box.y1 <= area.y1 - MiniMapLabelEdge;
		float met = 0.0f;
		for (const Box& sign : signs)
			met += miniMapOverlap(box, Box{sign.x0 - MiniMapLabelClear, sign.y0 - MiniMapLabelClear,
											  sign.x1 + MiniMapLabelClear, sign.y1 + MiniMapLabelClear});
		for (const Box& text : taken)
			met += miniMapOverlap(box, text);
		// Against the picture's drawing, a text above or below its marker counts as covering
		// some, so that it keeps to the marker's sides unless the drawing there is much.
		if (busy)
			met = met * MiniMapSignWeight + std::max(0.0f, busy(box)) + (index >= sides ? MiniMapOffSideCost : 0.0f);
		// A text slid along the top or the bottom stands over the marker's column: only where
		// every place before meets a sign or a text.
		if (index >= slides)
			met += MiniMapSlideCost * (busy ? MiniMapSignWeight : 1.0f);
		if (best < 0.0f || (inside && !bestInside) || (inside == bestInside && met < best))
		{
			best = met;
			bestInside = inside;
			outX = spot[0];
			outY = spot[1];
		}
		if (inside && met == 0.0f)
			break;
	}
	taken.push_back(Box{x + outX, y + outY, x + outX + w, y + outY + height});
}

void UI_MiniMap::layoutLabels()
{
	const float width = static_cast<float>(std::max(1, m_nImageWidth)), height = static_cast<float>(std::max(1, m_nImageHeight));
	const float scale = std::min(MiniMapBoxSide / width, MiniMapBoxSide / height);
	const Box area{MiniMapBoxLeft, MiniMapBoxTop, MiniMapBoxLeft + width * scale, MiniMapBoxTop + height * scale};
	std::vector<Box> taken;
	// What the picture draws under a text, in screen pixels of outline.
	std::function<float(const Box&)> busy;
	const float shownWidth = m_pictureBox.x1 - m_pictureBox.x0, shownHeight = m_pictureBox.y1 - m_pictureBox.y0;
	if (!m_outlines.empty() && shownWidth > 0.0f && shownHeight > 0.0f)
		busy = [this, shownWidth, shownHeight](const Box& box) {
			const float sx = m_nPictureWidth / shownWidth, sy = m_nPictureHeight / shownHeight;
			const int count = outlinesIn(m_outlines, m_nPictureWidth, m_nPictureHeight,
				miniMapWhole(std::floor((box.x0 - m_pictureBox.x0) * sx)), miniMapWhole(std::floor((box.y0 - m_pictureBox.y0) * sy)),
				miniMapWhole(std::ceil((box.x1 - m_pictureBox.x0) * sx)), miniMapWhole(std::ceil((box.y1 - m_pictureBox.y0) * sy)));
			return static_cast<float>(count) / std::max(sx, 1e-3f);
		};
	std::vector<Box> signs = m_signs;
	signs.insert(signs.end(), m_drawnSigns.begin(), m_drawnSigns.end());
	for (const Labelled& marker : m_labelled)
	{
		const std::string path = "_root." + marker.clip + ".label_txt";
		swfrt::character* label = Find(path.c_str());
		swfrt::as_value measured;
		if (!label || !label->get_member(swfrt::kx_stringi("textWidth"), &measured))
			continue;
		const double textWidth = measured.to_number();
		if (!std::isfinite(textWidth) || textWidth <= 0.0)
			continue;
		float dx = 0.0f, dy = 0.0f;
		placeLabel(marker.x, marker.y, static_cast<float>(std::min(textWidth, 1024.0)), MiniMapLabelHeight,
			marker.preferredY, area, signs, taken, dx, dy, busy);
		SetMember(path.c_str(), "_x", static_cast<int>(std::lround(dx)));
		SetMember(path.c_str(), "_y", static_cast<int>(std::lround(dy)));
	}
}

void UI_MiniMap::init(int minX, int minY, int maxX, int maxY, const std::vector<Point>* villagers,
	const std::vector<Area>* openGates)
{
	m_openGates.clear();
	if (openGates)
		for (const Area& open : *openGates)
			if (std::isfinite(open.x0) && std::isfinite(open.y0) && std::isfinite(open.x1) && std::isfinite(open.y1) &&
				open.x0 <= open.x1 && open.y0 <= open.y1)
				m_openGates.push_back(open);
	m_bLiveVillagers = villagers != nullptr;
	m_villagers.clear();
	if (villagers)
		for (const Point& who : *villagers)
			if (std::isfinite(who.x) && std::isfinite(who.y) && std::fabs(who.x) <= MiniMapFar && std::fabs(who.y) <= MiniMapFar)
				m_villagers.push_back(who);
	menuSetSlot(MenuMgr::SlotMiniMap, 1);
	m_bOpen = true;
	m_nMinX = minX;
	m_nMinY = minY;
	m_nMaxX = maxX;
	m_nMaxY = maxY;
	m_nWidth = miniMapSpan(minX, maxX);
	m_nHeight = miniMapSpan(minY, maxY);
	m_signs.clear();
	m_drawnSigns.clear();
	m_nLandmarkSigns = 0;
	m_labelled.clear();
	m_nQuests = m_nSubs = m_nSaves = 0;
	m_outlines.clear();
	m_nPictureWidth = m_nPictureHeight = 0;
	m_pictureBox = Box{0, 0, 0, 0};
	for (bool& shown : m_legendShown)
		shown = false;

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
	showSheet(current);
}

void UI_MiniMap::setIcon(int type, float x, float y, const char* text, int value, int heading)
{
	const vector3df at = imagePos(x, y);
	m_nLastImageX = miniMapWhole(at.X);
	m_nLastImageY = miniMapWhole(at.Y);

	swfrt::as_value values[4];
	switch (type)
	{
	case IconHero:
		keepHeroInFrame(m_nLastImageX, m_nLastImageY);
		values[0].set_double(heading);
		values[1].set_double(m_nLastImageX);
		values[2].set_double(m_nLastImageY);
		InvokeASCallback("_root", "setHeroIcon", values, 3);
		{
			float sx = 0.0f, sy = 0.0f;
			screenPos(m_nLastImageX, m_nLastImageY, sx, sy);
			m_signs.push_back(Box{sx - MiniMapHeroHalf, sy - MiniMapHeroHalf, sx + MiniMapHeroHalf, sy + MiniMapHeroHalf});
			// A hero placed after the texts moves them off his arrow.
			if (!m_labelled.empty())
				layoutLabels();
		}
		break;
	case IconMainQuest:
	case IconSubQuest:
	case IconSavePoint:
		if (type != IconSavePoint)
			keepMarkerOffSigns(m_nLastImageX, m_nLastImageY);
		values[0].set_string(text ? text : "");
		values[1].set_double(value);
		values[2].set_double(m_nLastImageX);
		values[3].set_double(m_nLastImageY);
		InvokeASCallback("_root",
			type == IconMainQuest ? "setMainQuest" : (type == IconSubQuest ? "setSubQuest" : "setSavePoint"), values, 4);
		{
			// The movie's own clip for this marker, while it has one left; its text is then laid
			// out with all the others, clear of every sign.
			int& count = type == IconMainQuest ? m_nQuests : (type == IconSubQuest ? m_nSubs : m_nSaves);
			const int most = type == IconSavePoint ? MiniMapSaveMarkers : MiniMapQuestMarkers;
			if (count >= most)
				break;
			legendOnce(type == IconMainQuest ? LegendQuest : (type == IconSubQuest ? LegendSubQuest : LegendSavePoint));
			const char* prefix = type == IconMainQuest ? "quest" : (type == IconSubQuest ? "sub" : "save");
			Labelled marker;
			marker.clip = prefix + std::to_string(count++) + "_mc";
			screenPos(m_nLastImageX, m_nLastImageY, marker.x, marker.y);
			// A save stone's text sits a little lower, as the movie lays it.
			marker.preferredY = type == IconSavePoint ? 6.0f : -MiniMapMarkerHalf;
			m_signs.push_back(Box{marker.x - MiniMapMarkerHalf, marker.y - MiniMapMarkerHalf, marker.x + MiniMapMarkerHalf,
				marker.y + MiniMapMarkerHalf});
			m_labelled.push_back(marker);
			layoutLabels();
		}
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
