/*
 * Draws small meshes through materials on the OpenGL ES 2 driver and checks the outcome as pixels
 * read back, as uniform values held by GL and as the draw calls GL receives. A typical test links
 * a program from the GLSL strings below, wraps it in a material, sets parameters by uniform name,
 * builds vertex streams, sets the material and then draws. To see the draw calls, a scoped
 * recorder swaps two entries of the global GL table for functions that log and forward. Its log
 * and the saved table are globals, so one recorder at a time may be alive. Other tests rebuild the
 * driver without an extension, lose the context or restore the shadow state, and the last one
 * compiles the shader sources without a driver.
 */
#include <cstring>
#include <set>

#include "core/os.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/GLSLValidator.h"
#include "tests/support/Requirement.h"
#include "tests/video/driver/GLDrawFixture.h"
#include "video/driver/CLight.h"
#include "video/driver/GLEntryPoints.h"
#include "video/driver/IRenderTarget.h"
#include "video/material/CGLSLShader.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace test
{

using namespace video;

namespace
{

// TexCoord0 and Color0 may go without a stream. The quantised position test feeds positions only:
// Color0 then reads as white, and a one-texel texture gives the same texel at whatever coordinate
// is read.
const char* const QuadVertex = "attribute vec4 Position;\n"
							   "attribute vec2 TexCoord0;\n"
							   "attribute vec4 Color0;\n"
							   "uniform mat4 WorldViewProjection;\n"
							   "varying vec2 vUV;\n"
							   "varying vec4 vColor;\n"
							   "void main() { vUV = TexCoord0; vColor = Color0; gl_Position = WorldViewProjection * Position; }\n";
// Texel times vertex colour, so both inputs show in one pixel: a white texel with a green byte of
// 0x80 reads back as 128 in green. Tests look the sampler up by the name kvSurface, so the name is
// part of their contract.
const char* const QuadFragment = "precision mediump float;\n"
								 "uniform sampler2D kvSurface;\n"
								 "varying vec2 vUV;\n"
								 "varying vec4 vColor;\n"
								 "void main() { gl_FragColor = texture2D(kvSurface, vUV) * vColor; }\n";

// Shows one vertex input as the colour: Color0, Normal, or a skin index over 255.
const char* const InputVertex = "attribute vec4 Position;\n"
								"attribute vec4 Color0;\n"
								"attribute vec4 Normal;\n"
								"attribute vec4 SkinIndices;\n"
								"uniform int kvShow;\n"
								"varying vec4 vColor;\n"
								"void main() {\n"
								"  vColor = kvShow == 0 ? Color0 : (kvShow == 1 ? Normal : vec4(SkinIndices.xyz / 255.0, 1.0));\n"
								"  gl_Position = Position;\n"
								"}\n";
// Paired with several vertex shaders, each of which has to write a vec4 varying of exactly this
// name, or the program does not link.
const char* const ColorFragment = "precision mediump float;\n"
								  "varying vec4 vColor;\n"
								  "void main() { gl_FragColor = vColor; }\n";

// Every value the driver computes reaches an active uniform.
const char* const AutomaticVertex = "attribute vec4 Position;\n"
									"uniform mat4 WorldViewProjection;\n"
									"uniform mat4 World;\n"
									"uniform mat4 ViewProjectionInverse;\n"
									"uniform vec2 CamNearAndFar;\n"
									"uniform vec3 EyePosition;\n"
									"uniform vec4 Viewport;\n"
									"uniform vec2 ViewportSize;\n"
									"uniform vec2 ViewportDimensionInv;\n"
									"uniform float Time;\n"
									"varying vec4 vColor;\n"
									"void main() {\n"
									"  vColor = vec4(CamNearAndFar, Time, 1.0) + Viewport + ViewportSize.xyxy"
									" + ViewportDimensionInv.xyxy + EyePosition.xyzx + ViewProjectionInverse[0] + World[1];\n"
									"  gl_Position = WorldViewProjection * Position;\n"
									"}\n";

// Takes its texture coordinates from the clip position, so a mesh of positions alone is enough for
// the sampler tests.
const char* const SamplersVertex = "attribute vec4 Position;\n"
								   "varying vec2 vUV;\n"
								   "void main() { vUV = Position.xy; gl_Position = Position; }\n";
// Each uniform adds a term to the colour because a linker may drop one that has no effect, and the
// lookups by name would then fail. Reading kvTints at index 1 keeps both elements of the array
// active. The colour that results is not checked.
const char* const SamplersFragment = "precision mediump float;\n"
									 "uniform sampler2D BoneTexture;\n"
									 "uniform sampler2D kvSurface;\n"
									 "uniform sampler2D kvDetail;\n"
									 "uniform samplerCube kvSky;\n"
									 "uniform vec4 kvTints[2];\n"
									 "uniform vec4 light0Position;\n"
									 "uniform vec3 light0Attenuation;\n"
									 "uniform vec3 light0DiffuseColor;\n"
									 "uniform float light0SpotExponent;\n"
									 "uniform float light0SpotCutoff;\n"
									 "varying vec2 vUV;\n"
									 "void main() {\n"
									 "  gl_FragColor = texture2D(BoneTexture, vUV) + texture2D(kvSurface, vUV)"
									 " + texture2D(kvDetail, vUV) + textureCube(kvSky, vec3(vUV, 1.0)) + kvTints[1]"
									 " + light0Position + light0Attenuation.xyzx"
									 " + vec4(light0DiffuseColor, light0SpotExponent + light0SpotCutoff);\n"
									 "}\n";

// Nine samplers are one more than the eight texture units the test asserts, so the last element
// finds none left. The bias is a plain float in spite of its texture-like name.
const char* const ManySamplersFragment = "precision mediump float;\n"
										 "uniform sampler2D kvMany[9];\n"
										 "uniform float texture0_bias;\n"
										 "varying vec2 vUV;\n"
										 "void main() {\n"
										 "  vec4 sum = vec4(texture0_bias);\n"
										 "  for (int i = 0; i < 9; ++i) sum += texture2D(kvMany[i], vUV);\n"
										 "  gl_FragColor = sum;\n"
										 "}\n";

// Automatic values of integer and unlisted value types.
const char* const IntegerAutomaticVertex = "attribute vec4 Position;\n"
										   "uniform ivec2 CamNearAndFar;\n"
										   "uniform int Time;\n"
										   "uniform vec3 Viewport;\n"
										   "uniform ivec2 ViewportSize;\n"
										   "varying vec4 vColor;\n"
										   "void main() {\n"
										   "  vColor = vec4(float(CamNearAndFar.x + Time + ViewportSize.y), Viewport);\n"
										   "  gl_Position = Position;\n"
										   "}\n";

// Corners in strip order, bottom left, bottom right, top left, top right, spanning clip space from
// -1 to 1. With two components per vertex, GL fills in z = 0 and w = 1, so shaders that pass
// Position straight through cover the whole viewport. The first three vertices make the lower left
// triangle.
std::vector<SStreamLayout> fullScreenStrip()
{
	return {{EVA_POSITION, EVAVT_FLOAT, 2, bytesOf(std::vector<f32>{-1, -1, 1, -1, -1, 1, 1, 1})}};
}

//! Every draw call GL receives, with client-memory indices copied while they live.
struct SDrawCall
{
	GLenum Mode;
	// First vertex of an array draw; stays 0 for an indexed one.
	GLint First;
	GLsizei Count;
	// 0 marks an array draw, and the comparison in the submission test relies on that to choose
	// which fields to check.
	GLenum IndexType;
	// A byte offset while an element buffer is bound, otherwise a client address, which differs
	// from run to run and is not worth comparing.
	std::uintptr_t Offset;
	// Widened to 32 bits whatever the source type, and filled only when no element buffer is
	// bound.
	std::vector<u32> Indices;
};

// Global because the GL table holds plain function pointers, which leave the recording functions
// no object to write to.
std::vector<SDrawCall> DrawCalls;
// The table as it was before recording began; the recording functions forward through it, since
// calling through GL would bring them back to themselves.
SGLEntryPoints Unrecorded;

void GL_APIENTRY recordDrawArrays(GLenum mode, GLint first, GLsizei count)
{
	DrawCalls.push_back({mode, first, count, 0, 0, {}});
	Unrecorded.DrawArrays(mode, first, count);
}

// GL itself is asked for the element buffer binding, because that decides what the pointer means.
// With a buffer bound it is an offset and must not be dereferenced. With none it points to client
// memory that may be gone after the call, so the indices are copied here, before the draw is
// forwarded.
void GL_APIENTRY recordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
	SDrawCall call = {mode, 0, count, type, reinterpret_cast<std::uintptr_t>(indices), {}};
	GLint bound = 0;
	glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
	if (!bound)
		for (GLsizei i = 0; i < count; ++i)
			call.Indices.push_back(type == GL_UNSIGNED_INT	   ? static_cast<const u32*>(indices)[i]
								   : type == GL_UNSIGNED_SHORT ? static_cast<const u16*>(indices)[i]
															   : static_cast<const u8*>(indices)[i]);
	DrawCalls.push_back(call);
	Unrecorded.DrawElements(mode, count, type, indices);
}

// Records for as long as it lives, starting from an empty log. A second recorder inside the first
// would save the recording functions as the real ones, and the next draw would then call itself
// without end. Tests that loop build a new one in each round, which also clears the log.
class SDrawRecorder
{
public:
	SDrawRecorder()
	{
		DrawCalls.clear();
		Unrecorded = GL;
		GL.DrawArrays = &recordDrawArrays;
		GL.DrawElements = &recordDrawElements;
	}
	// Puts back the whole table and not just the two entries, so other changes made to GL during
	// the recorder's life are undone too.
	~SDrawRecorder() { GL = Unrecorded; }
};

// Compares with an absolute tolerance of 1e-5, which suits the small values used here; much larger
// elements would need a relative one.
void expectNear(const core::CMatrix4<f32>& a, const core::CMatrix4<f32>& b, const char* what)
{
	for (u32 i = 0; i < 16; ++i)
		EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " element " << i;
}

} // namespace

