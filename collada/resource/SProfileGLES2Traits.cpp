/*
 * Builds the GLSL program of a pass and finds its uniforms for the OpenGL ES 2 profile. Shader
 * names, definitions and symbols are looked up as text in the database; the driver's shader
 * manager makes the program from the two opened files. findUniform() then needs that program to
 * turn a binding into a parameter id.
 */
#include "collada/resource/SProfileGLES2Traits.h"

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGLSLShaderManager.h"

namespace pelune
{
namespace collada
{

namespace
{

// Null for a missing file system, a null name or an empty one, so createProgram() needs one test
// per file.
io::IReadFile* openShaderFile(io::IFileSystem* fileSystem, const char* name)
{
	return fileSystem && name && *name ? fileSystem->createAndOpenFile(name) : nullptr;
}

const char* orEmpty(const char* text) { return text ? text : ""; }

} // namespace

boost::intrusive_ptr<video::IShader> SProfileGLES2Traits::createProgram(const CColladaDatabase& database,
																		video::IVideoDriver* driver, const Pass& pass)
{
	io::IFileSystem* fileSystem = CResFileManager::Inst ? CResFileManager::Inst->getFileSystem() : nullptr;
	const char* vertexName = database.getText(pass.VertexShader);
	const char* fragmentName = database.getText(pass.FragmentShader);
	const char* vertexDefinitions = orEmpty(database.getText(pass.VertexDefinitions));
	const char* fragmentDefinitions = orEmpty(database.getText(pass.FragmentDefinitions));
	io::IReadFile* vertex = openShaderFile(fileSystem, vertexName);
	io::IReadFile* fragment = openShaderFile(fileSystem, fragmentName);
	boost::intrusive_ptr<video::IShader> program;
	if (vertex && fragment)
	{
		// Both names are non-null here, since a file is opened only under a name, and orEmpty()
		// has replaced null definitions.
		const core::stringc key = core::stringc(vertexName) + vertexDefinitions + fragmentName + fragmentDefinitions;
		video::CGLSLShaderManager* shaders = static_cast<video::CGLSLShaderManager*>(driver->getShaderManager());
		program = shaders->createShader(key.c_str(), vertex, vertexDefinitions, fragment, fragmentDefinitions);
	}
	if (vertex)
		vertex->drop();
	if (fragment)
		fragment->drop();
	return program;
}

u16 SProfileGLES2Traits::findUniform(const CColladaDatabase& database, const video::IShader& program,
									 const Binding& binding)
{
	const char* symbol = database.getText(binding.Symbol);
	// 0xFFFF stands for a binding without a symbol. The mask keeps the stage to 0 or 1.
	return symbol ? program.getParameterID(symbol, static_cast<video::E_SHADER_STAGE>(binding.Stage & 1), 0) : 0xFFFF;
}

core::stringc SProfileGLES2Traits::describe(const CColladaDatabase& database, const Binding& binding)
{
	return core::stringc(orEmpty(database.getText(binding.Symbol)));
}

} // namespace collada
} // namespace pelune
