/*
 * Keeps physics objects out of the triangles of several octrees, one per group, and answers ray
 * and body-fit queries on the same octrees. UpdateWorld drives a frame: it drops unheld objects,
 * moves grown bodies to a clear place, runs the broad phase and then sweeps the objects one by
 * one. A sweep passes through GetCollisionResultPosition, which fills the shared array m_faces by
 * way of gatherFaces, so each query overwrites the faces of the one before. The group map owns its
 * octrees, and the object set holds one counted reference per object. Without any group a swept
 * object moves unhindered.
 */
#include "game/world/CPhysicalWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/CPhysicsObject.h"
#include "game/world/UserProperties.h"
#include "core/os.h"

using pelune::core::vector3df;

namespace
{

const int LEVEL_GROUP = 0;
// The triangles of all obstacles share this one octree and are told apart by their key.
const int OBSTACLE_GROUP = 1;
// dt is clamped to this many milliseconds.
const unsigned MAX_STEP_MS = 50;
// The sweep's EPSILON is this share of the step factor t.
const float EPSILON_PER_STEP = 0.05f;
// A last contact normal whose z lies below this (and is not 0) is a wall.
const float WALL_NORMAL_Z = 0.6f;
// The share of its motion a body keeps when a wall turns it along the wall. Halving it every
// frame left a body pressed into a wall at a slant too slow for the sweep's least step: it
// stood still against the wall instead of sliding along it.
const float WALL_SLIDE_KEEP = 0.85f;
// The margin of the query box around an ellipsoid.
const float QUERY_MARGIN = 2.0f;
// A clear place for a grown body: the floor it stands on may lie a step above or below its
// feet; the way there is tested this high above them; the places are tried on rings this far
// apart, as far out as REACH_BODIES times its radius.
const float BODY_STEP = 30.0f;
const float BODY_WAY_HEIGHT = 40.0f;
const float BODY_RING = 10.0f;
const float BODY_REACH_BODIES = 4.0f;
// A face comes into a body when its nearest point lies this much inside the ellipsoid (in its
// scaled space): a touch is no overlap.
const float BODY_TOUCH = 0.02f;
// The most faces looked at round one body.
const int BODY_FACES = 512;

// Missing text gives tag 0, which sweepObject takes as no group. The cast keeps the low eight
// bits, so a property of 300 becomes tag 44.
unsigned char groupTag(const char* userProperties)
{
	if (!userProperties)
		return 0;
	const UserProperties properties(userProperties);
	return static_cast<unsigned char>(std::strtol(properties.GetProperty("group"), nullptr, 10));
}

// Shares the face places among the groups: all that they found when it fits, otherwise
// one place at a time to each group in turn, so that a group finding few triangles (the
// obstacles) keeps its places however many the level finds.
void shareFaces(const std::vector<int>& found, std::vector<int>& share)
{
	share.assign(found.begin(), found.end());
	int total = 0;
	for (int n : found)
		total += n;
	if (total <= CPhysicalWorld::MAX_FACES)
		return;
	// Example: found {50, 3} exceeds the 50 places. Three rounds give each group 3, then the first
	// group takes the remaining 44, which ends in {47, 3}.
	std::fill(share.begin(), share.end(), 0);
	int left = CPhysicalWorld::MAX_FACES;
	// The loop ends because the total found is larger than MAX_FACES here: while places are left,
	// some group still has a face without one.
	while (left > 0)
	{
		for (std::size_t i = 0; i < found.size() && left > 0; ++i)
		{
			if (share[i] < found[i])
			{
				++share[i];
				--left;
			}
		}
	}
}

} // namespace

CPhysicalWorld::CPhysicalWorld() : m_pGroup0(nullptr), m_faces{}, m_nFaceCount(0)
{
	CDynamicObstacle::AttachWorld(this);
}

CPhysicalWorld::~CPhysicalWorld()
{
	// Obstacles are detached before the octrees they lend their triangles to are deleted.
	CDynamicObstacle::DetachWorld(this);
	DestoryWorld(-1);
}

COctree* CPhysicalWorld::GetOctree(int group) const
{
	const std::map<int, COctree*>::const_iterator it = m_mapGroups.find(group);
	return it == m_mapGroups.end() ? nullptr : it->second;
}

