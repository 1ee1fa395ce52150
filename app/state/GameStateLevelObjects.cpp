/*
 * Turns the marker nodes of a level scene into live game objects. The overloads of
 * AddLevelProperty that take a scene file or a root node both end in the one that takes a node
 * list. That one reads a node's user properties, picks its branches by words found in the type
 * text, builds the objects and hands them to the world map, the physics world or the manager
 * concerned. The overloads share m_strPropertyScene and m_nPropertyBoxNo, which decide under which
 * scene and number a treasure box is remembered as opened. The world map has to exist before the
 * call, while a missing physics world merely skips registration and ground rays.
 */
#include "app/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Application.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "game/actors/CAnimationHelper.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectHold.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CResourceDic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/CGenPosition.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CPotal.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CTrigger.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/GameCommon.h"
#include "game/world/UserProperties.h"
#include "core/os.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

namespace
{

namespace levelobjects
{

//! Collision flag of objects that push others out of their box.
const s32 pushFlag = CPhysicsObject::PHYSICS_PUSHES_OTHERS;

//! Whether the point shows inside the active camera's view, in front of the eye (with no camera,
//! nothing hides it).
bool shown(scene::CSceneManager* scenes, const vector3df& p)
{
	const scene::ICameraSceneNode* camera = scenes ? scenes->getActiveCamera() : nullptr;
	if (!camera)
		return true;
	// View first, then projection: the product takes a world point straight to clip space, where
	// the limits of the view are the point's own w.
	const core::CMatrix4<f32> m = camera->getProjectionMatrix() * camera->getViewMatrix();
	f32 v[4] = {p.X, p.Y, p.Z, 1.0f};
	m.multiplyWith1x4Matrix(v);
	// Comparing with w saves the division: x = 3 with w = 4 is inside, x = 5 is not. The w > 0
	// test is needed because points behind the eye have no positive w. Depth limits and walls in
	// between are not looked at.
	return v[3] > 0.0f && std::fabs(v[0]) <= v[3] && std::fabs(v[1]) <= v[3];
}

//! Leading decimal digits (with sign); none gives 0.
int intValue(const char* text) { return std::atoi(text ? text : ""); }

// A plain substring test, so one type text can match several words and then builds several things.
// An empty type matches none of the words used here.
bool has(const std::string& type, const char* word) { return type.find(word) != std::string::npos; }

//! The nodes of a scene file (a camp fire's particles, say), each made by its type's name
//! through the scene manager's factories under the scene's root, moved by the marker's place.
void addSceneNodes(scene::CSceneManager* sceneMgr, const char* file, const vector3df& at)
{
	scene::ISceneNode* root = sceneMgr ? sceneMgr->getRootSceneNode() : nullptr;
	// Checked before the root, so that a marker without a file is logged even when there is no
	// scene to load into.
	if (!file || !*file)
	{
		os::Printer::logf(ELL_ERROR, "level object: a scene node marker names no scene file");
		return;
	}
	if (!root)
		return;
	// The children present before the load are noted, since the load hands back no list of what it
	// added. Without this the level's own nodes would be moved as well. The pointers are compared,
	// not followed.
	std::vector<scene::ISceneNode*> before;
	for (scene::ISceneNode* child : root->getChildren())
		before.push_back(child);
	if (!sceneMgr->loadScene(file))
		return;
	// Positions in the file count as offsets from the marker: a node at (5, 0, 2) under a marker
	// at (100, 50, 0) ends at (105, 50, 2). Nodes deeper down move with their parents, so they
	// must not be shifted again.
	for (scene::ISceneNode* child : root->getChildren())
		if (std::find(before.begin(), before.end(), child) == before.end())
			child->setPosition(child->getPosition() + at);
}

const _CResourceElement* resourceOf(const char* name)
{
	// A missing name gives null just as the callers expect for an unknown resource, so they need
	// one test for both.
	if (!name || !*name)
		return nullptr;
	return CResourceDic::GetInstance()->GetResource(name);
}

//! Half-size of a marker's box and its children's extents; wide widens by half and takes half
//! the children's extents (touch triggers).
vector3df halfSize(scene::ISceneNode* node, bool trigger)
{
	core::aabbox3df box = node->getBoundingBox();
	if (trigger)
	{
		// A trigger drawn as a flat sheet would have no height to touch. With Z from 0 to 0 this
		// gives -50 to 50, a half height of 50.
		box.MinEdge.Z -= 50.0f;
		box.MaxEdge.Z += 50.0f;
	}
	for (scene::ISceneNode* child : node->getChildren())
	{
		// A child's full extent is added on both sides of the origin, so it counts as a half size:
		// a child 20 wide gives -20 to 20 and a half size of 20, or 10 for a trigger. Where the
		// child stands relative to the marker plays no part.
		const core::aabbox3df& cb = child->getBoundingBox();
		vector3df e = cb.MaxEdge - cb.MinEdge;
		if (trigger)
			e *= 0.5f;
		box.addInternalPoint(e);
		box.addInternalPoint(-e);
	}
	return (box.MaxEdge - box.MinEdge) * 0.5f;
}

//! The half size on the floor of a placed model's drawn parts (its bones' markers left out);
//! false when nothing of it is drawn.
bool modelFootprint(scene::ISceneNode* mesh, vector3df& half)
{
	if (!mesh)
		return false;
	// The caller has just moved and turned the model, so its absolute transforms are brought up to
	// date before the box is measured.
	mesh->updateAbsolutePosition(true);
	core::aabbox3df box;
	if (!GameState::DrawnPartsBox(mesh, false, true, box))
		return false;
	// Z is left as the caller passed it in, and on failure nothing is written at all, so the
	// caller can hand over its present size.
	half.X = box.getExtent().X * 0.5f;
	half.Y = box.getExtent().Y * 0.5f;
	return true;
}

void setExtents(CMapObject* object, const vector3df& half)
{
	object->m_vHalfExtent = half;
	object->m_vHalfSize = half;
}

//! (1, 0, 0) turned about z by -degrees.
vector3df facingOf(float degrees)
{
	// 0 degrees faces +x and 90 degrees gives an angle of about -1.57, which faces -y: the count
	// runs clockwise seen from above.
	const float angle = -(degrees / 180.0f * 3.141592f);
	return vector3df(std::cos(angle), std::sin(angle), 0.0f);
}

//! The first model mesh node of the subtree, depth first.
scene::ISceneNode* findMeshNode(scene::ISceneNode* node)
{
	if (CLevelMeshTree::IsModelMesh(node))
		return node;
	for (scene::ISceneNode* child : node->getChildren())
		if (scene::ISceneNode* found = findMeshNode(child))
			return found;
	return nullptr;
}

//! The gate's two ends in the mesh's own space, from the first buffer with three-float
//! positions; false without one.
bool gateEnds(scene::ISceneNode* node, vector3df& a, vector3df& b)
{
	scene::ISceneNode* meshNode = findMeshNode(node);
	// The cast rests on findMeshNode returning nothing but nodes that IsModelMesh accepted.
	boost::intrusive_ptr<scene::IMesh> mesh =
		meshNode ? static_cast<scene::IMeshSceneNode*>(meshNode)->getMesh() : nullptr;
	for (u32 i = 0, count = mesh ? mesh->getMeshBufferCount() : 0; i < count; ++i)
	{
		boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(i);
		std::vector<vector3df> points;
		if (!buffer || !CLevelMeshTree::ReadPositions(*buffer, points) || points.empty())
			continue;
		// One end is the first vertex. The other is the first of the next three that lies more
		// than 100 units away on the floor, or failing that the fourth vertex, or the last one of
		// a shorter buffer.
		a = points[0];
		b = points[std::min<std::size_t>(3, points.size() - 1)];
		for (std::size_t k = 1; k < points.size() && k <= 3; ++k)
		{
			// Height is left out so that the upright edge of a gate is not taken for its width.
			// Squares are compared: dx = 60 and dy = 90 give 11700, which is over 10000, so that
			// vertex is taken.
			const float dx = points[k].X - a.X, dy = points[k].Y - a.Y;
			if (dx * dx + dy * dy > 100.0f * 100.0f)
			{
				b = points[k];
				break;
			}
		}
		return true;
	}
	return false;
}

} // namespace levelobjects

} // namespace

