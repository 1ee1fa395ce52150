#include "video/driver/CProgrammableGLDriver.h"

#include "core/os.h"
#include "video/driver/GLEntryPoints.h"
#include "video/material/CGLSLShaderManager.h"

namespace pelune
{
namespace video
{

CProgrammableGLDriver::CProgrammableGLDriver(IDevice* device)
	: CCommonGLDriver(device, new CGLSLShaderManager()), MaxVertexAttributes(0)
{
}

void CProgrammableGLDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& matrix)
{
	if (state >= ETS_COUNT)
		return;
	// stand-in until the shader transforms are built: they take the matrices from here.
	if (state != ETS_WORLD)
		flush();
	Matrices[state] = matrix;
	testGlErrorParanoid();
}

void CProgrammableGLDriver::restoreShadowState()
{
	restoreRenderState();
	disableTextures(0);
}

bool CProgrammableGLDriver::driverInit(const core::dimension2d<s32>&)
{
	os::Printer::print("   [qdr] testing programmable driver.\n");
	initShaderHandler(ShaderManager);
	if (testGLError())
		os::Printer::log("OpenGL Error Test failed ! (PELUNE_TEST_GL_ERROR_DEBUG)", ELL_ERROR);
	GLint attributes = 0;
	GL.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
	MaxVertexAttributes = attributes > 0 ? static_cast<u32>(attributes) : 0;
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
