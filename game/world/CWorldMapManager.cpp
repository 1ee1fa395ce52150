/*
 * Keeps a level's world: its model, rooms, portals, obstacles, battle areas and map objects.
 * SetWorldMap loads the model and sorts its tagged nodes by type, then joins portals to rooms.
 * UpdateWorld updates the objects, moves the sky box and backdrop to the camera and lets UpdatePVS
 * decide which rooms show. Map objects are held by a reference that DeleteMapObject or ClearWorld
 * gives up, and a clip entry must not outlive its mesh node. With keepScene, ClearWorld clears
 * only obstacles, map objects and battle areas.
 */
#include "game/world/CWorldMapManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/coreMath.h"
#include "core/quaternion.h"
#include "game/data/VariableRes.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/CFrustumPotal.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/CMapObject.h"
#include "game/world/CPotalRoom.h"
#include "game/world/GameCommon.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameCamera.h"
#include "game/world/PotalFrustum.h"
#include "game/world/UserProperties.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "scene/ECullingTypes.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNode.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

using namespace pelune;
using core::vector3df;

namespace
{

// Near and far of the pass's camera frustum.
const float WorldPvsNear = 10.0f;
const float WorldPvsFar = 50000.0f;

// A substring test, so the order of the tests in sortTaggedNode decides for a type holding several
// of the words.
bool worldTypeHas(const char* type, const char* word) { return std::strstr(type, word) != nullptr; }

} // namespace

// Grows box over the triangles' vertex positions as the buffers hold them; no node transform is
// applied. The box stays as given when no triangle can be read.
void CalculateArea(scene::ISceneNode* node, core::aabbox3df& box)
{
	std::vector<scene::ISceneNode*> meshes;
	CLevelMeshTree::CollectMeshNodes(node, meshes);
	bool first = true;
	for (scene::ISceneNode* n : meshes)
	{
		boost::intrusive_ptr<scene::IMesh> mesh = static_cast<scene::IMeshSceneNode*>(n)->getMesh();
		for (u32 i = 0, count = mesh ? mesh->getMeshBufferCount() : 0; i < count; ++i)
		{
			boost::intrusive_ptr<scene::CMeshBuffer> mb = mesh->getMeshBuffer(i);
			std::vector<vector3df> positions;
			std::vector<u16> indices;
			if (!mb || !CLevelMeshTree::ReadPositions(*mb, positions) || !CLevelMeshTree::ReadIndices(*mb, indices))
				continue;
			for (size_t t = 0; t + 2 < indices.size(); t += 3)
			{
				if (indices[t] >= positions.size() || indices[t + 1] >= positions.size() ||
				    indices[t + 2] >= positions.size())
					continue;
				// The first triangle replaces the caller's box, so a default around zero does not
				// stretch the result.
				if (first)
					box.reset(positions[indices[t + 2]]);
				first = false;
				for (size_t k = 0; k < 3; ++k)
					box.addInternalPoint(positions[indices[t + k]]);
			}
		}
	}
}

CWorldMapManager::CWorldMapManager(IAppBase* app)
	: m_vSpecialZonePos(0, 0, 0), m_pLevelRoot(nullptr), m_pSkyBox(nullptr), m_fSkyBoxRadius(1.0f),
	  m_pBackdrop(nullptr), m_fBackdropRadius(1.0f), m_pApp(app)
{
}

CWorldMapManager::~CWorldMapManager() { ClearWorld(false); }

scene::ISceneNode* CWorldMapManager::sceneRoot() const
{
	scene::CSceneManager* smgr = m_pApp ? m_pApp->GetSceneManager() : nullptr;
	return smgr ? smgr->getRootSceneNode() : nullptr;
}

