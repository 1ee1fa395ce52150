/*
 * Supplies collision tests with a world made of a plain triangle list, which a test fills directly
 * or with a square floor. Queries copy entries into the caller's array until it is full, and one
 * helper applies the optional transformation to the copy alone. Boxes are compared with the
 * stored, untransformed triangles, and the counter lets a test tell how often a sweep asked.
 */
#ifndef KV_TESTS_SCENE_COLLISIONMANAGERTESTSELECTOR_H
#define KV_TESTS_SCENE_COLLISIONMANAGERTESTSELECTOR_H

#include <vector>

#include "scene/ITriangleSelector.h"

namespace scenetest
{

//! Triangles given by the test, each facing where normalise((C - A) × (B - A)) points.
//! Counts the box queries that came with a transformation (one per slide step).
class CListSelector : public pelune::scene::ITriangleSelector
{
public:
	typedef pelune::core::triangle3d<pelune::f32> Triangle;
	typedef pelune::core::vector3d<pelune::f32> Vector;

	explicit CListSelector(std::vector<Triangle> triangles = {}) : Triangles(triangles) {}

	//! A square of side 2·half in the plane y = height, facing up.
	void addFloor(pelune::f32 half, pelune::f32 height = 0.0f)
	{
		// With half = 100 the first triangle has C - A = (0, 0, 200) and B - A = (200, 0, 0),
		// whose cross product points to +Y. Swapping two corners would turn the floor downwards.
		const Vector a(-half, height, -half), b(half, height, -half), c(half, height, half), d(-half, height, half);
		Triangles.push_back(Triangle(a, b, d));
		Triangles.push_back(Triangle(b, c, d));
	}

	pelune::s32 getTriangleCount() const override { return static_cast<pelune::s32>(Triangles.size()); }
	void getTriangles(Triangle* out, pelune::s32 size, pelune::s32& count,
		const pelune::core::CMatrix4<pelune::f32>* transform) const override
	{
		count = 0;
		for (const Triangle& t : Triangles)
			if (count < size)
				write(out[count++], t, transform);
	}
	void getTriangles(Triangle* out, pelune::s32 size, pelune::s32& count, const pelune::core::aabbox3d<pelune::f32>& box,
		const pelune::core::CMatrix4<pelune::f32>* transform) const override
	{
		if (transform)
			++TransformedBoxQueries;
		count = 0;
		for (const Triangle& t : Triangles)
		{
			pelune::core::aabbox3d<pelune::f32> tb(t.pointA);
			tb.addInternalPoint(t.pointB);
			tb.addInternalPoint(t.pointC);
			if (count < size && tb.intersectsWithBox(box))
				write(out[count++], t, transform);
		}
	}
	void getTriangles(Triangle* out, pelune::s32 size, pelune::s32& count, const pelune::core::line3d<pelune::f32>&,
		const pelune::core::CMatrix4<pelune::f32>* transform) const override
	{
		// The segment is ignored, so the result may hold triangles it does not touch.
		getTriangles(out, size, count, transform);
	}

	std::vector<Triangle> Triangles;
	// Mutable because the queries are const; a query that finds nothing counts too.
	mutable int TransformedBoxQueries = 0;

private:
	static void write(Triangle& out, const Triangle& in, const pelune::core::CMatrix4<pelune::f32>* m)
	{
		out = in;
		if (!m)
			return;
		m->transformVect(out.pointA);
		m->transformVect(out.pointB);
		m->transformVect(out.pointC);
	}
};

} // namespace scenetest

#endif
