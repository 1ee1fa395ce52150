/*
 * Draws one material with two passes whose shaders declare sampler arrays of different length, two
 * and three, while the shared material parameter has room for two textures. The draw runs both
 * passes, so the state left behind is that of the three-sampler pass. The test then reads the
 * sampler uniforms for their units and looks those units up in the driver's binding table.
 */
#include <gtest/gtest.h>

#include "tests/video/driver/GLDrawFixture.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace test
{

using namespace video;

namespace
{

const char* const PlaneVertex = "attribute vec4 Position;\n"
								"varying vec2 vUV;\n"
								"void main() { vUV = Position.xy * 0.5 + 0.5; gl_Position = Position; }\n";

// Writes a shader that adds up the given number of samplers. The loop bound is put in as a
// literal, since GLSL ES 1.00 guarantees sampler indexing only for constant expressions and loop
// counters with constant bounds.
std::string samplerFragment(u32 count)
{
	const std::string n = std::to_string(count);
	return "precision mediump float;\n"
		   "uniform sampler2D tex[" + n + "];\n"
		   "varying vec2 vUV;\n"
		   "void main() {\n"
		   "  vec4 sum = vec4(0.0);\n"
		   "  for (int i = 0; i < " + n + "; ++i) sum += texture2D(tex[i], vUV);\n"
		   "  gl_FragColor = sum;\n"
		   "}\n";
}

} // namespace

using GLSamplerCount = GLDrawTest;

TEST_F(GLSamplerCount, APassDeclaringMoreSamplersThanTheParameterHoldsBindsOnlyThoseItHolds)
{
	auto* shaders = static_cast<CGLSLShaderManager*>(Driver->getShaderManager());
	boost::intrusive_ptr<IShader> two = shaders->createShader("two", PlaneVertex, "", samplerFragment(2).c_str(), "");
	boost::intrusive_ptr<IShader> three =
		shaders->createShader("three", PlaneVertex, "", samplerFragment(3).c_str(), "");
	ASSERT_TRUE(two && three);
	// One renderer parameter "tex[0]" serves both passes and takes the first pass's two elements.
	CMaterialRendererManager* m = Driver->getMaterialRendererManager();
	m->beginMaterialRenderer("samplers", false);
	m->beginTechnique("main", true);
	m->addRenderPass(two, flatState());
	m->addRenderPass(three, flatState());
	m->endTechnique(true, 0);
	const u16 id = m->endMaterialRenderer();
	ASSERT_NE(core::InvalidId16, id);
	boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(m->get(id));
	const u16 parameter = material->getMaterialRenderer()->getParameterID("tex[0]");
	ASSERT_NE(core::InvalidId16, parameter);
	// Confirms the premise: the parameter has two elements, one fewer than the second shader's
	// array.
	ASSERT_EQ(2u, material->getMaterialRenderer()->getParameterDefs()[parameter].ArraySize);
	boost::intrusive_ptr<ITexture> a = makeTexture(EPF_R8G8B8A8, 1, 1, {10, 0, 0, 255});
	boost::intrusive_ptr<ITexture> b = makeTexture(EPF_R8G8B8A8, 1, 1, {0, 20, 0, 255});
	ASSERT_TRUE(material->setParameter(parameter, 0, a));
	ASSERT_TRUE(material->setParameter(parameter, 1, b));
	// Empties the 2D slot of each unit, so that a texture found there later was bound by the draw,
	// and unit 2 can be checked for staying empty.
	for (u32 unit = 0; unit < Driver->getTextureUnitCount(); ++unit)
		Driver->setTexture(unit, nullptr, ETT_2D);

	Driver->setMaterial(material, 0);
	Driver->draw(streams(4, {{EVA_POSITION, EVAVT_FLOAT, 2, bytesOf(std::vector<f32>{-1, -1, 1, -1, -1, 1, 1, 1})}}),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);

	// The second pass binds the two textures the material holds and nothing on a third unit.
	EXPECT_EQ(three.get(), Driver->getCurrentShader());
	// Takes the unit from the program's own uniform instead of assuming which unit the sampler was
	// given.
	EXPECT_EQ(a.get(), Driver->getBoundTexture(ETT_2D, uniformInt(three, "tex[0]")[0]));
	EXPECT_EQ(b.get(), Driver->getBoundTexture(ETT_2D, uniformInt(three, "tex[1]")[0]));
	EXPECT_EQ(nullptr, Driver->getBoundTexture(ETT_2D, 2));
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

} // namespace test
} // namespace pelune
