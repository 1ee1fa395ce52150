// A skinned window frame with text in the built-in font, drawn through the 2D driver on the
// headless GLES2 context, kept as a PNG in the build tree and probed pixel by pixel.
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "core/io/CWriteFile.h"
#include "gui/CGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CImage.h"
#include "video/texture/CImageWriterPNG.h"

#if __has_include("collada/resource/CEffectSource.h")
#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#define KV_GUI_MESA_EFFECT_SOURCE 1
#endif

using namespace pelune;

namespace
{

const video::SColor Background(255, 0, 0, 0);
const video::SColor TextColor(255, 255, 255, 255);

//! A device that also holds the file system the built-in effects are read through.
class CGuiMesaDevice : public test::CGuiTestDevice
{
public:
	void holdFileSystem(io::IFileSystem* fileSystem)
	{
		fileSystem->grab();
		FileSystem = SDeviceMember<io::IFileSystem>::counted(fileSystem);
	}
};

struct SRgb
{
	int R, G, B;
	bool near(const SRgb& o, int tolerance) const
	{
		return std::abs(R - o.R) <= tolerance && std::abs(G - o.G) <= tolerance && std::abs(B - o.B) <= tolerance;
	}
};

std::ostream& operator<<(std::ostream& out, const SRgb& p)
{
	return out << "(" << p.R << ", " << p.G << ", " << p.B << ")";
}

//! A colour blended over another.
SRgb over(video::SColor c, const SRgb& below)
{
	const int a = static_cast<int>(c.getAlpha());
	return SRgb{(static_cast<int>(c.getRed()) * a + below.R * (255 - a)) / 255,
		(static_cast<int>(c.getGreen()) * a + below.G * (255 - a)) / 255,
		(static_cast<int>(c.getBlue()) * a + below.B * (255 - a)) / 255};
}

//! A colour blended over the black background.
SRgb overBlack(video::SColor c)
{
	const int a = static_cast<int>(c.getAlpha());
	return SRgb{static_cast<int>(c.getRed()) * a / 255, static_cast<int>(c.getGreen()) * a / 255,
		static_cast<int>(c.getBlue()) * a / 255};
}

class GuiOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Log.reset(new test::LogCapture());
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
#ifdef KV_GUI_MESA_EFFECT_SOURCE
		collada::CEffectSource::registerAsEffectSourceOpener();
#endif
		FileSystem = io::createFileSystem();
		// Relative names open below "app/native/data/" of the working directory: the run
		// folder holding the asset folder.
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(runFolder().c_str()));
		Device = new CGuiMesaDevice();
		Device->holdFileSystem(FileSystem);
		video::CCommonGLDriver::setErrorChecks(true);
		Driver = video::createOpenGLES2Driver(Device);
		ASSERT_NE(nullptr, Driver);
		Device->hold2DDriver(Driver);
		Driver->getTextureManager()->setFileSystem(FileSystem);
#ifdef KV_GUI_MESA_EFFECT_SOURCE
		// The effect source loads the file through the resource cache the device would own.
		Resources = new collada::CResFileManager(FileSystem, Driver);
