#include "platform/SdlPcmSink.h"

#include <SDL2/SDL.h>

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

#include "core/os.h"

namespace pelune
{

namespace
{

// A write that finds no room for this long gives up: the device has stopped pulling.
const uint32_t kStuckMilliseconds = 1000;

// The sound library's own error printer writes to standard error whatever the game logs; its
// lines go to the game's verbose log instead.
void quietSoundLibraryLine(const char* file, int line, const char* function, int error, const char* format, ...)
{
	char text[512];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof(text), format ? format : "", args);
	va_end(args);
	os::Printer::logf(ELL_INFORMATION, "sound library: %s (%s:%d %s, %d)", text, file ? file : "", line,
		function ? function : "", error);
}

typedef void (*SoundLibraryPrinter)(const char*, int, const char*, int, const char*, ...);
typedef int (*SetSoundLibraryPrinter)(SoundLibraryPrinter);

//! Quiets the library SDL opens for the desktop's sound (it is the same library once loaded):
//! once, and only where the library is installed.
void quietSoundLibrary()
{
	static bool done = false;
	if (done)
		return;
	done = true;
	// Kept open: SDL loads and unloads the library as audio starts and stops.
	void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
	if (!library)
		return;
	const SetSoundLibraryPrinter set =
		reinterpret_cast<SetSoundLibraryPrinter>(dlsym(library, "snd_lib_error_set_handler"));
	if (set)
		set(&quietSoundLibraryLine);
}

} // namespace

SdlPcmSink::SdlPcmSink() : m_device(0), m_blockBytes(0), m_audioInitialised(false), m_paused(false), m_underrun(false)
{
}

SdlPcmSink::~SdlPcmSink()
{
	Close();
}

bool SdlPcmSink::InitAudio()
{
	quietSoundLibrary();
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
	{
		m_audioInitialised = true;
		return true;
	}
	m_error = SDL_GetError();
	return false;
}

bool SdlPcmSink::UseDummyDriver()
{
	const char* current = SDL_GetCurrentAudioDriver();
	if (current && SDL_strcmp(current, "dummy") == 0)
		return false;
	if (m_audioInitialised)
	{
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		m_audioInitialised = false;
	}
	SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
	return InitAudio();
}

bool SdlPcmSink::OpenDevice(int rate, int channels)
{
	SDL_AudioSpec want;
	SDL_zero(want);
	want.freq = rate;
	want.format = AUDIO_S16LSB;
	want.channels = Uint8(channels);
	want.samples = kBlockFrames;
	SDL_AudioSpec have;
	// No changes allowed: SDL converts to the device, so the block is exactly ours.
	m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
	if (m_device != 0)
		return true;
	m_error = SDL_GetError();
	return false;
}

int SdlPcmSink::Open(int rate, int channels)
{
	Close();
	m_error.clear();
	if (rate <= 0 || channels < 1 || channels > 8)
	{
		m_error = "unsupported format";
		return -1;
	}
	// No device of the desktop's (no driver, or one whose device does not open): the
	// dummy driver still consumes at the real rate.
	bool opened = InitAudio() && OpenDevice(rate, channels);
	if (!opened)
	{
		const std::string why = m_error;
		opened = UseDummyDriver() && OpenDevice(rate, channels);
		// Once per start: the dummy driver then serves every later open.
		if (opened && !why.empty())
			os::Printer::logf(ELL_WARNING, "Sound: no sound device (%s); the game runs without sound", why.c_str());
	}
	if (!opened)
	{
		Close();
		return -1;
	}
	m_blockBytes = kBlockFrames * channels * 2;
	m_paused.store(false);
	m_underrun.store(false);
	SDL_PauseAudioDevice(m_device, 0);
	return m_blockBytes;
}

bool SdlPcmSink::WaitForRoom(uint32_t bytes)
{
	const uint32_t limit = uint32_t(m_blockBytes) * 2;
	const uint32_t start = SDL_GetTicks();
	for (;;)
	{
		if (m_paused.load())
			return false;
		if (SDL_GetQueuedAudioSize(m_device) + bytes <= limit)
			return true;
		if (SDL_GetTicks() - start > kStuckMilliseconds)
			return false;
		SDL_Delay(1);
	}
}

int SdlPcmSink::Write(const void* data, int bytes)
{
	if (m_device == 0 || !data || bytes < 0)
		return -1;
	if (bytes == 0)
		return 0;
	if (!WaitForRoom(uint32_t(bytes)))
	{
		m_underrun.store(true);
		return 0;
	}
	if (SDL_QueueAudio(m_device, data, Uint32(bytes)) != 0)
	{
		m_error = SDL_GetError();
		m_underrun.store(true);
		return -1;
	}
	return bytes;
}

int SdlPcmSink::Status()
{
	if (m_device == 0)
		return -1;
	if (m_underrun.load())
		return STATE_UNDERRUN;
	return SDL_GetQueuedAudioSize(m_device) == 0 ? STATE_READY : STATE_RUNNING;
}

int SdlPcmSink::Prepare()
{
	if (m_device == 0)
		return -1;
	m_underrun.store(false);
	return 0;
}

void SdlPcmSink::Pause()
{
	if (m_device == 0)
		return;
	m_paused.store(true);
	SDL_PauseAudioDevice(m_device, 1);
}

void SdlPcmSink::Resume()
{
	if (m_device == 0)
		return;
	m_paused.store(false);
	SDL_PauseAudioDevice(m_device, 0);
}

void SdlPcmSink::Drain()
{
	if (m_device == 0 || m_paused.load())
		return;
	const uint32_t start = SDL_GetTicks();
	while (SDL_GetQueuedAudioSize(m_device) > 0 && SDL_GetTicks() - start < kStuckMilliseconds)
		SDL_Delay(1);
}

void SdlPcmSink::Close()
{
	if (m_device != 0)
	{
		SDL_CloseAudioDevice(m_device);
		m_device = 0;
	}
	if (m_audioInitialised)
	{
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		m_audioInitialised = false;
	}
	m_blockBytes = 0;
}

const char* SdlPcmSink::DriverName() const
{
	if (m_device == 0)
		return "";
	const char* name = SDL_GetCurrentAudioDriver();
	return name ? name : "";
}

} // namespace pelune