COctree* CPhysicalWorld::findOrCreate(int group)
{
	// A new key starts as a null pointer, which is filled through the reference. The loops over
	// m_mapGroups rely on this and call the octrees without a null check.
	COctree*& octree = m_mapGroups[group];
	if (!octree)
		octree = new COctree;
	return octree;
}

void CPhysicalWorld::CreatePhysicsWorld(int group, const std::vector<const COctree::SMeshTree*>* nodes)
{
	COctree* octree = findOrCreate(group);
	if (nodes)
	{
		for (const COctree::SMeshTree* node : *nodes)
		{
			if (node)
				octree->PushTriangles(*node, groupTag(node->userProperties));
		}
	}
	// Built once after all the pushes, and also when nodes is null, so that the group exists even
	// if it is empty.
	octree->ConstructOctree();
	if (group == LEVEL_GROUP)
		m_pGroup0 = octree;
}

void CPhysicalWorld::CreatePhysicsWorld(int group, const std::vector<pelune::scene::ISceneNode*>* nodes)
{
	// The trees own the data that meshes only points to, so both must last until the call below
	// returns. Holding them by pointer keeps their addresses fixed while the vector grows.
	std::vector<std::unique_ptr<CLevelMeshTree> > trees;
	std::vector<const COctree::SMeshTree*> meshes;
	for (pelune::scene::ISceneNode* node : nodes ? *nodes : std::vector<pelune::scene::ISceneNode*>())
	{
		if (!node)
			continue;
		trees.emplace_back(new CLevelMeshTree(node));
		meshes.push_back(&trees.back()->GetTree());
	}
	CreatePhysicsWorld(group, &meshes);
}

void CPhysicalWorld::CreatePhysicsWorld(int group, pelune::video::IVideoDriver* driver, const char* file)
{
	pelune::collada::CRootSceneNode* root = pelune::collada::CColladaDatabase::constructScene(
		driver, file, false, &pelune::collada::CColladaDatabase::DefaultFactory);
	if (!root)
		return;
	// The triangles are read under absolute transformations, so these must be current before the
	// nodes are handed on.
	root->updateAbsolutePosition(true);
	const std::vector<pelune::scene::ISceneNode*> nodes(1, root);
	CreatePhysicsWorld(group, &nodes);
	// The scene can go now, as the octree has its own copies of the triangles.
	root->drop();
}

void CPhysicalWorld::CreatePhysicsWorld(int group, const COctree::_Triangle* triangles, int count)
{
	findOrCreate(group)->Create(triangles, count);
}

void CPhysicalWorld::DestoryWorld(int group)
{
	if (group == -1)
	{
		for (auto& g : m_mapGroups)
			delete g.second;
		m_mapGroups.clear();
		m_pGroup0 = nullptr;
	}
	else
	{
		const std::map<int, COctree*>::iterator it = m_mapGroups.find(group);
		if (it != m_mapGroups.end())
		{
			delete it->second;
			m_mapGroups.erase(it);
			if (group == LEVEL_GROUP)
				m_pGroup0 = nullptr;
		}
	}
	// The set is emptied before the releases, so that it holds no pointer to an object that a
	// release destroys. This happens whichever group is destroyed.
	const std::set<CPhysicsObject*> objects = std::move(m_setObjects);
	m_setObjects.clear();
	for (CPhysicsObject* o : objects)
		o->Release();
	m_broadPhase.ReleaseAll();
	m_nFaceCount = 0;
}

void CPhysicalWorld::AddPhysicsObj(CPhysicsObject* object)
{
	// A second insert of the same object fails, so the world counts its reference only once.
	if (!object || !m_setObjects.insert(object).second)
		return;
	++object->m_nReferenceCount;
	m_broadPhase.Register(object);
}

void CPhysicalWorld::RemovePhysicsObj(CPhysicsObject* object)
{
	m_broadPhase.EraseObject(object);
	// Only an object that was in the set gives back a reference; a repeated removal leaves the
	// count alone.
	if (m_setObjects.erase(object))
		object->Release();
}

void CPhysicalWorld::AddDynamicObstacle(unsigned key, const std::vector<COctree::_Triangle*>* triangles)
{
	findOrCreate(OBSTACLE_GROUP)->PushOutTriangles(key, triangles);
}

void CPhysicalWorld::RemoveDynamicObstacle(unsigned key)
{
	// Looks the group up instead of creating it, so that a removal never leaves an empty octree
	// behind.
	if (COctree* octree = GetOctree(OBSTACLE_GROUP))
		octree->EjectOutTriangles(key);
}

