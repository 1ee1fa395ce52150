/*
 * Recognises model files by name and hangs the scene built from one under the scene manager's root
 * node.
 */
#include "collada/resource/CColladaBinaryFileLoader.h"

#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"

namespace pelune
{

bool CColladaBinaryFileLoader::isALoadableFileExtension(const char* fileName) const
{
	return fileName && std::strstr(fileName, ".bdae");
}

boost::intrusive_ptr<scene::IMesh> CColladaBinaryFileLoader::createMesh(io::IReadFile* file)
{
	scene::ISceneNode* parent = Manager ? Manager->getRootSceneNode() : nullptr;
	if (!file || !parent)
		return nullptr;
	collada::CRootSceneNode* root = collada::CColladaDatabase::constructScene(
		Manager->getVideoDriver(), file, true, &collada::CColladaDatabase::DefaultFactory);
	if (root)
	{
		parent->addChild(root);
		// The parent keeps the scene from here on, so the reference from construction is given
		// back; without this the scene would outlive its parent.
		root->drop();
	}
	return nullptr;
}

} // namespace pelune
