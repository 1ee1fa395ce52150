// Material-parameter and light-colour tracks: values reach a real material of the null
// driver through its converting setter; byte arithmetic; the light's diffuse colour.
#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "collada/animation/CAnimationTrackEx.h"
#include "collada/animation/CMaterialApplicatorInfo.h"
#include "core/CMatrix4.h"
#include "core/vector2d.h"
#include "core/SColor.h"
#include "core/vector4d.h"
#include "tests/support/TestShader.h"
#include "video/driver/CLight.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/SShaderParameterTypeInspection.h"

using namespace pelune;
using namespace pelune::collada;
using animation_track::CMaterialApplicatorInfo;
using animtest::channel;
using animtest::keys;
using animtest::sampler;

namespace
{

// Tracks are built from small generated documents, then applied to a real material or light, or
// asked directly to blend and subtract raw values. The fixture registers a renderer with the null
// driver and allocates one material from it; info picks the parameter that a track writes to.
// These resources supply the targets that the channels name. The rest values of Tint and Col also
// matter, because a track that animates a single component takes the other components from them.
const char* const Resources = R"(<lights><SLight id="sun" kind="3" color="1 2 3 255" intensity="1"/></lights>
<effects><SEffect id="fx"/></effects>
<materials><SMaterial id="mat" effect="0"><parameters>
  <SParam name="Tint" valueKind="4"><value><blob type="f32">1 2 3 4</blob></value></SParam>
  <SParam name="Col" valueKind="2"><value><blob type="u8">10 20 30 40</blob></value></SParam>
</parameters></SMaterial></materials>)";

// Each set bit of the mask names a component that the track animates: "4" is component 2 and "1"
// is component 0. The remaining components come from the material's rest value.
std::string defaults(const char* mask, const char* count)
{
	return std::string("<defaultValue><SDefaultValue mask=\"") + mask + "\" componentCount=\"" + count + "\"/></defaultValue>";
}

// Gives each test a material with a matrix, float, vector, integer and two colour parameters, so
// that one track can be aimed at parameters of different types.
class MaterialTracks : public animtest::AnimationFixture
{
protected:
	void SetUp() override
	{
		AnimationFixture::SetUp();
		// The matrix is kept as a pointer-sized slot.
		Defs.push_back(video::SShaderParameterDef("T", video::ESPT_CONSTANT, video::ESPVT_FLOAT4X4, 0xFF, 1, 0));
		const char* names[] = {"F", "V4", "C", "I", "C3"};
		const u8 types[] = {video::ESPVT_FLOAT, video::ESPVT_FLOAT4, video::ESPVT_COLOR, video::ESPVT_INT, video::ESPVT_COLOR};
		// The other parameters are packed behind the slot of T. With 8-byte pointers, T takes
		// bytes 0 to 7 and F starts at 8.
		u32 offset = sizeof(void*);
		for (int i = 0; i < 5; ++i)
		{
			Defs.push_back(video::SShaderParameterDef(names[i], video::ESPT_CONSTANT, types[i], 0xFF, 1, offset));
			// After the last pass offset is the size of the whole parameter block, which
			// addMaterialRenderer receives below.
			offset += static_cast<u32>(video::SShaderParameterTypeInspection::getValueTypeSize(types[i]));
		}
		video::detail::material_renderer_manager::SPassDesc pass;
		pass.Shader = test::TestShader::create(3, Driver, Defs);
		video::detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
		video::detail::material_renderer_manager::STechniqueList list = {1, &technique};
		// These pointers lead into Defs, so they may be taken only after the last push_back; a
		// growing vector would move its elements.
		const video::SShaderParameterDef* defs[] = {&Defs[0], &Defs[1], &Defs[2], &Defs[3], &Defs[4], &Defs[5]};
		// An identity map, as defs lists the parameters in the same order as the shader's Defs.
		const u16 maps[] = {0, 1, 2, 3, 4, 5};
		video::CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		const u16 id = manager->addMaterialRenderer("Animated", list, 6, defs, offset, maps);
		Material = video::CMaterial::allocate(manager->get(id));
		ASSERT_TRUE(Material);
	}
	void TearDown() override
	{
		// The material is released before the base fixture, which supplies the driver, is torn
		// down.
		Material = nullptr;
		AnimationFixture::TearDown();
	}

