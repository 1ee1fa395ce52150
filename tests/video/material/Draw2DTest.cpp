/*
 * Checks which calls the 2D driver makes on the video driver for images, rectangles, lines and
 * polygons, without drawing anything. A recording null driver stores the lines and rectangles it
 * is handed, together with the material and texture current at that moment, and counts flushes.
 * The fixture registers one-pass renderers for three built-in types before it makes the 2D driver,
 * so a test can tell from the renderer id which material was picked.
 */
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/DriverFixture.h"
#include "tests/support/TestShader.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/EMaterialTypes.h"
#include "video/material/C2DDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/ITexture.h"

namespace
{
namespace draw2d {

using namespace pelune;
using namespace pelune::video;

// One recorded rectangle call. Material and Texture are borrowed pointers: recording keeps no
// reference, so it does not disturb the reference counts that the freeTextures test compares.
struct SRectangleCall
{
	core::rect<s32> Destination;
	core::rect<s32> Source;
	SColor Colors[4];
	// Keeps only whether a clip was given, as the caller's rectangle may be gone by the time a
	// test looks.
	bool Clipped;
	CMaterial* Material;
	ITexture* Texture;
};

struct SLineCall
{
	core::position2d<s32> From;
	core::position2d<s32> To;
};

//! Null driver that records the 2D primitives, the material current at each and flushes.
class CRecordingDriver : public CNullDriver
{
public:
	CRecordingDriver() : CNullDriver(static_cast<IDevice*>(nullptr))
	{
		// The test image is 64 by 32, so the driver has to report support for textures that are
		// not square.
		setFeature(EVDF_TEXTURE_NSQUARE, true);
		setFeature(EVDF_TEXTURE_NPOT, true);
	}

	void draw2DLine(const core::position2d<s32>& from, const core::position2d<s32>& to, SColor) override
	{
		Lines.push_back({from, to});
	}
	void draw2DRectangle(const core::rect<s32>& destination, const core::rect<s32>& source, const SColor* colors,
						 const core::rect<s32>* clip) override
	{
		SRectangleCall call = {destination, source, {}, clip != nullptr, getCurrentMaterial(), nullptr};
		// A null colour array is recorded as four zero colours.
		for (int i = 0; i < 4; ++i)
			call.Colors[i] = colors ? colors[i] : SColor(0);
		// Without a current material both pointers stay null, which is what the plain rectangle
		// test looks for.
		if (call.Material)
		{
			boost::intrusive_ptr<ITexture> texture;
			// The id is 0xFFFF when the renderer has no texture parameter, as for the untextured
			// type. The counted pointer releases its reference on leaving this block; only the
			// bare address is kept.
			const u16 id = call.Material->getMaterialRenderer()->getParameterID(ESPT_TEXTURE, 0);
			if (id != 0xFFFF && call.Material->getParameter(id, 0, texture))
				call.Texture = texture.get();
		}
		Rectangles.push_back(call);
	}
	void flush() override
	{
		++Flushes;
		CNullDriver::flush();
	}

	std::vector<SRectangleCall> Rectangles;
	std::vector<SLineCall> Lines;
	int Flushes = 0;
};

class Draw2D : public test::NullDriverFixture<CRecordingDriver>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		// These tests register no effect source, so the types must already be in the manager when
		// the 2D driver asks for them.
		registerType(EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH, false);
		registerType(EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH, true);
		registerType(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH, true);
		STextureDesc desc;
		desc.Width = 64;
		desc.Height = 32;
		Texture = Driver->createTexture("image", desc);
		ASSERT_TRUE(Texture);
		TwoD = new C2DDriver(Driver);
	}
	void TearDown() override
	{
		// TwoD is still null if SetUp stopped at the texture assertion. The image is released
		// before the base class takes the driver down.
		if (TwoD)
			TwoD->drop();
		Texture = nullptr;
		NullDriverFixture::TearDown();
	}

