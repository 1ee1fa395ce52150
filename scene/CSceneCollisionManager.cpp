/*
 * Answers geometric questions about the scene: where a point lands on the screen, which ray a
 * pixel stands for, what a ray hits, and how far an ellipsoid can move before it has to slide.
 * Triangle queries go through fetchTriangles, which fills the one shared buffer Triangles, so each
 * fetch overwrites the last and results must be used before the next. Ellipsoid movement scales
 * space until the body is a unit sphere, then sweeps and slides recursively with its state in
 * SCollisionData. Picking by box needs no triangles and walks the node tree instead.
 */
#include "scene/CSceneCollisionManager.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/plane3d.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ITriangleSelector.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace scene
{

namespace
{

typedef core::vector3d<f32> CollisionVector;

//! normalise((P3 - P1) × (P2 - P1)); a zero normal stays zero.
CollisionVector collisionTriangleNormal(const core::triangle3d<f32>& t)
{
	// The order of the factors fixes which side is the front. Corners (0,0,0), (1,0,0), (0,1,0)
	// give (0,0,-1). testTriangleIntersection relies on this side when it drops triangles that the
	// sphere is leaving.
	CollisionVector n = (t.pointC - t.pointA).crossProduct(t.pointB - t.pointA);
	return n.normalize();
}

CollisionVector collisionNormalized(CollisionVector v)
{
	// The argument is a copy, so normalising in place leaves the caller's vector alone.
	return v.normalize();
}

bool collisionPointInTriangle(const CollisionVector& p, const core::triangle3d<f32>& t)
{
	return t.isOnSameSide(p, t.pointA, t.pointB, t.pointC) && t.isOnSameSide(p, t.pointB, t.pointA, t.pointC) &&
		t.isOnSameSide(p, t.pointC, t.pointA, t.pointB);
}

//! The barycentric sign test of a point in the triangle's plane; -0 counts as negative.
bool collisionPointInTriangleBySigns(const CollisionVector& p, const core::triangle3d<f32>& t)
{
	const CollisionVector f = t.pointB - t.pointA;
	const CollisionVector g = t.pointC - t.pointA;
	const CollisionVector v = p - t.pointA;
	const f32 a = f.dotProduct(f);
	const f32 b = f.dotProduct(g);
	const f32 c = g.dotProduct(g);
	const f32 d = v.dotProduct(f);
	const f32 e = v.dotProduct(g);
	// x and y are the barycentric weights times the common factor a*c - b*b, which saves a
	// division. For corners (0,0,0), (1,0,0), (0,1,0) the point (0.25,0.25,0) gives x = y = 0.25
	// and z = -0.5, so it is inside; (1,1,0) gives z = 1 and is outside. A point on the side
	// opposite pointA gives z = 0 and is not counted.
	const f32 x = d * c - e * b;
	const f32 y = e * a - d * b;
	const f32 z = x + y - (a * c - b * b);
	return std::signbit(z) && !std::signbit(x) && !std::signbit(y);
}

bool collisionAllBelow(f32 a, f32 b, f32 c, f32 limit)
{
	return a < limit && b < limit && c < limit;
}

bool collisionAllAbove(f32 a, f32 b, f32 c, f32 limit)
{
	return a > limit && b > limit && c > limit;
}

//! All three corners beyond the box on one side of one axis.
bool collisionOutsideBox(const core::triangle3d<f32>& t, const core::aabbox3d<f32>& box)
{
	const CollisionVector& a = t.pointA;
	const CollisionVector& b = t.pointB;
	const CollisionVector& c = t.pointC;
	// The comparisons are strict, so a triangle touching the box is kept. This is a coarse filter:
	// a triangle that passes can still miss the box diagonally.
	return collisionAllBelow(a.X, b.X, c.X, box.MinEdge.X) || collisionAllAbove(a.X, b.X, c.X, box.MaxEdge.X) ||
		collisionAllBelow(a.Y, b.Y, c.Y, box.MinEdge.Y) || collisionAllAbove(a.Y, b.Y, c.Y, box.MaxEdge.Y) ||
		collisionAllBelow(a.Z, b.Z, c.Z, box.MinEdge.Z) || collisionAllAbove(a.Z, b.Z, c.Z, box.MaxEdge.Z);
}

core::aabbox3d<f32> collisionBoxOf(const CollisionVector& a, const CollisionVector& b)
{
	// Starting from one point and adding the other keeps MinEdge below MaxEdge whichever way the
	// segment runs.
	core::aabbox3d<f32> box(a);
	box.addInternalPoint(b);
	return box;
}

//! The corner where three planes of a frustum meet, (0,0,0) where they do not.
CollisionVector collisionFrustumCorner(const core::plane3d<f32>& a, const core::plane3d<f32>& b,
	const core::plane3d<f32>& c)
{
	CollisionVector p(0.0f, 0.0f, 0.0f);
	if (!a.getIntersectionWithPlanes(b, c, p))
		p.set(0.0f, 0.0f, 0.0f);
	return p;
}

} // namespace

CSceneCollisionManager::CSceneCollisionManager(CSceneManager* manager, video::IVideoDriver* driver)
	: Manager(manager), Driver(driver)
{
	// The driver is reference counted and released in the destructor. The manager is held as a
	// plain pointer, so it has to outlive this object.
	if (Driver)
		Driver->grab();
}

CSceneCollisionManager::~CSceneCollisionManager()
{
	if (Driver)
		Driver->drop();
}

ICameraSceneNode* CSceneCollisionManager::cameraOrActive(ICameraSceneNode* camera) const
{
	// Reads Manager unchecked when no camera is given, so callers test Manager first.
	return camera ? camera : Manager->getActiveCamera();
}

bool CSceneCollisionManager::currentViewport(core::rect<s32>& out) const
{
	// Leaves out untouched when there is no driver or render target.
	const video::IRenderTarget* target = Driver ? Driver->getCurrentRenderTarget() : nullptr;
	if (!target)
		return false;
	out = target->getViewport();
	return true;
}

s32 CSceneCollisionManager::fetchTriangles(ITriangleSelector* selector, const core::aabbox3d<f32>& box,
	const core::CMatrix4<f32>* transform)
{
	const s32 count = selector->getTriangleCount();
	// The buffer is sized for every triangle of the selector, but the selector may write fewer for
	// the given box. Only the first entries, up to the returned count, belong to this query; the
	// rest can be left over from earlier.
	Triangles.resize(count > 0 ? static_cast<size_t>(count) : 0);
	s32 written = 0;
	selector->getTriangles(Triangles.data(), static_cast<s32>(Triangles.size()), written, box, transform);
	return written;
}

// Projection and rays

core::position2d<s32> CSceneCollisionManager::getScreenCoordinatesFrom3DPosition(core::vector3d<f32> position,
	ICameraSceneNode* camera)
{
	camera = Manager && Driver ? cameraOrActive(camera) : nullptr;
	core::rect<s32> viewport;
	if (!camera || !currentViewport(viewport))
		return core::position2d<s32>(-1000, -1000);

	const s32 halfWidth = (viewport.LowerRightCorner.X - viewport.UpperLeftCorner.X) / 2;
	const s32 halfHeight = (viewport.LowerRightCorner.Y - viewport.UpperLeftCorner.Y) / 2;
	// The product applies the view matrix first and the projection second.
	const core::CMatrix4<f32> m = camera->getProjectionMatrix() * camera->getViewMatrix();
	f32 v[4] = {position.X, position.Y, position.Z, 1.0f};
	m.multiplyWith1x4Matrix(v);
	// A negative w means the point lies behind the eye. It gets its own far-off value, different
	// from the -1000 for a missing camera or viewport.
	if (v[3] < 0.0f)
		return core::position2d<s32>(-10000, -10000);

	// With w = 0 there is nothing to divide by, so the coordinates are used as they are.
	const f32 r = v[3] == 0.0f ? 1.0f : 1.0f / v[3];
	const f32 hw = static_cast<f32>(halfWidth);
	const f32 hh = static_cast<f32>(halfHeight);
	// A point on the eye's plane projects without bound: held far off the screen, in range.
	const auto pixel = [](f32 offset) {
		const f32 far = 1.0e7f;
		// Adding 0.5 before floor rounds to the nearest pixel, for negative offsets too. The clamp
		// has to come before the cast, because converting a float outside the range of s32 is
		// undefined; NaN, the one value unequal to itself, takes the far value.
		const f32 rounded = std::floor(0.5f + offset);
		return static_cast<s32>(rounded != rounded ? far : std::max(-far, std::min(far, rounded)));
	};
	// Screen Y grows downwards, hence the minus. In an 800 by 600 viewport, a point at x = y = 0.5
	// after the divide lands at (400 + 200, 300 - 150) = (600, 150), counted from the viewport's
	// own corner.
	return core::position2d<s32>(halfWidth + pixel(r * (hw * v[0])), halfHeight - pixel(hh * (r * v[1])));
}

core::line3d<f32> CSceneCollisionManager::getRayFromScreenCoordinates(core::position2d<s32> pixel,
	ICameraSceneNode* camera)
{
	// Start and end are equal, which is how callers recognise that no ray could be built.
	core::line3d<f32> ray(0, 0, 0, 0, 0, 0);
	camera = Manager ? cameraOrActive(camera) : nullptr;
	core::rect<s32> viewport;
	if (!camera || !currentViewport(viewport))
		return ray;
	const s32 width = viewport.LowerRightCorner.X - viewport.UpperLeftCorner.X;
	const s32 height = viewport.LowerRightCorner.Y - viewport.UpperLeftCorner.Y;
	// Guards the divisions by width and height below.
	if (width <= 0 || height <= 0)
		return ray;

	const SViewFrustum& f = *camera->getViewFrustum();
	const core::plane3d<f32>* p = f.Planes;
	const CollisionVector leftUp = collisionFrustumCorner(p[SViewFrustum::VF_FAR_PLANE],
		p[SViewFrustum::VF_TOP_PLANE], p[SViewFrustum::VF_LEFT_PLANE]);
	const CollisionVector rightUp = collisionFrustumCorner(p[SViewFrustum::VF_FAR_PLANE],
		p[SViewFrustum::VF_TOP_PLANE], p[SViewFrustum::VF_RIGHT_PLANE]);
	const CollisionVector leftDown = collisionFrustumCorner(p[SViewFrustum::VF_FAR_PLANE],
		p[SViewFrustum::VF_BOTTOM_PLANE], p[SViewFrustum::VF_LEFT_PLANE]);
	// Three corners of the far rectangle are enough: the two sides leaving the upper left one span
	// it.
	const CollisionVector leftToRight = rightUp - leftUp;
	const CollisionVector upToDown = leftDown - leftUp;

	const f32 dx = static_cast<f32>(pixel.X) / static_cast<f32>(width);
	const f32 dy = static_cast<f32>(pixel.Y) / static_cast<f32>(height);
	// Perspective rays all leave from the camera. Orthogonal rays run parallel, so the start moves
	// across the view by the same share as the end: pixel 200 of 800 gives dx = 0.25, a start a
	// quarter of the width left of centre.
	if (camera->isOrthogonal())
		ray.start = f.CameraPosition + leftToRight * (dx - 0.5f) + upToDown * (dy - 0.5f);
	else
		ray.start = f.CameraPosition;
	ray.end = leftUp + leftToRight * dx + upToDown * dy;
	return ray;
}

// Ray against triangles

bool CSceneCollisionManager::getCollisionPoint(const core::line3d<f32>& ray, ITriangleSelector* selector,
	core::vector3d<f32>& outCollisionPoint, core::triangle3d<f32>& outTriangle)
{
	if (!selector)
		return false;
	const core::aabbox3d<f32> box = collisionBoxOf(ray.start, ray.end);
	const s32 count = fetchTriangles(selector, box, nullptr);

	// With a unit direction, d below is a true distance along the ray. A ray of zero length has a
	// zero direction, so every triangle fails the parallel test and nothing is found.
	const CollisionVector direction = collisionNormalized(ray.end - ray.start);
	const f32 rayLengthSQ = ray.getLengthSQ();
	f32 nearest = FLT_MAX;
	bool found = false;
	for (s32 i = 0; i < count; ++i)
	{
		const core::triangle3d<f32>& t = Triangles[i];
		// Only the axis ranges reject early: corners farther than the nearest hit say nothing
		// about where a large triangle is met.
		if (collisionOutsideBox(t, box))
			continue;
		const CollisionVector n = collisionTriangleNormal(t);
		const f32 t2 = n.dotProduct(direction);
		// Skips triangles parallel to the ray, which would divide by almost zero, and degenerate
		// ones, whose normal is zero. Because of fabs, both sides of a triangle can be hit.
		if (std::fabs(t2) <= 1e-6f)
			continue;
		// Distance to the plane along the ray. From (0,0,5) towards (0,0,-5) with normal (0,0,1)
		// and the plane z = 0, t2 is -1 and d = -(5 - 0) / -1 = 5.
		const f32 d = -(n.dotProduct(ray.start) - n.dotProduct(t.pointA)) / t2;
		const CollisionVector point = ray.start + direction * d;
		if (!collisionPointInTriangle(point, t))
			continue;
		const f32 toStart = point.getDistanceFromSQ(ray.start);
		// A point on the line lies between both ends exactly when it is nearer to each than the
		// ray is long. With length 10 and d = -2 the end is 12 away, and 144 is not below 100. The
		// outputs are written only for a hit, so they keep their old values when the result is
		// false.
		if (toStart < rayLengthSQ && point.getDistanceFromSQ(ray.end) < rayLengthSQ && toStart < nearest)
		{
			nearest = toStart;
			outTriangle = t;
			outCollisionPoint = point;
			found = true;
		}
	}
	return found;
}

// Ellipsoid movement

core::vector3d<f32> CSceneCollisionManager::getCollisionResultPosition(ITriangleSelector* selector,
	const core::vector3d<f32>& ellipsoidPosition, const core::vector3d<f32>& ellipsoidRadius,
	const core::vector3d<f32>& ellipsoidDirectionAndSpeed, core::triangle3d<f32>& outTriangle, bool& outFalling,
	f32 slidingSpeed, const core::vector3d<f32>& gravityDirectionAndSpeed)
{
	return collideEllipsoidWithWorld(selector, ellipsoidPosition, ellipsoidRadius, ellipsoidDirectionAndSpeed,
		slidingSpeed, gravityDirectionAndSpeed, outTriangle, outFalling);
}

core::vector3d<f32> CSceneCollisionManager::collideEllipsoidWithWorld(ITriangleSelector* selector,
	const core::vector3d<f32>& position, const core::vector3d<f32>& radius, const core::vector3d<f32>& velocity,
	f32 slidingSpeed, const core::vector3d<f32>& gravity, core::triangle3d<f32>& outTriangle, bool& outFalling)
{
	// The radius is a divisor below, so a zero component ends the call. outTriangle and outFalling
	// are then left as the caller set them.
	if (!selector || radius.X == 0.0f || radius.Y == 0.0f || radius.Z == 0.0f)
		return position;

	SCollisionData data;
	data.EllipsoidRadius = radius;
	data.WorldVelocity = velocity;
	data.WorldPosition = position;
	data.NearestDistance = FLT_MAX;
	data.Selector = selector;
	data.SlidingSpeed = slidingSpeed;
	data.TriangleHits = 0;

	// Dividing by the radius turns the ellipsoid into a sphere of radius 1. WorldPosition and
	// WorldVelocity stay in world units, because the box for the selector is built from them.
	CollisionVector finalPosition = collideWithWorld(0, data, position / radius, velocity / radius);
	outFalling = false;
	if (gravity != CollisionVector(0.0f, 0.0f, 0.0f))
	{
		// Gravity is a second sweep from where the first one ended. The hit count starts again at
		// zero, so outFalling tells whether gravity alone met nothing.
		data.WorldPosition = finalPosition * radius;
		data.WorldVelocity = gravity;
		data.TriangleHits = 0;
		finalPosition = collideWithWorld(0, data, finalPosition, gravity / radius);
		outFalling = data.TriangleHits == 0;
	}
	if (data.TriangleHits)
	{
		outTriangle = data.IntersectionTriangle;
		// The stored triangle is in sphere space; multiplying by the radius takes it back to world
		// units.
		outTriangle.pointA *= radius;
		outTriangle.pointB *= radius;
		outTriangle.pointC *= radius;
	}
	return finalPosition * radius;
}

core::vector3d<f32> CSceneCollisionManager::collideWithWorld(s32 recursionDepth, SCollisionData& data,
	const core::vector3d<f32>& position, const core::vector3d<f32>& velocity)
{
	const f32 closeDistance = data.SlidingSpeed;
	// Depths 0 to 5 may sweep, so one pass makes at most six. This ends the recursion in a corner
	// where each slide runs into another face.
	if (recursionDepth > 5)
		return position;

	data.Velocity = velocity;
	data.NormalizedVelocity = collisionNormalized(velocity);
	data.BasePoint = position;
	// The found state belongs to one sweep and is cleared each time, while TriangleHits runs on
	// through the recursion for the caller to read.
	data.FoundCollision = false;
	data.NearestDistance = FLT_MAX;

	core::aabbox3d<f32> box = collisionBoxOf(data.WorldPosition, data.WorldPosition + data.WorldVelocity);
	// Grown by the radius on every side, so the box covers the whole body along its path and not
	// just its centre.
	box.MinEdge -= data.EllipsoidRadius;
	box.MaxEdge += data.EllipsoidRadius;
	core::CMatrix4<f32> scale;
	// The diagonal scales triangles into sphere space; a radius of (2,4,2) gives factors 0.5, 0.25
	// and 0.5. The box passed beside it stays in world units.
	scale[0] = 1.0f / data.EllipsoidRadius.X;
	scale[5] = 1.0f / data.EllipsoidRadius.Y;
	scale[10] = 1.0f / data.EllipsoidRadius.Z;
	const s32 count = fetchTriangles(data.Selector, box, &scale);
	for (s32 i = 0; i < count; ++i)
		testTriangleIntersection(data, Triangles[i]);

	if (!data.FoundCollision)
		return position + velocity;

	const CollisionVector destination = position + velocity;
	CollisionVector newBase = position;
	if (data.NearestDistance >= closeDistance)
	{
		// Stops closeDistance short of the contact so that the next sweep does not begin touching
		// the surface. With a hit at 0.5 and a closeDistance of 0.01 the sphere moves 0.49, and
		// the contact point is pulled back by the same 0.01. A nearer hit leaves the sphere where
		// it is.
		const CollisionVector v = data.NormalizedVelocity * (data.NearestDistance - closeDistance);
		newBase = data.BasePoint + v;
		data.IntersectionPoint -= collisionNormalized(v) * closeDistance;
	}

	const CollisionVector slideNormal = collisionNormalized(newBase - data.IntersectionPoint);
	// Drops the destination onto the plane through the contact, at right angles to the line from
	// contact to centre. With the contact at the origin, a normal of (0,1,0) and a destination of
	// (3,-2,0) it becomes (3,0,0): the downward part is lost and the sideways part remains as the
	// slide.
	const CollisionVector newDestination = destination -
		slideNormal * (slideNormal.dotProduct(destination) - slideNormal.dotProduct(data.IntersectionPoint));
	const CollisionVector newVelocity = newDestination - data.IntersectionPoint;
	// A remainder shorter than the gap is not worth another sweep, and this also ends head-on
	// hits, where nothing is left to slide.
	if (newVelocity.getLength() < closeDistance)
		return newBase;
	return collideWithWorld(recursionDepth + 1, data, newBase, newVelocity);
}

void CSceneCollisionManager::testTriangleIntersection(SCollisionData& data, const core::triangle3d<f32>& triangle)
{
	const CollisionVector n = collisionTriangleNormal(triangle);
	// The sphere is moving away from the front side, so this triangle does not hold it back.
	if (n.dotProduct(data.NormalizedVelocity) > 0.0f)
		return;

	const CollisionVector& base = data.BasePoint;
	const CollisionVector& velocity = data.Velocity;
	const f32 planeDistance = n.dotProduct(base) - n.dotProduct(triangle.pointA);
	const f32 normalDotVelocity = n.dotProduct(velocity);

	bool embedded = false;
	f32 t0 = 0.0f;
	// The sphere travels parallel to the plane. It either stays a radius or more away, or overlaps
	// the plane for the whole move, and then only corners and edges can be struck.
	if (std::fabs(normalDotVelocity) <= 1e-6f)
	{
		if (std::fabs(planeDistance) >= 1.0f)
			return;
		embedded = true;
	}
	else
	{
		// Times at which the centre is one radius from the plane on either side, as fractions of
		// the move. With planeDistance 3 and normalDotVelocity -4 they are 1 and 0.5; after the
		// swap the first touch is at 0.5.
		t0 = (-1.0f - planeDistance) / normalDotVelocity;
		f32 t1 = (1.0f - planeDistance) / normalDotVelocity;
		if (t0 > t1)
			std::swap(t0, t1);
		if (t0 > 1.0f || t1 < 0.0f)
			return;
		// A negative t0 means the sphere already cuts the plane at the start, so contact is taken
		// at time 0.
		t0 = t0 < 0.0f ? 0.0f : (t0 > 1.0f ? 1.0f : t0);
	}

	CollisionVector contact;
	bool found = false;
	f32 t = 1.0f;
	if (!embedded)
	{
		// The sphere's point nearest the plane at the moment of first touch. If it lies inside the
		// triangle no corner or edge can be met sooner, so those tests are skipped.
		const CollisionVector planePoint = base - n + velocity * t0;
		if (collisionPointInTriangleBySigns(planePoint, triangle))
		{
			found = true;
			t = t0;
			contact = planePoint;
		}
	}

	if (!found)
	{
		const f32 a = velocity.getLengthSQ();
		const CollisionVector* corners[3] = {&triangle.pointA, &triangle.pointB, &triangle.pointC};
		for (const CollisionVector* corner : corners)
		{
			if (found)
				break;
			// Coefficients for the time at which the centre is exactly 1 away from the corner. t
			// is the upper limit, so hits beyond the end of the move do not count.
			const f32 b = 2.0f * velocity.dotProduct(base - *corner);
			const f32 c = corner->getDistanceFromSQ(base) - 1.0f;
			f32 root;
			if (getLowestRoot(a, b, c, t, root))
			{
				t = root;
				found = true;
				contact = *corner;
			}
		}

		for (s32 e = 0; e < 3; ++e)
		{
			const CollisionVector& from = *corners[e];
			const CollisionVector& to = *corners[(e + 1) % 3];
			const CollisionVector edge = to - from;
			const CollisionVector baseToVertex = from - base;
			const f32 edgeSQ = edge.getLengthSQ();
			const f32 edgeDotVelocity = edge.dotProduct(velocity);
			const f32 edgeDotBase = edge.dotProduct(baseToVertex);
			// The same condition for the distance to the endless line through the edge. For an
			// edge from (0,0,0) to (4,0,0), base (1,3,0) and velocity (0,-4,0), the coefficients
			// are -256, 384 and -128, with roots 0.5 and 1. Since t is the limit, an edge replaces
			// an earlier find only if it is struck sooner.
			const f32 a2 = edgeSQ * -velocity.getLengthSQ() + edgeDotVelocity * edgeDotVelocity;
			const f32 b2 = edgeSQ * (2.0f * velocity.dotProduct(baseToVertex)) - 2.0f * edgeDotVelocity * edgeDotBase;
			const f32 c2 = edgeSQ * (1.0f - baseToVertex.getLengthSQ()) + edgeDotBase * edgeDotBase;
			f32 root;
			if (!getLowestRoot(a2, b2, c2, t, root))
				continue;
			// Place of the contact along the edge, from 0 to 1; outside that the line is met
			// beyond the corners. In the example it is 4 / 16 = 0.25, the point (1,0,0). An edge
			// of zero length has a2 = 0 and was turned away above, so edgeSQ is not zero here.
			const f32 f = (edgeDotVelocity * root - edgeDotBase) / edgeSQ;
			if (f >= 0.0f && f <= 1.0f)
			{
				t = root;
				found = true;
				contact = from + edge * f;
			}
		}
	}
	if (!found)
		return;

	// The fraction becomes a length in sphere space, the unit in which collideWithWorld compares
	// it with the sliding gap.
	const f32 distance = t * velocity.getLength();
	if (!data.FoundCollision || distance < data.NearestDistance)
	{
		data.NearestDistance = distance;
		data.IntersectionPoint = contact;
		data.FoundCollision = true;
		data.IntersectionTriangle = triangle;
		// Counts each time a nearer contact replaces the last, not the triangles touched; callers
		// use it only as zero or not.
		++data.TriangleHits;
	}
}

bool CSceneCollisionManager::getLowestRoot(f32 a, f32 b, f32 c, f32 maxR, f32& root)
{
	const f32 determinant = b * b - 4.0f * a * c;
	// A zero leading term has no quadratic roots (a resting sphere or a degenerate edge).
	if (determinant < 0.0f || a == 0.0f)
		return false;
	const f32 sqrtD = std::sqrt(determinant);
	f32 r1 = (-b - sqrtD) / (2.0f * a);
	f32 r2 = (-b + sqrtD) / (2.0f * a);
	// A negative a, as the edge test produces, reverses the order of the roots. For -1, 3, -2 they
	// come out as 2 and 1, and the swap puts 1 first.
	if (r1 > r2)
		std::swap(r1, r2);
	if (r1 > 0.0f && r1 < maxR)
	{
		root = r1;
		return true;
	}
	// Reached when the smaller root is at or before the start. Both limits are exclusive, and root
	// is left untouched if neither fits.
	if (r2 > 0.0f && r2 < maxR)
	{
		root = r2;
		return true;
	}
	return false;
}

// Picking by bounding box

void CSceneCollisionManager::getPickedNodeBB(ISceneNode* node, const core::line3d<f32>& ray, s32 bits,
	bool noDebugObjects, f32& outBestDistance, ISceneNode*& outBestNode)
{
	// Only descendants are tested, never the node passed in. A hidden child takes its whole
	// subtree out of the search, while a visible one that fails the filter is still descended
	// into.
	for (ISceneNode* child : node->getChildren())
	{
		if (!child->isVisible())
			continue;
		// A mask of 0 admits every node; otherwise one shared bit is enough. Mask 6 admits ID 4
		// but not ID 1.
		const bool candidate = !(noDebugObjects && child->isDebugObject()) && (bits == 0 || (bits & child->getID()));
		if (candidate)
		{
			core::CMatrix4<f32> toObject(core::EM4CONST_NOTHING);
			if (!child->getAbsoluteTransformation().getInverse(toObject))
				continue;
			CollisionVector start;
			CollisionVector end;
			// The ray is moved into the child's space, because its bounding box is given there and
			// is aligned to those axes.
			toObject.transformVect(start, ray.start);
			toObject.transformVect(end, ray.end);
			const core::aabbox3d<f32>& box = child->getBoundingBox();
			if (box.intersectsWithLine(start, end))
			{
				f32 farthest = 0.0f;
				for (s32 corner = 0; corner < 8; ++corner)
				{
					// The three low bits of corner choose the maximum or minimum per axis: corner
					// 5, binary 101, is max X, min Y, max Z.
					const CollisionVector p(corner & 1 ? box.MaxEdge.X : box.MinEdge.X,
						corner & 2 ? box.MaxEdge.Y : box.MinEdge.Y, corner & 4 ? box.MaxEdge.Z : box.MinEdge.Z);
					const f32 d = p.getDistanceFromSQ(start);
					if (d > farthest)
						farthest = d;
				}
				// Ranking by the farthest corner favours a small box inside a large one: a crate
				// reaching 20 away (400 squared) beats the room around it reaching 100 (10000). On
				// a tie the node found first stays.
				if (farthest < outBestDistance)
				{
					outBestDistance = farthest;
					outBestNode = child;
				}
			}
		}
		getPickedNodeBB(child, ray, bits, noDebugObjects, outBestDistance, outBestNode);
	}
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromRayBB(core::line3d<f32> ray, s32 idBitMask, bool noDebugObjects,
	ISceneNode* start)
{
	if (!start)
		start = Manager ? Manager->getRootSceneNode() : nullptr;
	if (!start)
		return nullptr;
	// Starts above any real distance, so the first box hit is accepted; best stays null when
	// nothing is hit.
	f32 bestDistance = FLT_MAX;
	ISceneNode* best = nullptr;
	getPickedNodeBB(start, ray, idBitMask, noDebugObjects, bestDistance, best);
	return best;
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> pixel, s32 idBitMask,
	bool noDebugObjects)
{
	const core::line3d<f32> ray = getRayFromScreenCoordinates(pixel, nullptr);
	// Equal ends are the sign that no ray could be made, for want of a camera or a viewport.
	if (ray.start == ray.end)
		return nullptr;
	return getSceneNodeFromRayBB(ray, idBitMask, noDebugObjects, nullptr);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask,
	bool noDebugObjects)
{
	if (!camera)
		return nullptr;
	const CollisionVector start = camera->getAbsolutePosition();
	// The ray follows the line of sight to the far distance, so the target gives only the
	// direction and nodes beyond it can still be picked.
	const CollisionVector end = start + collisionNormalized(camera->getTarget() - start) * camera->getFarValue();
	return getSceneNodeFromRayBB(core::line3d<f32>(start, end), idBitMask, noDebugObjects, nullptr);
}

} // namespace scene
} // namespace pelune
