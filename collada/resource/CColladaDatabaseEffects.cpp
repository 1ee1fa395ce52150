/*
 * Turns effects and materials stored in a COLLADA file into renderers and materials by handing
 * them to the database's factory. The index and id forms only look the record up and pass it to
 * the pointer form, which also handles a failed lookup. Building a material also mounts the file's
 * own folder for the length of the factory call.
 */
#include "collada/resource/CColladaDatabase.h"

#include "collada/resource/CResFileManager.h"
#include "core/io/IFileSystem.h"

namespace pelune
{
namespace collada
{

boost::intrusive_ptr<video::CMaterialRenderer> CColladaDatabase::constructEffect(video::IVideoDriver* driver,
																				 const SEffect* effect,
																				 CRootSceneNode* root) const
{
	// A missing effect ends here, so the factory's fallback for a null effect is not reached by
	// this route.
	if (!effect)
		return nullptr;
	const char* id = getText(effect->Id);
	return Factory->createMaterialRenderer(*this, driver, effect, id ? id : "",
										   File ? File->getName().c_str() : nullptr, root);
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaDatabase::constructEffect(video::IVideoDriver* driver, int i,
																				 CRootSceneNode* root) const
{
	return constructEffect(driver, getEffect(i), root);
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaDatabase::constructEffect(video::IVideoDriver* driver,
																				 const char* id,
																				 CRootSceneNode* root) const
{
	return constructEffect(driver, getEffect(id), root);
}

boost::intrusive_ptr<video::CMaterial> CColladaDatabase::constructMaterial(video::IVideoDriver* driver,
																		   const SMaterial* material,
																		   CRootSceneNode* root) const
{
	if (!material || !File)
		return nullptr;
	io::IFileSystem* fileSystem = CResFileManager::Inst ? CResFileManager::Inst->getFileSystem() : nullptr;
	core::stringc directory = fileSystem ? fileSystem->getFileDir(File->getName()) : core::stringc();
	bool mounted = false;
	if (!directory.empty())
	{
		// The separator is added only where it is missing: "data/car" becomes "data/car/", while
		// "data/car/" stays as it is.
		const char last = directory[directory.size() - 1];
		if (last != '/' && last != '\\')
			directory += "/";
		mounted = fileSystem->addFolderFileArchive(directory.c_str(), true, true);
	}
	boost::intrusive_ptr<video::CMaterial> result = Factory->createMaterial(*this, driver, material, root);
	// Only a folder this call managed to mount is taken down, under the same string, slash
	// included, that it was mounted with.
	if (mounted)
		fileSystem->removeFileArchive(directory.c_str());
	return result;
}

boost::intrusive_ptr<video::CMaterial> CColladaDatabase::constructMaterial(video::IVideoDriver* driver, int i,
																		   CRootSceneNode* root) const
{
	return constructMaterial(driver, getMaterial(i), root);
}

boost::intrusive_ptr<video::CMaterial> CColladaDatabase::constructMaterial(video::IVideoDriver* driver,
																		   const char* id,
																		   CRootSceneNode* root) const
{
	return constructMaterial(driver, getMaterial(id), root);
}

} // namespace collada
} // namespace pelune
