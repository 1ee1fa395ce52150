// Skinned frames and widgets with text in the built-in and TrueType fonts, drawn through the
// 2D driver on the headless GLES2 context, kept as PNGs in the build tree and probed.
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "core/io/CWriteFile.h"
#include "gui/CGUIEnvironment.h"
#include "gui/IGUIColorSelectDialog.h"
#include "gui/IGUIContextMenu.h"
#include "gui/IGUIFont.h"
#include "gui/IGUIImage.h"
#include "gui/IGUIScrollBar.h"
#include "gui/IGUISkin.h"
#include "gui/IGUITTFont.h"
#include "gui/IGUITable.h"
#include "gui/IGUIWindow.h"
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
// Defined only where the header can be included. The fixture then registers the effect source
// opener and owns a resource manager; otherwise those steps drop out of both SetUp() and
// TearDown().
#define KV_GUI_MESA_EFFECT_SOURCE 1
#endif

namespace
{
namespace guimesa {

using namespace pelune;

const video::SColor Background(255, 0, 0, 0);
const video::SColor TextColor(255, 255, 255, 255);

//! A device that also holds the file system the built-in effects are read through.
class CGuiMesaDevice : public test::CGuiTestDevice
{
public:
	void holdFileSystem(io::IFileSystem* fileSystem)
	{
		// This reference is for the device. The fixture keeps the one it got from
		// createFileSystem() and drops it separately.
		fileSystem->grab();
		FileSystem = SDeviceMember<io::IFileSystem>::counted(fileSystem);
	}
};

struct SRgb
{
	// Signed integers, so a difference of two channels can be negative before abs() is taken.
	int R, G, B;
	bool near(const SRgb& o, int tolerance) const
	{
		// Each channel has to lie within the tolerance by itself, the limit included; a tolerance
		// of 0 asks for the exact colour.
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
	// Whole-number blending that rounds down: red 200 at alpha 128 over red 100 gives (200 * 128 +
	// 100 * 127) / 255 = 150. Alpha 255 gives the colour itself, alpha 0 the one below.
	const int a = static_cast<int>(c.getAlpha());
	return SRgb{(static_cast<int>(c.getRed()) * a + below.R * (255 - a)) / 255,
		(static_cast<int>(c.getGreen()) * a + below.G * (255 - a)) / 255,
		(static_cast<int>(c.getBlue()) * a + below.B * (255 - a)) / 255};
}

//! A colour blended over the black background.
SRgb overBlack(video::SColor c)
{
	// The same sum as in over() with the lower colour at zero, so an opaque colour comes back
	// unchanged.
	const int a = static_cast<int>(c.getAlpha());
	return SRgb{static_cast<int>(c.getRed()) * a / 255, static_cast<int>(c.getGreen()) * a / 255,
		static_cast<int>(c.getBlue()) * a / 255};
}

// Builds the engine's parts by hand in the order they depend on each other. A failed check can end
// SetUp() early and gtest still calls TearDown(), so the pointers start as null and are tested
// before use.
class GuiOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		// Started before the context and the driver, so the searches for "OpenGL Error" at the end
		// of the tests cover the set-up too.
		Log.reset(new test::LogCapture());
		// The context has to exist before the driver, which makes its GL calls in it.
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
#ifdef KV_GUI_MESA_EFFECT_SOURCE
		// Has to come before the material instances are created below, as they are built from the
		// effect source.
		collada::CEffectSource::registerAsEffectSourceOpener();
#endif
		FileSystem = io::createFileSystem();
		// Relative names open below "app/native/data/" of the working directory: the run
		// folder holding the asset folder.
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(runFolder().c_str()));
		Device = new CGuiMesaDevice();
		Device->holdFileSystem(FileSystem);
		// A static switch that outlives this test, which is why TearDown() turns it off again.
		video::CCommonGLDriver::setErrorChecks(true);
		Driver = video::createOpenGLES2Driver(Device);
		ASSERT_NE(nullptr, Driver);
		Device->hold2DDriver(Driver);
		Driver->getTextureManager()->setFileSystem(FileSystem);
#ifdef KV_GUI_MESA_EFFECT_SOURCE
		// The effect source loads the file through the resource cache the device would own.
		Resources = new collada::CResFileManager(FileSystem, Driver);
#endif
		// The materials are created up front, so a missing effect file stops the test here with a
		// clear message and not later as a wrong frame.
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
	// Takes things down in roughly the reverse order: the environment goes before the driver it
	// draws with, and the driver before the GL context its objects live in.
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
			// The texture manager and the current material are detached first, so the driver no
			// longer refers to them while it is being dropped.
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
		// SetUp() moved the working directory to the run folder; this brings it back to the build
		// tree for whatever runs next.
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	static std::string runFolder()
	{
		// Cuts the asset folder off the end of its path. The folder's name ends with a slash and
		// the path does not, hence the + 1: "/run/app/native/data" has 20 characters and the tail
		// "/app/native/data/" has 17, so 20 + 1 - 17 = 4 leaves "/run".
		const std::string assets(KV_GUI_ASSET_DIR);
		const std::string tail(std::string("/") + io::CFileSystem::AssetFolder);
		return assets.substr(0, assets.size() + 1 - tail.size());
	}

