// Shapes, morph shapes and bitmaps shown through the generic display character: it draws,
// measures and hit-tests through its definition's own operations.

#include <gtest/gtest.h>

#include <string>

#include "ShapeBuilders.h"
#include "ShapeTestSupport.h"
#include "swfrt/base/bitmap_character.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/player.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/shapes/morph2_character_def.h"
#include "swfrt/render/shapes/shape_character_def.h"

using namespace shapetest;

namespace
{

// Scales both axes equally, then moves by (x, y): a local point (px, py) lands at (scale * px + x,
// scale * py + y).
swfrt::matrix instanceMatrix(float scale, float x, float y)
{
	swfrt::matrix m;
	m.m_[0][0] = m.m_[1][1] = scale;
	m.m_[0][2] = x;
	m.m_[1][2] = y;
	return m;
}

//! Also records the bitmap quads.
class ShapeDisplayBitmapRecorder : public RecordingRenderHandler
{
public:
	// Keeps the arguments of the latest quad, while Quads goes on counting across the whole test.
	void draw_bitmap(const swfrt::matrix& m, swfrt::bitmap_info*, const swfrt::rect& coords, const swfrt::rect&,
		swfrt::rgba color) override
	{
		++Quads;
		Matrix = m;
		Coords = coords;
		Color = color;
	}

	int Quads = 0;
	swfrt::matrix Matrix;
	swfrt::rect Coords;
	swfrt::rgba Color;
};

} // namespace

TEST(ShapeDisplayThroughInstance, AShapeDrawsAtItsWorldScaleAndMeasuresAndHitsThroughItsOutline)
{
	RecordingRenderHandler rh;
	const swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::smart_ptr<swfrt::shape_character_def> def(new (swf::MEMHINT_DEFAULT) swfrt::shape_character_def());
	addSolidFill(def.get_ptr(), 255, 0, 0);
	// A right triangle, so that half of its bounding square is empty and a hit test on the bound
	// alone would give a different answer from one on the outline.
	addPolygon(def.get_ptr(), {0, 0, 2000, 0, 0, 2000}, 0, 1, 0);
	fitBound(def.get_ptr());
	swfrt::smart_ptr<swfrt::character> shape(p->create_generic_character(def.get_ptr(), nullptr, 1));
	ASSERT_NE(nullptr, shape.get_ptr());
	shape->set_matrix(instanceMatrix(2, 1000, 500));

	shape->display();
	// The area is that of the unscaled triangle, 2,000,000; at the instance's scale of 2 it would
	// be four times as much. The mesh is therefore recorded in the shape's own coordinates.
	EXPECT_NEAR(2000.0 * 2000.0 / 2, rh.filledArea(), 1.0);
	ASSERT_EQ(1, def->get_cached_mesh_count());
	// Twice the size on screen halves the tolerance of a shape drawn at scale 1.
	EXPECT_FLOAT_EQ(7.5f, def->get_cached_mesh(0)->get_error_tolerance());

	swfrt::rect bound;
	shape->get_bound(&bound);
	// The bound is in the parent's space: x runs from 1000 to 2 * 2000 + 1000 = 5000, and y from
	// 500 to 2 * 2000 + 500 = 4500.
	EXPECT_FLOAT_EQ(1000, bound.m_x_min);
	EXPECT_FLOAT_EQ(5000, bound.m_x_max);
	EXPECT_FLOAT_EQ(500, bound.m_y_min);
	EXPECT_FLOAT_EQ(4500, bound.m_y_max);

	// Points are taken back through the matrix first. (1200, 700) becomes (100, 100), inside the
	// slanted side x + y = 2000; (4000, 3500) becomes (1500, 1500), beyond it; (800, 700) becomes
	// (-100, 100), left of the shape.
	EXPECT_EQ(shape.get_ptr(), shape->get_topmost_mouse_entity(1200, 700)) << "on the triangle";
	EXPECT_EQ(nullptr, shape->get_topmost_mouse_entity(4000, 3500)) << "in its bound, off the triangle";
	EXPECT_EQ(nullptr, shape->get_topmost_mouse_entity(800, 700)) << "outside";
}

