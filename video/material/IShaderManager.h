#ifndef PELUNE_VIDEO_ISHADERMANAGER_H
#define PELUNE_VIDEO_ISHADERMANAGER_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/SAllocator.h"
#include "core/SIDedCollection.h"
#include "core/String.h"
#include "core/Types.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;

typedef core::detail::SIDedCollection<boost::intrusive_ptr<IShader> > ShaderCollection;

//! The driver's registry of shader descriptions by 16-bit id and by name, and the loading
//! and saving of descriptions as ".shd" attribute files. Held and destroyed by the driver.
//! Registered names are the shaders' own texts: a registered shader's name must not change.
class IShaderManager : public ShaderCollection
{
public:
	IShaderManager();
	virtual ~IShaderManager();

	IShaderManager(const IShaderManager&) = delete;
	IShaderManager& operator=(const IShaderManager&) = delete;

	//! Stores the driver; the save directory becomes the file system's working directory, which
	//! is appended to the search directories when addToSearch is set and it is not there yet.
	virtual void init(IVideoDriver* driver, bool addToSearch);
	//! Removes every shader that only the registry holds, in name order; returns how many.
	virtual u32 removeUnusedShaders();
	//! Asks every registered shader to release its GPU objects; all stay registered.
	virtual void clearDriverSpecificResources();
	//! A new empty description of the manager's kind.
	virtual boost::intrusive_ptr<IShader> createEmptyShader(const char* name) = 0;

	//! Reads a ".shd" file found in the search directories (the last one holding it wins)
	//! and registers the shader under the name it carries. False on any failure.
	bool loadShader(const char* name);
	//! Writes the shader to "<directory>/<name>.shd" (no suffix added when name has one).
	bool serializeShader(const boost::intrusive_ptr<IShader>& shader, const char* name);

	IVideoDriver* getVideoDriver() const { return Driver; }
	//! The file system files are read and written through (from the driver's device, or set).
	void setFileSystem(io::IFileSystem* fileSystem) { FileSystem = fileSystem; }
	io::IFileSystem* getFileSystem() const { return FileSystem; }

	void addSearchDirectory(const char* directory);
	const std::vector<core::stringc, core::SAllocator<core::stringc> >& getSearchDirectories() const
	{
		return SearchDirectories;
	}
	const core::stringc& getDirectory() const { return Directory; }
	void setDirectory(const char* directory) { Directory = directory ? directory : "."; }

	//! True when the name ends in ".shd".
	static bool hasShaderFileSuffix(const char* name);

private:
	IVideoDriver* Driver;
	io::IFileSystem* FileSystem;
	std::vector<core::stringc, core::SAllocator<core::stringc> > SearchDirectories;
	core::stringc Directory;
};

} // namespace video
} // namespace pelune

#endif
