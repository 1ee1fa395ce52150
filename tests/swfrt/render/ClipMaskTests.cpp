// Clip masks of the render handler on a recording driver: depths and states of each level, the
// triangles nested levels keep, and how they are stamped again.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderHandlerTestSupport.h"
#include "swfrt/base/log.h"

using namespace pelune;
using swfrt::rgba;

namespace
{

using ClipMasks = rhtest::RenderHandlerFixture;

//! count small triangles as one list, all inside the lower-left half of (0, 0)-(10000, 10000).
void clipSmallTriangles(swfrt::render_handler_pelune& handler, int count)
{
	// The grid puts 40 triangles in a row, 10 apart with legs of 8, so neighbours never touch.
	// With 600 triangles there are 15 rows, and the furthest corner stays below 500 on both axes.
	std::vector<float> coords;
	std::vector<unsigned short> indices;
	for (int i = 0; i < count; ++i)
	{
		const float x = 100.0f + 10.0f * (i % 40), y = 100.0f + 10.0f * (i / 40);
		const float tri[] = {x, y, x + 8, y, x, y + 8};
		coords.insert(coords.end(), tri, tri + 6);
		// Each triangle has three points of its own. Indices are 16 bits wide, so a count above
		// 21845 would wrap round and refer to earlier points.
		for (int k = 0; k < 3; ++k)
			indices.push_back(static_cast<unsigned short>(3 * i + k));
	}
	handler.fill_style_color(0, rgba(255, 255, 255, 255));
	handler.draw_triangle_list(coords.data(), 3 * count, indices.data(), static_cast<int>(indices.size()));
}

//! A disc of 16 triangles fanned from its centre, as one triangle list.
void clipDisc(swfrt::render_handler_pelune& handler, float cx, float cy, float r, float turn)
{
	// Point 0 is the centre and points 1 to 16 are the rim, which makes the 17 points passed to
	// the draw call below.
	std::vector<float> coords = {cx, cy};
	std::vector<unsigned short> indices;
	for (int i = 0; i < 16; ++i)
	{
		const double a = turn + 2 * M_PI * i / 16;
		coords.push_back(static_cast<float>(cx + r * std::cos(a)));
		coords.push_back(static_cast<float>(cy + r * std::sin(a)));
		// The modulo closes the fan: for i = 15 the last corner is 1 + 16 % 16 = 1, the first rim
		// point.
		indices.insert(indices.end(), {0, static_cast<unsigned short>(1 + i), static_cast<unsigned short>(1 + (i + 1) % 16)});
	}
	handler.fill_style_color(0, rgba(255, 255, 255, 255));
	handler.draw_triangle_list(coords.data(), 17, indices.data(), static_cast<int>(indices.size()));
}

// Sums the areas of a list that holds three points per triangle. Absolute values make the winding
// irrelevant, and parts covered by two triangles count twice, so the sum equals the covered area
// only when the triangles do not overlap.
double listArea(const swfrt::array<swfrt::point>& tris)
{
	double area = 0;
	for (int t = 0; t + 2 < tris.size(); t += 3)
	{
		const swfrt::point &a = tris[t], &b = tris[t + 1], &p = tris[t + 2];
		area += std::fabs((b.m_x - a.m_x) * (p.m_y - a.m_y) - (p.m_x - a.m_x) * (b.m_y - a.m_y)) / 2;
	}
	return area;
}

// The log callbacks below are lambdas without captures, so they reach their lines through this
// static. It outlives each test, which is why its users clear it first.
std::vector<std::string>& clip_log_lines()
{
	static std::vector<std::string> lines;
	return lines;
}

} // namespace

