#ifndef PELUNE_COLLADA_SPROFILEGLES2TRAITS_H
#define PELUNE_COLLADA_SPROFILEGLES2TRAITS_H

#include <boost/intrusive_ptr.hpp>

#include "collada/resource/SCollada.h"
#include "core/String.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

class CColladaDatabase;

//! The OpenGL ES 2 profile of an effect: passes name GLSL files, bindings name uniforms.
struct SProfileGLES2Traits
{
	typedef SPassGLES Pass;
	typedef SBindingGLES Binding;

	static const SEffectProfile& getProfile(const SEffect& effect) { return effect.GLES2Profile; }
	//! The program of the pass's two files (shared by key); null when either file is missing.
	static boost::intrusive_ptr<video::IShader> createProgram(const CColladaDatabase& database,
															  video::IVideoDriver* driver, const Pass& pass);
	static u16 findUniform(const CColladaDatabase& database, const video::IShader& program, const Binding& binding);
	//! What the binding looks for, for messages.
	static core::stringc describe(const CColladaDatabase& database, const Binding& binding);
};

} // namespace collada
} // namespace pelune

#endif
