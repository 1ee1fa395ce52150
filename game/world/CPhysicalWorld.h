#ifndef KV_GAME_WORLD_CPHYSICALWORLD_H
#define KV_GAME_WORLD_CPHYSICALWORLD_H

#include <map>
#include <set>
#include <vector>

#include "core/Types.h"
#include "core/triangle3d.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "game/world/CDynamicAxisCollision.h"
#include "game/world/COctree.h"
#include "game/world/Collision.h"

class CPhysicsObject;

namespace pelune
{
namespace scene
{
class ISceneNode;
} // namespace scene
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace pelune

//! The level's collision world: one triangle octree per collision group (0 the level's
//! collision meshes, 1 the movable obstacles), the physics objects it moves every frame and
//! the broad phase that lets overlapping objects push each other. It holds one reference on
//! each object and drops an object at the next update once that is the only one left.
class CPhysicalWorld
{
public:
	//! The sweep's working set of faces near one object.
	static const int MAX_FACES = 50;
	//! The group of fences that hold bodies only: rays (sight, ground, aim) pass through them.
	static const int BODIES_ONLY_GROUP = 2;

	//! While a world lives, obstacles switch their triangles in and out of it.
	CPhysicalWorld();
	~CPhysicalWorld();

	//! Builds or extends the group's octree from collision meshes; a mesh's triangles take
	//! the value of its "group" user property as their tag.
	void CreatePhysicsWorld(int group, const std::vector<const COctree::SMeshTree*>* nodes);
	//! The same from scene nodes: the model meshes of each node's subtree, tagged by the
	//! node's "group" user property.
	void CreatePhysicsWorld(int group, const std::vector<pelune::scene::ISceneNode*>* nodes);
	//! The same from the scene of a model file, its root as the only node.
	void CreatePhysicsWorld(int group, pelune::video::IVideoDriver* driver, const char* file);
	//! Appends the triangles to the group's octree and rebuilds it.
	void CreatePhysicsWorld(int group, const COctree::_Triangle* triangles, int count);
	//! Destroys the group's octree (-1: all of them) and releases every physics object.
	void DestoryWorld(int group);

	void AddPhysicsObj(CPhysicsObject* object);
	void RemovePhysicsObj(CPhysicsObject* object);

	void AddDynamicObstacle(unsigned key, const std::vector<COctree::_Triangle*>* triangles);
	void RemoveDynamicObstacle(unsigned key);

	//! One collision step for all objects; dt in milliseconds.
	void UpdateWorld(unsigned dt);

	//! Sweeps the ellipsoid against all groups; answers the number of contacts. The normal
	//! and tag are written only when there were triangles near it.
	int GetCollisionResultPosition(const pelune::core::vector3df& position, const pelune::core::vector3df& velocity,
	                               const pelune::core::vector3df& radii, pelune::core::vector3df* outPosition,
	                               pelune::core::vector3df* outNormal, unsigned char* outTag);
	//! The nearest hit of the segment from start along the unit direction, the bodies-only
	//! group left out; without a hit the point is the segment's end and the answer false. The texture coordinates are
	//! never written.
	bool GetRayCollisionResult(const pelune::core::vector3df& start, const pelune::core::vector3df& direction,
	                           pelune::core::vector3df& outPoint, float length, pelune::core::vector3df* outNormal,
	                           pelune::core::triangle3df* outTriangle, pelune::core::vector2d<float>* outTexcoord,
	                           int* outTag);

	//! Whether the object's ellipsoid, its middle at centre, stands clear of the level's faces
	//! (but for the floor under it, as high as a step above its feet) and of the bodies of the
	//! objects that push others.
	bool IsBodyClear(const CPhysicsObject* object, const pelune::core::vector3df& centre);
	//! Moves the object to the nearest place round it where its body is clear: on a floor of the
	//! group it stands on, no higher or lower than a step, and reached from its place without
	//! passing through a face. False, and the object stays, when there is none within reach.
	bool MoveToClearPlace(CPhysicsObject* object);
	//! Sets the object's body down with its middle at centre: its collision result, middle and
	//! box, no longer resting.
	static void SetBodyAt(CPhysicsObject* object, const pelune::core::vector3df& centre);

	//! The level's octree, whose root box is the level's extent; null before group 0 is built.
	const COctree* GetGroup0Octree() const { return m_pGroup0; }
	COctree* GetOctree(int group) const;
	bool HasPhysicsObj(const CPhysicsObject* object) const
	{
		return m_setObjects.count(const_cast<CPhysicsObject*>(object)) != 0;
	}
	int GetPhysicsObjCount() const { return static_cast<int>(m_setObjects.size()); }
	const CDynamicAxisCollision& GetBroadPhase() const { return m_broadPhase; }

private:
	CPhysicalWorld(const CPhysicalWorld&) = delete;
	CPhysicalWorld& operator=(const CPhysicalWorld&) = delete;

	COctree* findOrCreate(int group);
	void dropReleasedObjects();
	void sweepObject(CPhysicsObject* object, float t);
	int gatherFaces(const COctree::_AABBbox& box);
	//! The group tag of the floor at most a step above or below feet, and its height; false
	//! without one.
	bool floorAt(const pelune::core::vector3df& feet, float& height, int& tag);

	std::set<CPhysicsObject*> m_setObjects;
	CDynamicAxisCollision m_broadPhase;
	std::map<int, COctree*> m_mapGroups;
	COctree* m_pGroup0;
	collision::_COLLIDE_FACE m_faces[MAX_FACES];
	int m_nFaceCount;
	// Each group's candidates before they share the face array.
	std::vector<COctree::_Triangle> m_candidates;
	std::vector<int> m_found;
	std::vector<int> m_share;
	// The faces round a body whose place is tested.
	std::vector<COctree::_Triangle> m_bodyFaces;
};

#endif
