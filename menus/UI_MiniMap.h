#ifndef KV_MENUS_UI_MINIMAP_H
#define KV_MENUS_UI_MINIMAP_H

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/vector3d.h"
#include "menus/UI_MenuBase.h"

//! The number of mini map pictures and the size of one identifier row.
const int kMiniMapCount = 24;
const int kMiniMapNameSize = 17;
//! The map identifiers that have a mini map picture.
extern const char m_pMiniMapName[kMiniMapCount][kMiniMapNameSize];
//! The picture's width and height, row for row with m_pMiniMapName.
extern const pelune::s32 m_pMapWH[kMiniMapCount][2];

//! The mini map of menu slot 13 (movie "miniMap"): the current level's picture with the hero,
//! the quest targets and the save points placed on it.
class UI_MiniMap : public IMenuBase
{
public:
	//! Icon types of setIcon.
	enum
	{
		IconHero = 0,
		IconMainQuest = 1,
		IconSubQuest = 2,
		IconSavePoint = 3
	};


	//! The landmarks a level's mini map file lists, and the party's arrow in the legend (a
	//! sign of its own among them, no landmark).
	enum
	{
		LandmarkVillager = 0,
		LandmarkShop,
		LandmarkChest,
		LandmarkLever,
		LandmarkGate,
		LandmarkRace,
		LandmarkHome,
		LandmarkWay,
		LegendParty,
		//! A switch nothing pulls.
		LandmarkPost,
		LandmarkKinds
	};
	//! The kinds' words in the file, kind for kind (none for the party's arrow).
	static const char* const kLandmarkWords[LandmarkKinds];
	//! The legend's texts, kind for kind.
	static const pelune::u32 kLegendTexts[LandmarkKinds];
	//! The signs of the markers setIcon places, after the landmarks' in the legend's kinds; then
	//! what the level's picture draws itself that the legend names (the file lists each, the
	//! map adds no sign of its own for it).
	enum
	{
		LegendQuest = LandmarkKinds,
		LegendSubQuest,
		LegendSavePoint,
		DrawnCrystal,
		DrawnRock,
		DrawnFire,
		DrawnTree,
		LegendKinds
	};
	//! The sign of a gate that stands open, in place of the gate's; and the count of all signs.
	static const int LegendOpenGate = LegendKinds;
	static const int LegendSigns = LegendKinds + 1;
	static const pelune::u32 kOpenGateText;
	//! The legend's texts of the markers, from LegendQuest on.
	static const pelune::u32 kMarkerLegendTexts[DrawnCrystal - LegendQuest];
	//! The words in the file and the legend's texts of what the picture draws, from DrawnCrystal on.
	static const char* const kDrawnWords[LegendKinds - DrawnCrystal];
	static const pelune::u32 kDrawnLegendTexts[LegendKinds - DrawnCrystal];
	//! The landmarks shown at most, and the things drawn read at most.
	static const int kMaxLandmarks = 24;
	static const int kMaxDrawn = 64;
	//! How far the party's ring and its pointer reach from the party's place, in screen pixels:
	//! the ring keeps this far inside the map's frame.
	static constexpr float kHeroReach = 24.0f;

	struct Landmark
	{
		int kind;
		float x, y;
	};
	//! A level's mini map file (tools/minimap_export.py): the picture of the level seen from
	//! above with the world rectangle it shows, and the landmarks.
	struct Sheet
	{
		std::string picture;
		float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
		std::vector<Landmark> landmarks;
		//! What the picture draws, kind for kind as the legend's (DrawnCrystal on).
		std::vector<Landmark> drawn;
	};
	//! Reads a mini map file's text; a line it cannot read is logged and left out. False when
	//! the text names no picture.
	static bool readSheet(const std::string& text, Sheet& out);
	//! The file of a map identifier beside the movie (a path ending in '/' or empty):
	//! "miniMap_<identifier>.txt"; empty for an identifier that is not a plain word.
	static std::string sheetPath(const char* folder, const char* identifier);

	explicit UI_MiniMap(const char* path = nullptr);

	//! A world point on the ground plane.
	struct Point
	{
		float x, y;
	};
	//! A world rectangle on the ground plane.
	struct Area
	{
		float x0, y0, x1, y1;
	};
	//! Opens the map over the level rectangle (world units on the ground plane). Given villagers
	//! (those standing in the level now), they are its villager signs in place of the file's.
	//! Given the open gates' rectangles, a gate of the file in one of them shows open.
	void init(int minX, int minY, int maxX, int maxY, const std::vector<Point>* villagers = nullptr,
		const std::vector<Area>* openGates = nullptr);
	//! Places one icon at a world position (types above; another type shows nothing).
	void setIcon(int type, float x, float y, const char* text, int value, int heading);