// Objects that only the world still holds leave it; the others' boxes follow them.
void CPhysicalWorld::dropReleasedObjects()
{
	// Collected first and erased afterwards, because erasing inside the loop over the set would
	// invalidate its iterator.
	std::vector<CPhysicsObject*> released;
	for (CPhysicsObject* o : m_setObjects)
	{
		// A count of 1 is the reference taken by AddPhysicsObj.
		if (o->m_nReferenceCount <= 1)
		{
			released.push_back(o);
		}
		else if (!o->m_bResting)
		{
			o->m_vCenter = o->m_vPosition;
			o->m_vMinEdge = o->m_vPosition - o->m_vHalfExtent;
			o->m_vMaxEdge = o->m_vPosition + o->m_vHalfExtent;
		}
	}
	for (CPhysicsObject* o : released)
	{
		// The broad phase and the set must forget the pointer before Release, which may destroy
		// the object.
		m_broadPhase.EraseObject(o);
		m_setObjects.erase(o);
		o->Release();
	}
}

void CPhysicalWorld::UpdateWorld(unsigned dt)
{
	dt = std::min(dt, MAX_STEP_MS);
	dropReleasedObjects();
	for (CPhysicsObject* o : m_setObjects)
	{
		// Holds the half size recorded by the previous update. Growth of more than 0.5 in X or Y
		// triggers the test: 20 to 21 does, 20 to 20.4 does not. The costly IsBodyClear comes last
		// in the condition.
		const vector3df& was = o->m_vSweptHalfSize;
		const vector3df& now = o->m_vHalfSize;
		if ((o->m_nFlags & CPhysicsObject::PHYSICS_COLLIDE_LEVEL) && was.X > 0 &&
		    (now.X > was.X + 0.5f || now.Y > was.Y + 0.5f) && !IsBodyClear(o, o->m_vPosition))
			MoveToClearPlace(o);
		o->m_vSweptHalfSize = now;
	}
	// A pass of its own, so that every object has been prepared before the broad phase compares
	// them with each other.
	for (CPhysicsObject* o : m_setObjects)
		o->PreUpdateCollide();
	m_broadPhase.Update();
	// The step factor stays between 0.5 and 1.25: 16 ms would give 0.4 and is raised to 0.5, while
	// the clamped 50 ms gives 1.25.
	const float t = std::max(static_cast<float>(dt) / 40.0f, 0.5f);
	for (CPhysicsObject* o : m_setObjects)
		sweepObject(o, t);
}

void CPhysicalWorld::sweepObject(CPhysicsObject* object, float t)
{
	// Horizontal speed wakes a resting object; without it, the object skips the whole sweep.
	if (object->m_fHorizontalSpeed != 0)
		object->m_bResting = false;
	else if (object->m_bResting)
		return;
	if (!(object->m_nFlags & CPhysicsObject::PHYSICS_COLLIDE_LEVEL))
		return;

	const vector3df P = object->m_vPosition;
	vector3df V = object->m_vVelocity;
	const vector3df R = object->m_vHalfSize;
	const vector3df& last = object->m_vLastCollisionNormal;
	float s = std::sqrt(V.X * V.X + V.Y * V.Y);
	vector3df h;
	if (s > 0)
		h = vector3df(V.X / s, V.Y / s, 0);

	// Moving into a wall: turn the motion along it and remember the wall's push.
	if (s > 0 && last.Z < WALL_NORMAL_Z && last.Z != 0)
	{
		vector3df n(last.X, last.Y, 0);
		collision::Normalize(&n);
		const float d = collision::Dot(&h, &n);
		if (d <= 0)
		{
			// Adding k * s along n cancels the motion into the wall and leaves a tenth of the
			// speed away from it. Head-on with s = 10, d is -1 and k is 1.1, so -10 + 11 leaves 1,
			// and 0.85 after the slide factor.
			const float k = 0.1f - d;
			V = (V + n * (k * s)) * WALL_SLIDE_KEEP;
			object->m_vVelocity = V;
			object->m_vPush = n;
			// Speed and heading are taken again, because the fall below is chosen from the turned
			// motion.
			s = std::sqrt(V.X * V.X + V.Y * V.Y);
			if (s > 0)
				h = vector3df(V.X / s, V.Y / s, 0);
		}
	}

	// This is state shared by the collision code, so it has to be set before the sweep that uses
	// it.
	collision::EPSILON = EPSILON_PER_STEP * t;

	// The sweep's own fall: a slow object sinks at a fixed rate, a moving one follows
	// the slope of its last contact.
	if (20.0f * t >= s)
	{
		// V is a local copy, so this fall acts on the sweep alone and does not build up in
		// m_vVelocity. At t = 0.5, speeds up to 10 sink by 22.5.
		V.Z = -45.0f * t;
	}
	else
	{
		// Negative when moving uphill, positive when moving downhill. With s = 20 the sweep sinks
		// 10 uphill and 20 on the level; downhill at d2 = 0.5 it sinks 40, which keeps the object
		// on the falling slope.
		const float d2 = collision::Dot(&h, &last);
		if (d2 < -0.1f)
			V.Z = -0.5f * s;
		else if (d2 > 0.1f)
			V.Z = -(d2 + 1.5f) * s;
		else
			V.Z = -s;
	}

	vector3df position;
	// Normal and tag need starting values, since the query leaves them unwritten when no face is
	// near.
	vector3df normal(0, 0, 0);
	unsigned char tag = 0;
	const int contacts = GetCollisionResultPosition(P, V, R, &position, &normal, &tag);
	if (contacts == 0)
		normal = vector3df(0, 0, 0);
	// Tag 0 keeps the group of the last tagged face.
	if (tag != 0)
		object->m_nNaviGroup = tag;
	object->OnCollideUpdateResult(position, contacts, normal);

	// Rest needs a contact normal as well as an unchanged position, so an object hanging free is
	// not put to rest.
	if (position == P && object->m_fHorizontalSpeed == 0 && object->m_vLastCollisionNormal != vector3df(0, 0, 0))
		object->m_bResting = true;
}

