/*
 * Runs a Flash render handler over a null driver that stores each submitted draw as data, so tests
 * can inspect geometry, technique, texture and colour without a screen. SetUp builds file system,
 * driver, resource manager and handler in that order, and TearDown starts with the handler. In
 * between, beginFrame empties the draw list and drawing calls refill it through drawImpl.
 */
#include "RenderHandlerTestSupport.h"

#include <unistd.h>

#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/SColorf.h"
#include "core/io/CFileSystem.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/IEffectSource.h"
#include "video/texture/ITexture.h"

namespace rhtest
{

using namespace pelune;

std::string runFolder()
{
	const std::string assets(KV_ASSET_DIR);
	const std::string tail(std::string("/") + io::CFileSystem::AssetFolder);
	// The + 1 matters when the tail ends in a slash that KV_ASSET_DIR lacks: for
	// /x/app/native/data and /app/native/data/, 18 + 1 - 17 keeps the two characters /x.
	return assets.substr(0, assets.size() + 1 - tail.size());
}

FlashRecordingDriver::FlashRecordingDriver() : video::CNullDriver(static_cast<IDevice*>(nullptr))
{
	initImplementationDependentData();
}

void FlashRecordingDriver::setColorMask(bool red, bool, bool, bool)
{
	// Red stands for the whole mask, and the value holds until the next call; drawImpl copies it
	// into each draw.
	ColourWrites = red;
}

u32 FlashRecordingDriver::drawImpl(const boost::intrusive_ptr<video::CVertexStreams>& streams,
	const video::CPrimitiveStream& primitives, video::CDriverBinding**)
{
	FlashDraw d;
	d.PrimitiveType = primitives.PrimitiveType;
	d.IndexCount = primitives.IndexCount;
	d.VertexCount = streams ? streams->getVertexCount() : 0;
	d.ColourWrites = ColourWrites;
	const video::SVertexStream* position = streams ? streams->getStream(video::EVA_POSITION) : nullptr;
	// A missing stream may show as null or as the end pointer; in both cases Vertices stays empty
	// although VertexCount is already set.
	if (position && position != streams->getStreamsEnd() && position->Buffer && position->Buffer->getData())
	{
		// Position is at byte 12 of each vertex: the vertex starts 12 bytes before it.
		const u8* base = static_cast<const u8*>(position->Buffer->getData()) + position->Offset - 12;
		for (u32 v = 0; v < d.VertexCount; ++v)
			d.Vertices.push_back(*reinterpret_cast<const swfrt::Vertex*>(base + v * sizeof(swfrt::Vertex)));
	}
	if (primitives.IndexBuffer && primitives.IndexBuffer->getData())
	{
		// Offset counts bytes, so it is added before the cast to 16-bit indices.
		const u16* indices = reinterpret_cast<const u16*>(static_cast<const u8*>(primitives.IndexBuffer->getData()) +
			primitives.Offset);
		d.Indices.assign(indices, indices + primitives.IndexCount);
	}
	d.Material = getCurrentMaterial();
	d.Technique = getCurrentTechnique();
	if (d.Material)
	{
		const video::CMaterialRenderer& r = *d.Material->getMaterialRenderer();
		if (d.Technique < r.getTechniqueCount())
		{
			d.TechniqueName = r.getTechnique(d.Technique).Name.c_str();
			d.Pass = r.getTechniquePasses(d.Technique)[0].RenderState;
		}
		const u16 texture = r.getParameterID(video::ESPT_TEXTURE, 0);
		// This reference ends with the block, so d.Texture is an address to compare and does not
		// keep the texture alive.
		boost::intrusive_ptr<video::ITexture> t;
		if (texture != 0xFFFF && d.Material->getParameter(texture, 0, t))
			d.Texture = t.get();
		const u16 colour = r.getParameterID(video::ESPT_MATERIAL_DIFFUSE, 0);
		video::SColorf c;
		if (colour != 0xFFFF && d.Material->getParameterCvt(colour, 0, c))
		{
			d.Colour[0] = c.r;
			d.Colour[1] = c.g;
			d.Colour[2] = c.b;
			d.Colour[3] = c.a;
		}
	}
	Draws.push_back(d);
	return 0;
}

void RenderHandlerFixture::SetUp()
{
	pelune::init();
	FileSystem = new io::CFileSystem();
	// A failed assert returns here with Driver and Resources still null, hence the null checks in
	// TearDown.
	ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(runFolder().c_str()));
	Driver = new FlashRecordingDriver();
	Resources = new collada::CResFileManager(FileSystem, Driver);
	collada::CEffectSource::registerAsEffectSourceOpener();
	Handler.reset(new (swf::MEMHINT_DEFAULT) swfrt::render_handler_pelune(Driver));
}

void RenderHandlerFixture::TearDown()
{
	Handler.reset();
	video::setEffectSourceOpener(nullptr);
	// The current material is unset before the resource manager is dropped.
	if (Driver)
		Driver->setMaterial(nullptr, 0);
	if (Resources)
	{
		Resources->drop();
		collada::CResFileManager::resetStatics();
	}
	if (Driver)
		Driver->drop();
	if (FileSystem)
		FileSystem->drop();
	pelune::exit();
	EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
}

void RenderHandlerFixture::beginFrame()
{
	Handler->set_blend_mode(swfrt::blend_mode::NORMAL);
	Handler->begin_display(swfrt::rgba(0, 0, 0, 255), 0, 0, 1024, 600, 0, 20480, 0, 12000);
	// Cleared last, so that anything drawn while opening the frame is not counted.
	Driver->Draws.clear();
}

void RenderHandlerFixture::drawRect(float x0, float y0, float x1, float y1, swfrt::rgba color)
{
	// Corners zigzag so that triangles 0-1-2 and 1-2-3 share a diagonal and fill the rectangle.
	const float coords[] = {x0, y0, x1, y0, x0, y1, x1, y1};
	Handler->fill_style_color(0, color);
	Handler->draw_mesh_strip(coords, 4);
}

} // namespace rhtest
