#ifndef KV_TESTS_VIDEO_DRIVER_GLDRAWFIXTURE_H
#define KV_TESTS_VIDEO_DRIVER_GLDRAWFIXTURE_H

#include <string>
#include <vector>

#include "tests/video/driver/GLDriverFixture.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/SRenderState.h"
#include "video/material/CMaterial.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace test
{

//! One vertex stream of a test mesh: values in a client buffer of their own or of another stream.
struct SStreamLayout
{
	video::E_VERTEX_ATTRIBUTE Attribute;
	video::E_VERTEX_ATTRIBUTE_VALUE_TYPE ValueType;
	u16 Count;
	std::vector<u8> Bytes;
};

//! GL draws through materials: programs from sources, one-pass materials over them and meshes
//! of client or GPU buffers.
class GLDrawTest : public GLDriverTest
{
protected:
	void SetUp() override;

	//! A program of the driver's GLSL manager; fails the test when it does not link.
	boost::intrusive_ptr<video::IShader> program(const char* name, const char* vertex, const char* fragment);
	//! A material of one technique with one pass per program; each bindable parameter of every
	//! pass gets a renderer parameter of its own value type, unless valueTypes names another
	//! (255 keeps the shader's) or globals binds it to a global parameter (0xFFFF: none).
	boost::intrusive_ptr<video::CMaterial> material(const std::vector<boost::intrusive_ptr<video::IShader> >& passes,
													const video::detail::renderpass::SRenderState& state,
													const std::vector<u8>& valueTypes = {},
													const std::vector<u16>& globals = {});
	//! The renderer parameter of a shader uniform of pass 0, by name.
	u16 parameter(const boost::intrusive_ptr<video::CMaterial>& m, const char* uniform) const;
	//! Vertex streams over one buffer per layout, in attribute order.
	boost::intrusive_ptr<video::CVertexStreams> streams(u32 vertexCount, const std::vector<SStreamLayout>& layouts,
														video::E_BUFFER_USAGE usage = video::EBU_CLIENT);
	//! A state for pixel tests: no depth test, no culling.
	static video::detail::renderpass::SRenderState flatState();
	//! The driver's 3D transforms all identity, the projection as the shaders' identity.
	void identityTransforms();
	//! A uniform of the program as GL holds it.
	std::vector<float> uniform(const boost::intrusive_ptr<video::IShader>& shader, const char* name, u32 floats) const;
	std::vector<int> uniformInt(const boost::intrusive_ptr<video::IShader>& shader, const char* name) const;
	//! RGBA of one pixel of the bound framebuffer in GL's bottom-up rows.
	std::vector<u8> pixel(s32 x, s32 y) const { return readPixels(x, y, 1, 1); }
};

template <class T>
std::vector<u8> bytesOf(const std::vector<T>& values)
{
	const u8* p = reinterpret_cast<const u8*>(values.data());
	return std::vector<u8>(p, p + values.size() * sizeof(T));
}

} // namespace test
} // namespace pelune

#endif