TEST_F(ClipMasks, OneLevelStampsItsDepthThenDrawsContentOnlyThere)
{
	beginFrame();
	Handler->begin_submit_mask();
	drawRect(0, 0, 1000, 1000, rgba(255, 0, 0, 255));
	Handler->end_submit_mask();
	drawRect(0, 0, 2000, 2000, rgba(0, 255, 0, 255));
	Handler->disable_mask();
	drawRect(0, 0, 2000, 2000, rgba(0, 0, 255, 255));
	Handler->end_display();
	// One draw each for the mask, the clipped content and the content after the mask. Disabling
	// the only level adds no draw, as there is no parent to stamp again.
	ASSERT_EQ(3u, Driver->Draws.size());
	const rhtest::FlashDraw& mask = Driver->Draws[0];
	EXPECT_FLOAT_EQ(0.001f, mask.Vertices[0].m_z);
	// The mask's red must not reach the picture; it leaves only its depth behind.
	EXPECT_FALSE(mask.ColourWrites);
	EXPECT_EQ(1u, mask.Pass.DepthTestEnable);
	EXPECT_EQ(1u, mask.Pass.DepthMask);
	EXPECT_EQ(video::ECF_LEQUAL, mask.Pass.DepthFunc);
	EXPECT_EQ(0u, mask.Pass.BlendEnable);
	const rhtest::FlashDraw& content = Driver->Draws[1];
	EXPECT_FLOAT_EQ(0.001f, content.Vertices[0].m_z);
	EXPECT_TRUE(content.ColourWrites);
	// Content carries the depth of the mask and passes only where the stored depth is equal, which
	// is the area the mask stamped. Not writing depth keeps the stamp intact for further content.
	EXPECT_EQ(video::ECF_EQUAL, content.Pass.DepthFunc);
	EXPECT_EQ(0u, content.Pass.DepthMask);
	EXPECT_EQ(1u, content.Pass.BlendEnable);
	EXPECT_EQ(0u, Driver->Draws[2].Pass.DepthTestEnable);
	EXPECT_EQ(0, Handler->get_mask_level());
}

// Sets a blend before, during and after a submission. Only the one set after end_submit_mask
// reaches a draw.
TEST_F(ClipMasks, BlendsWaitWhileAMaskIsSubmittedAndNormalFollowsIt)
{
	beginFrame();
	Handler->set_blend_mode(swfrt::blend_mode::SCREEN);
	Handler->begin_submit_mask();
	Handler->set_blend_mode(swfrt::blend_mode::MULTIPLY);
	EXPECT_EQ(swfrt::blend_mode::MASK_SUBMIT, Handler->get_batcher().getBlend());
	drawRect(0, 0, 1000, 1000, rgba(255, 0, 0, 255));
	Handler->end_submit_mask();
	// Neither the SCREEN set before the mask nor the MULTIPLY set during it comes back here, so
	// the content has to set its blend again.
	EXPECT_EQ(swfrt::blend_mode::NORMAL, Handler->get_batcher().getBlend());
	Handler->set_blend_mode(swfrt::blend_mode::MULTIPLY);
	drawRect(0, 0, 1000, 1000, rgba(255, 0, 0, 255));
	Handler->disable_mask();
	Handler->end_display();
	ASSERT_EQ(2u, Driver->Draws.size());
	EXPECT_EQ(Handler->get_batcher().getMaterialData(swfrt::blend_mode::MASK_SUBMIT).m_material.get(),
		Driver->Draws[0].Material);
	EXPECT_EQ(Handler->get_batcher().getMaterialData(swfrt::blend_mode::MULTIPLY).m_material.get(),
		Driver->Draws[1].Material);
	// The clip holds for blends other than NORMAL too.
	EXPECT_EQ(video::ECF_EQUAL, Driver->Draws[1].Pass.DepthFunc);
}

