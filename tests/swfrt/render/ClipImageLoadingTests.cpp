// loadMovie of an image into a child clip: the host's texture loader first, then the engine's
// texture manager behind the render handler.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "RenderHandlerTestSupport.h"
#include "ShapeTestSupport.h"
#include "core/io/CFileSystem.h"
#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/texture_substitution.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/render/handler/bitmap_info_ogl.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

namespace
{

using namespace pelune;

pelune::video::ITexture* s_host_texture = nullptr;
int s_host_asks = 0;

//! Knows one image, "hosted.png" in any folder.
pelune::video::ITexture* hostLoader(const char* name, int, int)
{
	++s_host_asks;
	const std::string path(name);
	return path.size() >= 10 && path.compare(path.size() - 10, 10, "hosted.png") == 0 ? s_host_texture : nullptr;
}

swfrt::kx_file* openMovie(const char* path)
{
	return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
}

class ClipImageLoading : public rhtest::RenderHandlerFixture
{
protected:
	void SetUp() override
	{
		rhtest::RenderHandlerFixture::SetUp();
		if (HasFatalFailure())
			return;
		Driver->getTextureManager()->setFileSystem(FileSystem);
		swfrt::s_render_handler = Handler.get();
		// Images under the writable data folder, named relative to it as a movie names them;
		// square powers of two, which the null driver takes.
		Dir = "clip_image-" + std::to_string(getpid());
		OnDisk = rhtest::runFolder() + "/" + io::CFileSystem::WritableFolder + Dir;
		ASSERT_TRUE(shapetest::run("mkdir -p '" + OnDisk + "' && /usr/bin/convert -size 4x4 xc:blue PNG32:'" + OnDisk +
			"/bg.png' && cp '" + OnDisk + "/bg.png' '" + OnDisk + "/hosted.png' && /usr/bin/convert -size 8x8 xc:red PNG32:'" +
			OnDisk + "/host.png'"));
		ASSERT_FALSE(shapetest::writeMovie("clip_image", "movie fws version 6 size 0,8000,0,6000 frames 1\n"
			"sprite id 1\nshow\nendsprite\nplace2 depth 5 id 1 name pic\nshow\nend\n").empty());
		swfrt::register_file_opener_callback(&openMovie);
		P = new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr);
		R = P->load_file((shapetest::fixtureDir() + "/clip_image.swf").c_str());
		ASSERT_NE(nullptr, R.get_ptr());
		ASSERT_NE(nullptr, movie());
		R->advance(1.0f / R->get_frame_rate(), false);
	}
	void TearDown() override
	{
		swfrt::register_texture_loader_callback(nullptr);
		R = nullptr;
		P = nullptr;
		swfrt::register_file_opener_callback(nullptr);
		swfrt::s_render_handler = nullptr;
		if (Driver)
			Driver->getTextureManager()->setFileSystem(nullptr);
		rhtest::RenderHandlerFixture::TearDown();
		if (!OnDisk.empty())
			shapetest::run("rm -rf '" + OnDisk + "'");
	}

	swfrt::sprite_instance* movie() const { return swfrt::cast_to<swfrt::sprite_instance>(R->get_root_movie()); }
	swfrt::character* pic() const
	{
		swfrt::as_value v;
		movie()->get_member("pic", &v);
		return swfrt::cast_to<swfrt::character>(v.to_object());
	}
	swfrt::character* load(const std::string& url)
	{
		return movie()->get_environment()->load_file(url.c_str(), swfrt::as_value("pic"));
	}
	//! The engine texture the bitmap clip draws, or null.
	static video::ITexture* textureOf(swfrt::character* image)
	{
		swfrt::bitmap_character* def = swfrt::cast_to<swfrt::bitmap_character>(image->get_character_def());
		swfrt::bitmap_info_ogl* bitmap = def ? dynamic_cast<swfrt::bitmap_info_ogl*>(def->get_bitmap_info()) : nullptr;
		return bitmap ? bitmap->get_texture() : nullptr;
	}

	std::string Dir, OnDisk;
	swfrt::smart_ptr<swfrt::player> P;
	swfrt::smart_ptr<swfrt::root> R;
};

TEST_F(ClipImageLoading, WithoutTheHostsImageTheTextureManagerLoadsItIntoTheClip)
{
	ASSERT_NE(nullptr, pic());
	const int depth = pic()->get_depth();
	ASSERT_EQ(5, depth);
	// The host's own texture, from a file the clip is never given; the file the clip is given
	// is on disk too, so that asking the texture manager would show.
	boost::intrusive_ptr<video::ITexture> host = Driver->getTextureManager()->getTexture((Dir + "/host.png").c_str());
	s_host_texture = host.get();
	s_host_asks = 0;
	swfrt::register_texture_loader_callback(&hostLoader);
	video::CTextureManager* textures = Driver->getTextureManager();
	const u32 before = textures->size();
	shapetest::LogLines log;

	// The host has this one: the texture manager is not asked.
	ASSERT_TRUE(host);
	swfrt::character* hosted = load(Dir + "/hosted.png");
	ASSERT_NE(nullptr, hosted);
	EXPECT_EQ(host.get(), textureOf(hosted));
	EXPECT_EQ(before, textures->size());
	swfrt::rect bound;
	hosted->get_bound(&bound);
	EXPECT_FLOAT_EQ(160, bound.m_x_max);
	EXPECT_FLOAT_EQ(160, bound.m_y_max);

	// The host does not: the texture manager loads the file.
	swfrt::character* image = load(Dir + "/bg.png");
	EXPECT_EQ(2, s_host_asks);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(before + 1, textures->size());
	video::ITexture* loaded = textureOf(image);
	ASSERT_NE(nullptr, loaded);
	EXPECT_EQ(loaded, textures->get(textures->getId(textures->getHashName((Dir + "/bg.png").c_str()).c_str())).get());
	EXPECT_EQ(movie(), image->get_parent());
	EXPECT_EQ("pic", std::string(image->get_name().c_str()));
	EXPECT_EQ(depth, image->get_depth());
	EXPECT_EQ(image, pic());
	image->get_bound(&bound);
	EXPECT_FLOAT_EQ(80, bound.m_x_max);
	EXPECT_FLOAT_EQ(80, bound.m_y_max);
	EXPECT_TRUE(log.lines().empty());

	// Neither has it: null and one line naming the file.
	EXPECT_EQ(nullptr, load(Dir + "/missing.png"));
	ASSERT_EQ(1u, log.lines().size());
	EXPECT_NE(std::string::npos, log.lines()[0].find("missing.png"));
	EXPECT_EQ(before + 1, textures->size());
	EXPECT_EQ(image, pic());
}

} // namespace