// Looks from one step above the feet to one step below: for feet at 100, between 130 and 70.
// Without a floor, height and tag keep the caller's values.
bool CPhysicalWorld::floorAt(const vector3df& feet, float& height, int& tag)
{
	vector3df hit;
	int found = 0;
	if (!GetRayCollisionResult(feet + vector3df(0, 0, BODY_STEP), vector3df(0, 0, -1), hit, 2.0f * BODY_STEP, nullptr,
	                           nullptr, nullptr, &found))
		return false;
	height = hit.Z;
	tag = found;
	return true;
}

bool CPhysicalWorld::IsBodyClear(const CPhysicsObject* object, const vector3df& centre)
{
	if (!object)
		return false;
	const vector3df R = object->m_vHalfSize;
	// The half sizes are divisors below; a body without extent in some axis counts as clear.
	if (R.X <= 0 || R.Y <= 0 || R.Z <= 0)
		return true;
	const float feet = centre.Z - R.Z;
	COctree::_AABBbox box;
	box.Min = centre - R - vector3df(QUERY_MARGIN);
	box.Max = centre + R + vector3df(QUERY_MARGIN);
	// Dividing by the half sizes turns the ellipsoid into a unit sphere, so that a single distance
	// tells whether a face comes inside.
	const vector3df scaledCentre(centre.X / R.X, centre.Y / R.Y, centre.Z / R.Z);
	// Every group counts here, including the bodies-only one that rays pass through.
	for (auto& g : m_mapGroups)
	{
		m_bodyFaces.resize(BODY_FACES);
		// GetTriangles adds from this index on, so it starts at 0 again for each group.
		int count = 0;
		g.second->GetTriangles(box, m_bodyFaces.data(), BODY_FACES, count, nullptr);
		for (int i = 0; i < count; ++i)
		{
			const COctree::_Triangle& t = m_bodyFaces[static_cast<std::size_t>(i)];
			const vector3df a(t.A.X / R.X, t.A.Y / R.Y, t.A.Z / R.Z);
			const vector3df b(t.B.X / R.X, t.B.Y / R.Y, t.B.Z / R.Z);
			const vector3df c(t.C.X / R.X, t.C.Y / R.Y, t.C.Z / R.Z);
			const vector3df near = collision::ClosestPointOnTriangle(a, b, c, scaledCentre);
			if ((near - scaledCentre).getLength() >= 1.0f - BODY_TOUCH)
				continue;
			// The floor it stands on, and a low face rising from it (a paving's edge), it may touch.
			vector3df n = (t.B - t.A).crossProduct(t.C - t.A);
			// The normal comes from the unscaled corners, as scaling would tilt it. Taking the
			// absolute Z below makes the corner order irrelevant. With feet at 0, a flat face
			// touched at 25 is allowed and one at 35 blocks.
			collision::Normalize(&n);
			if (std::fabs(n.Z) >= 0.7f && near.Z * R.Z <= feet + BODY_STEP)
				continue;
			return false;
		}
	}
	for (const CPhysicsObject* other : m_setObjects)
	{
		if (other == object || !(other->m_nFlags & CPhysicsObject::PHYSICS_PUSHES_OTHERS))
			continue;
		// Bodies are compared as circles seen from above; their heights play no part.
		const float dx = other->m_vPosition.X - centre.X, dy = other->m_vPosition.Y - centre.Y;
		if (std::sqrt(dx * dx + dy * dy) < other->GetRadius() + object->GetRadius())
			return false;
	}
	return true;
}

