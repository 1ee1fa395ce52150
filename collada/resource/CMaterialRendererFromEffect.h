#ifndef PELUNE_COLLADA_CMATERIALRENDERERFROMEFFECT_H
#define PELUNE_COLLADA_CMATERIALRENDERERFROMEFFECT_H

#include <boost/intrusive_ptr.hpp>

#include "collada/resource/SCollada.h"
#include "core/Types.h"
#include "video/driver/SRenderState.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

class CColladaDatabase;
class CRootSceneNode;
struct SEffectList;

//! Builds the renderer of the effects for the driver's profile; null for a driver family
//! without one or when nothing can be built.
boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase& database,
																	  video::IVideoDriver* driver, const char* name,
																	  const SEffectList& effects, CRootSceneNode* root);

//! The same over one profile (SProfileGLES2Traits or SProfileNullTraits).
template <class Traits>
boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRendererForProfile(const CColladaDatabase& database,
																				video::IVideoDriver* driver,
																				const char* name,
																				const SEffectList& effects,
																				CRootSceneNode* root);

//! A material of the renderer with the record's settings applied; null without a renderer.
boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database, video::IVideoDriver* driver,
													  const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
													  const SMaterial* material, CRootSceneNode* root);

//! Sets a renderer parameter's default from a declaration; false when the value is refused.
bool setMaterialParameter(const CColladaDatabase& database,
						  const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, u16 parameterId,
						  const SNewParam& parameter, CRootSceneNode* root);

//! Whether a parameter of the video value type may be set from a record value of the kind.
bool isParameterTypeValidSourceFor(u32 valueType, u32 kind);
//! The name of a record value kind ("unknown" outside the kinds).
const char* getParamKindName(u32 kind);
//! A pass's render state from its 60-byte record block.
video::detail::renderpass::SRenderState translateRenderState(const u8* block);

} // namespace collada
} // namespace pelune

#endif
