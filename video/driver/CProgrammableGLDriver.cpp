/*
 * Sets up the shader-based driver and keeps the transforms that shaders read. Each new transform
 * is stored twice, as given and in the shaders' form, and marks the derived matrices that depend
 * on it as stale, to be recomputed when next read.
 */
#include "video/driver/CProgrammableGLDriver.h"

#include "core/os.h"
#include "video/driver/GLEntryPoints.h"
#include "video/material/CGLSLShaderManager.h"

namespace pelune
{
namespace video
{

// All dirty bits start set, so no derived matrix is read before it has been computed.
CProgrammableGLDriver::CProgrammableGLDriver(IDevice* device)
	: CCommonGLDriver(device, new CGLSLShaderManager()), MaxVertexAttributes(0), ShaderTransformDirty(0xFFFFFFFFu),
	  DirectTextureUnits(0)
{
}

namespace
{
// The derived matrices that use each source transform.
const u32 WorldDirtyMask = 0xDCE7u;
const u32 ViewDirtyMask = 0xEF7Bu;
const u32 ProjectionDirtyMask = 0x78A52u;
} // namespace

void CProgrammableGLDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& matrix)
{
	if (state >= ETS_COUNT)
		return;
	Matrices[state] = matrix;
	if (state == ETS_WORLD)
	{
		ShaderTransforms[ETS_WORLD] = matrix;
		ShaderTransformDirty |= WorldDirtyMask;
	}
	else if (state == ETS_VIEW)
	{
		// Batched geometry was recorded under the old matrices.
		flush();
		ShaderTransforms[ETS_VIEW] = matrix;
		ShaderTransformDirty |= ViewDirtyMask;
	}
	else
	{
		flush();
		core::CMatrix4<f32> projection(matrix);
		fixUpProjectionMatrix(projection);
		ShaderTransforms[ETS_PROJECTION] = projection;
		ShaderTransformDirty |= ProjectionDirtyMask;
	}
	testGlErrorParanoid();
}

void CProgrammableGLDriver::fixUpProjectionMatrix(core::CMatrix4<f32>& m) const
{
	// A nonzero m[11] means w depends on z, as in a perspective projection; otherwise w is
	// constant and the -1 belongs in the translation. An orthographic m[10] of 0.01 and m[14] of 0
	// become 0.02 and -1, taking z 0 to -1 and z 100 to 1.
	if (m[11] != 0.0f)
	{
		m[10] = 2.0f * m[10] - 1.0f;
		m[14] = 2.0f * m[14];
	}
	else
	{
		m[14] = 2.0f * m[14] - 1.0f;
		m[10] = 2.0f * m[10];
	}
	if (getFlipY())
	{
		// These four elements produce clip-space y.
		m[1] = -m[1];
		m[5] = -m[5];
		m[9] = -m[9];
		m[13] = -m[13];
	}
	fixUpProjectionMatrixOrientation(m);
}

bool CProgrammableGLDriver::driverInit(const core::dimension2d<s32>&)
{
	os::Printer::logf(ELL_INFORMATION, "   [qdr] testing programmable driver.");
	initShaderHandler(ShaderManager);
	if (testGLError())
		os::Printer::log("OpenGL Error Test failed ! (PELUNE_TEST_GL_ERROR_DEBUG)", ELL_ERROR);
	GLint attributes = 0;
	GL.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
	MaxVertexAttributes = attributes > 0 ? static_cast<u32>(attributes) : 0;
	// drawImpl counts draws as 2D only in mode 1.
	RenderMode = 2;
	return true;
}

bool CProgrammableGLDriver::swapBuffersImpl(s32 clearMask)
{
	if (clearMask)
		clearBuffers(clearMask);
	return true;
}

} // namespace video
} // namespace pelune