void CWorldMapManager::SetWorldMap(const char* model, const char* level)
{
	if (!model)
		return;
	m_vecLevelObjectNodes.clear();
	video::IVideoDriver* driver = m_pApp ? m_pApp->GetVideoDriver() : nullptr;
	m_pLevelRoot = collada::CColladaDatabase::constructScene(driver, model, true,
	                                                          &collada::CColladaDatabase::DefaultFactory);
	if (level)
		m_ShadowGrid.CreateSGM((std::string("data/sgm/") + level + ".sgm").c_str());
	if (!m_pLevelRoot)
		return;
	if (scene::ISceneNode* root = sceneRoot())
		root->addChild(m_pLevelRoot);
	// Sorting reads absolute transforms, for rooms and the sky box, so they are brought up to date
	// first.
	m_pLevelRoot->updateAbsolutePosition(true);
	std::vector<scene::ISceneNode*> tagged;
	GameCommon::FindHasUserPropertyNodes_FullRecursive(m_pLevelRoot, tagged);
	for (scene::ISceneNode* node : tagged)
		sortTaggedNode(node);
	// Portals name their rooms, which may come later in the tree, so linking waits for the whole
	// sort.
	if (!m_mapPotals.empty())
		linkPotals();
}

void CWorldMapManager::sortTaggedNode(scene::ISceneNode* node)
{
	const char* text = node->getUserPropertyStr();
	if (!text)
		return;
	const UserProperties properties(text);
	if (!properties.GetProperties().count("type"))
		return;
	const char* type = properties.GetProperty("type");
	const char* name = properties.GetProperty("name");
	if (worldTypeHas(type, "skybox"))
		setSkyBox(node);
	else if (worldTypeHas(type, "clipping"))
		addClipChildren(node, properties.GetProperty("dist"));
	else if (worldTypeHas(type, "obstacle"))
		addObstacle(node, name);
	else if (worldTypeHas(type, "frustumpotal"))
	{
		CFrustumPotal* potal = new CFrustumPotal(node, properties.GetProperty("room1"), properties.GetProperty("room2"));
		// The first portal of a name wins; emplace leaves the map unchanged for a second one,
		// which is freed here.
		if (!m_mapPotals.emplace(potal->m_strName, potal).second)
			delete potal;
	}
	else if (worldTypeHas(type, "visual"))
	{
		CPotalRoom* room = new CPotalRoom(node, name);
		if (!m_mapRooms.emplace(room->m_strName, room).second)
			delete room;
	}
	else
		m_vecLevelObjectNodes.push_back(node);
}

void CWorldMapManager::setSkyBox(scene::ISceneNode* node)
{
	m_pSkyBox = node;
	node->setAutomaticCulling(scene::EAC_OFF);
	if (scene::ISceneNode* root = sceneRoot())
	{
		// The extra reference keeps the node alive between leaving its old parent and joining the
		// root.
		node->grab();
		node->remove();
		root->addChild(node);
		node->drop();
	}
	core::CMatrix4<f32> m = node->getAbsoluteTransformation();
	// A diagonal of 1 takes the scale out of an unrotated node, as the radius below is measured in
	// unscaled vertex units.
	m[0] = 1.0f;
	m[5] = 1.0f;
	m[10] = 1.0f;
	node->setAbsoluteTransformation(m);
	node->setRelativeTransformation(m);
	node->updateAbsolutePosition(false);
	core::aabbox3df box(-1, -1, -1, 1, 1, 1);
	CalculateArea(node, box);
	// Its corners are the farthest of it: scaled to the far clip by its faces' middles, the
	// corners' parts fell beyond it and the clear colour showed there.
	const vector3df half = box.getExtent() * 0.5f;
	// Half the diagonal: half-sizes of 100, 100 and 100 give about 173. The floor of 1 keeps
	// UpdateCameraClip from dividing by zero.
	m_fSkyBoxRadius = std::max(1.0f, half.getLength());
}

void CWorldMapManager::addClipChildren(scene::ISceneNode* node, const char* dist)
{
	// Text without a number reads as 0 and takes the default; "50" is stored as 2500, ready to
	// compare with squared distances.
	const int d = std::atoi(dist);
	const float squared = d > 0 ? static_cast<float>(d) * static_cast<float>(d) : DEFAULT_CLIP_SQ;
	for (auto&& child : node->getChildren())
		m_vecClip.push_back(_ClipObj{squared, &*child});
}

