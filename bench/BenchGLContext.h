/*
 * Brings EGL up one step at a time in the constructor and returns early when the display or config
 * step fails, which leaves the later handles at their EGL_NO_ values. The destructor reads the
 * same handles to undo just what was made. Users test valid() before their first GL call and keep
 * the object until their driver is dropped.
 */
#ifndef KV_BENCH_BENCHGLCONTEXT_H
#define KV_BENCH_BENCHGLCONTEXT_H

#include <cstdlib>

#include <EGL/egl.h>

//! A 1024x600 OpenGL ES 2 pbuffer context on Mesa's surfaceless EGL platform, current while
//! the object lives; valid() is false when none can be made.
class BenchGLContext
{
public:
	BenchGLContext()
	{
		// Set ahead of eglGetDisplay, where Mesa picks its platform; the 0 keeps a value already
		// in the environment.
		setenv("EGL_PLATFORM", "surfaceless", 0);
		Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
		if (Display == EGL_NO_DISPLAY || !eglInitialize(Display, nullptr, nullptr))
			return;
		const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
										   EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
										   EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
		EGLConfig config;
		EGLint count = 0;
		// The call can succeed with no matching config, hence the test of count.
		if (!eglChooseConfig(Display, configAttributes, &config, 1, &count) || count == 0)
			return;
		const EGLint surfaceAttributes[] = {EGL_WIDTH, 1024, EGL_HEIGHT, 600, EGL_NONE};
		Surface = eglCreatePbufferSurface(Display, config, surfaceAttributes);
		eglBindAPI(EGL_OPENGL_ES_API);
		const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
		Context = eglCreateContext(Display, config, EGL_NO_CONTEXT, contextAttributes);
		if (Surface != EGL_NO_SURFACE && Context != EGL_NO_CONTEXT)
			Current = eglMakeCurrent(Display, Surface, Surface, Context);
	}
	~BenchGLContext()
	{
		if (Display == EGL_NO_DISPLAY)
			return;
		// EGL puts off destroying a context or surface that is still current, so both are released
		// first.
		eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		if (Context != EGL_NO_CONTEXT)
			eglDestroyContext(Display, Context);
		if (Surface != EGL_NO_SURFACE)
			eglDestroySurface(Display, Surface);
		eglTerminate(Display);
	}
	bool valid() const { return Current; }

private:
	EGLDisplay Display = EGL_NO_DISPLAY;
	EGLSurface Surface = EGL_NO_SURFACE;
	EGLContext Context = EGL_NO_CONTEXT;
	bool Current = false;
};

#endif
