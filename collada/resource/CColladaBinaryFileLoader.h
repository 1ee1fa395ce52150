#ifndef PELUNE_COLLADA_CCOLLADABINARYFILELOADER_H
#define PELUNE_COLLADA_CCOLLADABINARYFILELOADER_H

#include "scene/CSceneManager.h"
#include "scene/IMesh.h"
#include "scene/IMeshLoader.h"

namespace pelune
{
namespace io
{
class IFileSystem;
} // namespace io

//! The mesh path's loader of ".bdae" files. A model file is a whole scene: it is built with
//! its animator under the scene manager's root, and no mesh is returned.
class CColladaBinaryFileLoader : public scene::IMeshLoader
{
public:
	CColladaBinaryFileLoader(scene::CSceneManager* manager, io::IFileSystem* const& fileSystem)
		: Manager(manager), FileSystem(fileSystem)
	{
	}

	//! Has every scene manager constructed from now on make one as its model loader.
	static void registerAsSceneLoader() { scene::CSceneManager::setModelLoaderMaker(&make); }

	//! ".bdae" anywhere in the name.
	bool isALoadableFileExtension(const char* fileName) const override;
	//! Adds the file's scene under the manager's root; always null.
	boost::intrusive_ptr<scene::IMesh> createMesh(io::IReadFile* file) override;
	//! Builds nothing.
	scene::ISceneNode* createScene(io::IReadFile* file) { (void)file; return nullptr; }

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
