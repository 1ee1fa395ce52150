#ifndef KV_TESTS_SWFRT_RENDER_FONTTESTSUPPORT_H
#define KV_TESTS_SWFRT_RENDER_FONTTESTSUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/RenderHandlerStub.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/player.h"

namespace fonttest
{

//! A bitmap whose texels can be locked and read back, as a glyph cache writes them.
class CpuBitmap : public swfrttest::StubBitmap
{
public:
	CpuBitmap(Kind kind, int w, int h, int bpp) : StubBitmap(kind, w, h), bytes(bpp)
	{
		pixels.assign(static_cast<std::size_t>(w) * h * bpp, 0xEE);
	}
	unsigned char* lock() override
	{
		++locks;
		return pixels.data();
	}
	void unlock() override { ++unlocks; }
	int bytes;
	int locks = 0;
	int unlocks = 0;
};

//! Installs itself while it lives: makes lockable CPU bitmaps and counts flushes.
class CpuRenderHandler : public swfrttest::RenderHandlerStub
{
public:
	swfrt::bitmap_info* create_bitmap_info_alpha(int w, int h, unsigned char* data) override;
	swfrt::bitmap_info* create_bitmap_info_rgba(swfrt::image_rgba* image) override;
	void flush() override { ++flushes; }
	int flushes = 0;
};

//! Answers the font query with one file name while it lives (every font name and style) and
//! counts the questions.
class FontFileAnswer
{
public:
	explicit FontFileAnswer(const std::string& name);
	~FontFileAnswer();
	static std::string& name();
	static int& questions();
};

//! Runs in the folder the game runs in (where app/native/data/ holds the fonts) while it lives.
class InRunFolder
{
public:
	InRunFolder();
	~InRunFolder();

private:
	std::string Previous;
};

//! A player with a context of its own.
struct FontPlayer
{
	FontPlayer();
	~FontPlayer();
	swfrt::smart_ptr<swfrt::player_context> context;
	swfrt::smart_ptr<swfrt::player> player;
};

//! A folder of this test process in the build tree.
std::string fontFixtureDir();
//! The bytes of a file ("" when it does not open).
std::string fontReadFile(const std::string& path);
bool fontRun(const std::string& command);

} // namespace fonttest

#endif
