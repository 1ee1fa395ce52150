// Linked as the game is: after the start-up registration, the Flash player opens its files
// through the application's hooks (engine files found through the name map), not through stdio.
// Exit status 0 when it does.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/links/FlashHooks.h"
#include "swfrt/base/kx_file.h"

int main()
{
	// A folder of this process: test processes run in parallel.
	const std::filesystem::path dir = std::filesystem::current_path() / "flash_hooks_probe_files" / std::to_string(::getpid());
	std::filesystem::create_directories(dir / "app/native/data");
	std::filesystem::current_path(dir);
	std::ofstream("app/native/data/flash_probe.bin", std::ios::binary) << "0123456789";

	register_flash_hooks();
	const swfrt::host_hooks& hooks = swfrt::get_host_hooks();
	if (hooks.open != fs_open_func || hooks.alloc != SwfAlloc)
	{
		std::fprintf(stderr, "the player's hooks are not the application's\n");
		return 1;
	}
	// Only the engine's name map finds the file: it is not in the working folder.
	swfrt::kx_file file("flash_probe.bin", "rb");
	char bytes[4] = {};
	if (file.get_error() != swfrt::kx_file::KX_FILE_NO_ERROR || file.read_bytes(bytes, 4) != 4
		|| std::string(bytes, 4) != "0123")
	{
		std::fprintf(stderr, "the player did not open the file through the engine's files\n");
		return 1;
	}
	return 0;
}