// Covers the full route from client data to pixels: texture, mapped vertex colours, quad
// submission and modulation. The four pixels are the centres of the viewport's quarters, 1024 by
// 600 in size, and each falls in a different texel of the 2 by 2 texture.
TEST_F(GLDrawTest, TexturedVertexColouredQuadThroughAMaterialReadsBackPixelExact)
{
	boost::intrusive_ptr<IShader> shader = program("quad", QuadVertex, QuadFragment);
	ASSERT_TRUE(shader);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	// Texels run red, green in the first row and blue, white in the second. GL puts the first row
	// at v = 0, the bottom of the screen here, so red shows at the lower left and white at the
	// upper right.
	boost::intrusive_ptr<ITexture> texture =
		makeTexture(EPF_R8G8B8A8, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
	ASSERT_TRUE(texture);
	ASSERT_TRUE(m->setParameter(parameter(m, "kvSurface"), 0, texture));

	// Four corners around the screen, u8 colours that GL normalises.
	boost::intrusive_ptr<CVertexStreams> quad =
		streams(4, {{EVA_POSITION, EVAVT_FLOAT, 3, bytesOf(std::vector<f32>{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0})},
					{EVA_TEXCOORD0, EVAVT_FLOAT, 2, bytesOf(std::vector<f32>{0, 0, 1, 0, 1, 1, 0, 1})},
					{EVA_COLOR0, EVAVT_UBYTE, 4, std::vector<u8>(16, 0)}},
				EBU_STATIC);
	{
		// Streams keep the order of the layouts, so index 2 is the colour stream, created with
		// zeros. Had the mapped write not reached GL, the pixels would be black with zero alpha.
		SVertexStream& colours = quad->getStreams()[2];
		// Written through a mapping, so the buffer reaches GL at the draw.
		u8* c = static_cast<u8*>(colours.Buffer->map(EBMA_WRITE_CLIENT));
		ASSERT_TRUE(c);
		for (u32 v = 0; v < 4; ++v)
			std::memcpy(c + 4 * v, "\xff\x80\xff\xff", 4);
		colours.Buffer->unmap();
	}
	Driver->clearBuffers(1);
	Driver->setMaterial(m, 0);
	// Without an index buffer the index type has no meaning, hence the out-of-range 255. The range
	// 0 to 4 names the vertices, which the driver turns into two triangles because GL ES 2 has no
	// quads.
	Driver->draw(quad, CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_QUADS), nullptr);

	EXPECT_EQ((std::vector<u8>{255, 0, 0, 255}), pixel(256, 150));
	EXPECT_EQ((std::vector<u8>{0, 128, 0, 255}), pixel(768, 150));
	EXPECT_EQ((std::vector<u8>{0, 0, 255, 255}), pixel(256, 450));
	EXPECT_EQ((std::vector<u8>{255, 128, 255, 255}), pixel(768, 450));
	EXPECT_EQ(texture.get(), Driver->getBoundTexture(ETT_2D, 0));
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

// Shows one input at a time as the pixel colour, with and without a stream behind it. Bare inputs
// give white for Color0 and (0, 0, 1) for Normal. Skin indices must arrive as raw numbers: 51
// divided by 255 in the shader reads back as 51, whereas a normalised 51 would be divided twice
// and come out as 0.
TEST_F(GLDrawTest, InputsWithoutDataReadTheirDefaultsAndOnlyColoursAreNormalised)
{
	boost::intrusive_ptr<IShader> shader = program("inputs", InputVertex, ColorFragment);
	ASSERT_TRUE(shader);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	const u16 show = parameter(m, "kvShow");
	const CPrimitiveStream strip(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP);
	boost::intrusive_ptr<CVertexStreams> bare = streams(4, fullScreenStrip());
	std::vector<SStreamLayout> layouts = fullScreenStrip();
	layouts.push_back({EVA_COLOR0, EVAVT_UBYTE, 4, std::vector<u8>{255, 0, 51, 255, 255, 0, 51, 255, 255, 0, 51, 255, 255, 0, 51, 255}});
	layouts.push_back({EVA_SKIN_INDICES, EVAVT_UBYTE, 4, std::vector<u8>(16, 51)});
	boost::intrusive_ptr<CVertexStreams> fed = streams(4, layouts);

	const struct
	{
		s32 show;
		bool withData;
		std::vector<u8> expected;
	} cases[] = {{0, false, {255, 255, 255, 255}},
				 {1, false, {0, 0, 255, 255}},
				 {0, true, {255, 0, 51, 255}},
				 {2, true, {51, 51, 51, 255}}};
	for (const auto& c : cases)
	{
		ASSERT_TRUE(m->setParameter(show, 0, c.show));
		Driver->setMaterial(m, 0);
		Driver->clearBuffers(1);
		Driver->draw(c.withData ? fed : bare, strip, nullptr);
		EXPECT_EQ(c.expected, pixel(512, 300)) << "show " << c.show << (c.withData ? " with data" : " bare");
	}
}

// Sets transforms and a clock with easily traced values, draws once and reads each uniform back
// from GL. The count of nine equals the uniforms declared in AutomaticVertex, which all belong to
// the driver and need no material parameter.
TEST_F(GLDrawTest, AutomaticParametersCarryTheDriversValues)
{
	boost::intrusive_ptr<IShader> shader = program("automatic", AutomaticVertex, ColorFragment);
	ASSERT_TRUE(shader);
	EXPECT_EQ(9, shader->getAutomaticParameterCount(ESS_VERTEX));
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());

	// A projection with depth from 0 to 1 and w = z. Elements 10 and 14 hold far / (far - near)
	// and -near * far / (far - near), so 2 and -2 mean near 1 and far 2, the values expected in
	// CamNearAndFar.
	core::CMatrix4<f32> perspective;
	perspective[10] = 2.0f;
	perspective[11] = 1.0f;
	perspective[14] = -2.0f;
	perspective[15] = 0.0f;
	core::CMatrix4<f32> view;
	// The view has no rotation, so the eye is the negated translation: (1, 2, 3).
	view.setTranslation(core::vector3d<f32>(-1.f, -2.f, -3.f));
	core::CMatrix4<f32> world;
	// A scale on x beside the translation makes the order of the matrix product matter;
	// translations alone would commute.
	world[0] = 2.0f;
	world.setTranslation(core::vector3d<f32>(5.f, 0.f, 0.f));
	Driver->setTransform(ETS_PROJECTION, perspective);
	Driver->setTransform(ETS_VIEW, view);
	Driver->setTransform(ETS_WORLD, world);
	// Milliseconds; the float uniform Time receives seconds, 12.345.
	os::Timer::setTime(12345);

	Driver->setMaterial(m, 0);
	Driver->draw(streams(4, fullScreenStrip()),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);

	// For shaders the depth range becomes GL's -1 to 1 through z' = 2z - w. Element 10 turns from
	// 2 into 2 * 2 - 1 = 3 and element 14 from -2 into -4. At z = 1 this gives (3 - 4) / 1 = -1,
	// and at z = 2 it gives (6 - 4) / 2 = 1.
	const core::CMatrix4<f32>& p = Driver->getTransformForShader(ETS_PROJECTION);
	EXPECT_FLOAT_EQ(3.0f, p[10]);
	EXPECT_FLOAT_EQ(-4.0f, p[14]);
	core::CMatrix4<f32> uploaded;
	uploaded.setM(uniform(shader, "WorldViewProjection", 16).data());
	expectNear((p * view) * world, uploaded, "world-view-projection");
	uploaded.setM(uniform(shader, "World", 16).data());
	expectNear(world, uploaded, "world");
	EXPECT_EQ((std::vector<float>{1.f, 2.f}), uniform(shader, "CamNearAndFar", 2));
	EXPECT_EQ((std::vector<float>{1.f, 2.f, 3.f}), uniform(shader, "EyePosition", 3));
	EXPECT_EQ((std::vector<float>{0.f, 0.f, 1024.f, 600.f}), uniform(shader, "Viewport", 4));
	EXPECT_EQ((std::vector<float>{1024.f, 600.f}), uniform(shader, "ViewportSize", 2));
	EXPECT_EQ((std::vector<float>{1.f / 1024.f, 1.f / 600.f}), uniform(shader, "ViewportDimensionInv", 2));
	EXPECT_FLOAT_EQ(12.345f, uniform(shader, "Time", 1)[0]);
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

// Checks the inverse against the projection as shaders get it, depth range already converted, and
// not against the matrix handed to setTransform. A quarter turn about z keeps the view from being
// symmetric, so a transposed result cannot pass for the right one.
TEST_F(GLDrawTest, ViewProjectionInverseUndoesTheViewProjectionInUse)
{
	boost::intrusive_ptr<IShader> shader = program("automatic", AutomaticVertex, ColorFragment);
	ASSERT_TRUE(shader);
	Driver->setTransform(ETS_PROJECTION, core::buildProjectionMatrixPerspectiveFov(1.0f, 1.5f, 1.0f, 100.0f));
	core::CMatrix4<f32> view;
	view[0] = 0.f;
	view[1] = 1.f;
	view[4] = -1.f;
	view[5] = 0.f;
	view.setTranslation(core::vector3d<f32>(3.f, -4.f, 10.f));
	Driver->setTransform(ETS_VIEW, view);
	auto* programmable = static_cast<CProgrammableGLDriver*>(Driver);
	const core::CMatrix4<f32> viewProjection = Driver->getTransformForShader(ETS_PROJECTION) * view;
	// getShaderMatrix takes a slot number, which is the parameter type less 34; passing the type
	// itself would address another slot.
	const core::CMatrix4<f32> inverse = programmable->getShaderMatrix(ESPT_VIEW_PROJECTION_MATRIX_INVERSE - 34);
	expectNear(core::CMatrix4<f32>(), inverse * viewProjection, "inverse x view-projection");
	expectNear(core::CMatrix4<f32>(), viewProjection * inverse, "view-projection x inverse");
	expectNear(inverse.getTransposed(), programmable->getShaderMatrix(ESPT_VIEW_PROJECTION_MATRIX_INVERSE_TRANSPOSE - 34),
			   "transpose");

	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	Driver->setMaterial(m, 0);
	Driver->draw(streams(4, fullScreenStrip()),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);
	// Element 1 tells the two storage orders apart. The quarter turn gives it the opposite sign of
	// element 4, so an upload of the transpose would fail here.
	EXPECT_FLOAT_EQ(inverse[1], uniform(shader, "ViewProjectionInverse", 4)[1]);
}

// Follows the dirty mask through a transform change and three draws: the change marks the product,
// the first draw computes it, and later draws must upload the stored matrix without touching the
// mask.
TEST_F(GLDrawTest, WorldViewProjectionIsComputedOncePerChange)
{
	boost::intrusive_ptr<IShader> shader = program("quad", QuadVertex, QuadFragment);
	ASSERT_TRUE(shader);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	boost::intrusive_ptr<CVertexStreams> mesh = streams(4, fullScreenStrip());
	const CPrimitiveStream strip(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP);
	auto* programmable = static_cast<CProgrammableGLDriver*>(Driver);
	// Bit 1 of the mask belongs to the world-view-projection product. Bit 0, tested further down,
	// belongs to a matrix this shader does not read and so stays dirty.
	const u32 mvpBit = 1u << 1;
	Driver->setMaterial(m, 0);

	core::CMatrix4<f32> world;
	world.setTranslation(core::vector3d<f32>(0.5f, 0.f, 0.f));
	Driver->setTransform(ETS_WORLD, world);
	EXPECT_TRUE(programmable->getShaderTransformDirtyMask() & mvpBit);
	Driver->draw(mesh, strip, nullptr);
	EXPECT_FALSE(programmable->getShaderTransformDirtyMask() & mvpBit);
	// Only the matrix the shader reads was brought up to date.
	EXPECT_TRUE(programmable->getShaderTransformDirtyMask() & (1u << 0));

	// Further draws upload the kept product: poisoning the slot's sources shows no recomputation.
	const core::CMatrix4<f32> kept = programmable->getShaderMatrix(4);
	const u32 dirty = programmable->getShaderTransformDirtyMask();
	GLCallCounter calls;
	Driver->draw(mesh, strip, nullptr);
	Driver->draw(mesh, strip, nullptr);
	EXPECT_EQ(dirty, programmable->getShaderTransformDirtyMask());
	// One upload per draw, as the shader has a single matrix uniform. Keeping the product saves
	// the multiplication, not the upload.
	EXPECT_EQ(2, calls.count("UniformMatrix4fv"));
	core::CMatrix4<f32> uploaded;
	uploaded.setM(uniform(shader, "WorldViewProjection", 16).data());
	expectNear(kept, uploaded, "kept product");
}

// A flagged mesh stores integer positions, and the driver decodes them as value * scale + offset
// through the world matrix for the length of one draw. Pixels show where the mesh lands, and the
// world transform must be identity again after each draw, or the next mesh would inherit the
// decoding.
TEST_F(GLDrawTest, QuantisedPositionsDrawAtTheirDequantisedPlaceAndTheWorldIsRestored)
{
	boost::intrusive_ptr<IShader> shader = program("quad", QuadVertex, QuadFragment);
	ASSERT_TRUE(shader);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	ASSERT_TRUE(m->setParameter(parameter(m, "kvSurface"), 0,
								makeTexture(EPF_R8G8B8A8, 1, 1, {0, 255, 0, 255})));
	// Shorts in hundredths, offset into the right half: x 0 .. 100 becomes 0.0 .. 1.0.
	boost::intrusive_ptr<CVertexStreams> mesh =
		streams(4, {{EVA_POSITION, EVAVT_SHORT, 2, bytesOf(std::vector<s16>{0, -100, 100, -100, 0, 100, 100, 100})}});
	mesh->setFlags(mesh->getFlags() | CVertexStreams::EF_QUANTIZED_POSITION);
	// Entry 0 is the scale and entry 1 the offset. With 0.01 the y values -100 and 100 become -1.0
	// and 1.0, so the mesh fills the right half over its full height.
	mesh->getScaleOffsets()[0] = core::vector3d<f32>(0.01f, 0.01f, 1.f);
	mesh->getScaleOffsets()[1] = core::vector3d<f32>(0.f, 0.f, 0.f);

	Driver->clearBuffers(1);
	Driver->setMaterial(m, 0);
	Driver->draw(mesh, CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP),
				 nullptr);
	EXPECT_EQ((std::vector<u8>{0, 0, 0, 255}), pixel(256, 300));
	EXPECT_EQ((std::vector<u8>{0, 255, 0, 255}), pixel(768, 300));
	EXPECT_EQ(core::CMatrix4<f32>(), Driver->getTransformForShader(ETS_WORLD));

	// With an offset of one the same shorts land off screen to the right, the left half stays empty.
	mesh->getScaleOffsets()[1] = core::vector3d<f32>(-1.f, 0.f, 0.f);
	Driver->clearBuffers(1);
	Driver->draw(mesh, CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP),
				 nullptr);
	// An offset of -1 moves x from 0.0 .. 1.0 to -1.0 .. 0.0: the left half turns green and the
	// right half keeps the clear colour.
	EXPECT_EQ((std::vector<u8>{0, 255, 0, 255}), pixel(256, 300));
	EXPECT_EQ((std::vector<u8>{0, 0, 0, 255}), pixel(768, 300));
	EXPECT_EQ(core::CMatrix4<f32>(), Driver->getTransformForShader(ETS_WORLD));
}