	// The target is looked up by name in the renderer, independently of the name in the track's
	// channel. This is how a Tint track can write to V4 or I.
	CMaterialApplicatorInfo info(const char* name) const
	{
		return CMaterialApplicatorInfo(name, Material->getMaterialRenderer()->getParameterID(name));
	}

	std::vector<video::SShaderParameterDef> Defs;
	boost::intrusive_ptr<video::CMaterial> Material;
};

} // namespace

TEST_F(MaterialTracks, ValuesReachTheMaterialThroughTheConvertingSetter)
{
	// The second and third sampler arguments are positions in the list of key blocks, times first
	// and values second. The track comp2 therefore reads block 2, the values 10 and 20.
	ASSERT_TRUE(load("material",
					 animtest::model(animtest::animation("whole4", sampler(4, 0, 1, 1, 6, 4), channel("mat", 86, "Tint")) +
										 animtest::animation("comp2", sampler(4, 0, 2), channel("mat", 86, "Tint"), defaults("4", "4")) +
										 animtest::animation("float", sampler(4, 0, 3), channel("mat", 86, "Tint")) +
										 animtest::animation("three", sampler(4, 0, 4, 1, 1, 3), channel("mat", 86, "Col")),
									 keys(2, "s32", "0 1000") + keys(8, "f32", "0 0 0 0 4 8 12 16") + keys(2, "f32", "10 20") +
										 keys(2, "f32", "2.75 2.75") + keys(6, "u8", "10 20 30 10 20 30"),
									 Resources)));
	int hint = 0;
	const CMaterialApplicatorInfo v4 = info("V4");
	// Time 500 is halfway from 0 0 0 0 to 4 8 12 16, which gives 2 4 6 8.
	accessor(0).applyValue(500, Material.get(), &v4, hint, true);
	core::vector4d<f32> got;
	ASSERT_TRUE(Material->getParameter(v4.getParameterId(), 0, got));
	EXPECT_EQ(got, core::vector4d<f32>(2, 4, 6, 8));

	// Only component 2 is keyed, 15 at the halfway point. The 1, 2 and 4 are Tint's rest value and
	// replace the 2, 4 and 8 that the previous call left in V4.
	accessor(1).applyValue(500, Material.get(), &v4, hint, true);
	ASSERT_TRUE(Material->getParameter(v4.getParameterId(), 0, got));
	EXPECT_EQ(got, core::vector4d<f32>(1, 2, 15, 4)) << "component 2 over the material's rest value";

	const CMaterialApplicatorInfo i = info("I");
	accessor(2).applyValue(0, Material.get(), &i, hint, true);
	s32 whole = 0;
	ASSERT_TRUE(Material->getParameter(i.getParameterId(), 0, whole));
	EXPECT_EQ(whole, 2) << "a float into an int parameter is truncated";

	const CMaterialApplicatorInfo c3 = info("C3");
	// The starting colour differs from the expected result in every channel checked below, so a
	// setter that did nothing would be noticed.
	Material->setParameter(c3.getParameterId(), 0, video::SColor(0, 1, 1, 1));
	accessor(3).applyValue(0, Material.get(), &c3, hint, true);
	video::SColor colour;
	ASSERT_TRUE(Material->getParameter(c3.getParameterId(), 0, colour));
	EXPECT_EQ(colour.getRed(), 10u);
	EXPECT_EQ(colour.getBlue(), 30u);
	EXPECT_EQ(colour.getAlpha(), 255u) << "a 3-byte colour is opaque";

	const CMaterialApplicatorInfo unknown("None", 0xFFFF);
	accessor(0).applyValue(0, Material.get(), &unknown, hint, true);
	ASSERT_TRUE(Material->getParameter(v4.getParameterId(), 0, got));
	EXPECT_EQ(got, core::vector4d<f32>(1, 2, 15, 4)) << "an id the renderer does not know changes nothing";
	// The sevens are a marker: they survive only if retrieveValue leaves the buffer alone.
	f32 out[4] = {7, 7, 7, 7};
	static_cast<const CAnimationTrackEx*>(animation(0)->Track)->retrieveValue(Material.get(), out);
	EXPECT_EQ(out[0], 7.0f) << "a material is not read back";
}

