/*
 * Serves effects under the null driver, where no shader file is opened: programs are made from a
 * name alone, and parameters are found by semantic and stage instead of by symbol.
 */
#include "collada/resource/SProfileNullTraits.h"

#include <cstdio>

#include "video/driver/IVideoDriver.h"
#include "video/material/CNullShaderManager.h"

namespace pelune
{
namespace collada
{

u32 SProfileNullTraits::ProgramCount = 0;

boost::intrusive_ptr<video::IShader> SProfileNullTraits::createProgram(const CColladaDatabase&,
																	   video::IVideoDriver* driver, const Pass&)
{
	char name[7];
	// The modulo keeps the name to six digits, which with the terminator fill the seven bytes: a
	// count of 1234567 gives "234567".
	std::snprintf(name, sizeof(name), "%u", ProgramCount++ % 1000000u);
	video::CNullShaderManager* shaders = static_cast<video::CNullShaderManager*>(driver->getShaderManager());
	return shaders ? shaders->createShader(name) : nullptr;
}

u16 SProfileNullTraits::findUniform(const CColladaDatabase&, const video::IShader& program, const Binding& binding)
{
	return program.getParameterID(static_cast<video::E_SHADER_PARAMETER_TYPE>(binding.Semantic),
								  static_cast<video::E_SHADER_STAGE>(binding.Stage & 1), 0);
}

core::stringc SProfileNullTraits::describe(const CColladaDatabase&, const Binding& binding)
{
	// The semantic indexes the name table below, so a value past its end is answered first.
	if (binding.Semantic >= video::ESPT_COUNT)
		return core::stringc("unknown");
	return core::stringc(
		video::getStringsInternal(static_cast<video::E_SHADER_PARAMETER_TYPE*>(nullptr))[binding.Semantic]);
}

} // namespace collada
} // namespace pelune
