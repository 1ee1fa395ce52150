/*
 * Checks GLU tessellation mostly by area: shapes are built from fills, lines and polygons,
 * execute_tesselate turns them into a mesh_set, and the summed triangle area is compared with a
 * figure worked out from the geometry. The area is read from the stored meshes chunk by chunk and,
 * in some tests, also from the calls that display makes on a recording render handler. The
 * triangle intersector is held to known overlap areas in the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ShapeBuilders.h"
#include "ShapeTestSupport.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/tessellation/execute_tesselate.h"
#include "swfrt/render/tessellation/tesselator_accepter.h"
#include "swfrt/render/tessellation/triangle_intersector.h"

using namespace shapetest;
using swfrt::point;

namespace
{

// The points that process returns are measured as one triangle strip, so their order matters as
// well as their positions.
double intersectionArea(const point a[3], const point b[3])
{
	swfrt::triangle_intersector ti;
	swfrt::array<point> out;
	ti.process(a, b, &out);
	std::vector<float> coords;
	for (const point& p : out)
		coords.push_back(p.m_x), coords.push_back(p.m_y);
	return stripArea(coords);
}

// Sums one style's triangles over the layers; a layer with no mesh for the style adds nothing. A
// chunk records only where its points and indices start, so it ends where the next one starts or,
// for the last, at the end of the lists.
double meshArea(const swfrt::mesh_set& m, int style)
{
	double a = 0;
	for (int l = 0; l < m.get_layer_count(); ++l)
	{
		const auto& meshes = m.get_layer(l).m_meshes;
		if (style >= meshes.size() || !meshes[style])
			continue;
		const swfrt::mesh& mesh = *meshes[style];
		for (int c = 0; c < mesh.m_list_chunks.size(); ++c)
		{
			const bool last = c + 1 == mesh.m_list_chunks.size();
			const int p0 = mesh.m_list_chunks[c].m_first_point, i0 = mesh.m_list_chunks[c].m_first_index;
			// The list holds x and y as separate floats, hence the halving here and the doubling
			// below: points 10 up to 20 are floats 20 up to 40.
			const int p1 = last ? mesh.m_triangle_list.size() / 2 : mesh.m_list_chunks[c + 1].m_first_point;
			const int i1 = last ? mesh.m_triangle_indices.size() : mesh.m_list_chunks[c + 1].m_first_index;
			std::vector<float> coords(mesh.m_triangle_list.begin() + 2 * p0, mesh.m_triangle_list.begin() + 2 * p1);
			std::vector<unsigned short> idx(mesh.m_triangle_indices.begin() + i0, mesh.m_triangle_indices.begin() + i1);
			// Indices count from their chunk's first point, not the mesh's, so each must stay
			// below the chunk's own point count.
			for (unsigned short i : idx)
				EXPECT_LT(i, p1 - p0);
			a += triangleListArea(coords, idx);
		}
	}
	return a;
}

} // namespace

TEST(TriangleIntersection, AreasMatchWhateverTheOrientation)
{
	const point big[3] = {point(0, 0), point(100, 0), point(0, 100)};
	const point bigReversed[3] = {point(0, 100), point(100, 0), point(0, 0)};
	const point inner[3] = {point(10, 10), point(30, 10), point(10, 30)};
	const point far[3] = {point(200, 200), point(300, 200), point(200, 300)};
	const point shifted[3] = {point(50, 0), point(150, 0), point(50, 100)};
	EXPECT_DOUBLE_EQ(0.0, intersectionArea(big, far));
	EXPECT_NEAR(5000.0, intersectionArea(big, big), 1e-3);
	EXPECT_NEAR(200.0, intersectionArea(big, inner), 1e-3);
	EXPECT_NEAR(200.0, intersectionArea(inner, bigReversed), 1e-3);
	// The overlap of two right triangles offset by half their leg is a quarter of one.
	EXPECT_NEAR(1250.0, intersectionArea(big, shifted), 1e-2);
	EXPECT_NEAR(intersectionArea(big, shifted), intersectionArea(bigReversed, shifted), 1e-2);
}

TEST(GluTessellation, FillsBecomeIndexedListsAndLinesKeepTheirClosingPoint)
{
	swfrt::shape_character_def s;
	addSolidFill(&s, 255, 0, 0);
	addLine(&s, 20);
	// A square split in two runs that meet end to end, with a hole, and an outlined triangle.
	swfrt::path a(0, 0, 0, 1, 0);
	// Both points of an edge are the same, which makes it a straight line and not a curve.
	a.m_edges.push_back(swfrt::edge(100, 0, 100, 0));
	a.m_edges.push_back(swfrt::edge(100, 100, 100, 100));
	// This run starts where the first ends and finishes where the first began, so the outline
	// closes only once the two are joined.
	swfrt::path b(100, 100, 0, 1, 0);
	b.m_edges.push_back(swfrt::edge(0, 100, 0, 100));
	b.m_edges.push_back(swfrt::edge(0, 0, 0, 0));
	s.m_paths.push_back(a);
	s.m_paths.push_back(b);
	addPolygon(&s, {25, 25, 75, 25, 75, 75, 25, 75}, 0, 1, 0);
	addPolygon(&s, {200, 0, 300, 0, 200, 100}, 0, 0, 1);
	swfrt::mesh_set m;
	swfrt::execute_tesselate(&m, &s, 1.0f);
	ASSERT_EQ(1, m.get_layer_count());
	// The hole runs the same way round as the square, so it is cut out only by an odd winding
	// rule: 100 * 100 - 50 * 50 = 7500.
	EXPECT_NEAR(7500.0, meshArea(m, 0), 1e-2);
	ASSERT_EQ(1, m.get_layer(0).m_line_strips.size());
	// The triangle's three corners and its repeated start make four points, which is eight floats.
	EXPECT_EQ(8, m.get_layer(0).m_line_strips[0]->m_coords.size());

	RecordingRenderHandler rh;
	m.display(swfrt::matrix::identity, swfrt::cxform::identity, s.m_fill_styles, s.m_line_styles);
	EXPECT_EQ(1, rh.count("list"));
	EXPECT_NEAR(7500.0, rh.filledArea(), 1e-2);
}

TEST(GluTessellation, AShapeWithoutFillStylesMakesNoMeshAndSubShapesGetLayers)
{
	swfrt::shape_character_def s;
	addLine(&s, 20);
	addPolygon(&s, {0, 0, 10, 0, 10, 10}, 0, 0, 1);
	swfrt::path marker;
	// The marker is given no edges; its flag alone starts the second layer.
	marker.m_new_shape = true;
	s.m_paths.push_back(marker);
	addPolygon(&s, {0, 0, 10, 0, 10, 10}, 0, 0, 1);
	swfrt::mesh_set m;
	swfrt::execute_tesselate(&m, &s, 0.0f);
	ASSERT_EQ(2, m.get_layer_count());
	EXPECT_TRUE(m.get_layer(0).m_meshes.empty());
	EXPECT_EQ(1, m.get_layer(1).m_line_strips.size());
}

TEST(GluTessellation, PolygonsPastEightThousandVerticesGrowThePool)
{
	swfrt::shape_character_def s;
	addSolidFill(&s, 255, 0, 0);
	std::vector<float> circle;
	const int n = 12000;
	for (int i = 0; i < n; ++i)
	{
		const double t = 2 * M_PI * i / n;
		circle.push_back(static_cast<float>(1000 * std::cos(t))), circle.push_back(static_cast<float>(1000 * std::sin(t)));
	}
	addPolygon(&s, circle, 0, 1, 0);
	swfrt::mesh_set m;
	swfrt::execute_tesselate(&m, &s, 1.0f);
	EXPECT_GE(swfrt::tesselator_accepter::get_pool_used(), n);
	// A polygon inscribed in a circle is n triangles of area r * r * sin(2 * pi / n) / 2, so the
	// mesh is held against the polygon's own area and not the circle's.
	const double polygonArea = 0.5 * n * 1000.0 * 1000.0 * std::sin(2 * M_PI / n);
	EXPECT_NEAR(polygonArea, meshArea(m, 0), polygonArea * 1e-4);
}

TEST(GluTessellation, MeshesPastSixtyFiveThousandPointsAreSplitIntoChunks)
{
	swfrt::shape_character_def s;
	addSolidFill(&s, 255, 0, 0);
	// Octagons: eight points each, so that GLU hands back small primitives.
	const int octagons = 8500;
	for (int i = 0; i < octagons; ++i)
	{
		// Octagons are 30 wide on a pitch of 40, so they never touch. Number 250 sits in column 50
		// of row 2, at x = 2000, y = 80. In all, 8500 * 8 gives 68000 points.
		const float x = static_cast<float>((i % 100) * 40), y = static_cast<float>((i / 100) * 40);
		addPolygon(&s, {x + 10, y, x + 20, y, x + 30, y + 10, x + 30, y + 20, x + 20, y + 30, x + 10, y + 30, x, y + 20, x, y + 10},
			0, 1, 0);
	}
	// The 30 by 30 bounding square loses four corner triangles of 10 * 10 / 2 = 50 each, leaving
	// 700.
	const double octagonArea = 900.0 - 4 * 50.0;
	swfrt::mesh_set m;
	swfrt::execute_tesselate(&m, &s, 1.0f);
	ASSERT_EQ(1, m.get_layer_count());
	const swfrt::mesh& mesh = *m.get_layer(0).m_meshes[0];
	EXPECT_GT(mesh.m_triangle_list.size() / 2, swfrt::mesh::k_max_chunk_points);
	EXPECT_GE(mesh.m_list_chunks.size(), 2);
	EXPECT_NEAR(octagonArea * octagons, meshArea(m, 0), 1.0);

	RecordingRenderHandler rh;
	m.display(swfrt::matrix::identity, swfrt::cxform::identity, s.m_fill_styles, s.m_line_styles);
	// Each chunk has its own index base, so it is drawn by a list call of its own.
	EXPECT_EQ(mesh.m_list_chunks.size(), rh.count("list"));
	EXPECT_NEAR(octagonArea * octagons, rh.filledArea(), 1.0);
}
