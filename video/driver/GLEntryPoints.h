/*
 * Lists OpenGL ES 2 functions in one macro and generates a struct of function pointers from it. An
 * entry gives the result type, the name without its gl prefix, the parameters and the argument
 * names, and whoever expands the list passes a macro that turns these four into the code it needs.
 * Here that is a pointer member; in GLEntryPoints.cpp it is the address of the real function. Both
 * expansions run in list order, which is what pairs members and addresses in the positional
 * initialiser. Calls then go through the global table, as in GL.Clear(mask), so changing a member
 * redirects later calls made through it.
 */
#ifndef PELUNE_VIDEO_GLENTRYPOINTS_H
#define PELUNE_VIDEO_GLENTRYPOINTS_H

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace pelune
{
namespace video
{

// Every OpenGL ES 2 entry point the driver calls: X(result, name, parameters, arguments).
#define PELUNE_GL_ENTRY_POINTS(X) \
	X(void, ActiveTexture, (GLenum texture), (texture)) \
	X(void, AttachShader, (GLuint program, GLuint shader), (program, shader)) \
	X(void, CompileShader, (GLuint shader), (shader)) \
	X(GLuint, CreateProgram, (void), ()) \
	X(GLuint, CreateShader, (GLenum type), (type)) \
	X(void, DeleteProgram, (GLuint program), (program)) \
	X(void, DeleteShader, (GLuint shader), (shader)) \
	X(void, GetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name)) \
	X(void, GetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name)) \
	X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name)) \
	X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* log), (program, bufSize, length, log)) \
	X(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params)) \
	X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* log), (shader, bufSize, length, log)) \
	X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params)) \
	X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name)) \
	X(void, LinkProgram, (GLuint program), (program)) \
	X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length), (shader, count, string, length)) \
	X(void, UseProgram, (GLuint program), (program)) \
	X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer)) \
	X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer)) \
	X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer)) \
	X(void, BindTexture, (GLenum target, GLuint texture), (target, texture)) \
	X(void, BlendColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a)) \
	X(void, BlendEquation, (GLenum mode), (mode)) \
	X(void, BlendFunc, (GLenum src, GLenum dst), (src, dst)) \
	X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage)) \
	X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data), (target, offset, size, data)) \
	X(GLenum, CheckFramebufferStatus, (GLenum target), (target)) \
	X(void, Clear, (GLbitfield mask), (mask)) \
	X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a)) \
	X(void, ClearDepthf, (GLfloat depth), (depth)) \
	X(void, ClearStencil, (GLint s), (s)) \
	X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a)) \
	X(void, CompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void* data), (target, level, internalformat, width, height, border, imageSize, data)) \
	X(void, CompressedTexSubImage2D, (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void* data), (target, level, x, y, width, height, format, imageSize, data)) \
	X(void, CopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, x, y, width, height)) \
	X(void, CullFace, (GLenum mode), (mode)) \
	X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers)) \
	X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers)) \
	X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers)) \
	X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures)) \
	X(void, DepthFunc, (GLenum func), (func)) \
	X(void, DepthMask, (GLboolean flag), (flag)) \
	X(void, DepthRangef, (GLfloat n, GLfloat f), (n, f)) \
	X(void, Disable, (GLenum cap), (cap)) \
	X(void, Enable, (GLenum cap), (cap)) \
	X(void, Flush, (), ()) \
	X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer), (target, attachment, rbTarget, renderbuffer)) \
	X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level), (target, attachment, texTarget, texture, level)) \
	X(void, FrontFace, (GLenum mode), (mode)) \
	X(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers)) \
	X(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers)) \
	X(void, GenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers)) \
	X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures)) \
	X(void, GenerateMipmap, (GLenum target), (target)) \
	X(GLenum, GetError, (), ()) \
	X(void, GetFloatv, (GLenum pname, GLfloat* data), (pname, data)) \
	X(void, GetIntegerv, (GLenum pname, GLint* data), (pname, data)) \
	X(const GLubyte*, GetString, (GLenum name), (name)) \
	X(void, LineWidth, (GLfloat width), (width)) \
	X(void, PixelStorei, (GLenum pname, GLint param), (pname, param)) \
	X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units)) \
	X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels), (x, y, width, height, format, type, pixels)) \
	X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height)) \
	X(void, SampleCoverage, (GLfloat value, GLboolean invert), (value, invert)) \
	X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height)) \
	X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask)) \
	X(void, StencilMask, (GLuint mask), (mask)) \
	X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass)) \
	X(void, TexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels), (target, level, internalformat, width, height, border, format, type, pixels)) \
	X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param)) \
	X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param)) \
	X(void, TexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels), (target, level, xoffset, yoffset, width, height, format, type, pixels)) \
	X(void, DisableVertexAttribArray, (GLuint index), (index)) \
	X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count)) \
	X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices)) \
	X(void, EnableVertexAttribArray, (GLuint index), (index)) \
	X(void, Uniform1f, (GLint location, GLfloat v0), (location, v0)) \
	X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
	X(void, Uniform1i, (GLint location, GLint v0), (location, v0)) \
	X(void, Uniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value)) \
	X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
	X(void, Uniform2iv, (GLint location, GLsizei count, const GLint* value), (location, count, value)) \
	X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
	X(void, Uniform3iv, (GLint location, GLsizei count, const GLint* value), (location, count, value)) \
	X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
	X(void, Uniform4iv, (GLint location, GLsizei count, const GLint* value), (location, count, value)) \
	X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value)) \
	X(void, VertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w)) \
	X(void, VertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer), (index, size, type, normalized, stride, pointer)) \
	X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

//! The GL entry points the driver reaches, one table so that a test can wrap them (to count
//! calls, say) while the real GL still does the work.
struct SGLEntryPoints
{
// Turns an entry into one member: the entry for Clear becomes a pointer named Clear to a function
// that takes a GLbitfield and returns nothing. The parameter list brings its own parentheses, so
// it can follow the pointer directly. GL_APIENTRY is part of the pointer type: on platforms where
// it names a calling convention, the address of the gl function would not fit a member declared
// without it. The arguments column is unused here; it suits a macro that writes forwarding
// functions, which must pass their parameters on by name.
#define PELUNE_GL_ENTRY_SLOT(result, name, parameters, arguments) result(GL_APIENTRY* name) parameters;
	// A new GL function needs only a new line in the list, as the member and its initialiser both
	// come from there. The commas inside an entry's parentheses do not split it, so TexImage2D
	// with its nine parameters still passes four macro arguments. The struct has no constructor
	// and holds only pointers, which allows the brace initialisation and makes copying it a plain
	// copy of the pointers: a test can save GL, replace some members and assign the saved copy
	// back to restore it. The helper macro is needed only for this expansion and is undefined
	// right after, so it does not leak into including files.
	PELUNE_GL_ENTRY_POINTS(PELUNE_GL_ENTRY_SLOT)
#undef PELUNE_GL_ENTRY_SLOT
};

//! The real entry points of the linked OpenGL ES 2 library.
const SGLEntryPoints& getDefaultGLEntryPoints();

//! The table the driver calls through.
extern SGLEntryPoints GL;

} // namespace video
} // namespace pelune

#endif