// Runs a level 2 that misses its parent and one that lies wholly inside it, then checks that
// leaving level 2 brings back the whole parent as the clip.
TEST_F(ClipMasks, NestedLevelsKeepTheIntersectionWithTheirParent)
{
	const struct
	{
		const char* Name;
		float X0, Y0, X1, Y1;
		bool Empty;
	} cases[] = {{"disjoint", 20000, 20000, 21000, 21000, true}, {"inside", 100, 100, 900, 900, false}};
	for (const auto& c : cases)
	{
		beginFrame();
		Handler->begin_submit_mask();
		drawRect(0, 0, 1000, 1000, rgba(255, 0, 0, 255));
		Handler->end_submit_mask();
		Handler->begin_submit_mask();
		EXPECT_EQ(2, Handler->get_mask_level());
		drawRect(c.X0, c.Y0, c.X1, c.Y1, rgba(255, 0, 0, 255));
		Handler->end_submit_mask();
		const swfrt::array<swfrt::point>* level2 = Handler->get_mask_triangles(2);
		// A level clipped to nothing still has a list, which is empty or without area, rather than
		// none at all.
		ASSERT_NE(nullptr, level2);
		EXPECT_EQ(0, level2->size() % 3) << c.Name;
		double area = 0;
		for (int t = 0; t + 2 < level2->size(); t += 3)
		{
			const swfrt::point &a = (*level2)[t], &b = (*level2)[t + 1], &p = (*level2)[t + 2];
			area += std::fabs((b.m_x - a.m_x) * (p.m_y - a.m_y) - (p.m_x - a.m_x) * (b.m_y - a.m_y)) / 2;
		}
		// The inner square runs from 100 to 900 on both axes, so all of its 800 x 800 survives.
		// One square unit is allowed for rounding.
		EXPECT_NEAR(c.Empty ? 0.0 : 800.0 * 800.0, area, 1.0) << c.Name;
		const std::size_t before = Driver->Draws.size();
		Handler->disable_mask();
		EXPECT_EQ(1, Handler->get_mask_level());
		// The parent level is stamped again at the newest depth.
		ASSERT_EQ(before + 1, Driver->Draws.size()) << c.Name;
		const rhtest::FlashDraw& restamp = Driver->Draws.back();
		// Six vertices are the two triangles of the parent's rectangle, so the stamp covers all of
		// level 1 and not just what level 2 kept.
		EXPECT_EQ(6u, restamp.VertexCount) << c.Name;
		// The stamp reuses the depth of the second mask, 0.002. Content of level 1 is then drawn
		// at that depth as well, as checked below, or the equal test would reject it.
		EXPECT_FLOAT_EQ(0.002f, restamp.Vertices[0].m_z);
		EXPECT_FALSE(restamp.ColourWrites);
		drawRect(0, 0, 2000, 2000, rgba(0, 255, 0, 255));
		Handler->disable_mask();
		Handler->end_display();
		const rhtest::FlashDraw& content = Driver->Draws.back();
		EXPECT_FLOAT_EQ(0.002f, content.Vertices[0].m_z);
		EXPECT_EQ(video::ECF_EQUAL, content.Pass.DepthFunc);
	}
}

// Stacks six 16-sided discs without disabling any, so that each list is clipped against the one
// before it, then checks the size and area of every level.
TEST_F(ClipMasks, DiscsNestedSixDeepKeepListsThatGrowAtMostLinearlyWithDepth)
{
	beginFrame();
	std::vector<int> triangles;
	std::vector<double> areas;
	for (int level = 1; level <= 6; ++level)
	{
		Handler->begin_submit_mask();
		// Each disc is shifted and turned against its parent, so its triangles cross many of the
		// parent's and pairwise intersections would multiply at every level.
		clipDisc(*Handler, 5000.0f + 150.0f * level, 5000.0f - 90.0f * level, 4000.0f - 150.0f * level, 0.17f * level);
		// The list is read after this call, when it holds what is left of the disc inside its
		// parents.
		Handler->end_submit_mask();
		const swfrt::array<swfrt::point>& list = *Handler->get_mask_triangles(level);
		ASSERT_EQ(0, list.size() % 3) << level;
		triangles.push_back(list.size() / 3);
		areas.push_back(listArea(list));
	}
	for (int level = 1; level <= 6; ++level)
	{
		// The common part of L discs has at most 16 L corners.
		EXPECT_LE(triangles[level - 1], 16 * level) << level;
		// Level 6 has a radius of 3100 against 3850 at level 1, so its disc alone has about 0.65
		// of the first area. The bound of 0.5 leaves room for what the parents cut off, yet
		// catches lost triangles.
		EXPECT_GT(areas[level - 1], 0.5 * areas[0]) << level;
		if (level > 1)
		{
			// A level can only lose area against its parent; the 1.0 allows for rounding.
			EXPECT_LE(areas[level - 1], areas[level - 2] + 1.0) << level;
		}
	}
	for (int level = 6; level >= 1; --level)
		Handler->disable_mask();
	Handler->end_display();
}