	//! The picture position of world point pt on a picture of height a and width b that shows
	//! the rectangle p0 (minimum) to p1 (maximum), narrowed first to the picture's aspect. An
	//! empty range gives 0 on that axis.
	static pelune::core::vector3df GetImagePos(float a, float b, pelune::core::vector3df p0,
		pelune::core::vector3df p1, pelune::core::vector3df pt);
	//! The row of an identifier in m_pMiniMapName, -1 when it has none.
	static int findMiniMap(const char* identifier);

	//! 1 close, 2 to the world map, 20000 sound; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	bool isOpen() const { return m_bOpen; }
	int getImageWidth() const { return m_nImageWidth; }
	int getImageHeight() const { return m_nImageHeight; }
	int getWidth() const { return m_nWidth; }
	int getHeight() const { return m_nHeight; }

	//! The picture position last computed by setIcon (for the save points that show nothing).
	int m_nLastImageX;
	int m_nLastImageY;

	//! A rectangle of the movie's screen, in pixels.
	struct Box
	{
		float x0, y0, x1, y1;
	};
	//! Where a marker's text goes beside the marker at (x, y) (screen pixels), the text
	//! width x height: the first place round it inside area that meets none of signs nor of
	//! taken, else the one that meets them least; busy, when given, tells how much of what the
	//! picture draws a box covers, and among places clear of the signs the one that covers least
	//! wins. The offset from the marker into out; the text's box is added to taken.
	static void placeLabel(float x, float y, float width, float height, float preferredY, const Box& area,
		const std::vector<Box>& signs, std::vector<Box>& taken, float& outX, float& outY,
		const std::function<float(const Box&)>& busy = std::function<float(const Box&)>());
	//! The outlines a picture draws: for a width x height RGBA picture (top row first), the
	//! count of pixels that differ from their right or lower neighbour, summed over
	//! (width + 1) x (height + 1) so that a box's count is four look-ups.
	static std::vector<int> pictureOutlines(const unsigned char* rgba, int width, int height);
	//! The outline pixels of pixels [x0, x1) x [y0, y1) of such a sum, clamped to the picture.
	static int outlinesIn(const std::vector<int>& sums, int width, int height, int x0, int y0, int x1, int y1);

private:
	//! The picture, the landmarks and the legend of the current map's file, when it has one.
	void showSheet(const char* identifier);
	//! The picture position of a world point, as setIcon places icons.
	pelune::core::vector3df imagePos(float x, float y) const;
	//! Moves the party's place (picture pixels) inside the map's frame, its ring and pointer
	//! whole: a party past an edge stands at that edge.
	void keepHeroInFrame(int& x, int& y) const;
	//! The screen position the movie gives picture pixel (x, y).
	void screenPos(int x, int y, float& outX, float& outY) const;
	//! Lays every marker's text out again, clear of the signs and of each other.
	void layoutLabels();
	//! Reads the level's picture (a TGA) for the outlines it draws.
	void readPictureOutlines(const std::string& path);
	//! Reads the picture's outlines and size into the last-read copy (empty where it cannot).
	void readOutlinesOf(const std::string& path);
	//! Moves a villager's sign at picture pixel (x, y), screen (sx, sy), beside the sign it
	//! would lie on.
	void nudgeOffSigns(int& x, int& y, float& sx, float& sy) const;
	//! The legend's line of a marker's kind, the first time a marker of it is shown.
	void legendOnce(int kind);

	//! A marker with a text: its clip and its screen place.
	struct Labelled
	{
		std::string clip;
		float x, y;
		float preferredY;
	};
	//! The signs shown (landmarks, the hero, the markers' squares) and the markers with texts,
	//! since the last init.
	std::vector<Box> m_signs;
	std::vector<Labelled> m_labelled;
	//! The picture's outlines (pictureOutlines), its size and where the screen shows it.
	std::vector<int> m_outlines;
	//! The last picture read and what it gave: a map opened again over it reads it no more.
	std::string m_strReadPicture;
	std::vector<int> m_readOutlines;
	int m_nReadWidth = 0, m_nReadHeight = 0;
	int m_nPictureWidth = 0;
	int m_nPictureHeight = 0;
	Box m_pictureBox{0, 0, 0, 0};
	bool m_legendShown[LegendSigns] = {};
	//! The villagers init was given, and whether it was given any list.
	std::vector<Point> m_villagers;
	bool m_bLiveVillagers = false;
	//! The open gates init was given.
	std::vector<Area> m_openGates;
	int m_nQuests = 0;
	int m_nSubs = 0;
	int m_nSaves = 0;

	bool m_bOpen;
	pelune::s32 m_nMinX;
	pelune::s32 m_nMinY;
	pelune::s32 m_nMaxX;
	pelune::s32 m_nMaxY;
	pelune::s32 m_nWidth;
	pelune::s32 m_nHeight;
	pelune::s32 m_nImageWidth;
	pelune::s32 m_nImageHeight;
};

#endif