TEST(ShapeDisplayThroughInstance, AMorphShapeDrawsAtItsInstancesRatio)
{
	RecordingRenderHandler rh;
	const swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	auto movie = movieOf("instance_morph",
		"morphshape id 1 type 1 startrect 0,100,0,100 endrect 0,200,0,200\nfill solid 255,0,0,255>0,0,255,255\n"
		"start\nstyle move 0,0 fill0 1\nedges 100,0;0,100;-100,0;0,-100\n"
		"end\nstyle move 0,0\nedges 200,0;0,200;-200,0;0,-200\nendmorph\n");
	// The cast is unchecked and relies on the text above defining character 1 as a morph shape.
	swfrt::morph2_character_def* morph = static_cast<swfrt::morph2_character_def*>(movie->get_character_def(1));
	ASSERT_NE(nullptr, morph);
	swfrt::smart_ptr<swfrt::character> shape(p->create_generic_character(morph, nullptr, 1));
	// Halfway between the two squares, sides of 100 and 200 give 150, the figure expected below
	// for the first anchor, the filled area and the bound.
	shape->set_ratio(0.5f);
	shape->display();
	EXPECT_EQ(1, morph->get_tesselation_count());
	EXPECT_EQ(150, morph->get_paths()[0].m_edges[0].m_ax);
	EXPECT_NEAR(150.0 * 150.0, rh.filledArea(), 1.0);
	swfrt::rect bound;
	shape->get_bound(&bound);
	EXPECT_FLOAT_EQ(150, bound.m_x_max);
}

TEST(ShapeDisplayThroughInstance, ABitmapDrawsOverItsBoundsAndADefinitionWithoutDrawingShowsNothing)
{
	ShapeDisplayBitmapRecorder rh;
	const swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	// The rectangle takes both x limits before the y limits, so the picture is 400 wide and 200
	// high.
	const swfrt::rect area(0, 400, 0, 200);
	swfrt::smart_ptr<swfrt::bitmap_character> bitmap(
		new (swf::MEMHINT_DEFAULT) swfrt::bitmap_character(nullptr, &area));
	swfrt::smart_ptr<swfrt::character> picture(p->create_generic_character(bitmap.get_ptr(), nullptr, 1));
	picture->set_matrix(instanceMatrix(1, 100, 0));
	picture->display();
	ASSERT_EQ(1, rh.Quads);
	// The offset arrives in the matrix and the corners stay local, so the handler has to combine
	// the two.
	EXPECT_FLOAT_EQ(100, rh.Matrix.m_[0][2]);
	EXPECT_FLOAT_EQ(400, rh.Coords.m_x_max);
	EXPECT_EQ(255, rh.Color.m_a);
	swfrt::rect bound;
	picture->get_bound(&bound);
	EXPECT_FLOAT_EQ(100, bound.m_x_min);
	EXPECT_FLOAT_EQ(500, bound.m_x_max);
	// With the offset of 100 removed, x = 450 becomes 350, inside the width of 400, while x = 50
	// becomes -50.
	EXPECT_EQ(picture.get_ptr(), picture->get_topmost_mouse_entity(450, 100));
	EXPECT_EQ(nullptr, picture->get_topmost_mouse_entity(50, 100));

	// The plain base definition has no drawing of its own, which exercises the default operations.
	swfrt::smart_ptr<swfrt::character_def> plain(new (swf::MEMHINT_DEFAULT) swfrt::character_def());
	swfrt::smart_ptr<swfrt::character> nothing(p->create_generic_character(plain.get_ptr(), nullptr, 2));
	rh.Calls.clear();
	nothing->display();
	EXPECT_TRUE(rh.Calls.empty());
	// Quads was not reset, so the 1 is still the bitmap's quad from above.
	EXPECT_EQ(1, rh.Quads);
	nothing->get_bound(&bound);
	// A minimum above the maximum marks a bound that holds no point, so even the origin is not
	// hit.
	EXPECT_GT(bound.m_x_min, bound.m_x_max) << "an empty bound";
	EXPECT_EQ(nullptr, nothing->get_topmost_mouse_entity(0, 0));
}
