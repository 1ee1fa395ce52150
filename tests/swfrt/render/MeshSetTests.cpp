/*
 * Covers the path from trapezoids to drawn meshes and to the shape cache. tri_stripper gathers
 * trapezoids into runs, flush joins the runs into one strip for a style, and mesh_set keeps
 * strips, lists and line strips by layer and hands them to the render handler. The cache tests
 * write a set to memory and read it back, or feed hand-built records to input_cached_data.
 * RecordingRenderHandler counts the calls that a display makes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ShapeBuilders.h"
#include "ShapeTestSupport.h"
#include "swfrt/base/cache_options.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/render/shapes/cache_reader.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/tessellation/tri_stripper.h"

using namespace shapetest;
using swfrt::point;

namespace
{

std::vector<point> stripOf(const swfrt::mesh_set& m, int style)
{
	const swfrt::mesh* mesh = m.get_layer(0).m_meshes[style];
	std::vector<point> out;
	for (int i = 0; i + 1 < mesh->m_triangle_strip.size(); i += 2)
		out.push_back(point(mesh->m_triangle_strip[i], mesh->m_triangle_strip[i + 1]));
	return out;
}

swfrt::array<point> pointRun(std::initializer_list<point> pts)
{
	swfrt::array<point> a;
	for (const point& p : pts)
		a.push_back(p);
	return a;
}

bool samePoints(const std::vector<point>& a, const std::vector<point>& b)
{
	if (a.size() != b.size())
		return false;
	for (std::size_t i = 0; i < a.size(); ++i)
		if (a[i].m_x != b[i].m_x || a[i].m_y != b[i].m_y)
			return false;
	return true;
}

//! A memory file holding the bytes, read from the start.
struct MemoryFile
{
	// The bytes are copied into the member first, and the destructor deletes File before Bytes
	// goes, so the buffer outlasts the file reading it.
	explicit MemoryFile(const std::vector<unsigned char>& bytes) : Bytes(bytes)
	{
		File = new (swf::MEMHINT_DEFAULT) swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(Bytes.size()),
			Bytes.data());
	}
	~MemoryFile() { delete File; }
	std::vector<unsigned char> Bytes;
	swfrt::kx_file* File;
};

// Writes the low byte first: 0x3F800000, the float 1.0, becomes 00 00 80 3F. The unsigned cast
// makes -1 come out as four FF bytes.
std::vector<unsigned char> le32(std::initializer_list<int32_t> values)
{
	std::vector<unsigned char> out;
	for (int32_t v : values)
		for (int k = 0; k < 4; ++k)
			out.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * k)));
	return out;
}

} // namespace

TEST(MeshSet, AShapeWithNothingToDrawStillGetsOneEmptyLayer)
{
	swfrt::shape_character_def s;
	swfrt::mesh_set m(&s, 1.0f);
	ASSERT_EQ(1, m.get_layer_count());
	EXPECT_TRUE(m.get_layer(0).m_meshes.empty());
	EXPECT_TRUE(m.get_layer(0).m_line_strips.empty());
}

TEST(MeshSet, StackedTrapezoidsContinueOneRunAndAZeroWidthTopStartsANewOne)
{
	swfrt::tri_stripper t;
	t.add_trapezoid(point(0, 0), point(10, 0), point(0, 10), point(10, 10));
	t.add_trapezoid(point(0, 10), point(10, 10), point(0, 20), point(10, 20));
	ASSERT_EQ(1, t.m_strips.size());
	EXPECT_EQ(6, t.m_strips[0].size());
	// Both top points are (5, 20), which do not match the run's end at (0, 20) and (10, 20).
	t.add_trapezoid(point(5, 20), point(5, 20), point(0, 30), point(10, 30));
	EXPECT_EQ(2, t.m_strips.size());
}

TEST(MeshSet, ATrapezoidContinuesTheFirstMatchingRunAfterTheLastUsedOneElseTheFirst)
{
	// The search begins after LastUsed and wraps round. From 1 it finds run 2; from 2 it passes
	// run 3, which ends elsewhere, and comes back to run 0.
	const struct
	{
		int LastUsed;
		int Continued;
	} cases[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 0}, {3, 0}};
	for (const auto& c : cases)
	{
		swfrt::tri_stripper t;
		// Three runs ending in the same two points, and one ending elsewhere.
		for (float top : {0.0f, 2.0f, 4.0f})
			t.add_trapezoid(point(0, top), point(10, top), point(0, 10), point(10, 10));
		t.add_trapezoid(point(20, 0), point(30, 0), point(20, 10), point(30, 10));
		ASSERT_EQ(4, t.m_strips.size());
		t.m_last_strip_used = c.LastUsed;
		t.add_trapezoid(point(0, 10), point(10, 10), point(0, 20), point(10, 20));
		ASSERT_EQ(4, t.m_strips.size()) << c.LastUsed;
		EXPECT_EQ(6, t.m_strips[c.Continued].size()) << c.LastUsed;
		EXPECT_EQ(c.Continued, t.m_last_strip_used) << c.LastUsed;
		// The continued run now ends lower; the next trapezoid at the old end takes another run.
		t.add_trapezoid(point(0, 10), point(10, 10), point(0, 20), point(10, 20));
		EXPECT_EQ(4, t.m_strips.size());
		int continued = 0;
		for (int i = 0; i < 3; ++i)
			continued += t.m_strips[i].size() == 6;
		EXPECT_EQ(2, continued) << c.LastUsed;
	}
}

TEST(MeshSet, RunsAreJoinedByTheirSharedEdgeForwardOrReversedOrByTwoRepeatedPoints)
{
	// A shared edge is stored once. A reversed one repeats c, which adds the flat triangle c, d,
	// c. Unrelated runs repeat d and g, and the four triangles c d d, d d g, d g g and g g h have
	// no area, so nothing shows between the runs.
	const point a(0, 0), b(10, 0), c(0, 10), d(10, 10), e(0, 20), f(10, 20), g(50, 0), h(60, 0);
	struct Case
	{
		swfrt::array<point> Second;
		std::vector<point> Joined;
	} cases[] = {
		{pointRun({c, d, e, f}), {a, b, c, d, e, f}},
		{pointRun({d, c, e, f}), {a, b, c, d, c, e, f}},
		{pointRun({g, h, e, f}), {a, b, c, d, d, g, g, h, e, f}},
	};
	for (const Case& k : cases)
	{
		swfrt::tri_stripper t;
		t.m_strips.push_back(pointRun({a, b, c, d}));
		t.m_strips.push_back(k.Second);
		swfrt::mesh_set m;
		m.new_layer();
		t.flush(&m, 2);
		EXPECT_TRUE(samePoints(k.Joined, stripOf(m, 2)));
		EXPECT_EQ(nullptr, m.get_layer(0).m_meshes[0]);
	}
}

TEST(MeshSet, DrawingSkipsEmptyMeshesAndStylesOutsideTheArrays)
{
	RecordingRenderHandler rh;
	swfrt::mesh_set m;
	m.new_layer();
	// This gives slot 0 a mesh with no points. Fill 0 exists in both displays, so it is the empty
	// mesh that keeps it from being drawn.
	m.get_mutable_mesh(0);
	const point pts[4] = {point(0, 0), point(10, 0), point(0, 10), point(10, 10)};
	m.set_tri_strip(3, pts, 4);
	m.add_line_strip(5, pts, 4);
	swfrt::array<swfrt::fill_style> fills;
	// One fill covers style 0 but not strip style 3, and there are no line styles for line style
	// 5; sizes 4 and 6 below are the least that take them in.
	fills.resize(1);
	swfrt::array<swfrt::line_style> lines;
	m.display(swfrt::matrix::identity, swfrt::cxform::identity, fills, lines);
	EXPECT_TRUE(rh.Calls.empty());
	fills.resize(4);
	lines.resize(6);
	m.display(swfrt::matrix::identity, swfrt::cxform::identity, fills, lines);
	EXPECT_EQ(1, rh.count("color"));
	EXPECT_EQ(1, rh.count("strip"));
	EXPECT_EQ(1, rh.count("line"));
}

TEST(MeshSet, TheCacheRecordRoundTripsAndAnEmptySlotStaysEmpty)
{
	RecordingRenderHandler rh;
	swfrt::shape_character_def s;
	addSolidFill(&s, 1, 2, 3);
	addSolidFill(&s, 4, 5, 6);
	addLine(&s, 20);
	addPolygon(&s, {0, 0, 100, 0, 100, 100, 0, 100}, 0, 2, 1);
	fitBound(&s);
	// Displaying makes the cached mesh that is written next.
	s.display(swfrt::matrix::identity, swfrt::cxform::identity, 1.0f, s.m_fill_styles, s.m_line_styles);
	swfrt::kx_file out(swfrt::kx_file::memory_buffer);
	s.output_cached_data(&out, swfrt::cache_options());
	const int size = out.get_position();
	std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
	out.set_position(0);
	ASSERT_EQ(size, out.read_bytes(bytes.data(), size));

	MemoryFile in(bytes);
	swfrt::shape_character_def back;
	back.input_cached_data(in.File);
	ASSERT_EQ(1, back.get_cached_mesh_count());
	const swfrt::mesh_set& a = *s.get_cached_mesh(0);
	const swfrt::mesh_set& b = *back.get_cached_mesh(0);
	EXPECT_EQ(a.get_error_tolerance(), b.get_error_tolerance());
	ASSERT_EQ(2, b.get_layer(0).m_meshes.size());
	EXPECT_EQ(nullptr, b.get_layer(0).m_meshes[0]);
	const swfrt::array<float>& sa = a.get_layer(0).m_meshes[1]->m_triangle_strip;
	const swfrt::array<float>& sb = b.get_layer(0).m_meshes[1]->m_triangle_strip;
	ASSERT_EQ(sa.size(), sb.size());
	EXPECT_EQ(0, std::memcmp(sa.begin(), sb.begin(), sizeof(float) * sa.size()));
	ASSERT_EQ(1, b.get_layer(0).m_line_strips.size());
	EXPECT_EQ(0, b.get_layer(0).m_line_strips[0]->m_style);
	EXPECT_EQ(10, b.get_layer(0).m_line_strips[0]->m_coords.size());
}

TEST(MeshSet, ACacheRecordWhoseCountsPassTheFileIsRefusedWithoutAllocatingThem)
{
	// A record holds the set count, then for a set its tolerance, layer count and slot count, then
	// a presence byte with strip and list counts. A set that reads whole is kept when a later one
	// fails, hence the 1 in the last case.
	struct Case
	{
		const char* Name;
		std::vector<unsigned char> Bytes;
		int Sets;
	} cases[] = {
		{"set count past the file", le32({0x7FFFFFFF}), 0},
		{"negative set count", le32({-1}), 0},
		{"layer count past the file", le32({1, 0x3F800000, 0x10000000}), 0},
		{"slot count past the file", le32({1, 0x3F800000, 1, 0x7FFFFFF0}), 0},
		{"odd strip coordinate count", [] {
			 std::vector<unsigned char> v = le32({1, 0x3F800000, 1, 1});
			 v.push_back(1);
			 auto rest = le32({3, 0, 0, 0, 0});
			 v.insert(v.end(), rest.begin(), rest.end());
			 return v;
		 }(), 0},
		{"strip coordinates past the file", [] {
			 // 0x20000000 floats take 0x80000000 bytes, which wraps negative in a signed 32-bit
			 // size, so comparing such a product with the file's length would miss it.
			 std::vector<unsigned char> v = le32({1, 0x3F800000, 1, 1});
			 v.push_back(1);
			 auto rest = le32({0x20000000, 0});
			 v.insert(v.end(), rest.begin(), rest.end());
			 return v;
		 }(), 0},
		{"second set cut short", [] {
			 std::vector<unsigned char> v = le32({2, 0x3F800000, 0, 0x40000000, 1});
			 return v;
		 }(), 1},
	};
	for (const Case& c : cases)
	{
		LogLines log;
		MemoryFile in(c.Bytes);
		swfrt::shape_character_def s;
		s.input_cached_data(in.File);
		EXPECT_EQ(c.Sets, s.get_cached_mesh_count()) << c.Name;
		EXPECT_TRUE(log.contains("shape cache")) << c.Name;
	}
}

TEST(MeshSet, AListReadBackFromTheCacheHasNoIndicesAndIsNotDrawn)
{
	RecordingRenderHandler rh;
	// The strip count is 0 and the list count 6, for the points (0, 0), (10, 0) and (0, 10);
	// 0x41200000 is 10.0. One fill is supplied below, so the missing indices and not the style
	// range stop the drawing.
	const std::vector<unsigned char> record = [] {
		std::vector<unsigned char> v = le32({1, 0x3F800000, 1, 1});
		v.push_back(1);
		auto rest = le32({0, 6, 0, 0, 0x41200000, 0, 0, 0x41200000, 0});
		v.insert(v.end(), rest.begin(), rest.end());
		return v;
	}();
	MemoryFile in(record);
	swfrt::shape_character_def s;
	s.input_cached_data(in.File);
	ASSERT_EQ(1, s.get_cached_mesh_count());
	EXPECT_EQ(6, s.get_cached_mesh(0)->get_layer(0).m_meshes[0]->m_triangle_list.size());
	swfrt::array<swfrt::fill_style> fills;
	fills.resize(1);
	s.get_cached_mesh(0)->display(swfrt::matrix::identity, swfrt::cxform::identity, fills, s.m_line_styles);
	EXPECT_EQ(0, rh.count("list"));
	EXPECT_EQ(0, rh.count("color"));
}