void CPhysicalWorld::SetBodyAt(CPhysicsObject* object, const vector3df& centre)
{
	object->OnCollideUpdateResult(centre, 0, object->m_vLastCollisionNormal);
	// Middle and box are set here because UpdateWorld has already refreshed them when it moves a
	// body, and the broad phase runs right after.
	object->m_vCenter = centre;
	object->m_vMinEdge = centre - object->m_vHalfExtent;
	object->m_vMaxEdge = centre + object->m_vHalfExtent;
	object->m_bResting = false;
}

bool CPhysicalWorld::MoveToClearPlace(CPhysicsObject* object)
{
	if (!object || m_mapGroups.empty())
		return false;
	const vector3df R = object->m_vHalfSize;
	const vector3df feet = object->m_vPosition - vector3df(0, 0, R.Z);
	float height = feet.Z;
	int group = 0;
	// Without a floor underfoot the group stays 0, and then a floor with any tag will do.
	if (!floorAt(feet, height, group))
		group = 0;
	// A half size of 25 gives a reach of 100, which makes ten rings.
	const float reach = BODY_REACH_BODIES * std::max(R.X, R.Y);
	for (float ring = BODY_RING; ring <= reach; ring += BODY_RING)
	{
		// Keeps neighbouring places about one ring distance apart: ring 10 is raised to 8 places,
		// ring 20 gets 12, ring 30 gets 18.
		const int steps = std::max(8, static_cast<int>(6.2831853f * ring / BODY_RING));
		for (int k = 0; k < steps; ++k)
		{
			const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(steps);
			const vector3df at(feet.X + ring * std::cos(a), feet.Y + ring * std::sin(a), feet.Z);
			float floor = 0;
			int tag = 0;
			if (!floorAt(at, floor, tag) || (group != 0 && tag != group))
				continue;
			// The way is tested above step height, so that low edges which a body may step over do
			// not block it.
			const vector3df from = feet + vector3df(0, 0, BODY_WAY_HEIGHT);
			const vector3df to(at.X, at.Y, floor + BODY_WAY_HEIGHT);
			vector3df way = to - from;
			const float length = way.getLength();
			vector3df hit;
			// The ray query needs a unit direction, and the length test keeps the division from
			// zero.
			if (length > 0 && GetRayCollisionResult(from, way / length, hit, length, nullptr, nullptr, nullptr, nullptr))
				continue;
			// The half unit lifts the body just off the floor; the next sweep lets it sink.
			const vector3df centre(at.X, at.Y, floor + R.Z + 0.5f);
			if (!IsBodyClear(object, centre))
				continue;
			SetBodyAt(object, centre);
			return true;
		}
	}
	pelune::os::Printer::logf(pelune::ELL_WARNING, "No clear place within %.0f for a body of radius %.0f at %.0f, %.0f",
	                          static_cast<double>(reach), static_cast<double>(R.X), static_cast<double>(feet.X),
	                          static_cast<double>(feet.Y));
	return false;
}

