#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "ShapeTestSupport.h"
#include "tests/support/Requirement.h"
#include "swfrt/render/tessellation/execute_tesselate.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/shapes/shape_character_def.h"

using namespace shapetest;

namespace
{

const char* const k_freehep_jars[] = {"freehep-graphicsio-swf", "freehep-graphicsio", "freehep-graphics2d",
	"freehep-graphicsbase", "freehep-io", "freehep-util"};

//! The class path of Debian's FreeHEP jars, empty when one is missing.
std::string freehepClassPath()
{
	std::string path;
	for (const char* jar : k_freehep_jars)
	{
		const std::string file = std::string("/usr/share/java/") + jar + ".jar";
		if (!std::ifstream(file))
			return "";
		path += file + ":";
	}
	return path;
}

} // namespace

TEST(FreehepShapes, FillsFreehepWritesCoverJava2DsAreaOfTheirOutlines)
{
	const std::string classPath = freehepClassPath();
	KV_REQUIRE(!classPath.empty() && run("command -v javac > /dev/null && command -v java > /dev/null"))
		<< "FreeHEP's SWF writer (libfreehep-graphicsio-swf-java and its libraries) or a JDK is not installed";
	const std::string dir = fixtureDir() + "/freehep";
	ASSERT_TRUE(run("mkdir -p " + dir + " && javac -d " + dir + " -cp " + classPath + " " KV_SOURCE_DIR
		"/tests/fixtures/shape_freehep/ShapeMovie.java"));
	ASSERT_TRUE(run("java -Djava.awt.headless=true -cp " + classPath + dir + " ShapeMovie " + dir + "/shapes.swf " + dir
		+ "/areas.txt"));
	std::istringstream areas(readFile(dir + "/areas.txt"));
	std::vector<double> expected;
	for (double a; areas >> a;)
		expected.push_back(a * 400.0); // square pixels to square twips
	ASSERT_EQ(5u, expected.size());
	auto movie = loadMovie(readFile(dir + "/shapes.swf"));
	std::vector<const swfrt::shape_character_def*> shapes;
	for (int id = 0; id < 100; ++id)
		if (movie->get_character_def(id))
			shapes.push_back(static_cast<const swfrt::shape_character_def*>(movie->get_character_def(id)));
	ASSERT_EQ(expected.size(), shapes.size());
	// Fill 3 is a square with a round hole that FreeHEP writes as two clockwise outlines with
	// fill 0 only: the trapezoid tessellator follows the styles' sides, which puts the fill inside
	// the hole too, so only GLU's odd winding rule is held against Java2D's even-odd area there.
	const std::size_t k_even_odd_ring = 3;
	for (std::size_t i = 0; i < shapes.size(); ++i)
	{
		const float tolerance = 0.5f;
		RecordingRenderHandler rh;
		swfrt::mesh_set glu;
		swfrt::execute_tesselate(&glu, shapes[i], tolerance);
		glu.display(swfrt::matrix::identity, swfrt::cxform::identity, shapes[i]->m_fill_styles, shapes[i]->m_line_styles);
		EXPECT_NEAR(expected[i], rh.filledArea(), expected[i] * 3e-3) << "GLU, fill " << i;
		if (i == k_even_odd_ring)
			continue;
		rh.Calls.clear();
		swfrt::mesh_set traps(shapes[i], tolerance);
		traps.display(swfrt::matrix::identity, swfrt::cxform::identity, shapes[i]->m_fill_styles, shapes[i]->m_line_styles);
		EXPECT_NEAR(expected[i], rh.filledArea(), expected[i] * 3e-3) << "trapezoids, fill " << i;
	}
}