void CWorldMapManager::addObstacle(scene::ISceneNode* node, const char* name)
{
	CDynamicObstacle* obstacle = new CDynamicObstacle();
	if (name && *name)
		obstacle->SetRegistBaseName(name);
	const CLevelMeshTree tree(node);
	obstacle->CreateObstacle(&tree.GetTree());
	obstacle->SetActive(true);
	AddDynamicObstacle(obstacle);
}

void CWorldMapManager::linkPotals()
{
	for (auto& entry : m_mapPotals)
	{
		CFrustumPotal* potal = entry.second;
		// A side naming an unknown room is passed over; the other side is still linked.
		auto room1 = m_mapRooms.find(potal->m_strRoom1);
		if (room1 != m_mapRooms.end())
		{
			potal->m_pRoom1 = room1->second;
			room1->second->AddPotal(potal);
		}
		auto room2 = m_mapRooms.find(potal->m_strRoom2);
		if (room2 != m_mapRooms.end())
		{
			potal->m_pRoom2 = room2->second;
			room2->second->AddPotal(potal);
		}
	}
}

void CWorldMapManager::UpdateWorld(int dt)
{
	// An Update must not delete its own object through DeleteMapObject: erasing the current
	// element would break this loop.
	for (CMapObject* object : m_setMapObjects)
		object->Update(dt);
	if (const IGameCamera* camera = m_pApp ? m_pApp->GetCurrentCamera() : nullptr)
	{
		if (m_pSkyBox)
			m_pSkyBox->setPosition(camera->GetPos());
		if (m_pBackdrop)
			m_pBackdrop->setPosition(camera->GetPos());
	}
	UpdatePVS();
}

void CWorldMapManager::UpdatePVS()
{
	// Without a camera there is nothing to look from: the rooms keep their visibility.
	const IGameCamera* camera = m_pApp ? m_pApp->GetCurrentCamera() : nullptr;
	if (!camera || m_mapRooms.empty())
		return;
	// Every room is reset and hidden before any is shown, since one room's pass can reach others
	// through portals.
	for (auto& entry : m_mapRooms)
	{
		entry.second->m_bVisited = false;
		entry.second->m_bActive = false;
		if (entry.second->m_pNode)
			entry.second->m_pNode->setVisible(false);
	}
	const vector3df eye = camera->GetPos();
	const vector3df front = camera->GetFrontVec();
	scene::CSceneManager* smgr = m_pApp->GetSceneManager();
	const scene::ICameraSceneNode* node = smgr ? smgr->getActiveCamera() : nullptr;
	// PI / 2.5 is 72 degrees, used while no camera node is active.
	const float fov = node ? node->getFOV() : core::PI / 2.5f;
	float aspect = 1.0f;
	video::IVideoDriver* driver = m_pApp->GetVideoDriver();
	if (const video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr)
	{
		const float w = static_cast<float>(target->getViewport().getWidth());
		const float h = static_cast<float>(target->getViewport().getHeight());
		// The longer side goes on top, so the ratio is at least 1: 480 x 800 and 800 x 480 both
		// give 1.67.
		if (w > 0.0f && h > 0.0f)
			aspect = std::max(w, h) / std::min(w, h);
	}
	scene::SViewFrustum view;
	PotalFrustum::Build(view, eye, front, fov, aspect, WorldPvsNear, WorldPvsFar);
	const CPhysicsObject* player = m_pApp->GetFieldCharacter();
	// Several rooms can be active: camera and player may stand in different ones, and boxes
	// widened by portals can overlap.
	for (auto& entry : m_mapRooms)
	{
		CPotalRoom* room = entry.second;
		room->m_bActive = room->m_Box.isPointInside(eye) || (player && room->m_Box.isPointInside(player->m_vPosition));
	}
	for (auto& entry : m_mapRooms)
	{
		// The full view serves as both frustums, as no portal has been passed yet. An active room
		// already reached through a portal returns at once.
		if (entry.second->m_bActive)
			entry.second->OnUpdatePVS(eye, front, fov, aspect, &view, &view);
	}
}