// Reads the decoding from the World uniform itself. The flag alone brings it about, as the
// positions here are floats. The plain mesh drawn afterwards must get the identity again although
// nobody set a transform in between.
TEST_F(GLDrawTest, QuantisedPositionsFoldTheirScaleAndOffsetIntoTheModelMatrixForOneDraw)
{
	boost::intrusive_ptr<IShader> shader = program("automatic", AutomaticVertex, ColorFragment);
	ASSERT_TRUE(shader);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	boost::intrusive_ptr<CVertexStreams> quantised = streams(4, fullScreenStrip());
	quantised->setFlags(quantised->getFlags() | CVertexStreams::EF_QUANTIZED_POSITION);
	quantised->getScaleOffsets()[0] = core::vector3d<f32>(2.f, 2.f, 2.f);
	quantised->getScaleOffsets()[1] = core::vector3d<f32>(1.f, 0.f, 0.f);
	const CPrimitiveStream strip(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP);
	Driver->setMaterial(m, 0);
	Driver->draw(quantised, strip, nullptr);
	core::CMatrix4<f32> expected;
	// Scale on the diagonal and the offset unscaled in the translation, 1 and not 2: the scale
	// applies to the position first, then the offset is added.
	expected[0] = expected[5] = expected[10] = 2.f;
	expected[12] = 1.f;
	core::CMatrix4<f32> uploaded;
	uploaded.setM(uniform(shader, "World", 16).data());
	expectNear(expected, uploaded, "decoding world");
	Driver->draw(streams(4, fullScreenStrip()), strip, nullptr);
	uploaded.setM(uniform(shader, "World", 16).data());
	expectNear(core::CMatrix4<f32>(), uploaded, "plain world");
}

