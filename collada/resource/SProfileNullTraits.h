#ifndef PELUNE_COLLADA_SPROFILENULLTRAITS_H
#define PELUNE_COLLADA_SPROFILENULLTRAITS_H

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

//! The null driver's profile: every pass gets a code-less program named by a running count,
//! bindings name parameter semantics.
struct SProfileNullTraits
{
	typedef SPassNull Pass;
	typedef SBindingNull Binding;

	static const SEffectProfile& getProfile(const SEffect& effect) { return effect.NullProfile; }
	static boost::intrusive_ptr<video::IShader> createProgram(const CColladaDatabase& database,
															  video::IVideoDriver* driver, const Pass& pass);
	static u16 findUniform(const CColladaDatabase& database, const video::IShader& program, const Binding& binding);
	static core::stringc describe(const CColladaDatabase& database, const Binding& binding);

	//! Programs made so far; the next one is named by this number.
	static u32 ProgramCount;
};

} // namespace collada
} // namespace pelune

#endif
