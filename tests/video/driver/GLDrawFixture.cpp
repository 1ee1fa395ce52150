/*
 * Builds the shaders, materials and vertex streams that drawing tests need, and reads uniforms
 * back from GL. A test compiles its passes first, then has them joined into a material whose
 * parameter table is derived from the shaders' own uniforms, and draws with streams made from
 * plain bytes. SetUp leaves identity transforms in the driver, so positions can be given directly
 * in clip space.
 */
#include "tests/video/driver/GLDrawFixture.h"

#include <cstring>

#include "video/driver/GLEntryPoints.h"
#include "video/material/CGLSLShader.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace test
{

namespace
{

// Bytes a parameter takes in the material's value block; four FLOAT3 values take 48. A colour is
// four packed bytes, unlike the 16 of a COLORF. Types not listed, such as lights, are stored as
// pointers.
u32 valueSize(u8 valueType, u32 arraySize)
{
	using namespace video;
	switch (valueType)
	{
	case ESPVT_UBYTE:
		return arraySize;
	case ESPVT_INT:
	case ESPVT_FLOAT:
		return 4 * arraySize;
	case ESPVT_INT2:
	case ESPVT_FLOAT2:
		return 8 * arraySize;
	case ESPVT_INT3:
	case ESPVT_FLOAT3:
		return 12 * arraySize;
	case ESPVT_INT4:
	case ESPVT_FLOAT4:
	case ESPVT_COLORF:
		return 16 * arraySize;
	case ESPVT_COLOR:
		return 4 * arraySize;
	default:
		return static_cast<u32>(sizeof(void*)) * arraySize;
	}
}

} // namespace

void GLDrawTest::SetUp()
{
	// The base fixture creates the driver, so it has to run first. It can leave none, and then
	// there are no transforms to set.
	GLDriverTest::SetUp();
	if (Driver)
		identityTransforms();
}

boost::intrusive_ptr<video::IShader> GLDrawTest::program(const char* name, const char* vertex, const char* fragment)
{
	auto* manager = static_cast<video::CGLSLShaderManager*>(Driver->getShaderManager());
	boost::intrusive_ptr<video::IShader> shader = manager->createShader(name, vertex, "", fragment, "");
	// A failed compile is recorded but does not stop the test, so the returned shader may be null
	// or invalid.
	EXPECT_TRUE(shader && shader->isValid()) << name;
	return shader;
}

// Makes a material with one technique whose passes share the given state. valueTypes and globals
// are optional overrides, matched by position to the uniforms that are not automatic, counted
// through all passes and stages.
boost::intrusive_ptr<video::CMaterial> GLDrawTest::material(
	const std::vector<boost::intrusive_ptr<video::IShader> >& passes,
	const video::detail::renderpass::SRenderState& state, const std::vector<u8>& valueTypes,
	const std::vector<u16>& globals)
{
	using namespace video;
	std::vector<detail::material_renderer_manager::SPassDesc> descs(passes.size());
	std::vector<SShaderParameterDef> defs;
	std::vector<u16> maps;
	u32 offset = 0;
	// Runs on across passes and stages and is never reset, so an override list covers the whole
	// material.
	u32 k = 0;
	for (size_t p = 0; p < passes.size(); ++p)
	{
		descs[p].RenderState = state;
		descs[p].Shader = passes[p];
		for (u32 stage = 0; stage < ESS_COUNT; ++stage)
		{
			const IShader& shader = *passes[p];
			const E_SHADER_STAGE s = static_cast<E_SHADER_STAGE>(stage);
			// Automatic parameters come first in a shader's list and are skipped, as the material
			// does not store them.
			for (u16 i = shader.getAutomaticParameterCount(s); i < shader.getParameterCount(s); ++i, ++k)
			{
				// 0xFFFF or a missing entry means that the uniform is not global. A global one
				// gets only a flagged map entry, with no definition and no storage, yet it still
				// uses up one position in the override lists.
				if (k < globals.size() && globals[k] != 0xFFFF)
				{
					maps.push_back(static_cast<u16>(CMaterialRenderer::GlobalFlag | globals[k]));
					continue;
				}
				const SShaderParameterDef& u = shader.getParameters(s)[i];
				// 255 or a missing entry keeps the type the shader reports.
				const u8 type = k < valueTypes.size() && valueTypes[k] != 255 ? valueTypes[k] : u.ValueType;
				// Must come before the push below, because the current size is the index the new
				// definition will get.
				maps.push_back(static_cast<u16>(defs.size()));
				// A light value is the renderer's Light parameter, whatever part of it the uniform reads.
				const u16 semantic = type == ESPVT_LIGHT ? u16(ESPT_LIGHT) : u.Type;
				defs.push_back(SShaderParameterDef(u.Name, semantic, type, u.SubID, u.ArraySize, offset));
				// Values are packed in order: a FLOAT4 followed by a FLOAT lie at 0 and 16, and
				// the block ends up 20 bytes long.
				offset += valueSize(type, u.ArraySize);
			}
		}
	}
	detail::material_renderer_manager::STechniqueDesc technique = {"Main", static_cast<u8>(passes.size()),
																	descs.data()};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	// Collected only once defs is complete, since a growing vector would move its elements and
	// leave these pointers dangling.
	std::vector<const SShaderParameterDef*> pointers;
	for (const auto& d : defs)
		pointers.push_back(&d);
	CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
	const u16 id = manager->addMaterialRenderer("draw", list, static_cast<u16>(defs.size()), pointers.data(),
												offset, maps.data());
	EXPECT_NE(0xFFFF, id);
	return CMaterial::allocate(manager->get(id));
}

u16 GLDrawTest::parameter(const boost::intrusive_ptr<video::CMaterial>& m, const char* uniform) const
{
	return m->getMaterialRenderer()->getParameterID(uniform);
}

// Gives every stream a buffer of its own holding a copy of the layout's bytes. vertexCount must
// not be 0.
boost::intrusive_ptr<video::CVertexStreams> GLDrawTest::streams(u32 vertexCount, const std::vector<SStreamLayout>& layouts,
																 video::E_BUFFER_USAGE usage)
{
	using namespace video;
	std::vector<SVertexStream> records(layouts.size());
	u32 mask = 0;
	u8 texCoords = 0;
	for (size_t i = 0; i < layouts.size(); ++i)
	{
		const SStreamLayout& s = layouts[i];
		u8* data = new u8[s.Bytes.size()];
		std::memcpy(data, s.Bytes.data(), s.Bytes.size());
		records[i].Buffer = Driver->createBuffer(EBT_VERTEX, usage, static_cast<u32>(s.Bytes.size()), data, true);
		records[i].Attribute = static_cast<u16>(s.Attribute);
		records[i].ValueType = static_cast<u16>(s.ValueType);
		records[i].ValueCount = s.Count;
		// The stride follows from the data: 48 bytes for 4 vertices give 12. The byte count should
		// be a multiple of the vertex count.
		records[i].Stride = static_cast<u16>(s.Bytes.size() / vertexCount);
		mask |= 1u << s.Attribute;
		if (s.Attribute >= EVA_TEXCOORD0 && s.Attribute <= EVA_TEXCOORD15)
			++texCoords;
	}
	return CVertexStreams::allocate(vertexCount, mask, texCoords, static_cast<u8>(records.size()), records.data(),
									nullptr);
}

// Depth test and culling are off, so neither the depth nor the winding of a test shape can make it
// vanish.
video::detail::renderpass::SRenderState GLDrawTest::flatState()
{
	video::detail::renderpass::SRenderState state;
	state.DepthTestEnable = 0;
	state.CullFaceEnable = 0;
	return state;
}

void GLDrawTest::identityTransforms()
{
	Driver->setTransform(video::ETS_VIEW, core::CMatrix4<f32>());
	Driver->setTransform(video::ETS_WORLD, core::CMatrix4<f32>());
	// An orthographic depth of 0 .. 1 becomes GL's identity.
	core::CMatrix4<f32> projection;
	// Depth z becomes 0.5z + 0.5, so -1 maps to 0 and 1 to 1; turning that range into GL's as 2d -
	// 1 gives z back.
	projection[10] = 0.5f;
	projection[14] = 0.5f;
	Driver->setTransform(video::ETS_PROJECTION, projection);
}

std::vector<float> GLDrawTest::uniform(const boost::intrusive_ptr<video::IShader>& shader, const char* name,
									   u32 floats) const
{
	const GLuint p = static_cast<video::CGLSLShader*>(shader.get())->getGLProgram();
	// GL writes as many floats as the uniform's type has, up to 16 for a 4x4 matrix, whatever the
	// caller asked for. The result is cut to size afterwards. An unknown name writes nothing and
	// leaves zeros.
	std::vector<float> values(floats > 16 ? floats : 16, 0.f);
	glGetUniformfv(p, glGetUniformLocation(p, name), values.data());
	values.resize(floats);
	return values;
}

std::vector<int> GLDrawTest::uniformInt(const boost::intrusive_ptr<video::IShader>& shader, const char* name) const
{
	const GLuint p = static_cast<video::CGLSLShader*>(shader.get())->getGLProgram();
	// Room for an ivec4, of which only the first value is returned. It stays -1 if GL finds no
	// such uniform.
	std::vector<int> values(4, -1);
	glGetUniformiv(p, glGetUniformLocation(p, name), values.data());
	values.resize(1);
	return values;
}

} // namespace test
} // namespace pelune
