#include "tests/support/GLContext.h"

#include <cstdlib>

#include <SDL2/SDL.h>

#include "platform/SdlGLAttributes.h"

namespace pelune
{
namespace test
{

namespace
{

//! One hidden window for the whole process: SDL's video and the GL driver stay loaded, so
//! what the GL driver keeps for itself stays reachable to the leak checker.
SDL_Window* processWindow(std::string& error)
{
	static SDL_Window* window = nullptr;
	static std::string failure;
	static bool tried = false;
	if (!tried)
	{
		tried = true;
		// No display in tests: the off-screen driver gives the same EGL context.
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		// No driver threads: llvmpipe draws on the calling thread and no shader-cache thread
		// writes the cache that all test processes share. The leak checker's tracer, which
		// stops every thread at exit, dies on the driver's threads under load.
		setenv("LP_NUM_THREADS", "0", 0);
		setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
			failure = std::string("SDL video: ") + SDL_GetError();
		else
		{
			pelune::platform::requestGLES2Attributes();
			window = SDL_CreateWindow("kv-test", 0, 0, GLContext::Width, GLContext::Height,
									  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			if (!window)
				failure = std::string("SDL window: ") + SDL_GetError();
		}
	}
	error = failure;
	return window;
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