	//! A one-pass renderer standing in for a built-in type, with a texture when asked.
	void registerType(E_MATERIAL_TYPE type, bool textured)
	{
		const SShaderParameterDef texture("texture0", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0, 1, 0);
		std::vector<SShaderParameterDef> parameters;
		if (textured)
			parameters.push_back(texture);
		detail::material_renderer_manager::SPassDesc pass;
		pass.Shader = test::TestShader::create(static_cast<u16>(type), Driver, parameters);
		detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
		detail::material_renderer_manager::STechniqueList list = {1, &technique};
		const SShaderParameterDef* defs[] = {&texture};
		const u16 map[] = {0};
		CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		// An untextured type passes no parameters, null tables and an empty block; a textured one
		// has a single parameter in a block the size of one pointer.
		const u16 id = manager->addMaterialRenderer(getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr))[type],
													list, textured ? 1 : 0, textured ? defs : nullptr,
													textured ? static_cast<u32>(sizeof(void*)) : 0,
													textured ? map : nullptr);
		// Ties the type to this renderer, so that a request by type finds it instead of building
		// one.
		manager->setBuiltInId(type, id);
		Renderers[type] = id;
	}

	// Needs a call that was recorded with a material; a plain rectangle has none.
	u16 rendererOf(const SRectangleCall& call) const { return call.Material->getMaterialRenderer()->getId(); }

	C2DDriver* TwoD = nullptr;
	boost::intrusive_ptr<ITexture> Texture;
	u16 Renderers[EMT_COUNT] = {};
};

const SColor White(255, 255, 255, 255);

TEST_F(Draw2D, WholeImageAtAPositionCoversItsSizeExactlyInWhite)
{
	TwoD->draw2DImage(Texture, core::position2d<s32>(10, 20));
	ASSERT_EQ(1u, Driver->Rectangles.size());
	const SRectangleCall& call = Driver->Rectangles[0];
	// 10 + 64 = 74 and 20 + 32 = 52: the lower right corner is exclusive.
	EXPECT_EQ(core::rect<s32>(10, 20, 74, 52), call.Destination);
	EXPECT_EQ(core::rect<s32>(0, 0, 64, 32), call.Source);
	EXPECT_FALSE(call.Clipped);
	for (const SColor& c : call.Colors)
		EXPECT_EQ(White, c);
	// The short overload uses the vertex alpha type, not the texture alpha one.
	EXPECT_EQ(Renderers[EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH], rendererOf(call));
	EXPECT_EQ(Texture.get(), call.Texture);
}

TEST_F(Draw2D, SwappedSourceCornersKeepAPositiveDestinationAndPassTheSourceOn)
{
	const core::rect<s32> swapped(64, 32, 0, 0);
	TwoD->draw2DImage(Texture, core::position2d<s32>(10, 20), swapped, nullptr, White, true);
	ASSERT_EQ(1u, Driver->Rectangles.size());
	// The source is 0 - 64 = -64 wide, yet the destination takes the magnitude and ends at 10 + 64
	// = 74. The swapped corners reach the driver unchanged.
	EXPECT_EQ(core::rect<s32>(10, 20, 74, 52), Driver->Rectangles[0].Destination);
	EXPECT_EQ(swapped, Driver->Rectangles[0].Source);
	EXPECT_EQ(Renderers[EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH],
			  rendererOf(Driver->Rectangles[0]));
}

TEST_F(Draw2D, FourColourRectangleReordersTheCornersForTheDriver)
{
	// Red values from 1 to 4 tell the corners apart. Given as a, b, c, d, they must arrive as a,
	// b, d, c.
	const SColor a(255, 1, 0, 0), b(255, 2, 0, 0), c(255, 3, 0, 0), d(255, 4, 0, 0);
	const core::rect<s32> clip(0, 0, 5, 5);
	TwoD->draw2DRectangle(core::rect<s32>(1, 2, 3, 4), a, b, c, d, &clip);
	TwoD->draw2DRectangle(c, core::rect<s32>(1, 2, 3, 4));
	ASSERT_EQ(2u, Driver->Rectangles.size());
	const SRectangleCall& four = Driver->Rectangles[0];
	EXPECT_EQ(a, four.Colors[0]);
	EXPECT_EQ(b, four.Colors[1]);
	EXPECT_EQ(d, four.Colors[2]);
	EXPECT_EQ(c, four.Colors[3]);
	EXPECT_TRUE(four.Clipped);
	// A plain coloured rectangle samples no image, so its source is empty.
	EXPECT_EQ(core::rect<s32>(0, 0, 0, 0), four.Source);
	EXPECT_EQ(Renderers[EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH], rendererOf(four));
	// The overload with one colour repeats it at each corner.
	for (const SColor& colour : Driver->Rectangles[1].Colors)
		EXPECT_EQ(c, colour);
}

TEST_F(Draw2D, NullTextureDrawsWithThePlainMaterial)
{
	// A null texture falls back to the untextured type, so the image call still yields one
	// rectangle.
	TwoD->draw2DImage(nullptr, core::rect<s32>(0, 0, 4, 4), core::rect<s32>(0, 0, 4, 4));
	ASSERT_EQ(1u, Driver->Rectangles.size());
	EXPECT_EQ(Renderers[EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH], rendererOf(Driver->Rectangles[0]));
}

