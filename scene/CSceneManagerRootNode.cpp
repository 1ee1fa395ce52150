#include "scene/CSceneManagerRootNode.h"

#include "scene/CSceneManager.h"

namespace pelune
{
namespace scene
{

void CSceneManagerRootNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (SceneManager)
		SceneManager->serializeAttributes(out, options);
}

void CSceneManagerRootNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (SceneManager)
		SceneManager->deserializeAttributes(in, options);
}

} // namespace scene
} // namespace pelune
