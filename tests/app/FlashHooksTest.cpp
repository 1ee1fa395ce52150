/*
 * Drives the hooks that give the Flash player its files and fonts: reading by bare name from
 * app/native/data under the working directory, choosing a font file by language, and registering
 * the functions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/links/FlashHooks.h"
#include "menus/GameOption.h"
#include "swfrt/base/host_hooks.h"

TEST(FlashHooks, SeeksAtTheSizeAnswerMinusOneThroughEngineFiles)
{
	std::filesystem::create_directories("app/native/data");
	std::ofstream("app/native/data/flash_hook.bin", std::ios::binary) << "0123456789";
	void* file = fs_open_func("flash_hook.bin", "rb");
	ASSERT_NE(file, nullptr);
	char buffer[4] = {};
	EXPECT_EQ(fs_read_func(buffer, 4, file), 4);
	EXPECT_EQ(std::string(buffer, 4), "0123");
	EXPECT_EQ(fs_tell_func(file), 4);
	// The file holds ten bytes, so 9 is the last offset a seek takes; 10, the size itself, answers
	// -1, and after it the file reports its end.
	EXPECT_EQ(fs_seek_func(9, file), 0);
	EXPECT_FALSE(fs_get_eof_func(file));
	EXPECT_EQ(fs_seek_func(10, file), -1);
	EXPECT_TRUE(fs_get_eof_func(file));
	EXPECT_EQ(fs_write_func(buffer, 4, file), 0);
	EXPECT_EQ(fs_close_func(file), -1);
	EXPECT_EQ(fs_open_func("no_such_flash_file.swf", "rb"), nullptr);
}

TEST(FlashHooks, FontFileFollowsTheLanguageOption)
{
	const struct
	{
		int language;
		const char* font;
	} cases[] = {{6, "NanumGothic.TTF"}, {5, "japanese.TTF"}, {7, "chinese.ttf"}, {0, "Vera.ttf"}};
	for (const auto& c : cases)
	{
		GameOption::setLanguage(c.language);
		char out[256] = {};
		EXPECT_TRUE(get_fontfile("Arial", true, false, out, sizeof(out)));
		EXPECT_STREQ(out, c.font);
	}
	// The language is a static option that outlives the test, so it goes back to 0 for those that
	// follow.
	GameOption::setLanguage(0);
}

TEST(FlashHooks, RegisteringPutsTheApplicationsHooksInForce)
{
	register_flash_hooks();
	const swfrt::host_hooks& hooks = swfrt::get_host_hooks();
	EXPECT_EQ(hooks.alloc, SwfAlloc);
	EXPECT_EQ(hooks.free, SwfFree);
	EXPECT_EQ(hooks.open, fs_open_func);
	EXPECT_EQ(hooks.seek, fs_seek_func);
	EXPECT_EQ(hooks.close, fs_close_func);
}