// Checks the GL calls and not the pixels, since the right picture could come from the wrong calls.
// drawImpl is called directly, so its return value can be checked as well.
TEST_F(GLDrawTest, SubmissionEmulatesWhatGLES2CannotDraw)
{
	boost::intrusive_ptr<IShader> shader = program("inputs", InputVertex, ColorFragment);
	ASSERT_TRUE(shader);
	video::detail::renderpass::SRenderState lines = flatState();
	lines.PolygonModeFront = EPM_LINE;
	boost::intrusive_ptr<CMaterial> fill = material({shader}, flatState());
	boost::intrusive_ptr<CMaterial> outline = material({shader}, lines);
	// All vertices sit at the origin, as only the calls matter. Twenty of them cover the highest
	// vertex the cases name.
	std::vector<f32> positions(2 * 20, 0.f);
	boost::intrusive_ptr<CVertexStreams> mesh = streams(20, {{EVA_POSITION, EVAVT_FLOAT, 2, bytesOf(positions)}});
	// Stands for no index type in the cases that have no index buffer; their first vertex then
	// comes from the fourth constructor argument.
	const E_INDEX_TYPE none = static_cast<E_INDEX_TYPE>(255);
	u16 stripIndices[] = {0, 1, 2, 3, 4};
	boost::intrusive_ptr<IBuffer> indices =
		Driver->createBuffer(EBT_INDEX, EBU_STATIC, sizeof(stripIndices), stripIndices, false);

	// One submission and the exact GL calls it has to become, in order.
	struct SCase
	{
		const char* what;
		boost::intrusive_ptr<CMaterial> material;
		CPrimitiveStream primitives;
		std::vector<SDrawCall> expected;
	};
	// Outlines draw one loop per triangle: six vertices from 10 give loops at 10 and 13, and a
	// strip of five 16-bit indices gives three loops, each starting one index, or 2 bytes, further
	// on. Quads without indices get generated ones, so 4, 5, 6, 7 becomes 4 5 7 and 7 5 6. A quad
	// strip has the vertex order of a triangle strip and passes through unchanged. A single
	// indexed quad becomes a fan over its own buffer.
	const SCase cases[] = {
		{"lines of triangles", outline, CPrimitiveStream(nullptr, 0, 6, 10, 16, none, EPT_TRIANGLES),
		 {{GL_LINE_LOOP, 10, 3, 0, 0, {}}, {GL_LINE_LOOP, 13, 3, 0, 0, {}}}},
		{"lines of an indexed strip", outline, CPrimitiveStream(indices, 0, 5, 0, 5, EIT_16BIT, EPT_TRIANGLE_STRIP),
		 {{GL_LINE_LOOP, 0, 3, GL_UNSIGNED_SHORT, 0, {}},
		  {GL_LINE_LOOP, 0, 3, GL_UNSIGNED_SHORT, 2, {}},
		  {GL_LINE_LOOP, 0, 3, GL_UNSIGNED_SHORT, 4, {}}}},
		{"quads", fill, CPrimitiveStream(nullptr, 0, 8, 4, 12, none, EPT_QUADS),
		 {{GL_TRIANGLES, 0, 12, GL_UNSIGNED_SHORT, 0, {4, 5, 7, 7, 5, 6, 8, 9, 11, 11, 9, 10}}}},
		{"quad strip", fill, CPrimitiveStream(nullptr, 0, 6, 2, 8, none, EPT_QUAD_STRIP),
		 {{GL_TRIANGLE_STRIP, 2, 6, 0, 0, {}}}},
		{"indexed quads", fill, CPrimitiveStream(indices, 0, 4, 0, 4, EIT_16BIT, EPT_QUADS),
		 {{GL_TRIANGLE_FAN, 0, 4, GL_UNSIGNED_SHORT, 0, {}}}},
		{"points of triangles", material({shader}, [] {
			 video::detail::renderpass::SRenderState s = flatState();
			 s.PolygonModeFront = EPM_POINT;
			 return s;
		 }()),
		 CPrimitiveStream(nullptr, 0, 6, 1, 7, none, EPT_TRIANGLES), {{GL_POINTS, 1, 6, 0, 0, {}}}},
	};
	for (const SCase& c : cases)
	{
		Driver->setMaterial(c.material, 0);
		// Built inside the loop so that each case starts with an empty log, and after setMaterial
		// so that only the submission is recorded.
		SDrawRecorder recorder;
		EXPECT_TRUE(Driver->drawImpl(mesh, c.primitives, nullptr)) << c.what;
		ASSERT_EQ(c.expected.size(), DrawCalls.size()) << c.what;
		for (size_t i = 0; i < DrawCalls.size(); ++i)
		{
			const SDrawCall& e = c.expected[i];
			const SDrawCall& a = DrawCalls[i];
			EXPECT_EQ(e.Mode, a.Mode) << c.what << " call " << i;
			EXPECT_EQ(e.Count, a.Count) << c.what << " call " << i;
			EXPECT_EQ(e.IndexType, a.IndexType) << c.what << " call " << i;
			// Array draws compare the first vertex, buffered indices the byte offset and client
			// indices the copied values. The client address itself is left out because it is
			// different each time.
			if (e.IndexType == 0)
				EXPECT_EQ(e.First, a.First) << c.what << " call " << i;
			else if (e.Indices.empty())
				EXPECT_EQ(e.Offset, a.Offset) << c.what << " call " << i;
			else
				EXPECT_EQ(e.Indices, a.Indices) << c.what << " call " << i;
		}
	}
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

// The vertices 65532 to 65539 straddle the 16-bit limit: the first quad ends at 65535 and the
// second starts at 65536, which would wrap to 0 in 16 bits. The end of the range, 65540, is
// exclusive, and the mesh has 65544 vertices to cover it.
TEST_F(GLDrawTest, QuadsPastSixteenBitIndicesTakeThirtyTwoBitOnes)
{
	boost::intrusive_ptr<IShader> shader = program("inputs", InputVertex, ColorFragment);
	ASSERT_TRUE(shader);
	KV_REQUIRE(static_cast<CProgrammableGLDriver*>(Driver)->getGLIndexType(EIT_32BIT))
		<< "this GL has no 32-bit indices";
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	std::vector<f32> positions(2 * 65544, 0.f);
	boost::intrusive_ptr<CVertexStreams> mesh = streams(65544, {{EVA_POSITION, EVAVT_FLOAT, 2, bytesOf(positions)}});
	Driver->setMaterial(m, 0);
	SDrawRecorder recorder;
	EXPECT_TRUE(Driver->drawImpl(
		mesh, CPrimitiveStream(nullptr, 0, 8, 65532, 65540, static_cast<E_INDEX_TYPE>(255), EPT_QUADS), nullptr));
	ASSERT_EQ(1u, DrawCalls.size());
	EXPECT_EQ(GLenum(GL_UNSIGNED_INT), DrawCalls[0].IndexType);
	EXPECT_EQ((std::vector<u32>{65532, 65533, 65535, 65535, 65533, 65534, 65536, 65537, 65539, 65539, 65537, 65538}),
			  DrawCalls[0].Indices);
}

namespace
{
// Replaces the extension list alone and answers other names truthfully. It asks the default table
// because GL.GetString points back to this function while it is installed.
const GLubyte* GL_APIENTRY extensionsWithoutUint(GLenum name)
{
	if (name == GL_EXTENSIONS)
		return reinterpret_cast<const GLubyte*>("GL_OES_rgb8_rgba8 GL_OES_depth24");
	return getDefaultGLEntryPoints().GetString(name);
}
} // namespace

// Runs the same indexed triangle on two drivers. The first part depends on the extension being
// there; the second hides it and expects a refusal with a log message, no GL draw and an untouched
// framebuffer.
TEST_F(GLDrawTest, ThirtyTwoBitIndicesDrawWithTheExtensionAndFailWithout)
{
	boost::intrusive_ptr<IShader> shader = program("inputs", InputVertex, ColorFragment);
	ASSERT_TRUE(shader);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	u32 triangle[] = {0, 1, 2};
	boost::intrusive_ptr<IBuffer> indices = Driver->createBuffer(EBT_INDEX, EBU_STATIC, sizeof(triangle), triangle, false);
	boost::intrusive_ptr<CVertexStreams> mesh = streams(4, fullScreenStrip());
	const CPrimitiveStream wide(indices, 0, 3, 0, 3, EIT_32BIT, EPT_TRIANGLES);
	Driver->setMaterial(m, 0);
	if (static_cast<CProgrammableGLDriver*>(Driver)->queryExtension(EGLE_OES_element_index_uint))
	{
		Driver->clearBuffers(1);
		EXPECT_TRUE(Driver->drawImpl(mesh, wide, nullptr));
		EXPECT_EQ((std::vector<u8>{255, 255, 255, 255}), pixel(100, 100));
	}

	// The same draw on a GL that names no such extension is refused and says so.
	Driver->setMaterial(nullptr, 0);
	m = nullptr;
	shader = nullptr;
	indices = nullptr;
	mesh = nullptr;
	Driver->drop();
	// The false list is in place only while the driver is created. The refusals below come after
	// the real function is back, so they rest on what the driver learned at creation.
	GL.GetString = &extensionsWithoutUint;
	Driver = createOpenGLES2Driver(nullptr);
	GL.GetString = getDefaultGLEntryPoints().GetString;
	ASSERT_TRUE(Driver);
	// Transforms belong to a driver, so the new one has to be given them again.
	identityTransforms();
	shader = program("inputs", InputVertex, ColorFragment);
	m = material({shader}, flatState());
	indices = Driver->createBuffer(EBT_INDEX, EBU_STATIC, sizeof(triangle), triangle, false);
	mesh = streams(4, fullScreenStrip());
	Driver->setMaterial(m, 0);
	Driver->clearBuffers(1);
	SDrawRecorder recorder;
	// The refusal has to come before any GL call: the log stays empty and the pixel that the
	// triangle would have covered keeps the clear colour.
	EXPECT_FALSE(Driver->drawImpl(mesh, CPrimitiveStream(indices, 0, 3, 0, 3, EIT_32BIT, EPT_TRIANGLES), nullptr));
	EXPECT_TRUE(DrawCalls.empty());
	EXPECT_TRUE(Log->contains("drawing: index type 2 is not supported by this GL"));
	EXPECT_EQ((std::vector<u8>{0, 0, 0, 255}), pixel(100, 100));
	// Nor does it draw quads whose indices would wrap at 16 bits.
	std::vector<f32> positions(2 * 65544, 0.f);
	boost::intrusive_ptr<CVertexStreams> many = streams(65544, {{EVA_POSITION, EVAVT_FLOAT, 2, bytesOf(positions)}});
	// Generated quad indices meet the same limit. The message names 65539, the last vertex of the
	// exclusive range that ends at 65540.
	EXPECT_FALSE(Driver->drawImpl(
		many, CPrimitiveStream(nullptr, 0, 8, 65532, 65540, static_cast<E_INDEX_TYPE>(255), EPT_QUADS), nullptr));
	EXPECT_TRUE(DrawCalls.empty());
	EXPECT_TRUE(Log->contains("drawing quads: vertex 65539 needs 32-bit indices, which this GL lacks"));
}

// One draw feeds textures, colours and light values to their uniforms, and GL is then asked what
// arrived. Units are compared as a set, since apart from the bone texture on unit 0 their order is
// not fixed; four different numbers from 0 to 3 prove that no two samplers share one.
TEST_F(GLDrawTest, ParametersReachTheirUniformsAndTexturesTakeOneUnitEach)
{
	boost::intrusive_ptr<IShader> shader = program("samplers", SamplersVertex, SamplersFragment);
	ASSERT_TRUE(shader);
	// The light's two parameters read one renderer light each.
	std::vector<u8> types;
	// Builds one entry per shader parameter, in the shader's own order, because material() matches
	// them by index. Lights and the tint constants get a renderer type other than the shader's,
	// and 255 leaves the rest as they are.
	for (u16 i = 0; i < shader->getParameterCount(ESS_VERTEX); ++i)
	{
		const u16 type = shader->getParameters(ESS_VERTEX)[i].Type;
		types.push_back(type >= ESPT_LIGHT_POSITION && type <= ESPT_LIGHT_SPOT_CUTOFF ? u8(ESPVT_LIGHT)
						: type == ESPT_CONSTANT										  ? u8(ESPVT_COLOR)
																					  : u8(255));
	}
	const u16 lightPosition = shader->getParameterID("light0Position", ESS_VERTEX);
	// 0xFFFF is the answer for an unknown name, so it has to be ruled out before the value is used
	// as an index.
	ASSERT_NE(0xFFFF, lightPosition);
	EXPECT_EQ(ESPT_LIGHT_POSITION, shader->getParameters(ESS_VERTEX)[lightPosition].Type);
	EXPECT_EQ(0, shader->getParameters(ESS_VERTEX)[lightPosition].SubID);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState(), types);
	boost::intrusive_ptr<ITexture> a = makeTexture(EPF_R8G8B8A8, 1, 1, {1, 2, 3, 4});
	boost::intrusive_ptr<ITexture> b = makeTexture(EPF_R8G8B8A8, 1, 1, {5, 6, 7, 8});
	boost::intrusive_ptr<ITexture> c = makeTexture(EPF_R8G8B8A8, 1, 1, {9, 9, 9, 9});
	ASSERT_TRUE(m->setParameter(parameter(m, "BoneTexture"), 0, a));
	ASSERT_TRUE(m->setParameter(parameter(m, "kvSurface"), 0, b));
	ASSERT_TRUE(m->setParameter(parameter(m, "kvDetail"), 0, c));
	// SColor takes alpha first. The first tint is opaque red and arrives as (1, 0, 0, 1); the
	// second is blue with zero alpha and arrives as (0, 0, 1, 0).
	const SColor tints[2] = {SColor(255, 255, 0, 0), SColor(0, 0, 0, 255)};
	ASSERT_TRUE(m->setParameter(parameter(m, "kvTints[0]"), 0, ESPVT_COLOR, &tints[0]));
	ASSERT_TRUE(m->setParameter(parameter(m, "kvTints[0]"), 1, ESPVT_COLOR, &tints[1]));
	boost::intrusive_ptr<CLight> light = CLight::allocate();
	core::CMatrix4<f32> place;
	place.setTranslation(core::vector3d<f32>(1.f, 2.f, 3.f));
	// Changes the third column, which a point light ignores: it sends the translation with w = 1.
	// The directional case at the end reads this column and expects the 0.25 as its x.
	place[8] = 0.25f;
	light->setAbsoluteTransformation(place);
	light->Attenuation = core::vector3d<f32>(0.5f, 0.25f, 0.125f);
	ASSERT_TRUE(m->setParameter(parameter(m, "light0Position"), 0, light));
	ASSERT_TRUE(m->setParameter(parameter(m, "light0Attenuation"), 0, light));
	// A light keeps its spot exponent as the falloff and its cut-off as the outer cone angle.
	light->DiffuseColor = SColorf(0.5f, 0.25f, 1.f, 0.75f);
	light->Falloff = 2.5f;
	light->OuterConeAngle = 30.f;
	for (const char* name : {"light0DiffuseColor", "light0SpotExponent", "light0SpotCutoff"})
		ASSERT_TRUE(m->setParameter(parameter(m, name), 0, light)) << name;

	Driver->setMaterial(m, 0);
	Driver->draw(streams(4, fullScreenStrip()),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);

	// The bone texture is bound with the material, the others with the draw, on the units after it.
	EXPECT_EQ(a.get(), Driver->getBoundTexture(ETT_2D, uniformInt(shader, "BoneTexture")[0]));
	EXPECT_EQ(b.get(), Driver->getBoundTexture(ETT_2D, uniformInt(shader, "kvSurface")[0]));
	EXPECT_EQ(c.get(), Driver->getBoundTexture(ETT_2D, uniformInt(shader, "kvDetail")[0]));
	std::set<int> units = {uniformInt(shader, "BoneTexture")[0], uniformInt(shader, "kvSurface")[0],
						   uniformInt(shader, "kvDetail")[0], uniformInt(shader, "kvSky")[0]};
	EXPECT_EQ((std::set<int>{0, 1, 2, 3}), units);
	EXPECT_EQ(0, uniformInt(shader, "BoneTexture")[0]);
	// A sampler without a texture binds the not-found texture of its type.
	EXPECT_EQ(Driver->getTextureManager()->getPlaceHolder(CTextureManager::EPH_NOT_FOUND, ETT_CUBE_MAP),
			  Driver->getBoundTexture(ETT_CUBE_MAP, uniformInt(shader, "kvSky")[0]));
	EXPECT_EQ((std::vector<float>{1.f, 0.f, 0.f, 1.f}), uniform(shader, "kvTints[0]", 4));
	EXPECT_EQ((std::vector<float>{0.f, 0.f, 1.f, 0.f}), uniform(shader, "kvTints[1]", 4));
	EXPECT_EQ((std::vector<float>{1.f, 2.f, 3.f, 1.f}), uniform(shader, "light0Position", 4));
	EXPECT_EQ((std::vector<float>{0.5f, 0.25f, 0.125f}), uniform(shader, "light0Attenuation", 3));
	EXPECT_EQ((std::vector<float>{0.5f, 0.25f, 1.f}), uniform(shader, "light0DiffuseColor", 3));
	EXPECT_EQ(2.5f, uniform(shader, "light0SpotExponent", 1)[0]);
	EXPECT_EQ(30.f, uniform(shader, "light0SpotCutoff", 1)[0]);

	// A directional light sends its third column with w = 0.
	light->Type = ELT_DIRECTIONAL;
	// The light was changed in place and the material is not set again, so the draw itself has to
	// read the light anew.
	Driver->draw(streams(4, fullScreenStrip()),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);
	EXPECT_EQ((std::vector<float>{0.25f, 0.f, 1.f, 0.f}), uniform(shader, "light0Position", 4));
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

// Elements 0 to 7 of the array take units 0 to 7, and the ninth is reported in the log and causes
// no GL error. The bias takes its value from a texture but is no sampler; had it used up a unit,
// the array would not start at 0.
TEST_F(GLDrawTest, SamplerArraysTakeConsecutiveUnitsUpToTheUnitCountAndBiasesTakeNone)
{
	boost::intrusive_ptr<IShader> shader = program("many", SamplersVertex, ManySamplersFragment);
	ASSERT_TRUE(shader);
	// The bias is a renderer texture whose LOD bias reaches the float uniform.
	std::vector<u8> types;
	// Only the bias gets another renderer type, a 2D texture in place of the shader's float, so
	// that a texture can be assigned to it.
	for (u16 i = 0; i < shader->getParameterCount(ESS_VERTEX); ++i)
		types.push_back(shader->getParameters(ESS_VERTEX)[i].Type == ESPT_TEXTURE_BIAS ? u8(ESPVT_SAMPLER2D) : u8(255));
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState(), types);
	boost::intrusive_ptr<ITexture> biased = makeTexture(EPF_R8G8B8A8, 1, 1, {1, 2, 3, 4});
	biased->setLODBias(0.75f);
	ASSERT_TRUE(m->setParameter(parameter(m, "texture0_bias"), 0, biased));
	std::vector<boost::intrusive_ptr<ITexture> > textures;
	for (u32 i = 0; i < 9; ++i)
	{
		textures.push_back(makeTexture(EPF_R8G8B8A8, 1, 1, {u8(i), 0, 0, 255}));
		ASSERT_TRUE(m->setParameter(parameter(m, "kvMany[0]"), i, textures.back()));
	}
	// The expectations below hold for exactly eight units, so another count ends the test here.
	ASSERT_EQ(8u, Driver->getTextureUnitCount());

	Driver->setMaterial(m, 0);
	Driver->draw(streams(4, fullScreenStrip()),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);
	EXPECT_FLOAT_EQ(0.75f, uniform(shader, "texture0_bias", 1)[0]);
	for (u32 i = 0; i < 8; ++i)
	{
		const std::string element = "kvMany[" + std::to_string(i) + "]";
		EXPECT_EQ(s32(i), uniformInt(shader, element.c_str())[0]) << element;
		EXPECT_EQ(textures[i].get(), Driver->getBoundTexture(ETT_2D, i)) << element;
	}
	EXPECT_TRUE(Log->contains("shader parameter kvMany[0]: no texture unit left (8 in use)"));
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

// The same automatic values as in the float test, declared as int types. Near and far arrive as 1
// and 2, and Time arrives as 12345, the milliseconds, where the float uniform gets 12.345.
// Viewport as a vec3 is a type the driver has no upload for, so it keeps the zeros GL gives
// uniforms at link time.
TEST_F(GLDrawTest, AutomaticParametersOfIntegerTypesTruncateAndUnlistedTypesUploadNothing)
{
	boost::intrusive_ptr<IShader> shader = program("integers", IntegerAutomaticVertex, ColorFragment);
	ASSERT_TRUE(shader);
	core::CMatrix4<f32> perspective;
	perspective[10] = 2.0f;
	perspective[11] = 1.0f;
	perspective[14] = -2.0f;
	perspective[15] = 0.0f;
	Driver->setTransform(ETS_PROJECTION, perspective);
	os::Timer::setTime(12345);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	Driver->setMaterial(m, 0);
	Driver->draw(streams(4, fullScreenStrip()),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);
	const GLuint p = static_cast<CGLSLShader*>(shader.get())->getGLProgram();
	// Filled with -1, a value none of the uniforms should hold, so a query that writes nothing
	// cannot pass.
	GLint values[4] = {-1, -1, -1, -1};
	glGetUniformiv(p, glGetUniformLocation(p, "CamNearAndFar"), values);
	EXPECT_EQ(1, values[0]);
	EXPECT_EQ(2, values[1]);
	EXPECT_EQ(12345, uniformInt(shader, "Time")[0]);
	glGetUniformiv(p, glGetUniformLocation(p, "ViewportSize"), values);
	EXPECT_EQ(1024, values[0]);
	EXPECT_EQ(600, values[1]);
	EXPECT_EQ((std::vector<float>{0.f, 0.f, 0.f}), uniform(shader, "Viewport", 3));
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

// The shader, material and static buffers are made before the loss and used again after it without
// being recreated by the test. The green pixel therefore needs both the program and the vertex
// data to have been restored.
TEST_F(GLDrawTest, AfterAContextLossTheRegeneratedProgramDrawsAgain)
{
	boost::intrusive_ptr<IShader> shader = program("inputs", InputVertex, ColorFragment);
	ASSERT_TRUE(shader);
	const u32 mask = shader->getVertexAttributeMask();
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	std::vector<SStreamLayout> layouts = fullScreenStrip();
	layouts.push_back({EVA_COLOR0, EVAVT_UBYTE, 4, std::vector<u8>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}});
	boost::intrusive_ptr<CVertexStreams> mesh = streams(4, layouts, EBU_STATIC);
	const CPrimitiveStream strip(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP);
	Driver->setMaterial(m, 0);
	Driver->draw(mesh, strip, nullptr);
	// Serves only as a hint in the failure message. A new context may hand out the same program
	// name again, so the test asks for a name other than 0 and not for a different one.
	const u32 before = static_cast<CGLSLShader*>(shader.get())->getGLProgram();

	loseContextAndResume();
	identityTransforms();
	EXPECT_EQ(mask, shader->getVertexAttributeMask());
	EXPECT_NE(0u, static_cast<CGLSLShader*>(shader.get())->getGLProgram());
	// The same material stays set: the draw finds its program gone and makes the new one current.
	Driver->clearBuffers(1);
	Driver->setMaterial(m, 0);
	Driver->draw(mesh, strip, nullptr);
	EXPECT_EQ((std::vector<u8>{0, 255, 0, 255}), pixel(512, 300)) << "program " << before;
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

// One draw with a two-pass material issues two GL draws but counts as one, so two rounds give four
// GL draws and a count of 2.
TEST_F(GLDrawTest, TwoPassesDrawTheStreamsTwiceAsOneDrawCall)
{
	boost::intrusive_ptr<IShader> first = program("inputs", InputVertex, ColorFragment);
	boost::intrusive_ptr<IShader> second = program("quad", QuadVertex, QuadFragment);
	ASSERT_TRUE(first && second);
	boost::intrusive_ptr<CMaterial> m = material({first, second}, flatState());
	boost::intrusive_ptr<CVertexStreams> mesh = streams(4, fullScreenStrip());
	const CPrimitiveStream strip(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP);
	Driver->beginScene();
	for (int draw = 0; draw < 2; ++draw)
	{
		SDrawRecorder recorder;
		GLCallCounter calls;
		Driver->setMaterial(m, 0);
		Driver->draw(mesh, strip, nullptr);
		EXPECT_EQ(2u, DrawCalls.size());
		// Each pass's program is made current again, also on the second draw.
		EXPECT_EQ(2, calls.count("UseProgram")) << "draw " << draw;
		// The second pass leaves its program current, which is why the next draw has to switch
		// back to the first and again needs two UseProgram calls.
		EXPECT_EQ(second.get(), Driver->getCurrentShader());
	}
	Driver->endScene();
	EXPECT_EQ(2u, Driver->getDrawCallCount());
}

// Restoring has to work between materials, when there is a program to make current but no
// parameter source. It may set the program and the vertex arrays, but must not upload uniforms.
TEST_F(GLDrawTest, RestoringTheShadowStateWithoutAMaterialUploadsNoParameters)
{
	boost::intrusive_ptr<IShader> shader = program("inputs", InputVertex, ColorFragment);
	ASSERT_TRUE(shader);
	boost::intrusive_ptr<CMaterial> m = material({shader}, flatState());
	Driver->setMaterial(m, 0);
	Driver->draw(streams(4, fullScreenStrip()),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);
	Driver->setMaterial(nullptr, 0);
	GLCallCounter calls;
	Driver->restoreShadowState();
	EXPECT_EQ(1, calls.count("UseProgram"));
	// The mesh has a position stream only, so one array is enabled again.
	EXPECT_EQ(1, calls.count("EnableVertexAttribArray"));
	// Counts cannot be negative, so a sum of 0 means that none of the three was called.
	EXPECT_EQ(0, calls.count("Uniform1iv") + calls.count("Uniform4fv") + calls.count("UniformMatrix4fv"));
	GLint enabled = 0;
	glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
	// Compares GL's own answer for attribute 0 with bit 0 of the shadow state, so the two may not
	// drift apart whichever value is right.
	EXPECT_EQ(static_cast<GLint>((Driver->getShadowState().EnabledArrays & 1u) != 0), enabled);
}

// The built-in fallback shader has to work with as little as possible: positions for input and the
// world-view-projection matrix, which the driver supplies itself. It can then stand in on a mesh
// whatever other streams that mesh has.
TEST_F(GLDrawTest, PinkBadShaderLinksAndDrawsPink)
{
	boost::intrusive_ptr<IShader> pink = Driver->getMaterialRendererManager()->createPinkWireFrameShader();
	ASSERT_TRUE(pink);
	EXPECT_TRUE(pink->isValid());
	EXPECT_EQ("Pink Bad Shader", std::string(pink->getName().c_str()));
	EXPECT_EQ(1u << EVA_POSITION, pink->getVertexAttributeMask());
	ASSERT_EQ(1, pink->getAutomaticParameterCount(ESS_VERTEX));
	EXPECT_EQ(ESPT_MODEL_VIEW_PROJECTION_MATRIX, pink->getParameters(ESS_VERTEX)[0].Type);

	boost::intrusive_ptr<CMaterial> m = material({pink}, flatState());
	Driver->clearBuffers(1);
	Driver->setMaterial(m, 0);
	Driver->draw(streams(4, fullScreenStrip()),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);
	const std::vector<u8> p = pixel(512, 300);
	EXPECT_EQ(204, p[0]);
	// 76.5 and 127.5 are 0.3 and 0.5 of 255. They fall halfway between two byte values and GL may
	// round either way, so both neighbours pass.
	EXPECT_NEAR(76.5, p[1], 0.5);
	EXPECT_NEAR(127.5, p[2], 0.5);
	EXPECT_EQ(255, p[3]);
}

// A plain TEST without the driver fixture. A GL driver may accept more than the standard allows,
// so a second compiler judges the sources, among them the pink shader's and those the driver
// fixture lists.
TEST(GLSLSources, DrawFixtureAndPinkSourcesAreValidGLSLES100ForAnIndependentCompiler)
{
	std::vector<std::pair<const char*, const char*> > sources = {
		{"vert", QuadVertex},		   {"frag", QuadFragment},	   {"vert", InputVertex},
		{"frag", ColorFragment},	   {"vert", AutomaticVertex},  {"vert", SamplersVertex},
		{"frag", SamplersFragment},	   {"vert", CMaterialRendererManager::PinkVertexSource},
		{"frag", CMaterialRendererManager::PinkFragmentSource}};
	for (const auto& s : GLDriverTest::shaderSources())
		sources.push_back(s);
	for (const auto& s : sources)
	{
		std::string log;
		EXPECT_TRUE(isValidGLSLES100(s.first, s.second, log)) << s.second << log;
	}
}

} // namespace test
} // namespace pelune