void CWorldMapManager::UpdateCameraClip(float farClip)
{
	if (!m_pSkyBox)
		return;
	// A far clip below the margin would mirror the sky box.
	const float s = std::max(0.0f, (farClip - SKY_MARGIN) / m_fSkyBoxRadius);
	// The box's corners end SKY_MARGIN short of the far clip: with radius 100, a far clip 500
	// above the margin gives scale 5.
	m_pSkyBox->setScale(vector3df(s, s, s));
}

void CWorldMapManager::UpdateCameraClipping(const vector3df& camera)
{
	// The list holds meshes of map objects too, so this overwrites what SetVisible_AllMapObj set
	// on them. A node exactly at its distance still shows.
	for (const _ClipObj& clip : m_vecClip)
		clip.pNode->setVisible(clip.pNode->getAbsolutePosition().getDistanceFromSQ(camera) <= clip.fDistSQ);
}

void CWorldMapManager::SetVisible_AllMapObj(bool visible, unsigned type)
{
	for (CMapObject* object : m_setMapObjects)
	{
		scene::ISceneNode* mesh = object->GetMeshNode();
		if (mesh && (type == 0 || object->GetObjectType() == type))
			mesh->setVisible(visible);
	}
}

void CWorldMapManager::SetFogEnable_AllMapObj(bool enable, unsigned type)
{
	for (CMapObject* object : m_setMapObjects)
	{
		scene::ISceneNode* mesh = object->GetMeshNode();
		if (!mesh || (type != 0 && object->GetObjectType() != type))
			continue;
		GameCommon::CallRecursively<scene::ISceneNode>(enable ? GameCommon::_CallEnableMaterialFog<scene::ISceneNode>
		                                                      : GameCommon::_CallDisableMaterialFog<scene::ISceneNode>,
		                                               nullptr, mesh);
	}
}

CMapObject* CWorldMapManager::AddMapObject(const char* model)
{
	CMapObject* object = new CMapObject();
	object->Create(model, m_pApp ? m_pApp->GetVideoDriver() : nullptr, m_pApp ? m_pApp->GetColladaFactory() : nullptr);
	// Without a mesh the object never enters the set, and the creator's reference is given up
	// here.
	if (!object->GetMeshNode())
	{
		object->Release();
		return nullptr;
	}
	// Unlike the overload that takes an object, this one makes no clip entry, so distance clipping
	// leaves the object alone.
	m_setMapObjects.insert(object);
	if (scene::ISceneNode* root = sceneRoot())
		root->addChild(object->GetMeshNode());
	return object;
}

CMapObject* CWorldMapManager::AddMapObject(CMapObject* object)
{
	// The set takes over the caller's reference, which DeleteMapObject or ClearWorld releases.
	m_setMapObjects.insert(object);
	if (scene::ISceneNode* mesh = object->GetMeshNode())
	{
		if (scene::ISceneNode* root = sceneRoot())
			root->addChild(mesh);
		if (object->GetObjectType() != GOT_ANIMATION_HELPER)
			m_vecClip.push_back(_ClipObj{MAP_OBJECT_CLIP_SQ, mesh});
	}
	return object;
}

CMapObject* CWorldMapManager::AddMapObject(const char* model, int type, const char* name)
{
	if (static_cast<u32>(type) != GOT_ANIMATION_HELPER)
		return nullptr;
	IGameBase* found = m_pApp && name ? m_pApp->FindObject(name) : nullptr;
	if (found && found->GetObjectType() == GOT_ANIMATION_HELPER)
		return static_cast<CMapObject*>(found);
	CMapObject* helper = CreateAnimationHelper();
	helper->SetRegistBaseName(name ? name : "");
	helper->Create(model, m_pApp ? m_pApp->GetVideoDriver() : nullptr, m_pApp ? m_pApp->GetColladaFactory() : nullptr);
	AddMapObject(helper);
	if (scene::ISceneNode* mesh = helper->GetMeshNode())
	{
		helper->m_vSteadyForce = vector3df(0, 0, 0);
		helper->m_fForceScale = 100.0f;
		// The rotation and, for a named helper, the position are taken from the model's transform
		// here, before the identity below replaces it.
		mesh->setRotation(core::quaternion(mesh->getAbsoluteTransformation()));
		if (name)
		{
			helper->m_vPosition = mesh->getAbsolutePosition();
			helper->m_bResting = false;
		}
		helper->SetAnim("idle", false);
		const core::CMatrix4<f32> identity;
		mesh->setAbsoluteTransformation(identity);
		mesh->setRelativeTransformation(identity);
	}
	return helper;
}

