/*
 * Builds named GLSL programs from source texts or files and shares compiled stages between them.
 * Each request is first looked up by name; a new one goes to createShaderImpl, which assembles the
 * headers, gets both stages from createShaderCode, links them and registers the program. Codes
 * holds one reference to each cached stage, keyed by hash, until removeUnusedShaders finds no
 * other holder. After a context loss forgetGLObjects has to run before the programs are
 * regenerated.
 */
#include "video/material/CGLSLShaderManager.h"

#include <vector>

#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "video/driver/CProgrammableGLDriver.h"
#include "video/material/CGLSLShader.h"

namespace pelune
{
namespace video
{

namespace
{
// The extra zero byte makes the text usable as a C string. A short read counts as failure, while
// an empty file succeeds with an empty text.
bool readWhole(io::IReadFile* file, std::vector<char>& text)
{
	if (!file)
		return false;
	const long size = file->getSize();
	if (size < 0)
		return false;
	text.assign(static_cast<size_t>(size) + 1, '\0');
	file->seek(0);
	return file->read(text.data(), static_cast<u32>(size)) == static_cast<s32>(size);
}

// The cast is unchecked, so this manager must be used with a CProgrammableGLDriver.
CProgrammableGLDriver* glDriverOf(IVideoDriver* driver)
{
	return static_cast<CProgrammableGLDriver*>(driver);
}
} // namespace

CGLSLShaderManager::CGLSLShaderManager() : Prologue(nullptr) {}

CGLSLShaderManager::~CGLSLShaderManager()
{
	delete[] Prologue;
	Codes.clear();
}

// A known name returns the existing program, and the sources and defines passed with it are
// ignored.
boost::intrusive_ptr<IShader> CGLSLShaderManager::createShader(const char* name, const char* vertexSource,
																const char* vertexDefines, const char* fragmentSource,
																const char* fragmentDefines)
{
	const u16 id = getId(name);
	if (id != InvalidId)
		return get(id);
	return createShaderImpl(name, vertexSource, vertexDefines, fragmentSource, fragmentDefines);
}

// The files are read only when the name is new.
boost::intrusive_ptr<IShader> CGLSLShaderManager::createShader(const char* name, io::IReadFile* vertexFile,
																const char* vertexDefines, io::IReadFile* fragmentFile,
																const char* fragmentDefines)
{
	const u16 id = getId(name);
	if (id != InvalidId)
		return get(id);
	std::vector<char> vertex;
	std::vector<char> fragment;
	if (!readWhole(vertexFile, vertex) || !readWhole(fragmentFile, fragment))
		return nullptr;
	return createShaderImpl(name, vertex.data(), vertexDefines, fragment.data(), fragmentDefines);
}

// Once loaded, the prologue is kept. While the file is missing or unreadable, Prologue stays null
// and the next new program tries again.
void CGLSLShaderManager::initAdditionalConfig()
{
	if (Prologue || !getFileSystem())
		return;
	io::IReadFile* file = getFileSystem()->createAndOpenFile("glsl.config");
	if (!file)
		return;
	std::vector<char> text;
	const bool read = readWhole(file, text);
	file->drop();
	if (!read)
		return;
	// The size includes the terminator added by readWhole, so the copy is terminated as well.
	Prologue = new char[text.size()];
	for (size_t i = 0; i < text.size(); ++i)
		Prologue[i] = text[i] == '^' ? '\n' : text[i];
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createShaderImpl(const char* name, const char* vertexSource,
																	const char* vertexDefines,
																	const char* fragmentSource,
																	const char* fragmentDefines)
{
	if (!name || !vertexSource || !fragmentSource)
		return nullptr;
	if (!Prologue)
		initAdditionalConfig();
	core::stringc prefix;
	const IVideoDriver* driver = getVideoDriver();
	if (driver && driver->getOption(0x400))
		prefix += "#define PELUNE_USE_HIGHP\n";
	if (driver && driver->getOption(0x800))
		prefix += "#define PELUNE_USE_BIAS\n";
	if (driver && driver->getOption(0x1000))
		prefix += "#define PELUNE_FORCE_USE_BIAS\n";
	if (Prologue)
		prefix += Prologue;
	// The closing newline ends the caller's last define, because CGLSLShaderCode appends another
	// #define directly after this header.
	const core::stringc vertexHeader = prefix + (vertexDefines ? vertexDefines : "") + "\n";
	const core::stringc fragmentHeader = prefix + (fragmentDefines ? fragmentDefines : "") + "\n";
	const boost::intrusive_ptr<CGLSLShaderCode> vertex =
		createShaderCode(vertexSource, EST_VERTEX_SHADER, vertexHeader.c_str());
	const boost::intrusive_ptr<CGLSLShaderCode> fragment =
		createShaderCode(fragmentSource, EST_FRAGMENT_SHADER, fragmentHeader.c_str());
	if (!vertex || !fragment)
		return nullptr;
	boost::intrusive_ptr<CGLSLShader> program(
		new CGLSLShader(getNextId(), name, vertex, fragment, glDriverOf(getVideoDriver()), true));
	// On these exits the last reference goes and the program is destroyed, but its compiled stages
	// stay in Codes for the next attempt.
	if (program->getId() == InvalidId || !program->isValid())
		return nullptr;
	const boost::intrusive_ptr<IShader> result(program);
	if (insert(program->getName().c_str(), result, false) == InvalidId)
		return nullptr;
	return result;
}

// The new code is made uncompiled, to get its hash and final header for the lookup. On a match it
// is thrown away and the cached one is returned, rebuilt first if its GL object was forgotten.
boost::intrusive_ptr<CGLSLShaderCode> CGLSLShaderManager::createShaderCode(const char* source, E_SHADER_TYPE type,
																			const char* header)
{
	boost::intrusive_ptr<CGLSLShaderCode> code(
		new CGLSLShaderCode(source, type, header, glDriverOf(getVideoDriver()), false));
	// A hash hit is trusted only when the texts match too: colliding hashes keep separate codes.
	const auto range = Codes.equal_range(code->getHash());
	for (auto it = range.first; it != range.second; ++it)
		if (it->second->getKind() == type && it->second->getHeader() == code->getHeader() &&
			it->second->getSource() == code->getSource())
			return it->second->rmRecompileShader() ? it->second : nullptr;
	// Compiling comes before caching, so a refused text leaves no entry behind.
	if (!code->compileShader())
		return nullptr;
	Codes.emplace(code->getHash(), code);
	return code;
}

// The programs are walked as well because a code need not be in Codes, for example one created
// while deserializing. Reaching a code twice is harmless, since it just clears the same fields.
// The GL program names are left alone; rmRegenerateShader replaces them.
void CGLSLShaderManager::forgetGLObjects()
{
	for (const auto& entry : Codes)
		entry.second->forgetGLObject();
	for (u16 id = 0; id < getNextId(); ++id)
		if (const boost::intrusive_ptr<IShader>& shader = get(id))
		{
			const CGLSLShader* program = static_cast<const CGLSLShader*>(shader.get());
			for (CGLSLShaderCode* code : {program->getVertexCode().get(), program->getFragmentCode().get()})
				if (code)
					code->forgetGLObject();
		}
}

// The programs go first, as they hold references to their codes. After that a count of 1 means
// that Codes is the last holder. The returned number does not include the erased codes.
u32 CGLSLShaderManager::removeUnusedShaders()
{
	const u32 removed = IShaderManager::removeUnusedShaders();
	for (auto it = Codes.begin(); it != Codes.end();)
	{
		if (it->second->getReferenceCount() == 1)
			it = Codes.erase(it);
		else
			++it;
	}
	return removed;
}

// The name is ignored and the program is not registered here; it has neither codes nor a GL
// program yet.
boost::intrusive_ptr<IShader> CGLSLShaderManager::createEmptyShader(const char*)
{
	return new CGLSLShader(glDriverOf(getVideoDriver()));
}

} // namespace video
} // namespace pelune
