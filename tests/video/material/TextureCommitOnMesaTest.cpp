// Texture pre-commit as the game runs it (on by default): the built-in "Force Commit Texture"
// effect from the compiled DefaultEffects.bdae draws one point per bound texture on the headless
// GLES2 context, through the technique of the texture's type.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/driver/CCommonGLDriverTexture.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/GLEntryPoints.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"
#include "video/texture/ITexture.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

//! One texture bind or one point draw the driver made, in order.
struct SGLEvent
{
	// True for a point draw, whose Target and Name are then 0 and carry no meaning; false for a
	// texture bind.
	bool Points;
	GLenum Target;
	GLuint Name;
};

// Shared by the recorders and the fixture. It has to be global because GL entry points are plain
// functions without a context argument. Tests clear it just before the call they want to observe.
std::vector<SGLEvent> Events;
// The entry points as they were before the recorders went in. The recorders forward to them, and
// TearDown copies them back.
SGLEntryPoints Real;

void GL_APIENTRY recordBindTexture(GLenum target, GLuint name)
{
	Events.push_back(SGLEvent{false, target, name});
	Real.BindTexture(target, name);
}

// A texture commit draws a point, so only GL_POINTS is recorded. Other draws are forwarded without
// an event and cannot upset the counts.
void GL_APIENTRY recordDrawArrays(GLenum mode, GLint first, GLsizei count)
{
	if (mode == GL_POINTS)
		Events.push_back(SGLEvent{true, 0, 0});
	Real.DrawArrays(mode, first, count);
}

// Differs from the texel colours in use, so a commit point that reached the frame would show up in
// the pixel checks.
const SColor CommitBackground(255, 40, 80, 120);

class TextureCommitOnMesa : public ::testing::Test
{
protected:
	// The order follows the dependencies: the context before the driver that draws through it,
	// then the file system and driver before the resource manager built on both.
	void SetUp() override
	{
		pelune::init();
		Log.reset(new test::LogCapture());
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		FileSystem = new io::CFileSystem();
		// The working directory belongs to the whole process, which is why TearDown changes it
		// back.
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(test::runFolder().c_str()));
		CCommonGLDriver::setErrorChecks(true);
		Driver = createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Resources = new collada::CResFileManager(FileSystem, Driver);
		collada::CEffectSource::registerAsEffectSourceOpener();
		// The copy must be taken before the two entries are replaced. Taken afterwards, the
		// recorders would forward to themselves without end.
		Real = GL;
		GL.BindTexture = recordBindTexture;
		GL.DrawArrays = recordDrawArrays;
	}
	void TearDown() override
	{
		// The real entry points return first, so the GL calls made while objects are released are
		// not recorded.
		GL = Real;
		Events.clear();
		setEffectSourceOpener(nullptr);
		// Driver, Resources and FileSystem are tested for null because SetUp may have stopped
		// before creating them; gtest runs TearDown even then.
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
		CCommonGLDriver::setErrorChecks(false);
		// The context goes after the driver, since releasing GL objects needs a context that still
		// exists.
		Context.reset();
		Log.reset();
		pelune::exit();
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	//! A 2x2 texture of one colour on every face, nearest sampling, its data not yet on the GL.
	boost::intrusive_ptr<ITexture> texture(E_TEXTURE_TYPE type, SColor texel)
	{
		STextureDesc desc;
		desc.Type = type;
		desc.Width = 2;
		desc.Height = 2;
		desc.Depth = type == ETT_3D ? 2 : 1;
		boost::intrusive_ptr<ITexture> t = Driver->createTexture("committed", desc);
		// Hands the null on, so the test's own assertion fails and prints the log.
		if (!t)
			return t;
		t->setMinFilter(ETFT_NEAREST);
		t->setMagFilter(ETFT_NEAREST);
		// Bytes in the order red, green, blue, alpha, while SColor is constructed with alpha
		// first.
		const u8 rgba[4] = {static_cast<u8>(texel.getRed()), static_cast<u8>(texel.getGreen()),
							static_cast<u8>(texel.getBlue()), static_cast<u8>(texel.getAlpha())};
		for (u32 face = 0; face < t->getFaceCount(); ++face)
		{
			// Lives for one pass of the loop, so each face is mapped on its own.
			SMapTextureWrite map(t, EBMA_WRITE_CLIENT, static_cast<E_TEXTURE_CUBE_MAP_FACE>(face));
			u8* p = static_cast<u8*>(map.Pointer);
			// A face has 2 x 2 x Depth texels: 4 for the 2D and cube textures, 8 for the 3D one.
			// The copy takes them as tightly packed, four bytes each. If mapping gave null,
			// nothing is written.
			for (u32 i = 0; p && i < 4 * desc.Depth; ++i)
				std::memcpy(p + i * 4, rgba, 4);
		}
		return t;
	}

	//! Points drawn since the events were cleared, each after a bind of the texture to its target.
	u32 committedPoints(const ITexture& t, GLenum target) const
	{
		// The cast holds only for textures created by a GL driver, as those from texture() are.
		const GLuint name = static_cast<const CCommonGLDriver::CTexture&>(t).getGLName();
		u32 points = 0;
		GLuint bound = 0;
		for (const SGLEvent& e : Events)
		{
			// Follows the latest bind to this target only; binds to other targets leave it alone.
			// With name 7, the events bind 7, point, bind 9, point count as 1, because 9 is bound
			// at the second point.
			if (!e.Points && e.Target == target)
				bound = e.Name;
			points += e.Points && bound == name ? 1 : 0;
		}
		return points;
	}

	// Counts points whatever was bound. When this and committedPoints() both give 1, the single
	// point drawn was for the expected texture.
	u32 allPoints() const
	{
		u32 n = 0;
		for (const SGLEvent& e : Events)
			n += e.Points ? 1 : 0;
		return n;
	}

	boost::intrusive_ptr<CMaterial> material(E_MATERIAL_TYPE type, const boost::intrusive_ptr<ITexture>& t)
	{
		boost::intrusive_ptr<CMaterial> m = Driver->getMaterialRendererManager()->createMaterialInstance(type);
		if (!m)
			return m;
		// A missing parameter is reported here, but the material is still returned and the test
		// goes on.
		EXPECT_TRUE(m->setParameter(m->getMaterialRenderer()->getParameterID("texture0"), 0, t));
		return m;
	}

	std::vector<int> rgb(s32 x, s32 y)
	{
		Driver->flush();
		u8 rgba[4] = {};
		// glReadPixels counts rows from the bottom, while the 2D coordinates of the tests start at
		// the top. Row 0 is therefore read at Height - 1. The flush before it brings pending draws
		// into the frame.
		glReadPixels(x, test::GLContext::Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
		return {rgba[0], rgba[1], rgba[2]};
	}

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	io::CFileSystem* FileSystem = nullptr;
	COpenGLES2Driver* Driver = nullptr;
	collada::CResFileManager* Resources = nullptr;
};

} // namespace