	static SRgb pixelAt(const video::CImage& image, s32 x, s32 y)
	{
		const u8* p = test::framePixel(image, x, y);
		// Takes red, green and blue and leaves alpha out, as the checks compare visible colours
		// alone.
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

TEST_F(GuiOnMesa, SkinnedWindowFrameWithBuiltInFontText)
{
	gui::IGUISkin* skin = Environment->getSkin();
	ASSERT_NE(nullptr, skin);
	gui::IGUIFont* font = Environment->getBuiltInFont();
	ASSERT_NE(nullptr, font);
	const core::rect<s32> window(100, 100, 500, 340);
	const wchar_t* const text = L"Kestrel Vow";
	// The text's cell is as large as the font says, so the pixel counts below relate to the real
	// area of the glyphs.
	const core::dimension2d<s32> size = font->getDimension(text);
	const core::rect<s32> textRect(120, 160, 120 + size.Width, 160 + size.Height);

	Driver->beginScene();
	// The colour has to be set before the clear that uses it, and the clear has to come before the
	// 2D drawing, or it would wipe the window.
	Driver->setClearColor(Background);
	Driver->clearBuffers(1);
	Driver->beginScene2D();
	const video::SColor caption = skin->getColor(gui::EGDC_ACTIVE_CAPTION);
	// The returned title bar rectangle places the probes further down, so they follow the skin's
	// sizes.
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
	// The expected colour starts from the face as it was measured, so a small error in the face
	// does not count twice.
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
	// Limits relative to the text's area: for a cell of 100 by 16 pixels, more than 80 have to be
	// nearly white and more than 533 nearly the face colour. A solid block fails the second check,
	// missing text the first.
	EXPECT_GT(glyph, area / 20) << glyph << " of " << area;
	EXPECT_GT(between, area / 3) << between << " of " << area;
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

//! Pixels of the rectangle within the tolerance of a colour.
int guiMesaCount(const video::CImage& image, const core::rect<s32>& r, const SRgb& colour, int tolerance)
{
	int n = 0;
	// Right and bottom edges are left out, so a rectangle of 10 by 5 counts at most 50 pixels and
	// an empty one gives 0. The rectangle has to lie inside the image.
	for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
		for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x)
		{
			const u8* p = test::framePixel(image, x, y);
			n += SRgb{p[0], p[1], p[2]}.near(colour, tolerance) ? 1 : 0;
		}
	return n;
}

TEST_F(GuiOnMesa, OneOfEachWidgetWithTrueTypeCaptions)
{
	const SRgb background{0, 0, 64};
	gui::IGUISkin* skin = Environment->getSkin();
	gui::IGUITTFont* font = Environment->getTTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
	KV_REQUIRE(font) << "DejaVuSans.ttf cannot be opened";
	// Set in both slots before any widget is made, so the button's caption uses the same font as
	// the rest.
	skin->setFont(font, gui::EGDF_DEFAULT);
	skin->setFont(font, gui::EGDF_BUTTON);

	const core::rect<s32> buttonRect(40, 40, 240, 90), checkRect(40, 110, 300, 140), editRect(40, 160, 340, 200),
		imageRect(400, 40, 464, 104), barRect(400, 150, 700, 170), spinRect(400, 200, 540, 230),
		textRect(40, 240, 340, 300);
	Environment->addButton(buttonRect, nullptr, 1, L"Kestrel");
	// The check box hangs below a modal screen, yet it is probed at checkRect, so the screen has
	// to start at the root's corner and leave its children where they were put.
	gui::IGUIElement* modal = Environment->addModalScreen(nullptr);
	Environment->addCheckBox(true, checkRect, modal, 2, L"Checked");
	Environment->addEditBox(L"Edit me", editRect, true, nullptr, 3);
	// As large as imageRect, 64 by 64, so the picture needs no scaling and its middle has to be
	// pure red.
	boost::intrusive_ptr<video::CImage> red(
		new video::CImage(video::EPF_R8G8B8A8, core::dimension2d<int>(64, 64)));
	red->fill(video::SColor(255, 255, 0, 0));
	gui::IGUIImage* image = Environment->addImage(imageRect, nullptr, 4);
	image->setImage(Driver->getTextureManager()->addTexture("gui_mesa_red", red, false));
	gui::IGUIScrollBar* bar = Environment->addScrollBar(true, barRect, nullptr, 5);
	bar->setPos(50);
	Environment->addSpinBox(L"42", spinRect, nullptr, 6);
	Environment->addStaticText(L"Static text in DejaVu Sans", textRect, true, true, nullptr, 7, true);

	Driver->beginScene();
	// The same value as the background constant above; the counts look for exactly this colour, so
	// the two have to change together.
	Driver->setClearColor(video::SColor(255, 0, 0, 64));
	Driver->clearBuffers(1);
	Driver->beginScene2D();
	Environment->drawAll();
	Driver->endScene2D();
	Driver->endScene();
	boost::intrusive_ptr<video::CImage> shot = Driver->createScreenShot();
	ASSERT_TRUE(shot);
	keep(shot, "gui_widgets.png");

	const SRgb ink = overBlack(skin->getColor(gui::EGDC_BUTTON_TEXT));
	EXPECT_TRUE(pixelAt(*shot, 20, 20).near(background, 0));
	EXPECT_TRUE(pixelAt(*shot, 800, 400).near(background, 0));
	// Each widget's frame leaves no background inside it, and its text leaves ink. The check
	// box frames only its square; its caption stands on the background.
	const s32 square = skin->getSize(gui::EGDS_CHECK_BOX_WIDTH);
	// Centres the square in the check box's 30 pixels of height: a square of 20 would start at 110
	// + (30 - 20) / 2 = 115.
	const s32 squareTop = checkRect.UpperLeftCorner.Y + (checkRect.getHeight() - square) / 2;
	const core::rect<s32> squareRect(checkRect.UpperLeftCorner.X, squareTop, checkRect.UpperLeftCorner.X + square,
									 squareTop + square);
	// Leaves out the strip at the right, as wide as a scroll bar, where the spin box has its
	// buttons; the ink counted then comes from the number.
	const core::rect<s32> spinEditRect(spinRect.UpperLeftCorner.X, spinRect.UpperLeftCorner.Y,
									   spinRect.LowerRightCorner.X - skin->getSize(gui::EGDS_SCROLLBAR_SIZE) - 1,
									   spinRect.LowerRightCorner.Y);
	const struct
	{
		const char* Name;
		core::rect<s32> Frame;
		core::rect<s32> Text;
		// Zero for the scroll bar, which has no text, so its ink check passes with any picture.
		int MinimumInk;
	} widgets[] = {{"button", buttonRect, buttonRect, 40},
				   {"check box", squareRect, checkRect, 40},
				   {"edit box", editRect, editRect, 40},
				   {"scroll bar", barRect, barRect, 0},
				   {"spin box", spinEditRect, spinEditRect, 20},
				   {"static text", textRect, textRect, 60}};
	for (const auto& w : widgets)
	{
		// Tolerance 0 and an expected count of 0: one pixel of untouched background inside a frame
		// is enough to fail.
		EXPECT_EQ(0, guiMesaCount(*shot, w.Frame, background, 0)) << w.Name;
		// The wide tolerance also accepts the softened pixels at the edges of the glyphs.
		EXPECT_GE(guiMesaCount(*shot, w.Text, ink, 40), w.MinimumInk) << w.Name;
	}
	// The image's texture; both edit boxes filled alike beside their texts; the scroll bar's
	// thumb in the middle of its track, lighter than the track.
	EXPECT_TRUE(pixelAt(*shot, 432, 72).near(SRgb{255, 0, 0}, 2)) << pixelAt(*shot, 432, 72);
	EXPECT_TRUE(pixelAt(*shot, 330, 180).near(pixelAt(*shot, 515, 215), 2)) << pixelAt(*shot, 330, 180);
	const SRgb thumb = pixelAt(*shot, 550, 160), track = pixelAt(*shot, 480, 160);
	// The three channels are summed, so 60 means about 20 per channel.
	EXPECT_GT(thumb.R + thumb.G + thumb.B, track.R + track.G + track.B + 60) << thumb << " " << track;
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(GuiOnMesa, WindowMenuWithAnOpenSubMenuLongTableAndColourDialog)
{
	const SRgb background{0, 48, 0};
	gui::IGUISkin* skin = Environment->getSkin();
	gui::IGUIContextMenu* menu = Environment->addMenu();
	menu->addItem(L"File", 1, true, true);
	menu->addItem(L"View", 2, true, true);
	// Exists because "File" was added with its last argument true; the tap below opens it.
	gui::IGUIContextMenu* file = menu->getSubMenu(0);
	file->addItem(L"Open", 10);
	file->addSeparator();
	file->addItem(L"Quit", 11);
	gui::IGUIWindow* window = Environment->addWindow(core::rect<s32>(20, 60, 320, 260), false, L"A window");
	gui::IGUITable* table = Environment->addTable(core::rect<s32>(40, 300, 300, 580), nullptr, 3, true);
	table->addColumn(L"Row");
	table->addColumn(L"Value");
	// Far more rows than the table can show: 100 rows in 280 pixels would leave less than 3 pixels
	// each.
	for (u32 r = 0; r < 100; ++r)
	{
		table->addRow(r);
		table->setCellText(r, 0, std::to_wstring(r).c_str());
		table->setCellText(r, 1, L"some value");
	}
	gui::IGUIColorSelectDialog* dialog = Environment->addColorSelectDialog(L"Colour", false);
	dialog->move(core::position2d<s32>(150, 0));
	// Open the sub-menu the way a user does: a tap on the bar's first item.
	const s32 barY = menu->getAbsolutePosition().getHeight() / 2;
	// The event is built in place and called at once. A release alone, 10 pixels from the left and
	// halfway down the bar, has to be enough to open the menu.
	Environment->postEventFromUser([&] {
		SEvent e;
		e.EventType = EET_MOUSE_INPUT_EVENT;
		e.MouseInput = {0, 10, barY, 0.0f, EMIE_LMOUSE_LEFT_UP};
		return e;
	}());
	// Without the open sub-menu the area probed for it below would mean nothing, so the test stops
	// here.
	ASSERT_TRUE(file->isVisible());

	Driver->beginScene();
	Driver->setClearColor(video::SColor(255, 0, 48, 0));
	Driver->clearBuffers(1);
	Driver->beginScene2D();
	Environment->drawAll();
	Driver->endScene2D();
	Driver->endScene();
	boost::intrusive_ptr<video::CImage> shot = Driver->createScreenShot();
	ASSERT_TRUE(shot);
	keep(shot, "gui_composites.png");

	// A point that none of the widgets reaches, which shows that the clear colour is intact there.
	EXPECT_TRUE(pixelAt(*shot, 1000, 590).near(background, 0)) << pixelAt(*shot, 1000, 590);
	// The areas are asked from the widgets after layout, so the moved dialog and the opened
	// sub-menu are probed where they really stand.
	const struct
	{
		const char* Name;
		core::rect<s32> Area;
	} covered[] = {{"menu bar", core::rect<s32>(0, 0, 1024, menu->getAbsolutePosition().getHeight())},
				   {"open sub-menu", file->getAbsolutePosition()},
				   {"window", window->getAbsolutePosition()},
				   {"table", table->getAbsolutePosition()},
				   {"colour dialog", dialog->getAbsolutePosition()}};
	for (const auto& c : covered)
		EXPECT_EQ(0, guiMesaCount(*shot, c.Area, background, 0)) << c.Name;
	// The table's rows carry text; the ring shows pure hues at its opaque band.
	const SRgb ink = overBlack(skin->getColor(gui::EGDC_BUTTON_TEXT));
	EXPECT_GE(guiMesaCount(*shot, table->getAbsolutePosition(), ink, 40), 100);
	// A point 45 pixels straight above (84, 84) inside the dialog: 20 + 64 = 84 across and 84 - 45
	// = 39 down. For a dialog at (400, 200) that is pixel (484, 239), where the ring has to be
	// pure red.
	const core::position2d<s32> ring = dialog->getAbsolutePosition().UpperLeftCorner + core::position2d<s32>(20 + 64, 20 + 64 - 45);
	EXPECT_TRUE(pixelAt(*shot, ring.X, ring.Y).near(SRgb{255, 0, 0}, 4)) << pixelAt(*shot, ring.X, ring.Y);
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

} // namespace guimesa
} // namespace
