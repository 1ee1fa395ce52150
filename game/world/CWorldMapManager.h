#ifndef KV_GAME_WORLD_CWORLDMAPMANAGER_H
#define KV_GAME_WORLD_CWORLDMAPMANAGER_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/aabbox3d.h"
#include "core/vector3d.h"
#include "game/world/CShadowGridMap.h"

namespace pelune
{
namespace scene
{
class ISceneNode;
} // namespace scene
} // namespace pelune

class CDynamicObstacle;
class CFrustumPotal;
class CMapObject;
class CPotalRoom;
class IAppBase;

//! The box of the model-mesh vertices that the 16-bit triangle lists under node name, in the
//! meshes' own coordinates; box is unchanged when there are none.
void CalculateArea(pelune::scene::ISceneNode* node, pelune::core::aabbox3df& box);

//! The scene side of a level: builds the level's scene from its model, sorts its tagged
//! nodes into the sky box, distance-clipped nodes, movable obstacles, visibility portals and
//! rooms, and keeps the level's map objects, obstacles and battle zones. Every frame it
//! updates the map objects, keeps the sky box on the camera and shows the rooms in view.
class CWorldMapManager
{
public:
	//! A node hidden beyond a distance.
	struct _ClipObj
	{
		float fDistSQ;
		pelune::scene::ISceneNode* pNode;
	};
	struct _BattleArea
	{
		float vPos[3];
		float fRadius;
		//! 1 for the zones of low devices ("2g").
		pelune::u8 bLowDevice;
	};

	//! Clip distance of a "clipping" node without a positive "dist", squared.
	static constexpr float DEFAULT_CLIP_SQ = 36000000.0f;
	//! Clip distance of map objects, squared.
	static constexpr float MAP_OBJECT_CLIP_SQ = 250000000.0f;
	//! The part of the far clip that the sky box leaves in front of it.
	static constexpr float SKY_MARGIN = 5000.0f;

	explicit CWorldMapManager(IAppBase* app);
	virtual ~CWorldMapManager();

	//! Builds the level from the model file and loads "data/sgm/<level>.sgm" when level is
	//! given.
	void SetWorldMap(const char* model, const char* level);
	void UpdateWorld(int dt);
	//! One portal-room visibility pass.
	void UpdatePVS();
	void UpdateCameraClip(float farClip);
	void UpdateCameraClipping(const pelune::core::vector3df& camera);
	//! Type 0: every map object.
	void SetVisible_AllMapObj(bool visible, unsigned type);
	void SetFogEnable_AllMapObj(bool enable, unsigned type);

	//! A plain map object from the model; null when it has no mesh.
	CMapObject* AddMapObject(const char* model);
	//! Registers an object built elsewhere; its mesh joins the scene and the clip list.
	CMapObject* AddMapObject(CMapObject* object);
	//! Finds or creates the combination-animation object of that name; null for other types.
	CMapObject* AddMapObject(const char* model, int type, const char* name);
	void DeleteMapObject(CMapObject* object);
	void AddDynamicObstacle(CDynamicObstacle* obstacle);
	void AddBattleArea(const _BattleArea& area);
	_BattleArea* GetNearBattleArea(const pelune::core::vector3df& position, bool flag);
	//! keepScene: only the level's objects, obstacles and zones go.
	void ClearWorld(bool keepScene);

	pelune::scene::ISceneNode* GetLevelRoot() const { return m_pLevelRoot; }
	pelune::scene::ISceneNode* GetSkyBox() const { return m_pSkyBox; }
	float GetSkyBoxRadius() const { return m_fSkyBoxRadius; }
	//! The second sky node and its size, or null.
	pelune::scene::ISceneNode* GetBackdrop() const { return m_pBackdrop; }
	float GetBackdropRadius() const { return m_fBackdropRadius; }
	const std::set<CMapObject*>& GetMapObjects() const { return m_setMapObjects; }
	const std::vector<pelune::scene::ISceneNode*>& GetLevelObjectNodes() const { return m_vecLevelObjectNodes; }
	std::vector<pelune::scene::ISceneNode*>& GetLevelObjectNodes() { return m_vecLevelObjectNodes; }
	const std::map<std::string, CPotalRoom*>& GetRooms() const { return m_mapRooms; }
	const std::map<std::string, CFrustumPotal*>& GetPotals() const { return m_mapPotals; }
	const std::vector<CDynamicObstacle*>& GetObstacles() const { return m_vecObstacles; }
	const std::vector<_ClipObj>& GetClipList() const { return m_vecClip; }
	const std::vector<_BattleArea>& GetBattleAreas() const { return m_vecBattleAreas; }
	const CShadowGridMap& GetShadowGrid() const { return m_ShadowGrid; }

	pelune::core::vector3df m_vSpecialZonePos;

private:
	CWorldMapManager(const CWorldMapManager&) = delete;
	CWorldMapManager& operator=(const CWorldMapManager&) = delete;

	void sortTaggedNode(pelune::scene::ISceneNode* node);
	void setSkyBox(pelune::scene::ISceneNode* node);
	void addClipChildren(pelune::scene::ISceneNode* node, const char* dist);
	void addObstacle(pelune::scene::ISceneNode* node, const char* name);
	void linkPotals();
	void eraseClipEntry(const pelune::scene::ISceneNode* node);
	void releaseMapObjects();
	pelune::scene::ISceneNode* sceneRoot() const;

	std::set<CMapObject*> m_setMapObjects;
	pelune::scene::ISceneNode* m_pLevelRoot;
	pelune::scene::ISceneNode* m_pSkyBox;
	float m_fSkyBoxRadius;
	pelune::scene::ISceneNode* m_pBackdrop;
	float m_fBackdropRadius;
	IAppBase* m_pApp;
	std::vector<_BattleArea> m_vecBattleAreas;
	std::vector<pelune::scene::ISceneNode*> m_vecLevelObjectNodes;
	std::map<std::string, CPotalRoom*> m_mapRooms;
	std::map<std::string, CFrustumPotal*> m_mapPotals;
	std::vector<CDynamicObstacle*> m_vecObstacles;
	std::vector<_ClipObj> m_vecClip;
	CShadowGridMap m_ShadowGrid;
};

#endif