void CWorldMapManager::eraseClipEntry(const scene::ISceneNode* node)
{
	// Finding nothing is normal: animation helpers and objects added by model alone get no entry.
	auto it = std::find_if(m_vecClip.begin(), m_vecClip.end(), [node](const _ClipObj& c) { return c.pNode == node; });
	if (it != m_vecClip.end())
		m_vecClip.erase(it);
}

void CWorldMapManager::DeleteMapObject(CMapObject* object)
{
	m_setMapObjects.erase(object);
	if (object->GetMeshNode())
		eraseClipEntry(object->GetMeshNode());
	object->Release();
}

void CWorldMapManager::AddDynamicObstacle(CDynamicObstacle* obstacle) { m_vecObstacles.push_back(obstacle); }

void CWorldMapManager::AddBattleArea(const _BattleArea& area) { m_vecBattleAreas.push_back(area); }

// The result points into m_vecBattleAreas, so it must not be kept across AddBattleArea or
// ClearWorld.
CWorldMapManager::_BattleArea* CWorldMapManager::GetNearBattleArea(const vector3df& position, bool)
{
	if (m_vecBattleAreas.empty())
		return nullptr;
	const bool low = VariableRes::s_DeviceCapability <= 0;
	_BattleArea* best = nullptr;
	// On a low device the first pass takes only areas marked for it, and the second takes any if
	// none was found. Other devices look at all areas in one pass.
	for (int pass = 0; pass < 2 && !best; ++pass)
	{
		// A squared distance: areas farther off than about 316,000 units are not found.
		float bound = 1e11f;
		for (_BattleArea& area : m_vecBattleAreas)
		{
			if (pass == 0 && low && !area.bLowDevice)
				continue;
			const float d = vector3df(area.vPos[0], area.vPos[1], area.vPos[2]).getDistanceFromSQ(position);
			if (d < bound)
			{
				bound = d;
				best = &area;
			}
		}
		if (!low)
			break;
	}
	return best;
}

void CWorldMapManager::releaseMapObjects()
{
	for (CMapObject* object : m_setMapObjects)
	{
		// The entry would name a mesh node that the release may free.
		if (object->GetMeshNode())
			eraseClipEntry(object->GetMeshNode());
		object->Release();
	}
	m_setMapObjects.clear();
}

void CWorldMapManager::ClearWorld(bool keepScene)
{
	if (!keepScene)
	{
		// With the whole list gone, releaseMapObjects below finds no entries to erase. With
		// keepScene it takes out those of the objects one by one and the level's own stay.
		m_vecClip.clear();
		for (auto& entry : m_mapRooms)
			delete entry.second;
		m_mapRooms.clear();
		for (auto& entry : m_mapPotals)
			delete entry.second;
		m_mapPotals.clear();
		// The sky box hangs under the scene's root, outside the level.
		if (m_pSkyBox && m_pSkyBox->getParent() == sceneRoot())
			m_pSkyBox->remove();
		m_pSkyBox = nullptr;
		m_pBackdrop = nullptr;
		if (m_pLevelRoot)
		{
			// remove takes the level out of the scene's tree; drop then gives up the manager's own
			// reference.
			m_pLevelRoot->remove();
			m_pLevelRoot->drop();
		}
		m_pLevelRoot = nullptr;
	}
	// From here on both modes clear alike. Obstacles are owned outright and deleted, while map
	// objects are only released, as others may still hold them.
	for (CDynamicObstacle* obstacle : m_vecObstacles)
		delete obstacle;
	m_vecObstacles.clear();
	releaseMapObjects();
	m_vecBattleAreas.clear();
}