// Builds what the markers in the list describe. The tests for treasurebox, switch and scenenode
// stand alone, then comes one chain from savepoint to zaverazone, then aniobject or obstacle, then
// the race markers. At the end of each round the navigation group is settled for the object in
// last. Null entries and nodes without property text are passed over.
void GameState::AddLevelProperty(std::vector<scene::ISceneNode*>* nodes)
{
	if (!nodes)
		return;
	if (!m_pWorldMapMgr)
	{
		os::Printer::logf(ELL_ERROR, "level objects: no world map");
		return;
	}
	video::IVideoDriver* driver = m_pApp ? m_pApp->getDriver() : nullptr;
	collada::CColladaFactory* factory = m_pApp ? m_pApp->getColladaFactory() : nullptr;
	scene::CSceneManager* sceneMgr = m_pApp ? m_pApp->getSceneMgr() : nullptr;
	scene::ISceneNode* sceneRoot = sceneMgr ? sceneMgr->getRootSceneNode() : nullptr;
	// Boxes of the level's own scene are keyed by the level and numbered too, so that one
	// opened box does not open every other.
	const bool ownScene = m_strPropertyScene.size() < 2;
	// For a scene file "camp.dae" the boxes are kept under "camp.dae" and numbered by
	// m_nPropertyBoxNo. A property scene name shorter than two characters counts as none.
	const std::string boxScene = ownScene ? m_strLevelName : m_strPropertyScene;
	// Numbers follow the order of the nodes in the list, from 1. An opened box is recognised by
	// its number, so a changed marker order makes the record point at another box.
	s32 ownBoxNo = 0;

	// Objects that do not sweep against the level are never placed by the collision world:
	// their model stands where the marker does, turned as it is.
	auto placeModel = [](CMapObject* object, scene::ISceneNode* node) {
		if (scene::ISceneNode* mesh = object->GetMeshNode())
		{
			mesh->setPosition(node->getAbsolutePosition());
			mesh->setRotation(core::quaternion(node->getAbsoluteTransformation()));
		}
	};
	auto addMapObject = [&](CMapObject* object, scene::ISceneNode* node, bool trigger) {
		// The world map gets the object first; its place and size are filled in afterwards, and
		// the model is moved last to match.
		m_pWorldMapMgr->AddMapObject(object);
		object->m_vPosition = node->getAbsolutePosition();
		levelobjects::setExtents(object, levelobjects::halfSize(node, trigger));
		placeModel(object, node);
	};
	auto addPhysics = [&](CPhysicsObject* object) {
		if (m_pPhysicsWorld)
			m_pPhysicsWorld->AddPhysicsObj(object);
	};
	auto model = [&](CMapObject* object, const char* resource, int minLength) {
		// The name must be longer than minLength: with 2, "ab" is passed over silently and "abc"
		// is looked up. When the lookup fails the object stays in use, just without a model.
		if (std::strlen(resource) <= static_cast<std::size_t>(minLength))
			return;
		if (const _CResourceElement* entry = levelobjects::resourceOf(resource))
			object->Create(entry->firstFile.c_str(), driver, factory);
		else
			os::Printer::logf(ELL_ERROR, "level object: no resource \"%s\"", resource);
	};
	auto groundRay = [&](const vector3df& pos, float above, vector3df& out) {
		// The ray starts above the marker, so a marker sunk a little into the floor still finds
		// it: Z = 20 with above = 500 starts at 520. On false, callers must fall back to the
		// marker's own position.
		if (!m_pPhysicsWorld)
			return false;
		return m_pPhysicsWorld->GetRayCollisionResult(vector3df(pos.X, pos.Y, pos.Z + above),
			vector3df(0.0f, 0.0f, -1.0f), out, 5000.0f, nullptr, nullptr, nullptr, nullptr);
	};
	auto ambient = [&](CCharacter* character) {
		// The colour is stored as 0 to 255 and wanted as 0 to 1: 51 becomes 0.2.
		character->SetAmbientColor(vector3df(m_BGAmbientColor[0] / 255.0f, m_BGAmbientColor[1] / 255.0f,
			                           m_BGAmbientColor[2] / 255.0f),
			vector3df(1.0f, 1.0f, 1.0f));
	};
	auto makeNpc = [&](const UserProperties& props, const _CResourceElement* entry, int kind) -> CCharNPC* {
		// The entry is used without a test, so callers look it up first. What comes back is not
		// yet placed: position, body size, flags, and entry into m_setNPC and the physics world
		// are left to the caller.
		const char* npctype = props.GetProperty("npctype");
		const char* name = props.GetProperty("name");
		CCharNPC* npc = new CCharNPC();
		npc->m_strResourceName = npctype;
		if (*name)
			npc->SetRegistBaseName(name);
		npc->Init(driver, factory, sceneMgr, entry->firstFile.c_str(), entry->secondFile.c_str(), false, true);
		npc->InitLOD(npctype);
		npc->SetCharacterName(npctype);
		npc->m_nKind = kind;
		return npc;
	};

	for (scene::ISceneNode* node : *nodes)
	{
		if (!node || !node->getUserPropertyStr())
			continue;
		const UserProperties props(node->getUserPropertyStr());
		const std::string name = props.GetProperty("name");
		const char* resource = props.GetProperty("resource");
		const bool hasType = props.GetProperties().count("type") != 0;
		const std::string type = props.GetProperty("type");
		// Filled by the branches whose object should get a navigation group at the end of the
		// round. Save points, group linkers, animation helpers and obstacles do not set it. If
		// several branches match, the latest one counts.
		CPhysicsObject* last = nullptr;
		const vector3df pos = node->getAbsolutePosition();

		if (hasType && levelobjects::has(type, "treasurebox"))
		{
			// The number is taken before the resource is looked at, so a marker that yields no box
			// still uses one up and the boxes after it keep theirs.
			const s32 number = ownScene ? ++ownBoxNo : ++m_nPropertyBoxNo;
			auto opened = m_mapOpenedBox.find(boxScene);
			const bool isOpened = opened != m_mapOpenedBox.end() && opened->second.count(number) != 0;
			if (std::strlen(resource) >= 3)
			{
				CTreasureBox* box = new CTreasureBox();
				if (!name.empty())
					box->SetRegistBaseName(name.c_str());
				box->m_strLevel = boxScene;
				box->m_nIndex = number;
				const _CResourceElement* entry = levelobjects::resourceOf(resource);
				// A box with an unknown resource falls back to the common chest model; the error
				// is logged when that is missing too.
				if (!entry)
					entry = levelobjects::resourceOf("treasurebox");
				if (entry)
					box->Create(entry->firstFile.c_str(), driver, factory);
				else
					os::Printer::logf(ELL_ERROR, "level object: no resource \"%s\"", resource);
				box->m_strItem = props.GetProperty("item");
				// Without a count property the box keeps the count it was constructed with,
				// instead of the 0 that an empty text would give.
				if (*props.GetProperty("count"))
					box->m_nCount = levelobjects::intValue(props.GetProperty("count"));
				m_pWorldMapMgr->AddMapObject(box);
				if (sceneRoot && box->GetMeshNode())
					sceneRoot->addChild(box->GetMeshNode());
				box->m_nFlags = levelobjects::pushFlag;
				const vector3df ground = GetSaftyZPos(pos);
				box->m_vPosition = ground;
				levelobjects::setExtents(box, levelobjects::halfSize(node, false));
				box->m_vHalfExtent = box->m_vHalfSize;
				if (scene::ISceneNode* mesh = box->GetMeshNode())
				{
					mesh->setPosition(ground);
					mesh->setRotation(core::quaternion(node->getAbsoluteTransformation()));
					// A marker of no size: the chest's body is its model's, so that one standing
					// against it touches it.
					vector3df half = box->m_vHalfSize;
					// Both floor sizes must be under 2: a half size of (1, 1.5) is replaced by the
					// model's, (1, 30) is kept. The height stays the marker's in either case.
					if (half.X < 2.0f && half.Y < 2.0f && levelobjects::modelFootprint(mesh, half))
					{
						box->m_vHalfSize = half;
						box->m_vHalfExtent = half;
					}
				}
				if (isOpened)
				{
					box->m_bOpened = true;
					// The opening clip runs at speed 1000 and does not loop, so that a chest
					// emptied earlier stands open instead of opening again before the player.
					box->SetAnimWithSpeed("open", 1000.0f, false);
				}
				else
					box->SetAnim("idle", false);
				addPhysics(box);
				last = box;
			}
			node->setVisible(false);
		}
		if (hasType && levelobjects::has(type, "switch"))
		{
			CSwitchObject* sw = new CSwitchObject();
			if (!name.empty())
				sw->SetRegistBaseName(name.c_str());
			model(sw, resource, 2);
			addMapObject(sw, node, false);
			sw->m_nFlags |= levelobjects::pushFlag;
			node->setVisible(false);
			// The size is a percentage: "150" gives a scale of 1.5. Without the property the
			// switch's own default stays.
			if (*props.GetProperty("efsize"))
				sw->m_fGlowScale = levelobjects::intValue(props.GetProperty("efsize")) / 100.0f;
			if (const _CResourceElement* glow = levelobjects::resourceOf("button_glow"))
			{
				// The effect starts without a place of its own, so it is moved to the switch,
				// whose position addMapObject has already set.
				CEffect* effect = CEffectManager::GetInstance()->PlayEffect(glow->firstFile.c_str(), sceneRoot,
					nullptr, -1, true, nullptr);
				if (effect && effect->GetMeshNode())
					effect->SetPosition(sw->m_vPosition);
				// It loops until the switch goes, which finishes it.
				if (effect)
					sw->m_pGlow.reset(new CEffectHold(effect));
			}
			// A switch whose map state is set stands as it was left: "held" names the clip that
			// ends in that pose.
			if (*props.GetProperty("mapstate") && GetWorldMapState(props.GetProperty("mapstate")) != 0)
				sw->HoldClip(props.GetProperty("held"));
			addPhysics(sw);
			last = sw;
		}
		if (hasType && levelobjects::has(type, "scenenode"))
		{
			levelobjects::addSceneNodes(sceneMgr, props.GetProperty("file"), pos);
			node->setVisible(false);
		}
		if (hasType)
		{
			// From here to zaverazone the first matching word wins and the order of the tests
			// matters: a type with both "npc" and "mon" in it makes a villager, not a monster.
			if (levelobjects::has(type, "savepoint"))
			{
				CSavePoint* save = new CSavePoint();
				if (!name.empty())
					save->SetRegistBaseName(name.c_str());
				model(save, resource, 2);
				addMapObject(save, node, false);
				save->m_nFlags |= levelobjects::pushFlag;
				node->setVisible(false);
				if (*props.GetProperty("efsize"))
					save->m_fGlowScale = levelobjects::intValue(props.GetProperty("efsize")) / 100.0f;
				addPhysics(save);
			}
			else if (levelobjects::has(type, "trigger"))
			{
				CTrigger* trigger = new CTrigger();
				if (!name.empty())
					trigger->SetRegistBaseName(name.c_str());
				addMapObject(trigger, node, true);
				// A negative or missing reach becomes 0.
				trigger->m_fBodyReach = static_cast<float>(std::max(0, levelobjects::intValue(props.GetProperty("reach"))));
				if (*props.GetProperty("seen"))
				{
					vector3df seen;
					// All three numbers have to be read: "10 20" gives 2 and is logged, and the
					// trigger then has no view condition. The point is captured by value because
					// it ends with this block, whereas the scene manager is held as a pointer and
					// has to outlive the trigger.
					if (std::sscanf(props.GetProperty("seen"), "%f %f %f", &seen.X, &seen.Y, &seen.Z) == 3)
						trigger->m_fnSeen = [sceneMgr, seen]() { return levelobjects::shown(sceneMgr, seen); };
					else
						os::Printer::logf(ELL_ERROR, "trigger \"%s\": seen \"%s\" is not a point", name.c_str(),
							props.GetProperty("seen"));
				}
				node->setVisible(false);
				addPhysics(trigger);
				last = trigger;
			}
			else if (levelobjects::has(type, "glink"))
			{
				CNaviGroupLinker* linker = new CNaviGroupLinker();
				linker->m_nGroup1 = levelobjects::intValue(props.GetProperty("group1"));
				linker->m_nGroup2 = levelobjects::intValue(props.GetProperty("group2"));
				linker->m_vPosition = pos;
				if (!linker->GetLinkName().empty())
					linker->SetRegistBaseName(linker->GetLinkName().c_str());
				vector3df a, b;
				if (levelobjects::gateEnds(node, a, b))
				{
					// The ends come in the mesh's own space, so the marker's place is added, and
					// they are laid flat at Z = 0. When no ends are found, the linker's points
					// stay as constructed.
					linker->m_vPointA = vector3df(a.X + pos.X, a.Y + pos.Y, 0.0f);
					linker->m_vPointB = vector3df(b.X + pos.X, b.Y + pos.Y, 0.0f);
				}
				CNaviGroupManager::GetInstance()->RegisterGroupLinker(linker);
				m_pWorldMapMgr->AddMapObject(linker);
				node->setVisible(false);
			}
			else if (levelobjects::has(type, "potal"))
			{
				CPotal* potal = new CPotal();
				if (!name.empty())
					potal->SetRegistBaseName(name.c_str());
				potal->m_strTarget = props.GetProperty("target");
				potal->m_strExit = props.GetProperty("exit");
				potal->m_nQuest = levelobjects::intValue(props.GetProperty("quest"));
				if (std::strlen(resource) > 1)
				{
					model(potal, resource, 2);
					if (scene::ISceneNode* mesh = potal->GetMeshNode())
					{
						if (sceneRoot)
							sceneRoot->addChild(mesh);
						potal->SetAnim(0, true);
					}
				}
				addMapObject(potal, node, false);
				node->setVisible(false);
				addPhysics(potal);
				last = potal;
			}
			else if (levelobjects::has(type, "character"))
			{
				CGenPosition* start = new CGenPosition();
				if (!name.empty())
					start->SetRegistBaseName(name.c_str());
				m_pWorldMapMgr->AddMapObject(start);
				vector3df at = pos;
				vector3df hit;
				if (groundRay(pos, 500.0f, hit))
					at = hit;
				// The start is lifted 10 units off the ground that was found: a floor at 32 gives
				// 42. Without a hit the lift is added to the marker's own height.
				at.Z += 10.0f;
				start->m_vPosition = at;
				if (*props.GetProperty("dir"))
					start->m_vFacing = levelobjects::facingOf(static_cast<float>(levelobjects::intValue(props.GetProperty("dir"))));
				node->setVisible(false);
				setStartPosition(start);
				last = start;
			}
			else if (levelobjects::has(type, "npc"))
			{
				if (const _CResourceElement* entry = levelobjects::resourceOf(props.GetProperty("npctype")))
				{
					CCharNPC* npc = makeNpc(props, entry, CCharacter::KIND_NPC);
					npc->m_nActivity = CCharNPC::ACTIVITY_STAY;
					npc->m_nTendency = CCharNPC::TENDENCY_GAZE;
					vector3df at = pos;
					vector3df hit;
					// Only the height is taken from the ray; the villager keeps the marker's X and
					// Y. Without a hit it stands exactly at the marker.
					if (groundRay(pos, 1000.0f, hit))
						at.Z = hit.Z + 10.0f;
					npc->m_vHalfExtent = vector3df(80.0f, 80.0f, 80.0f);
					npc->SetBodyHalfSize(vector3df(40.0f, 40.0f, 80.0f));
					npc->SetPos(at);
					npc->m_vSteadyForce = vector3df(0.0f, 0.0f, -9.8f);
					npc->SetSpeed(1.2f, 1.2f);
					npc->m_fTurnRate = 0.4f;
					m_setNPC.insert(npc);
					vector3df facing;
					if (!*props.GetProperty("dir"))
					{
						// With no dir property the marker's own rotation decides: its local -y
						// axis is turned into the world, laid flat and brought back to length 1,
						// so that a tilted marker does not tip the villager.
						node->getAbsoluteTransformation().rotateVect(facing, vector3df(0.0f, -1.0f, 0.0f));
						facing.Z = 0.0f;
						facing.normalize();
					}
					else
						facing = levelobjects::facingOf(static_cast<float>(levelobjects::intValue(props.GetProperty("dir"))));
					npc->SetDir(facing);
					// The facing is also kept as the default direction, next to the current one
					// that SetDir changes.
					npc->m_vDefaultDir = facing;
					npc->m_nFlags |= levelobjects::pushFlag;
					addPhysics(npc);
					ambient(npc);
					npc->UpdateShadow();
					last = npc;
				}
				else
					os::Printer::logf(ELL_ERROR, "level object: no character \"%s\"", props.GetProperty("npctype"));
			}
			else if (levelobjects::has(type, "mon"))
			{
				const char* area = props.GetProperty("area");
				// An area text of one character or none means no battle area: "5" gives 0, "500"
				// gives 500.
				const float radius = std::strlen(area) >= 2 ? static_cast<float>(levelobjects::intValue(area)) : 0.0f;
				if (const _CResourceElement* entry = levelobjects::resourceOf(props.GetProperty("npctype")))
				{
					CCharNPC* npc = makeNpc(props, entry, CCharacter::KIND_FIGHTER);
					const vector3df at(pos.X, pos.Y, pos.Z + 60.0f);
					float r[8];
					for (float& v : r)
						v = static_cast<float>(os::Randomizer::rand() % 111 + 450);
					// One point in each of the four corners around the monster, so the route
					// circles its place at uneven distances.
					std::vector<vector3df> route = {vector3df(at.X + r[0], at.Y + r[1], 0.0f),
						vector3df(at.X - r[2], at.Y + r[3], 0.0f), vector3df(at.X - r[4], at.Y - r[5], 0.0f),
						vector3df(at.X + r[6], at.Y - r[7], 0.0f)};
					// Eleven random swaps mix the order of the corners, so monsters built alike do
					// not all walk the same round. A swap of a point with itself changes nothing.
					for (int i = 0; i < 11; ++i)
						std::swap(route[std::rand() % 4], route[std::rand() % 4]);
					npc->NpcCreate(route);
					npc->m_nActivity = CCharNPC::ACTIVITY_ROUTE;
					npc->m_nTendency = CCharNPC::TENDENCY_CHASE;
					// Between 400 and 2499, so that a group of monsters does not act in step.
					npc->m_uInterval = static_cast<u32>(os::Randomizer::rand() % 2100 + 400);
					npc->m_vHalfExtent = vector3df(100.0f, 100.0f, 80.0f);
					npc->SetBodyHalfSize(vector3df(40.0f, 40.0f, 80.0f));
					npc->SetPos(at);
					npc->m_vSteadyForce = vector3df(0.0f, 0.0f, -9.8f);
					float first = 1.0f, second = 1.0f;
					const CCharacterManager* db = CCharacterManager::GetInstance();
					auto record = db->m_mapCharInfo.find(entry->name);
					// Without a record, or with a move speed under 0.1, both speeds stay at 1, so
					// the monster does not stand still. A MoveSpeed of 5 gives 2.
					if (record != db->m_mapCharInfo.end() && record->second.MoveSpeed >= 0.1f)
					{
						first = record->second.MoveSpeed / 2.5f;
						second = record->second.RunAnimBase / 2.5f;
					}
					npc->SetSpeed(first, second);
					npc->m_fTurnRate = 0.4f;
					m_setNPC.insert(npc);
					if (radius > 1.0f)
					{
						// Taken from the monster after SetPos, so the area is centred on where it
						// was put and not on the marker.
						CWorldMapManager::_BattleArea battle = {
							{npc->m_vPosition.X, npc->m_vPosition.Y, npc->m_vPosition.Z}, radius, 0};
						m_pWorldMapMgr->AddBattleArea(battle);
					}
					// The monster owns its battle info, so whatever it had is freed before the new
					// one takes its place.
					delete npc->m_pBattleNPCInfo;
					npc->m_pBattleNPCInfo = new GameCommon::CNPCBattleInfo::_tBattleNPCInfo();
					npc->m_pBattleNPCInfo->strMonsterType = props.GetProperty("npctype");
					// Names of fewer than two characters are left out, so the list holds from none
					// to three names in the order of the keys.
					for (const char* key : {"npc_1", "npc_2", "npc_3"})
						if (std::strlen(props.GetProperty(key)) > 1)
							npc->m_pBattleNPCInfo->vecMonsterNames.push_back(props.GetProperty(key));
					// Monsters, unlike villagers, must not push others out of their box, so the
					// flag is cleared in case it was set.
					npc->m_nFlags &= ~levelobjects::pushFlag;
					addPhysics(npc);
					ambient(npc);
					last = npc;
				}
				else
					os::Printer::logf(ELL_ERROR, "level object: no character \"%s\"", props.GetProperty("npctype"));
			}
			else if (levelobjects::has(type, "battlezone"))
			{
				const char* area = props.GetProperty("area");
				// Here a missing area falls back to a radius of 700, whereas a monster without one
				// gets no area. The last field is 1 for the device text "2g" exactly and 0
				// otherwise.
				CWorldMapManager::_BattleArea battle = {{pos.X, pos.Y, pos.Z},
					std::strlen(area) >= 2 ? static_cast<float>(levelobjects::intValue(area)) : 700.0f,
					static_cast<u8>(std::strcmp(props.GetProperty("device"), "2g") == 0)};
				m_pWorldMapMgr->AddBattleArea(battle);
			}
			else if (levelobjects::has(type, "zaverazone"))
			{
				// There is one such place per world map, so a later marker replaces an earlier
				// one.
				m_pWorldMapMgr->m_vSpecialZonePos = pos;
			}

			// A new chain: these objects can be built in addition to whatever the chain above made
			// from the same marker.
			if (levelobjects::has(type, "aniobject"))
			{
				if (std::strlen(resource) > 2)
				{
					CAnimationHelper* helper = new CAnimationHelper();
					if (!name.empty())
						helper->SetRegistBaseName(name.c_str());
					model(helper, resource, 2);
					m_pWorldMapMgr->AddMapObject(helper);
					helper->m_vPosition = pos;
					helper->m_vHalfSize = levelobjects::halfSize(node, false);
					placeModel(helper, node);
					helper->m_nFlags |= levelobjects::pushFlag;
					addPhysics(helper);
				}
			}
			else if (levelobjects::has(type, "obstacle"))
			{
				CDynamicObstacle* obstacle = new CDynamicObstacle();
				if (!name.empty())
					obstacle->SetRegistBaseName(name.c_str());
				const CLevelMeshTree tree(node);
				obstacle->CreateObstacle(&tree.GetTree());
				// Obstacles start out blocking. One that is switched off later is drawn as an open
				// gate on the mini map.
				obstacle->SetActive(true);
				node->setVisible(false);
				m_pWorldMapMgr->AddDynamicObstacle(obstacle);
			}

			// One role per marker, with starting before finish before flag. The markers of a race
			// share their name, and with it one record, in which each role fills its own fields.
			const bool start = levelobjects::has(type, "starting");
			const bool finish = !start && levelobjects::has(type, "finish");
			const bool flag = !start && !finish && levelobjects::has(type, "flag");
			if (start || finish || flag)
			{
				CZaveraRaceManager* races = CZaveraRaceManager::GetInstance();
				const bool isNew = races->FindRaceInfo(name) == nullptr;
				SZaveraRaceInfo& race = races->GetRaceInfo(name);
				if (start)
				{
					race.flagCount = levelobjects::intValue(props.GetProperty("flags"));
					race.startPos = pos;
					if (isNew)
						race.startRot = core::quaternion(node->getAbsoluteTransformation());
				}
				else if (finish)
					race.goalPos = pos;
				else
					race.flagPos[levelobjects::intValue(props.GetProperty("num"))] = pos;
			}
		}

		// Navigation group of the object made last.
		const char* groupText = props.GetProperty("group");
		int group = 0;
		// A group number counts only together with a name. Otherwise the object made last keeps
		// the group it has, or is registered for one when its group is still 0.
		if (!*groupText || name.empty())
		{
			if (last)
			{
				if (last->m_nNaviGroup == 0)
					RegisterForGroupManagement(last);
				group = last->m_nNaviGroup;
			}
		}
		else
		{
			group = levelobjects::intValue(groupText);
			CNaviGroupManager::GetInstance()->RegisterGroup(group, name.c_str());
		}
		// Group 0 stands for no group, so it is not registered under the name.
		if (!name.empty() && group != 0)
			CNaviGroupManager::GetInstance()->RegisterGroup(group, name.c_str());
	}
}

