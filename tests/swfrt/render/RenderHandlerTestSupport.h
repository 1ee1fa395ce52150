#ifndef KV_TESTS_SWFRT_RENDER_RENDERHANDLERTESTSUPPORT_H
#define KV_TESTS_SWFRT_RENDER_RENDERHANDLERTESTSUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Types.h"
#include "swfrt/render/handler/swfrt_render_handler_pelune.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/SRenderState.h"

namespace pelune
{
namespace io
{
class CFileSystem;
}
namespace collada
{
class CResFileManager;
}
} // namespace pelune

namespace rhtest
{

//! What one driver draw of the render handler was: its primitives, the vertices drawn (read
//! through the streams), the material and its texture and colour parameters.
struct FlashDraw
{
	pelune::u16 PrimitiveType = 0;
	pelune::u32 IndexCount = 0;
	pelune::u32 VertexCount = 0;
	std::vector<swfrt::Vertex> Vertices;
	std::vector<pelune::u16> Indices;
	pelune::video::CMaterial* Material = nullptr;
	pelune::u8 Technique = 255;
	std::string TechniqueName;
	pelune::video::ITexture* Texture = nullptr;
	float Colour[4] = {-1, -1, -1, -1};
	pelune::video::detail::renderpass::SRenderState Pass;
	bool ColourWrites = true;
};

//! A null driver that records every draw it submits.
class FlashRecordingDriver : public pelune::video::CNullDriver
{
public:
	FlashRecordingDriver();
	pelune::u32 drawImpl(const boost::intrusive_ptr<pelune::video::CVertexStreams>& streams,
		const pelune::video::CPrimitiveStream& primitives, pelune::video::CDriverBinding** binding) override;
	void setColorMask(bool red, bool green, bool blue, bool alpha) override;

	std::vector<FlashDraw> Draws;
	bool ColourWrites = true;
};

//! The engine, a recording driver reading the asset folder's effects, and a render handler
//! over them, per test.
class RenderHandlerFixture : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	//! A frame of 1024 x 600 pixels showing (0, 0) to (20480, 12000) twips.
	void beginFrame();
	//! A solid-filled rectangle as a strip of four vertices.
	void drawRect(float x0, float y0, float x1, float y1, swfrt::rgba color);

	pelune::io::CFileSystem* FileSystem = nullptr;
	FlashRecordingDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	std::unique_ptr<swfrt::render_handler_pelune> Handler;
};

//! The folder whose "app/native/data/" is the build's asset folder.
std::string runFolder();

} // namespace rhtest

#endif
