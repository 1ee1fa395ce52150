#include "collada/resource/CColladaFactory.h"

#include "collada/resource/CColladaDatabase.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/driver/CMaterialVertexAttributeMap.h"

namespace pelune
{
namespace collada
{

void CColladaFactory::getAdditionalEffects(const CColladaDatabase&, const SEffect*, SEffectList&)
{
}

core::stringc CColladaFactory::getEffectName(const CColladaDatabase&, const char* effectId, const char*)
{
	return core::stringc(effectId ? effectId : "");
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(const CColladaDatabase&,
																					   video::IVideoDriver*,
																					   const SEffect*, CRootSceneNode*)
{
	return nullptr;
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(
	const CColladaDatabase&, video::IVideoDriver*, const SEffect*, const char*, const char*, CRootSceneNode*)
{
	return nullptr;
}

boost::intrusive_ptr<video::CMaterial> CColladaFactory::createMaterial(const CColladaDatabase&, video::IVideoDriver*,
																	   const SMaterial*, CRootSceneNode*)
{
	return nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CColladaFactory::createMaterialVertexAttributeMap(
	const CColladaDatabase&, const SInstanceMaterial*, IMesh*, const boost::intrusive_ptr<video::CMaterial>&, u32,
	bool)
{
	return nullptr;
}

SBufferConfig CColladaFactory::getVertexBufferConfig(const CColladaDatabase&, const SGeometry*)
{
	return SBufferConfig{SBufferConfig::NoUsage, 0, 0};
}

SBufferConfig CColladaFactory::getIndexBufferConfig(const CColladaDatabase&, const SGeometry*)
{
	return SBufferConfig{SBufferConfig::NoUsage, 0, 0};
}

bool CColladaFactory::isSharingMeshBuffers(const CColladaDatabase&, const SGeometry*)
{
	return true;
}

scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(const CColladaDatabase&,
															  const boost::intrusive_ptr<video::CMaterial>&, u16, u32,
															  const char*)
{
	return nullptr;
}

scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(const CColladaDatabase&,
															  const boost::intrusive_ptr<video::CMaterialRenderer>&,
															  u16, u32, const char*)
{
	return nullptr;
}

} // namespace collada
} // namespace pelune
