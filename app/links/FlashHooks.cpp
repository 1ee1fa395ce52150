/*
 * Supplies the Flash player with memory, read-only files and fonts by filling one table of
 * callbacks and handing it over. A file handle is a CReadFile that fs_open_func creates; the other
 * file hooks cast it back without checking, and fs_close_func gives up its reference, so no hook
 * may use the handle after that.
 */
#include "app/links/FlashHooks.h"

#include <cstdlib>
#include <cstring>

#include "core/io/CReadFile.h"
#include "game/world/GameCommon.h"
#include "menus/GameOption.h"
#include "swfrt/render/fonts/fontfile.h"

using pelune::io::CReadFile;

void register_flash_hooks()
{
	swfrt::host_hooks hooks = {};
	hooks.alloc = SwfAlloc;
	hooks.free = SwfFree;
	hooks.open = fs_open_func;
	hooks.read = fs_read_func;
	hooks.write = fs_write_func;
	hooks.seek = fs_seek_func;
	hooks.seek_to_end = fs_seek_to_end_func;
	hooks.tell = fs_tell_func;
	hooks.get_eof = fs_get_eof_func;
	hooks.close = fs_close_func;
	swfrt::register_host_hooks(hooks);
	swfrt::register_fontfile_callback(get_fontfile);
}

void* SwfAlloc(std::size_t size, swf::MemHint) { return std::malloc(size); }

void SwfFree(void* p) { std::free(p); }

void* fs_open_func(const char* path, const char*)
{
	if (!path)
		return nullptr;
	// The new file holds one reference, which passes to the player when the open succeeds and is
	// dropped here when it fails.
	CReadFile* file = new CReadFile(path, false);
	// The player takes null for a file that is not there.
	if (!file->isOpen())
	{
		file->drop();
		return nullptr;
	}
	return file;
}

int fs_read_func(void* buffer, int count, void* handle)
{
	// Must come before the cast below: a count of -1 would become 4294967295 as an unsigned size.
	if (count <= 0)
		return 0;
	return static_cast<CReadFile*>(handle)->read(buffer, static_cast<pelune::u32>(count));
}

int fs_write_func(const void*, int, void*) { return 0; }

int fs_seek_func(int position, void* handle)
{
	CReadFile* file = static_cast<CReadFile*>(handle);
	file->seek(position);
	return file->getPos() == file->getSize() ? -1 : 0;
}

int fs_seek_to_end_func(void* handle)
{
	CReadFile* file = static_cast<CReadFile*>(handle);
	file->seek(file->getSize());
	return -1;
}

int fs_tell_func(const void* handle) { return static_cast<int>(static_cast<const CReadFile*>(handle)->getPos()); }

bool fs_get_eof_func(void* handle)
{
	const CReadFile* file = static_cast<const CReadFile*>(handle);
	return file->getPos() == file->getSize();
}

int fs_close_func(void* handle)
{
	CReadFile* file = static_cast<CReadFile*>(handle);
	// Read before drop(), which may delete the file.
	const bool atEnd = file->getPos() == file->getSize();
	file->drop();
	return atEnd ? -1 : 0;
}

bool get_fontfile(const char*, bool, bool, char* out, int outSize)
{
	const char* path = "data/font/Vera.ttf";
	switch (GameOption::getLanguage())
	{
	case 5:
		path = "data/font/japanese.TTF";
		break;
	case 6:
		path = "data/font/NanumGothic.TTF";
		break;
	case 7:
		path = "data/font/chinese.ttf";
		break;
	default:
		break;
	}
	const char* name = GameCommon::getFileName(path);
	// The closing zero needs room too: a name of 8 characters fits an outSize of 9 but not of 8,
	// and a refusal leaves out untouched.
	const size_t length = std::strlen(name);
	if (!out || outSize <= 0 || length >= static_cast<size_t>(outSize))
		return false;
	std::memcpy(out, name, length + 1);
	return true;
}
