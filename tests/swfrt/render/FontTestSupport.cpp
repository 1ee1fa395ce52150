/*
 * Gives the font tests a font-file callback that answers with one set name, CPU-side bitmaps, a
 * working-folder switch and small shell and file helpers. The callback gets no object to work on,
 * so the name and the question count sit in function-local statics shared by every FontFileAnswer.
 * Constructing one sets the name, zeroes the count and registers the callback; destroying one
 * unregisters it, even if another still lives.
 */
#include "FontTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "swfrt/render/fonts/fontfile.h"

namespace fonttest
{

namespace
{

bool fontAnswer(const char*, bool, bool, char* out, int outSize)
{
	++FontFileAnswer::questions();
	const std::string& n = FontFileAnswer::name();
	// The name must fit with its terminator, so outSize - 1 characters is the longest accepted; a
	// refused question has already been counted.
	if (n.empty() || static_cast<int>(n.size()) >= outSize)
		return false;
	std::memcpy(out, n.c_str(), n.size() + 1);
	return true;
}

} // namespace

swfrt::bitmap_info* CpuRenderHandler::create_bitmap_info_alpha(int w, int h, unsigned char* data)
{
	CpuBitmap* b = new (swf::MEMHINT_DEFAULT) CpuBitmap(swfrttest::StubBitmap::ALPHA, w, h, 1);
	// Without data the texels keep the constructor's 0xEE fill, which tells untouched texels from
	// cleared ones.
	if (data)
		b->pixels.assign(data, data + static_cast<std::size_t>(w) * h);
	return b;
}

swfrt::bitmap_info* CpuRenderHandler::create_bitmap_info_rgba(swfrt::image_rgba* image)
{
	return new (swf::MEMHINT_DEFAULT) CpuBitmap(swfrttest::StubBitmap::RGBA, image->m_width, image->m_height, 4);
}

FontFileAnswer::FontFileAnswer(const std::string& n)
{
	name() = n;
	questions() = 0;
	swfrt::register_fontfile_callback(fontAnswer);
}

FontFileAnswer::~FontFileAnswer()
{
	swfrt::register_fontfile_callback(nullptr);
}

std::string& FontFileAnswer::name()
{
	static std::string n;
	return n;
}

int& FontFileAnswer::questions()
{
	static int q = 0;
	return q;
}

InRunFolder::InRunFolder()
{
	char here[4096] = {};
	if (getcwd(here, sizeof(here)))
		Previous = here;
	// An empty Previous tells the destructor that there is no folder to return to.
	if (chdir(KV_FONT_RUN_DIR) != 0)
		Previous.clear();
}

InRunFolder::~InRunFolder()
{
	if (!Previous.empty() && chdir(Previous.c_str()) != 0)
		std::abort();
}

FontPlayer::FontPlayer()
	: context(new (swf::MEMHINT_DEFAULT) swfrt::player_context()),
	  player(new (swf::MEMHINT_DEFAULT) swfrt::player(context.get_ptr()))
{
}

FontPlayer::~FontPlayer()
{
	// The player was built from the context's raw pointer, so it is released first.
	player = nullptr;
	context = nullptr;
}

std::string fontFixtureDir()
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/font_fixtures/" + std::to_string(::getpid());
	fontRun("mkdir -p " + dir);
	return dir;
}

std::string fontReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

bool fontRun(const std::string& command)
{
	return std::system(command.c_str()) == 0;
}

} // namespace fonttest