TEST_F(TextureCommitOnMesa, TwoDAndCubeTexturesAreCommittedMidFrameAndTheFrameShowsThemAndNothingElse)
{
	ASSERT_TRUE(Driver->getOption(EVDO_FORCE_COMMIT_TEXTURE));
	const SColor flatTexel(255, 200, 100, 30), cubeTexel(255, 30, 160, 220);
	boost::intrusive_ptr<ITexture> flat = texture(ETT_2D, flatTexel);
	boost::intrusive_ptr<ITexture> cube = texture(ETT_CUBE_MAP, cubeTexel);
	ASSERT_TRUE(flat && cube) << Log->text();

	Driver->beginScene();
	Driver->beginScene2D();
	Driver->setClearColor(CommitBackground);
	Driver->clearBuffers(3);
	// Cleared after the scene setup, so the counts below cover only what the bind itself causes.
	Events.clear();
	// The texture's data is still on the client side, so this first bind uploads it and draws the
	// commit point.
	flat->bind(false);
	EXPECT_EQ(1u, allPoints());
	EXPECT_EQ(1u, committedPoints(*flat, GL_TEXTURE_2D));
	Events.clear();
	cube->bind(false);
	EXPECT_EQ(1u, allPoints());
	EXPECT_EQ(1u, committedPoints(*cube, GL_TEXTURE_CUBE_MAP));
	// The commit point lands in the middle of the viewport and leaves it as it was.
	EXPECT_EQ(test::rgbOf(CommitBackground), rgb(512, 300));

	// White corners leave the texture's colour unchanged, so the pixels can be compared with the
	// texels directly.
	const SColor white(255, 255, 255, 255);
	const SColor corners[4] = {white, white, white, white};
	boost::intrusive_ptr<CMaterial> flatMaterial = material(EMT_UNLIT_TEXTURED_NO_DEPTH, flat);
	boost::intrusive_ptr<CMaterial> cubeMaterial = material(EMT_UNLIT_CUBE_MAP_NO_DEPTH, cube);
	ASSERT_TRUE(flatMaterial && cubeMaterial) << Log->text();
	Driver->setMaterial(flatMaterial, flatMaterial->getTechnique(), 0);
	Driver->draw2DRectangle(core::rect<s32>(10, 10, 50, 50), core::rect<s32>(0, 0, 2, 2), corners, nullptr);
	Driver->setMaterial(cubeMaterial, cubeMaterial->getTechnique(), 0);
	Driver->draw2DRectangle(core::rect<s32>(60, 10, 100, 50), core::rect<s32>(0, 0, 2, 2), corners, nullptr);
	// Each sample is the centre of its rectangle: x 30 between 10 and 50, x 80 between 60 and 100.
	EXPECT_EQ(test::rgbOf(flatTexel), rgb(30, 30));
	EXPECT_EQ(test::rgbOf(cubeTexel), rgb(80, 30));
	// Both places lie outside the rectangles. The middle is checked again because the materials
	// and draws came after the first look.
	EXPECT_EQ(test::rgbOf(CommitBackground), rgb(512, 300));
	EXPECT_EQ(test::rgbOf(CommitBackground), rgb(0, 0));
	Driver->endScene2D();
	Driver->endScene();
	Driver->setMaterial(nullptr, 0);
	// Textures already on the GL are not committed again.
	Events.clear();
	flat->bind(false);
	EXPECT_EQ(0u, allPoints());
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
	EXPECT_FALSE(Log->contains("mismatch")) << Log->text();
}

TEST_F(TextureCommitOnMesa, ThreeDTexturesAreCommittedWhereTheGLHasThem)
{
	KV_REQUIRE(Driver->queryFeature(EVDF_TEXTURE_3D)) << "this GL has no 3D textures";
	boost::intrusive_ptr<ITexture> volume = texture(ETT_3D, SColor(255, 10, 20, 30));
	ASSERT_TRUE(volume) << Log->text();
	Events.clear();
	// No scene is open here, yet the bind is still expected to draw its point.
	volume->bind(false);
	EXPECT_EQ(1u, allPoints());
	// OpenGL ES 2.0 has 3D textures only through an extension, hence the OES target and the
	// feature check at the top.
	EXPECT_EQ(1u, committedPoints(*volume, GL_TEXTURE_3D_OES));
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
	EXPECT_FALSE(Log->contains("mismatch")) << Log->text();
}
