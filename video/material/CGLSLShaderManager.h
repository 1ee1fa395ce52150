#ifndef PELUNE_VIDEO_CGLSLSHADERMANAGER_H
#define PELUNE_VIDEO_CGLSLSHADERMANAGER_H

#include <map>

#include <boost/intrusive_ptr.hpp>

#include "video/material/CGLSLShaderCode.h"
#include "video/material/IShaderManager.h"

namespace pelune
{
namespace io
{
class IReadFile;
}
namespace video
{

//! The GL ES 2 driver's shader registry: builds programs from two GLSL stages behind the
//! "glsl.config" prologue and shares compiled stages by hash.
class CGLSLShaderManager : public IShaderManager
{
public:
	CGLSLShaderManager();
	~CGLSLShaderManager() override;

	//! The registered program of that name, else a newly built and registered one (null on failure).
	boost::intrusive_ptr<IShader> createShader(const char* name, const char* vertexSource, const char* vertexDefines,
											   const char* fragmentSource, const char* fragmentDefines);
	//! The same with both sources read from files the caller keeps.
	boost::intrusive_ptr<IShader> createShader(const char* name, io::IReadFile* vertexFile, const char* vertexDefines,
											   io::IReadFile* fragmentFile, const char* fragmentDefines);
	boost::intrusive_ptr<IShader> createShaderImpl(const char* name, const char* vertexSource,
												   const char* vertexDefines, const char* fragmentSource,
												   const char* fragmentDefines);
	//! A cached code of equal texts, else a newly compiled one (null when it does not compile).
	boost::intrusive_ptr<CGLSLShaderCode> createShaderCode(const char* source, E_SHADER_TYPE type, const char* header);
	void initAdditionalConfig();
	const char* getPrologue() const { return Prologue; }
	u32 getCachedCodeCount() const { return static_cast<u32>(Codes.size()); }
	//! After a context loss: every code, cached or held by a program, drops its dead GL object
	//! and is compiled again when a program next needs it.
	void forgetGLObjects();

	u32 removeUnusedShaders() override;
	boost::intrusive_ptr<IShader> createEmptyShader(const char* name) override;

private:
	std::multimap<u32, boost::intrusive_ptr<CGLSLShaderCode> > Codes;
	char* Prologue;
};

} // namespace video
} // namespace pelune

#endif
