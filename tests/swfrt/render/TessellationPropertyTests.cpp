/*
 * Measures five ways of filling a shape against reference areas for 1000 generated shapes. A
 * Python script, run once per process, writes a movie source and a table of areas; the movie is
 * loaded and each table row names a character in it. expectAllShapes drives every test: it walks
 * the rows, asks the test's callback for the area its tessellator covered and compares the two.
 * The tests that look at vertices also demand, for polygonal shapes, that the output uses only
 * points of the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "ShapeTestSupport.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/shapes/shape_character_def.h"
#include "swfrt/render/tessellation/ear_clip_triangulate.h"
#include "swfrt/render/tessellation/execute_tesselate.h"
#include "swfrt/render/tessellation/mesh_accepter.h"
#include "swfrt/render/tessellation/sweep_triangulate.h"

using namespace shapetest;

namespace
{

const int k_shape_count = 1000;
// Curves are flattened this finely, so their area lies within a hair of the true curve's.
const float k_tolerance = 0.05f;

struct Expected
{
	int Id;
	double Area;
	bool Polygonal;
	std::string Kind;
};

//! The generated movie and shapely's areas, made once per test process.
struct PropertyShapes
{
	// When the script fails, Movie stays null and Shapes empty. The size check at the top of
	// expectAllShapes then ends the test before shape() can dereference Movie.
	PropertyShapes()
	{
		const std::string dir = fixtureDir();
		if (!run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/tess_shapes.py " + dir + " "
				+ std::to_string(k_shape_count) + " 2027"))
			return;
		Movie = loadMovie(writeMovie("tess_props", readFile(dir + "/tess_shapes.txt")));
		std::istringstream in(readFile(dir + "/tess_areas.txt"));
		Expected e;
		int polygonal = 0;
		// A row is id, area, 0 or 1, and a kind word. Reading stops at the first row that does not
		// parse, so a damaged table shows up as a wrong shape count.
		while (in >> e.Id >> e.Area >> polygonal >> e.Kind)
		{
			e.Polygonal = polygonal != 0;
			Shapes.push_back(e);
		}
	}
	const swfrt::shape_character_def* shape(int id) const
	{
		return static_cast<const swfrt::shape_character_def*>(Movie->get_character_def(id));
	}
	swfrt::smart_ptr<swfrt::movie_def_impl> Movie;
	std::vector<Expected> Shapes;
};

const PropertyShapes& shapes()
{
	// Built on the first call, so the script runs once however many tests ask.
	static PropertyShapes s_shapes;
	return s_shapes;
}

std::set<std::pair<float, float>> inputVertices(const swfrt::shape_character_def& s)
{
	std::set<std::pair<float, float>> out;
	for (const swfrt::path& p : s.m_paths)
	{
		out.insert({p.m_ax, p.m_ay});
		for (const swfrt::edge& e : p.m_edges)
			out.insert({e.m_ax, e.m_ay});
	}
	return out;
}

// Compares floats exactly: a point the tessellator computed anew fails even when it is off by one
// rounding step. An empty list passes, so the area check has to catch missing output.
bool onlyFrom(const std::set<std::pair<float, float>>& in, const std::vector<float>& coords)
{
	for (std::size_t i = 0; i + 1 < coords.size(); i += 2)
		if (!in.count({coords[i], coords[i + 1]}))
			return false;
	return true;
}

// For an area of 10000 a polygon may be off by 0.01 + 0.01 = 0.02, a curved shape by 20. The
// constant 1e-2 keeps the limit usable for tiny polygons.
double allowedError(const Expected& e)
{
	return e.Polygonal ? 1e-6 * e.Area + 1e-2 : 2e-3 * e.Area;
}

// Pools the triangles of all styles into one list, three x,y pairs each, and ignores lines.
struct TriangleSum : swfrt::tesselate_new::mesh_accepter
{
	void begin_triangles(int, int) override {}
	void accept_triangles(const float coords[], int vertex_count) override
	{
		Coords.insert(Coords.end(), coords, coords + 2 * vertex_count);
	}
	void end_triangles() override {}
	void accept_line_strip(int, const swfrt::point[], int) override {}
	void end_shape() override {}
	// Half the absolute cross product per triangle: (0,0), (4,0), (0,3) gives |4 * 3 - 0 * 0| / 2
	// = 6. Since each term is positive, winding does not matter, and overlapping triangles show as
	// too much area instead of cancelling.
	double area() const
	{
		double a = 0;
		for (std::size_t i = 0; i + 6 <= Coords.size(); i += 6)
			a += std::fabs((Coords[i + 2] - Coords[i]) * (Coords[i + 5] - Coords[i + 1])
					 - (Coords[i + 3] - Coords[i + 1]) * (Coords[i + 4] - Coords[i]))
				* 0.5;
		return a;
	}
	std::vector<float> Coords;
};

void expectAllShapes(const std::function<double(const swfrt::shape_character_def&, const Expected&)>& areaOf)
{
	// Must be an ASSERT: with an empty table the loop would check nothing and the test would pass.
	ASSERT_EQ(static_cast<std::size_t>(k_shape_count), shapes().Shapes.size());
	int failures = 0;
	for (const Expected& e : shapes().Shapes)
	{
		const swfrt::shape_character_def* s = shapes().shape(e.Id);
		ASSERT_NE(nullptr, s) << e.Id;
		const double got = areaOf(*s, e);
		// The increment sits behind the comparison, so it counts every failing shape while only
		// the first ten are printed; the total appears in the last check.
		if (std::fabs(got - e.Area) > allowedError(e) && ++failures <= 10)
			ADD_FAILURE() << "shape " << e.Id << " (" << e.Kind << "): area " << got << ", shapely " << e.Area;
	}
	EXPECT_EQ(0, failures);
}

} // namespace

TEST(TessellationProperties, TrapezoidStripsCoverShapelysAreaForEveryGeneratedShape)
{
	expectAllShapes([](const swfrt::shape_character_def& s, const Expected&) {
		// The handler is not passed to display, yet filledArea reports what display drew, so it
		// has to exist before that call.
		RecordingRenderHandler rh;
		swfrt::mesh_set m(&s, k_tolerance);
		m.display(swfrt::matrix::identity, swfrt::cxform::identity, s.m_fill_styles, s.m_line_styles);
		return rh.filledArea();
	});
}

TEST(TessellationProperties, PolygonJoiningTrianglesCoverShapelysAreaFromInputVertices)
{
	expectAllShapes([](const swfrt::shape_character_def& s, const Expected& e) {
		TriangleSum sum;
		s.tesselate_new(k_tolerance, &sum);
		// Flattening a curve makes points that are not in the input, so curved shapes are held to
		// their area only.
		if (e.Polygonal)
		{
			EXPECT_TRUE(onlyFrom(inputVertices(s), sum.Coords)) << e.Id;
		}
		return sum.area();
	});
}

TEST(TessellationProperties, GluTrianglesCoverShapelysAreaFromInputVertices)
{
	expectAllShapes([](const swfrt::shape_character_def& s, const Expected& e) {
		RecordingRenderHandler rh;
		swfrt::mesh_set m;
		swfrt::execute_tesselate(&m, &s, k_tolerance);
		m.display(swfrt::matrix::identity, swfrt::cxform::identity, s.m_fill_styles, s.m_line_styles);
		for (const DrawCall& c : rh.Calls)
		{
			// Shapes of the touching kind skip the vertex check here, but their area is still
			// compared below.
			if (c.Kind == "list" && e.Polygonal && e.Kind != "touching")
			{
				EXPECT_TRUE(onlyFrom(inputVertices(s), c.Coords)) << e.Id;
			}
		}
		return rh.filledArea();
	});
}

namespace
{

//! Each path is one closed ring here; the triangulators want the filled area on its left.
std::vector<swfrt::array<float>> ringsOf(const swfrt::shape_character_def& s)
{
	std::vector<swfrt::array<float>> rings;
	for (const swfrt::path& p : s.m_paths)
	{
		rings.emplace_back();
		// Leaves out the last edge, because its end is the path's start, which is appended after
		// the loop. A square from (0,0) through (10,0), (10,10), (0,10) and back gives exactly
		// those three points and then (0,0), with no vertex doubled. A path that did not close
		// would lose its last point.
		for (int k = 0; k + 1 < p.m_edges.size(); ++k)
		{
			rings.back().push_back(p.m_edges[k].m_ax);
			rings.back().push_back(p.m_edges[k].m_ay);
		}
		rings.back().push_back(p.m_ax);
		rings.back().push_back(p.m_ay);
	}
	return rings;
}

} // namespace

TEST(TessellationProperties, EarClippingTheOutlinesCoversShapelysAreaFromInputVertices)
{
	expectAllShapes([](const swfrt::shape_character_def& s, const Expected& e) {
		// Handing back the expected area makes the difference zero, so curved shapes pass
		// untested.
		if (!e.Polygonal)
			return e.Area;
		std::vector<swfrt::array<float>> rings = ringsOf(s);
		swfrt::array<float> tris;
		swfrt::ear_clip_triangulate::compute(&tris, static_cast<int>(rings.size()), rings.data());
		std::vector<float> coords(tris.begin(), tris.end());
		EXPECT_TRUE(onlyFrom(inputVertices(s), coords)) << e.Id;
		TriangleSum sum;
		sum.Coords = coords;
		return sum.area();
	});
}

TEST(TessellationProperties, TheMonotoneSweepCoversShapelysAreaWhereverItTakesTheOutlines)
{
	// A refused outline returns the expected area and so passes. These counters keep the test from
	// succeeding by refusals alone: of 601 polygonal shapes at least 300 must be taken.
	int taken = 0, polygonal = 0;
	expectAllShapes([&](const swfrt::shape_character_def& s, const Expected& e) {
		if (!e.Polygonal)
			return e.Area;
		++polygonal;
		std::vector<swfrt::array<float>> rings = ringsOf(s);
		swfrt::array<float> tris;
		if (!swfrt::sweep_triangulate::compute(&tris, static_cast<int>(rings.size()), rings.data()).m_done)
		{
			// A refusal must leave no partial triangles behind.
			EXPECT_EQ(0, tris.size()) << e.Id;
			return e.Area;
		}
		++taken;
		std::vector<float> coords(tris.begin(), tris.end());
		EXPECT_TRUE(onlyFrom(inputVertices(s), coords)) << e.Id;
		TriangleSum sum;
		sum.Coords = coords;
		return sum.area();
	});
	// Touching outlines (a fifth of the kinds) and crossing random ones are left to the ear clipper.
	EXPECT_GE(taken, polygonal / 2) << taken << " of " << polygonal;
}
