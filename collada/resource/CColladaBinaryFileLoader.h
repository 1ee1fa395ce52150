#ifndef PELUNE_COLLADA_CCOLLADABINARYFILELOADER_H
#define PELUNE_COLLADA_CCOLLADABINARYFILELOADER_H

#include <cstring>

#include "scene/CSceneManager.h"
#include "scene/IMesh.h"
#include "scene/IMeshLoader.h"

namespace pelune
{
namespace io
{
class IFileSystem;
} // namespace io

// stand-in until the model factory is built
class CColladaBinaryFileLoader : public scene::IMeshLoader
{
public:
	CColladaBinaryFileLoader(scene::CSceneManager* manager, io::IFileSystem* const& fileSystem)
		: Manager(manager), FileSystem(fileSystem)
	{
	}

	//! Has every scene manager constructed from now on make one as its model loader.
	static void registerAsSceneLoader() { scene::CSceneManager::setModelLoaderMaker(&make); }

	bool isALoadableFileExtension(const char* fileName) const override
	{
		return fileName && std::strstr(fileName, ".bdae");
	}
	boost::intrusive_ptr<scene::IMesh> createMesh(io::IReadFile*) override
	{
		return boost::intrusive_ptr<scene::IMesh>();
	}

private:
	static scene::IMeshLoader* make(scene::CSceneManager* manager, io::IFileSystem* const& fileSystem)
	{
		return new CColladaBinaryFileLoader(manager, fileSystem);
	}

	scene::CSceneManager* Manager;
	io::IFileSystem* FileSystem;
};

} // namespace pelune

#endif