// Bounds both the triangles kept and the work done when many long triangles cross. Testing each of
// 140 triangles against each of another 140 would already take 19600 pairs.
TEST_F(ClipMasks, ANestedMaskOfCrossingBarsCostsLinearlyInItsTriangles)
{
	const struct
	{
		const char* Name;
		int ParentBars;
		int Told;
	} cases[] = {{"bars in a square", 0, 0}, {"bars in bars", 35, 1}};
	// count bars across (0, 0)-(10000, 10000) and as many down it, shifted by offset.
	const auto drawLattice = [this](int count, float offset) {
		// Bars are half a step wide. For 35 bars the step is about 285.7, so each bar is about
		// 142.9 wide with a gap of the same width.
		const float step = 10000.0f / count;
		for (int i = 0; i < count; ++i)
		{
			const float at = offset + step * i;
			drawRect(0, at, 10000, at + step / 2, rgba(255, 255, 255, 255));
			drawRect(at, 0, at + step / 2, 10000, rgba(255, 255, 255, 255));
		}
	};
	for (const auto& c : cases)
	{
		clip_log_lines().clear();
		// Use no ASSERT between here and the call that restores standard_logger: it would return
		// early and leave this callback in place for later tests.
		swfrt::register_log_callback([](bool, const char* text) { clip_log_lines().push_back(text); });
		beginFrame();
		Handler->begin_submit_mask();
		if (c.ParentBars > 0)
			drawLattice(c.ParentBars, 0.0f);
		else
			drawRect(0, 0, 10000, 10000, rgba(255, 0, 0, 255));
		Handler->end_submit_mask();
		const long parent = Handler->get_mask_triangles(1)->size() / 3;
		Handler->begin_submit_mask();
		drawLattice(35, 37.0f);
		// Read before end_submit_mask, while the list still holds the triangles as submitted: 35
		// bars each way are 70 rectangles, or 140 triangles. The same call afterwards gives the
		// clipped list.
		const long submitted = Handler->get_mask_triangles(2)->size() / 3;
		Handler->end_submit_mask();
		const long kept = Handler->get_mask_triangles(2)->size() / 3;
		EXPECT_EQ(140, submitted) << c.Name;
		// The mask must keep something even in the case that logs that its triangles cross too
		// often.
		EXPECT_GT(kept, 0) << c.Name;
		EXPECT_LE(kept, 8 * submitted) << c.Name;
		EXPECT_LE(Handler->get_mask_work(), swfrt::render_handler_pelune::k_mask_pairs_per_triangle * (submitted + parent))
			<< c.Name;
		Handler->disable_mask();
		Handler->disable_mask();
		Handler->end_display();
		swfrt::register_log_callback(swfrt::standard_logger);
		int told = 0;
		for (const std::string& l : clip_log_lines())
			told += l.find("cross too often") != std::string::npos;
		EXPECT_EQ(c.Told, told) << c.Name;
	}
}

TEST_F(ClipMasks, AStripAtANestedLevelIsCutIntoItsTriangles)
{
	beginFrame();
	Handler->begin_submit_mask();
	drawRect(0, 0, 10000, 10000, rgba(255, 0, 0, 255));
	Handler->end_submit_mask();
	Handler->begin_submit_mask();
	const float strip[] = {100, 100, 200, 100, 100, 200, 200, 200, 100, 300};
	Handler->fill_style_color(0, rgba(255, 255, 255, 255));
	const std::size_t before = Driver->Draws.size();
	Handler->draw_mesh_strip(strip, 5);
	// Drawing at a nested level only collects triangles: nothing is batched or drawn before
	// end_submit_mask.
	EXPECT_EQ(0, Handler->get_batcher().getVertexCount());
	EXPECT_EQ(before, Driver->Draws.size());
	const swfrt::array<swfrt::point>* level2 = Handler->get_mask_triangles(2);
	double area = 0;
	for (int t = 0; t + 2 < level2->size(); t += 3)
	{
		const swfrt::point &a = (*level2)[t], &b = (*level2)[t + 1], &p = (*level2)[t + 2];
		area += std::fabs((b.m_x - a.m_x) * (p.m_y - a.m_y) - (p.m_x - a.m_x) * (b.m_y - a.m_y)) / 2;
	}
	// (0, 1, 2), (1, 2, 3) and (2, 3, 4): three triangles of 5000 square twips each.
	EXPECT_NEAR(15000.0, area, 1.0);
	Handler->end_submit_mask();
	Handler->disable_mask();
	Handler->disable_mask();
	Handler->end_display();
}