int CPhysicalWorld::gatherFaces(const COctree::_AABBbox& box)
{
	const std::size_t groups = m_mapGroups.size();
	// Each group gets its own stretch of MAX_FACES places, group i starting at i * MAX_FACES, so
	// no group can overwrite another's candidates.
	m_candidates.resize(groups * MAX_FACES);
	std::vector<int>& found = m_found;
	found.assign(groups, 0);
	std::size_t i = 0;
	for (auto& g : m_mapGroups)
	{
		g.second->GetTriangles(box, &m_candidates[i * MAX_FACES], MAX_FACES, found[i], nullptr);
		++i;
	}
	std::vector<int>& share = m_share;
	shareFaces(found, share);

	int n = 0;
	for (i = 0; i < groups; ++i)
	{
		for (int j = 0; j < share[i]; ++j)
		{
			const COctree::_Triangle& t = m_candidates[i * MAX_FACES + j];
			// n stays below MAX_FACES here, because shareFaces never hands out more places than
			// that.
			collision::_COLLIDE_FACE& face = m_faces[n++];
			face.A = t.A;
			face.B = t.B;
			face.C = t.C;
			face.skip = 0;
			face.tag = t.tag;
		}
	}
	return n;
}

int CPhysicalWorld::GetCollisionResultPosition(const vector3df& P, const vector3df& V, const vector3df& R,
                                               vector3df* outPosition, vector3df* outNormal, unsigned char* outTag)
{
	if (m_mapGroups.empty())
	{
		if (outPosition)
			*outPosition = P + V;
		return 0;
	}

	COctree::_AABBbox box;
	box.Min = P - R - vector3df(QUERY_MARGIN);
	box.Max = P + R + vector3df(QUERY_MARGIN);
	const float v[3] = {V.X, V.Y, V.Z};
	float* lo[3] = {&box.Min.X, &box.Min.Y, &box.Min.Z};
	float* hi[3] = {&box.Max.X, &box.Max.Y, &box.Max.Z};
	// Stretches the box only towards the motion: with V.X = -5, Min.X drops by 5 and Max.X stays.
	for (int a = 0; a < 3; ++a)
	{
		if (v[a] < 0)
			*lo[a] += v[a];
		else if (v[a] > 0)
			*hi[a] += v[a];
	}

	m_nFaceCount = gatherFaces(box);
	if (m_nFaceCount == 0)
	{
		if (outPosition)
			*outPosition = P + V;
		return 0;
	}

	collision::TCollisionPacket packet = {};
	packet.velocity = V;
	packet.radii = R;
	// Index 0 is a real face, so -1 marks that none was hit, and the caller's tag is then left
	// alone.
	packet.lastFaceIndex = -1;
	int depth = 0;
	const vector3df result = collision::GetPosition(&packet, P, V, m_faces, m_nFaceCount, depth);

	if (packet.lastFaceIndex >= 0 && outTag)
		*outTag = m_faces[packet.lastFaceIndex].tag;
	if (outNormal)
		*outNormal = packet.collisionNormalSum;
	if (outPosition)
		*outPosition = result;
	// Either count alone makes the answer nonzero, so embedding is reported as contact even
	// without a swept collision.
	return std::max(packet.embeddingCount, packet.collisionCount);
}

bool CPhysicalWorld::GetRayCollisionResult(const vector3df& start, const vector3df& direction, vector3df& outPoint,
                                           float length, vector3df* outNormal, pelune::core::triangle3df* outTriangle,
                                           pelune::core::vector2d<float>*, int* outTag)
{
	const pelune::core::line3df segment(start, start + direction * length);
	float best = length;
	bool hit = false;
	vector3df point;
	COctree::_Triangle triangle = {};
	for (auto& g : m_mapGroups)
	{
		if (g.first == BODIES_ONLY_GROUP)
			continue;
		vector3df p;
		COctree::_Triangle t = {};
		// A miss answers length, which is not below best. On equal distances the group with the
		// lower number keeps the hit.
		const float r = g.second->getCollisionPoint(segment, p, t, length);
		if (r < best)
		{
			point = p;
			triangle = t;
			best = r;
			hit = true;
		}
	}
	// Written on a miss too, with all corners zero, whereas the normal is written only by a hit.
	if (outTriangle)
		*outTriangle = pelune::core::triangle3df(triangle.A, triangle.B, triangle.C);
	if (!hit)
	{
		outPoint = start + direction * length;
		if (outTag)
			*outTag = 0;
		return false;
	}
	// C comes before B because model triangles are stored with their corners reversed; swapping
	// the two would flip the normal.
	vector3df n = (triangle.C - triangle.A).crossProduct(triangle.B - triangle.A);
	collision::Normalize(&n);
	if (outNormal)
		*outNormal = n;
	outPoint = point;
	if (outTag)
		*outTag = triangle.tag;
	return true;
}
