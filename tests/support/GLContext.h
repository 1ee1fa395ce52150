#ifndef KV_TESTS_SUPPORT_GLCONTEXT_H
#define KV_TESTS_SUPPORT_GLCONTEXT_H

#include <string>

namespace pelune
{
namespace test
{

//! A 1024x600 OpenGL ES 2 context without a window, through SDL2's off-screen video driver
//! (EGL on Mesa). The context is current while the object lives.
class GLContext
{
public:
	GLContext();
	~GLContext();

	GLContext(const GLContext&) = delete;
	GLContext& operator=(const GLContext&) = delete;

	bool valid() const { return Context != nullptr; }
	//! Why no context could be made.
	const std::string& error() const { return Error; }
	//! Destroys the context and makes a new one, as a platform does after losing it.
	bool recreate();

	static const int Width = 1024;
	static const int Height = 600;

private:
	bool create();
	void destroy();

	void* Window;
	void* Context;
	std::string Error;
};

} // namespace test
} // namespace pelune

#endif