TEST_F(ClipMasks, NestedTrianglesAreStampedInRunsOfWholeTriangles)
{
	// A grown batch flushes between runs at a point that runs of 256 would leave mid-triangle.
	Handler->set_buffer_capacity(swfrt::render_handler::BUFFER_RESTART, 1400);
	// 600 triangles have 1800 vertices. In runs of 255, five make 1275 and a sixth would make
	// 1530, past the capacity of 1400, so a flush leaves 525 for the second draw.
	const struct
	{
		int Triangles;
		std::vector<u32> Runs;
	} cases[] = {{100, {300}}, {600, {1275, 525}}};
	for (const auto& c : cases)
	{
		beginFrame();
		Handler->begin_submit_mask();
		drawRect(0, 0, 10000, 10000, rgba(255, 0, 0, 255));
		Handler->end_submit_mask();
		Handler->begin_submit_mask();
		clipSmallTriangles(*Handler, c.Triangles);
		// The list counts points, three to a triangle, so both sides come to nine times the number
		// of triangles.
		ASSERT_EQ(9 * c.Triangles, 3 * Handler->get_mask_triangles(2)->size()) << c.Triangles;
		const std::size_t before = Driver->Draws.size();
		Handler->end_submit_mask();
		std::vector<u32> runs;
		for (std::size_t d = before; d < Driver->Draws.size(); ++d)
		{
			runs.push_back(Driver->Draws[d].VertexCount);
			EXPECT_EQ(0u, Driver->Draws[d].VertexCount % 3) << c.Triangles;
			EXPECT_EQ(video::EPT_TRIANGLES, Driver->Draws[d].PrimitiveType);
			// Every draw of one level has the same depth, however many flushes it takes.
			EXPECT_FLOAT_EQ(0.002f, Driver->Draws[d].Vertices[0].m_z);
		}
		EXPECT_EQ(c.Runs, runs) << c.Triangles;
		Handler->disable_mask();
		Handler->disable_mask();
		Handler->end_display();
	}
}

// Depth grows with each mask in the frame, not with nesting: every mask here is at level 1, and
// ten more are submitted than the frame allows.
TEST_F(ClipMasks, MaskDepthsStopBelowTheDepthRangeWithOneLogLine)
{
	clip_log_lines().clear();
	swfrt::register_log_callback([](bool, const char* text) { clip_log_lines().push_back(text); });
	beginFrame();
	for (int i = 0; i < swfrt::render_handler_pelune::MAX_MASKS_PER_FRAME + 10; ++i)
	{
		Handler->begin_submit_mask();
		drawRect(0, 0, 100, 100, rgba(255, 0, 0, 255));
		Handler->end_submit_mask();
		Handler->disable_mask();
	}
	EXPECT_LT(Handler->get_mask_depth(), 3.0f);
	EXPECT_GT(Handler->get_mask_depth(), 2.99f);
	Handler->end_display();
	swfrt::register_log_callback(swfrt::standard_logger);
	int told = 0;
	for (const std::string& l : clip_log_lines())
		told += l.find("masks in one frame") != std::string::npos;
	// The ten masks over the limit share a single log line.
	EXPECT_EQ(1, told);
	// The next frame starts from depth 0 again.
	beginFrame();
	Handler->begin_submit_mask();
	// The depth is taken by begin_submit_mask itself, before anything is drawn.
	EXPECT_FLOAT_EQ(0.001f, Handler->get_mask_depth());
	Handler->end_submit_mask();
	Handler->disable_mask();
	Handler->end_display();
}