TEST_F(MaterialTracks, ByteColoursBlendTruncateSaturateAndWrap)
{
	ASSERT_TRUE(load("bytes",
					 animtest::model(animtest::animation("colour", sampler(4, 0, 1, 1, 1, 4), channel("mat", 86, "Col")) +
										 animtest::animation("comp", sampler(4, 0, 2, 1, 1, 1), channel("mat", 86, "Col"), defaults("1", "4")),
									 keys(2, "s32", "0 1000") + keys(8, "u8", "255 0 0 255 0 255 0 255") + keys(2, "u8", "10 20"),
									 Resources)));
	const IAnimationTrackEx* colour = animation(0)->Track;
	ASSERT_NE(colour, nullptr);
	EXPECT_EQ(colour->getValueSize(), 4);
	const u8 two[8] = {255, 0, 0, 255, 0, 255, 0, 255};
	f32 w[2] = {0.5f, 0.5f};
	u8 out[4];
	// Red is 0.5 * 255 = 127.5, cut to 127. Alpha is 127.5 + 127.5 = 255, which shows that the cut
	// comes after the sum; cutting each term first would give 254.
	colour->getBlendedValue(two, w, 2, out);
	EXPECT_EQ(std::vector<u8>(out, out + 4), std::vector<u8>({127, 127, 0, 255}));
	const u8 bright[8] = {200, 10, 0, 0, 100, 10, 0, 0};
	w[0] = w[1] = 1.0f;
	// Red sums to 200 + 100 = 300 and is held at 255, while green stays in range at 10 + 10 = 20.
	colour->getBlendedValue(bright, w, 2, out);
	EXPECT_EQ(out[0], 255) << "a sum past 255 saturates";
	EXPECT_EQ(out[1], 20);
	w[1] = -3.0f;
	// Red is now 200 - 3 * 100 = -100, which is held at 0 and does not wrap.
	colour->getBlendedValue(bright, w, 2, out);
	EXPECT_EQ(out[0], 0) << "a negative sum is 0";
	colour->getIdentityValue(out);
	EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0);

	const IAnimationTrackEx* comp = animation(1)->Track;
	ASSERT_NE(comp, nullptr);
	// This overload interpolates from key 0 to key 1: 10 + 0.55 * 10 = 15.5. The other three bytes
	// are Col's rest value.
	comp->getKeyBasedValue(accessor(1), 0, 1, 0.55f, out);
	EXPECT_EQ(std::vector<u8>(out, out + 4), std::vector<u8>({15, 20, 30, 40})) << "15.5 truncated; the rest from the default";
	// Without a fraction the call subtracts the first key from the second one named, here key 0
	// minus key 1. Unlike a blend, the difference wraps modulo 256, so -10 becomes 246. Bytes that
	// are not keyed keep the rest value and are not subtracted.
	comp->getKeyBasedValue(accessor(1), 1, 0, out);
	EXPECT_EQ(out[0], 246) << "10 - 20 wraps";
	EXPECT_EQ(out[3], 40);
	colour->getKeyBasedValue(accessor(0), 1, 0, out);
	EXPECT_EQ(out[0], 255);
	EXPECT_EQ(out[1], 1) << "0 - 255 wraps to 1";
}

TEST_F(MaterialTracks, LightColourIsTheDiffuseColourInBytes)
{
	ASSERT_TRUE(load("light", animtest::model(animtest::animation("sun", sampler(4, 0, 1, 1, 1, 3), channel("sun", 16)),
											  keys(1, "s32", "0") + keys(3, "u8", "255 128 0"), Resources)));
	video::CLight light;
	// The alpha of 0.25 and the separate ambient colour show which fields the track writes and
	// which it leaves.
	light.DiffuseColor = video::SColorf(0.5f, 0.5f, 0.5f, 0.25f);
	light.AmbientColor = video::SColorf(0.1f, 0.2f, 0.3f, 0.4f);
	int hint = 0;
	// Bytes are divided by 255, and three-byte keys set alpha to 1.
	accessor(0).applyValue(0, &light, nullptr, hint, true);
	EXPECT_EQ(light.DiffuseColor.r, 1.0f);
	EXPECT_EQ(light.DiffuseColor.g, 128.0f / 255.0f);
	EXPECT_EQ(light.DiffuseColor.b, 0.0f);
	EXPECT_EQ(light.DiffuseColor.a, 1.0f);
	EXPECT_EQ(light.AmbientColor.g, 0.2f) << "only the diffuse colour changes";
	u8 back[3] = {};
	// A light can be read back, unlike a material, and the colour returns as the same three bytes.
	static_cast<const CAnimationTrackEx*>(animation(0)->Track)->retrieveValue(&light, back);
	EXPECT_EQ(std::vector<u8>(back, back + 3), std::vector<u8>({255, 128, 0}));
}

