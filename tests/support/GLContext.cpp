#include "tests/support/GLContext.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>

#include <SDL2/SDL.h>

#include "platform/SdlGLAttributes.h"

namespace pelune
{
namespace test
{

namespace
{

//! The one hidden window of the process, and why it could not be made.
struct ProcessVideo
{
	SDL_Window* Window = nullptr;
	std::string Failure;
	bool Tried = false;
};

ProcessVideo& processVideo()
{
	static ProcessVideo video;
	return video;
}

int pinLibrary(dl_phdr_info* info, size_t, void*)
{
	if (info->dlpi_name && *info->dlpi_name)
		dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
	return 0;
}

//! Ends the window, SDL's video with its EGL display and the GL driver's threads. It runs
//! before the leak checker's exit check, whose handler the sanitizer runtime registered first,
//! so that the checker's tracer finds no driver thread to stop. The libraries SDL and the
//! driver loaded stay mapped, so that what the driver keeps for itself in them stays
//! reachable to the leak checker.
void endProcessVideo()
{
	dl_iterate_phdr(pinLibrary, nullptr);
	ProcessVideo& video = processVideo();
	if (video.Window)
		SDL_DestroyWindow(video.Window);
	video.Window = nullptr;
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

//! One hidden window for the whole process, made with the first context and ended at exit.
SDL_Window* processWindow(std::string& error)
{
	ProcessVideo& video = processVideo();
	if (!video.Tried)
	{
		video.Tried = true;
		// No display in tests: the off-screen driver gives the same EGL context.
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		// No driver threads: llvmpipe draws on the calling thread and no shader-cache thread
		// writes the cache that all test processes share.
		setenv("LP_NUM_THREADS", "0", 0);
		setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
			video.Failure = std::string("SDL video: ") + SDL_GetError();
		else
		{
			std::atexit(endProcessVideo);
			pelune::platform::requestGLES2Attributes();
			video.Window = SDL_CreateWindow("kv-test", 0, 0, GLContext::Width, GLContext::Height,
											SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			if (!video.Window)
				video.Failure = std::string("SDL window: ") + SDL_GetError();
		}
	}
	error = video.Failure;
	return video.Window;
}

} // namespace

GLContext::GLContext() : Window(nullptr), Context(nullptr)
{
	Window = processWindow(Error);
	if (Window)
		create();
}

GLContext::~GLContext() { destroy(); }

bool GLContext::create()
{
	Context = SDL_GL_CreateContext(static_cast<SDL_Window*>(Window));
	if (!Context)
	{
		Error = std::string("GL ES context: ") + SDL_GetError();
		return false;
	}
	SDL_GL_MakeCurrent(static_cast<SDL_Window*>(Window), Context);
	return true;
}

void GLContext::destroy()
{
	if (!Context)
		return;
	SDL_GL_MakeCurrent(static_cast<SDL_Window*>(Window), nullptr);
	SDL_GL_DeleteContext(static_cast<SDL_GLContext>(Context));
	Context = nullptr;
}

bool GLContext::recreate()
{
	destroy();
	return Window && create();
}

} // namespace test
} // namespace pelune