TEST_F(Draw2D, LinesAndPlainRectanglesCreateNoMaterial)
{
	TwoD->draw2DLine(core::position2d<s32>(0, 0), core::position2d<s32>(5, 5), White);
	TwoD->draw2DRectangle(core::rect<s32>(0, 0, 1, 1), core::rect<s32>(0, 0, 1, 1), nullptr, nullptr);
	TwoD->draw2DPolygon(core::position2d<s32>(100, 100), 10.0f, White, 4);
	// The one rectangle is the direct call; the polygon adds only lines. No material is looked up
	// for these calls, so none becomes current.
	EXPECT_EQ(1u, Driver->Rectangles.size());
	EXPECT_EQ(nullptr, Driver->Rectangles[0].Material);
	EXPECT_EQ(nullptr, Driver->getCurrentMaterial());
}

TEST_F(Draw2D, RunOfImagesAdvancesByWidthAndKerningAndSkipsIndicesPastTheList)
{
	const std::vector<core::rect<s32> > rects = {core::rect<s32>(0, 0, 3, 8), core::rect<s32>(3, 0, 5, 8),
												 core::rect<s32>(5, 0, 12, 8)};
	// Index 2 is 12 - 5 = 7 wide and covers x 100 to 107. Index 7 is past the three entries and is
	// skipped without moving the pen. With a kerning of 1, index 0 starts at 108 and ends at 108 +
	// 3 = 111. The -1 is skipped too.
	TwoD->draw2DImage(Texture, core::position2d<s32>(100, 50), rects, {2, 7, 0, -1}, 1, nullptr, White, true);
	ASSERT_EQ(2u, Driver->Rectangles.size());
	EXPECT_EQ(core::rect<s32>(100, 50, 107, 58), Driver->Rectangles[0].Destination);
	EXPECT_EQ(rects[2], Driver->Rectangles[0].Source);
	EXPECT_EQ(core::rect<s32>(108, 50, 111, 58), Driver->Rectangles[1].Destination);
	EXPECT_EQ(rects[0], Driver->Rectangles[1].Source);
}

TEST_F(Draw2D, PolygonOfFourStartsBelowTheCentreAndClosesTheLoop)
{
	TwoD->draw2DPolygon(core::position2d<s32>(100, 100), 10.0f, White, 4);
	// With y growing downwards, the first corner (100, 110) lies below the centre. Each line runs
	// from the new corner back to the one before it, and the fourth joins the last corner (90,
	// 100) to the first.
	const std::vector<std::pair<core::position2d<s32>, core::position2d<s32> > > expected = {
		{{110, 100}, {100, 110}}, {{100, 90}, {110, 100}}, {{90, 100}, {100, 90}}, {{90, 100}, {100, 110}}};
	ASSERT_EQ(expected.size(), Driver->Lines.size());
	for (std::size_t i = 0; i < expected.size(); ++i)
	{
		EXPECT_EQ(expected[i].first, Driver->Lines[i].From) << i;
		EXPECT_EQ(expected[i].second, Driver->Lines[i].To) << i;
	}
}

TEST_F(Draw2D, PolygonOfNoneDrawsOneEmptyLineAtTheOrigin)
{
	TwoD->draw2DPolygon(core::position2d<s32>(100, 100), 10.0f, White, 0);
	// Only the closing line is drawn. No corner was worked out, so both of its ends are at (0, 0)
	// and not at the centre.
	ASSERT_EQ(1u, Driver->Lines.size());
	EXPECT_EQ(core::position2d<s32>(0, 0), Driver->Lines[0].From);
	EXPECT_EQ(core::position2d<s32>(0, 0), Driver->Lines[0].To);
}

TEST_F(Draw2D, FreeTexturesFlushesFirstThenLetsTheTexturesGo)
{
	TwoD->draw2DImage(Texture, core::position2d<s32>(0, 0));
	TwoD->draw2DImage(Texture, core::position2d<s32>(0, 0), core::rect<s32>(0, 0, 2, 2), nullptr, White, true);
	// The two draws use different types, so two materials hold the image by now; freeing must
	// lower the count by exactly 2.
	const s32 held = Texture->getReferenceCount();
	const int flushes = Driver->Flushes;
	TwoD->freeTextures();
	EXPECT_EQ(flushes + 1, Driver->Flushes);
	EXPECT_EQ(held - 2, Texture->getReferenceCount());
	boost::intrusive_ptr<CMaterial> textured = TwoD->get2DMaterial(nullptr, false);
	// Drawing after the release has to set the texture on its material again.
	TwoD->draw2DImage(Texture, core::position2d<s32>(0, 0));
	EXPECT_EQ(Texture.get(), Driver->Rectangles.back().Texture);
}

} // namespace draw2d
} // namespace