namespace
{

//! Where the texture matrix of the material sends (u, v).
core::vector2d<f32> mapped(const video::CMaterial& m, u16 id, f32 u, f32 v)
{
	core::CMatrix4<f32> t;
	// A gtest ASSERT cannot be used in a function that returns a value, so a failed read is
	// recorded and the mapping goes on.
	EXPECT_TRUE(m.getParameter(id, 0, t));
	// The point is taken as (u, v, 1), so the offset sits in elements 8 and 9, not in 12 and 13 as
	// in a 3D transform.
	return core::vector2d<f32>(t[0] * u + t[4] * v + t[8], t[1] * u + t[5] * v + t[9]);
}

} // namespace

TEST_F(MaterialTracks, TextureTransformsRotateAboutTheCentreEachChannelInterpolatingOnItsOwn)
{
	// Both channels end up in one track of five values, read through accessor 0. Slot 0 is the U
	// offset, slot 2 the rotation in degrees, and slots 3 and 4 are the scales. The rotation has a
	// key at 500 and the offset has none, so each needs its own key search.
	ASSERT_TRUE(load("texture",
					 animtest::model(animtest::animation("uv", sampler(4, 0, 1) + sampler(4, 2, 3),
														 channel("mat", 89, "T") + channel("mat", 87, "T")),
									 keys(3, "s32", "0 500 1000") + keys(3, "f32", "90 90 90") + keys(2, "s32", "0 1000") +
										 keys(2, "f32", "0 1"),
									 Resources)));
	const CMaterialApplicatorInfo t = info("T");
	int hint = 0;
	accessor(0).applyValue(0, Material.get(), &t, hint, true);
	// The point lies 0.5 to the right of the centre (0.5, 0.5); a turn of 90 degrees puts it 0.5
	// along V from there, at (0.5, 1).
	core::vector2d<f32> p = mapped(*Material, t.getParameterId(), 1.0f, 0.5f);
	EXPECT_NEAR(p.X, 0.5f, 1e-5f);
	EXPECT_NEAR(p.Y, 1.0f, 1e-5f);
	f32 value[5];
	accessor(0).getValue(500, value, hint, true);
	EXPECT_EQ(value[0], 0.5f) << "offset U interpolates although the rotation lies on a key";
	EXPECT_EQ(value[2], 90.0f);
	EXPECT_EQ(value[3], 1.0f) << "scales without a channel stay 1";
	accessor(0).applyValue(500, Material.get(), &t, hint, true);
	// The offset of 0.5 is added after the rotation, moving (0.5, 1) to (1, 1). Added before it,
	// the result would be (0.5, 1.5).
	p = mapped(*Material, t.getParameterId(), 1.0f, 0.5f);
	EXPECT_NEAR(p.X, 1.0f, 1e-5f);
	EXPECT_NEAR(p.Y, 1.0f, 1e-5f);

	const IAnimationTrackEx* track = animation(0)->Track;
	const f32 one[5] = {0, 0, 0, 1, 1};
	f32 w = 1.0f;
	track->getBlendedValue(one, &w, 1, value);
	EXPECT_EQ(value[3], 1.0f) << "one fully weighted value combines to itself";
	const f32 two[10] = {0, 0, 0, 1, 1, 1, 0, 30, 3, 1};
	const f32 ws[2] = {0.25f, 0.75f};
	// The U offset is 0.25 * 0 + 0.75 * 1 = 0.75 and the U scale is 0.25 * 1 + 0.75 * 3 = 2.5.
	track->getAddedValue(two, ws, 2, value);
	EXPECT_EQ(value[0], 0.75f);
	EXPECT_EQ(value[3], 2.5f) << "a weighted mean";
	EXPECT_EQ(two[3], 1.0f) << "the inputs stay as they were";
	const f32 none[2] = {0.0f, 0.0f};
	// With a weight sum of zero there is no mean to form, and the scale must come out as 1, since
	// 0 would collapse the texture.
	track->getBlendedValue(two, none, 2, value);
	EXPECT_EQ(value[4], 1.0f) << "no weight: the identity";
}