// Gathers the nodes that carry user properties below the root and passes them on as a list. Boxes
// are counted as the level's own unless a property scene is set at the time.
void GameState::AddLevelProperty(scene::ISceneNode* root)
{
	if (!root)
		return;
	std::vector<scene::ISceneNode*> nodes;
	GameCommon::FindHasUserPropertyNodes(root, nodes);
	AddLevelProperty(&nodes);
}

// Loads a separate scene just to read its markers. The scene name and box counter are set for the
// length of the call and cleared at the end, also when the scene could not be built.
void GameState::AddLevelProperty(const char* sceneFile)
{
	const char* file = sceneFile ? sceneFile : "";
	const char* slash = std::strrchr(file, '/');
	const char* backslash = std::strrchr(file, '\\');
	// Either kind of slash may come last: "scenes/town/camp.dae" leaves "camp.dae". A path without
	// a slash leaves an empty name, and its boxes then count as the level's own.
	const char* cut = slash > backslash ? slash : backslash;
	m_strPropertyScene = cut ? cut + 1 : "";
	m_nPropertyBoxNo = 0;
	video::IVideoDriver* driver = m_pApp ? m_pApp->getDriver() : nullptr;
	collada::CColladaFactory* factory = m_pApp ? m_pApp->getColladaFactory() : nullptr;
	if (sceneFile && driver)
	{
		if (collada::CRootSceneNode* scene = collada::CColladaDatabase::constructScene(driver, sceneFile, factory))
		{
			AddLevelProperty(static_cast<scene::ISceneNode*>(scene));
			// Gives up the reference that came with the constructed scene, now that its markers
			// have been read.
			scene->drop();
		}
		else
			os::Printer::logf(ELL_ERROR, "level objects: scene \"%s\" not built", sceneFile);
	}
	// Left in place, the name would make the next list of the level's own markers file its boxes
	// under this scene.
	m_strPropertyScene.clear();
	m_nPropertyBoxNo = 0;
}