#endif
		video::CMaterialRendererManager* materials = Driver->getMaterialRendererManager();
		for (video::E_MATERIAL_TYPE type : {video::EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH,
				 video::EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH,
				 video::EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH})
			KV_REQUIRE(materials->createMaterialInstance(type))
				<< "built-in material type " << type
				<< " cannot be built: no effect source opener is registered or DefaultEffects.bdae "
				   "is missing from the asset folder";
		Environment = new gui::CGUIEnvironment(FileSystem, Driver, nullptr);
	}
	void TearDown() override
	{
		if (Environment)
			Environment->drop();
		if (Device)
			Device->release2DDriver();
#ifdef KV_GUI_MESA_EFFECT_SOURCE
		if (Resources)
		{
			Resources->drop();
			collada::CResFileManager::resetStatics();
		}
#endif
		if (Driver)
		{
			Driver->getTextureManager()->setFileSystem(nullptr);
			Driver->setMaterial(nullptr, 0);
			Driver->drop();
		}
		if (Device)
			Device->drop();
		if (FileSystem)
			FileSystem->drop();
		video::CCommonGLDriver::setErrorChecks(false);
		Context.reset();
		Log.reset();
		pelune::exit();
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	static std::string runFolder()
	{
		const std::string assets(KV_GUI_ASSET_DIR);
		const std::string tail(std::string("/") + io::CFileSystem::AssetFolder);
		return assets.substr(0, assets.size() + 1 - tail.size());
	}

	static SRgb pixelAt(const video::CImage& image, s32 x, s32 y)
	{
		const u8* p = test::framePixel(image, x, y);
		return SRgb{p[0], p[1], p[2]};
	}

	static void keep(const boost::intrusive_ptr<video::CImage>& image, const char* name)
	{
		EXPECT_TRUE(test::keepFrame(image, name)) << name;
	}

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	io::IFileSystem* FileSystem = nullptr;
	CGuiMesaDevice* Device = nullptr;
	video::COpenGLES2Driver* Driver = nullptr;
	gui::CGUIEnvironment* Environment = nullptr;
#ifdef KV_GUI_MESA_EFFECT_SOURCE
	collada::CResFileManager* Resources = nullptr;
#endif
};

} // namespace

TEST_F(GuiOnMesa, SkinnedWindowFrameWithBuiltInFontText)
{
	gui::IGUISkin* skin = Environment->getSkin();
	ASSERT_NE(nullptr, skin);
	gui::IGUIFont* font = Environment->getBuiltInFont();
	ASSERT_NE(nullptr, font);
	const core::rect<s32> window(100, 100, 500, 340);
	const wchar_t* const text = L"Kestrel Vow";
	const core::dimension2d<s32> size = font->getDimension(text);
	const core::rect<s32> textRect(120, 160, 120 + size.Width, 160 + size.Height);

	Driver->beginScene();
	Driver->setClearColor(Background);
	Driver->clearBuffers(1);
	Driver->beginScene2D();
	const video::SColor caption = skin->getColor(gui::EGDC_ACTIVE_CAPTION);
	const core::rect<s32> title = skin->draw3DWindowBackground(nullptr, true, caption, window);
	font->draw(text, textRect, TextColor);
	Driver->endScene2D();
	Driver->endScene();
	boost::intrusive_ptr<video::CImage> shot = Driver->createScreenShot();
	ASSERT_TRUE(shot);
	keep(shot, "gui_window.png");

	// Outside the window: the background.
	EXPECT_TRUE(pixelAt(*shot, 20, 20).near(overBlack(Background), 0));
	EXPECT_TRUE(pixelAt(*shot, 520, 200).near(overBlack(Background), 0));
	// The raised frame's lit left edge, the face below the title bar at its untinted corner,
	// and the title bar's top row in the caption colour blended over the face.
	const SRgb edge = pixelAt(*shot, window.UpperLeftCorner.X, 200);
	EXPECT_TRUE(edge.near(overBlack(skin->getColor(gui::EGDC_3D_HIGH_LIGHT)), 3)) << edge;
	const SRgb face = pixelAt(*shot, window.UpperLeftCorner.X + 4, title.LowerRightCorner.Y + 4);
	EXPECT_TRUE(face.near(overBlack(skin->getColor(gui::EGDC_3D_FACE)), 8)) << face;
	const SRgb bar = pixelAt(*shot, title.UpperLeftCorner.X + 4, title.UpperLeftCorner.Y);
	EXPECT_TRUE(bar.near(over(caption, face), 8)) << bar;

	// The text's cells hold glyph pixels in the text colour and the face between them.
	int glyph = 0, between = 0;
	for (s32 y = textRect.UpperLeftCorner.Y; y < textRect.LowerRightCorner.Y; ++y)
		for (s32 x = textRect.UpperLeftCorner.X; x < textRect.LowerRightCorner.X; ++x)
		{
			const SRgb p = pixelAt(*shot, x, y);
			glyph += p.near(SRgb{255, 255, 255}, 24) ? 1 : 0;
			between += p.near(face, 24) ? 1 : 0;
		}
	const int area = size.Width * size.Height;
	EXPECT_GT(glyph, area / 20) << glyph << " of " << area;
	EXPECT_GT(between, area / 3) << between << " of " << area;
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}
