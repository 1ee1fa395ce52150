/*
 * Keeps the active dynamic lights in consecutive global shader parameters. Adding fills the next
 * slot, deleting puts the default light back into the used ones, and reading looks into the
 * manager's value block. The count of active lights ties these together.
 */
#include "video/driver/IVideoDriver.h"

#include "video/driver/CLight.h"
#include "video/material/CGlobalMaterialParameterManager.h"

namespace pelune
{
namespace video
{

// getDynamicLight reads a slot's bytes as an intrusive_ptr, which works only if it is a bare
// pointer.
static_assert(sizeof(boost::intrusive_ptr<CLight>) == sizeof(CLight*), "a light slot holds one pointer");

void IVideoDriver::addDynamicLight(const boost::intrusive_ptr<CLight>& light)
{
	// Lights beyond the slots are dropped in the order they come.
	if (ActiveDynamicLights >= DynamicLightSlots || !GlobalMaterialParameterManager)
		return;
	// With a first id of 10 and two lights active, the new light goes to id 12.
	GlobalMaterialParameterManager->setParameter(static_cast<u16>(FirstDynamicLightParameter + ActiveDynamicLights), 0,
		light);
	++ActiveDynamicLights;
}

void IVideoDriver::deleteAllDynamicLights()
{
	// Overwriting the slots also stops them referring to the lights that were added.
	if (GlobalMaterialParameterManager)
		for (u16 i = 0; i < ActiveDynamicLights; ++i)
			GlobalMaterialParameterManager->setParameter(static_cast<u16>(FirstDynamicLightParameter + i), 0, DefaultLight);
	ActiveDynamicLights = 0;
}

const boost::intrusive_ptr<CLight>& IVideoDriver::getDynamicLight(u16 index) const
{
	// Gives the failure cases something to return a reference to.
	static const boost::intrusive_ptr<CLight> NoLight;
	if (index >= ActiveDynamicLights || !GlobalMaterialParameterManager)
		return NoLight;
	// The slot's value in the manager's value block: one counted light pointer.
	const CGlobalMaterialParameterManager& manager = *GlobalMaterialParameterManager;
	const SShaderParameterDef& def = manager.get(static_cast<u16>(FirstDynamicLightParameter + index));
	if (def.ValueType != ESPVT_LIGHT || !manager.getParameterBlock())
		return NoLight;
	// The reference points into the slot itself, so it shows later changes; copy the pointer to
	// hold on to a light.
	return *reinterpret_cast<const boost::intrusive_ptr<CLight>*>(manager.getParameterBlock() + def.Index);
}

void IVideoDriver::resetDefaultDynamicLight()
{
	if (!DefaultLight)
		DefaultLight = CLight::allocate();
	// An existing light is rewritten in place, so slots that already refer to it see the reset
	// values.
	CLight& l = *DefaultLight;
	l.AmbientColor = SColorf(0.f, 0.f, 0.f, 0.f);
	l.DiffuseColor = SColorf(0.f, 0.f, 0.f, 0.f);
	l.SpecularColor = SColorf(0.f, 0.f, 0.f, 0.f);
	l.Attenuation = core::vector3d<float>(1.f, 0.f, 0.f);
	l.Radius = 0.f;
	l.InnerConeAngle = 0.f;
	l.OuterConeAngle = 0.f;
	l.Falloff = 0.f;
	l.Type = ELT_AMBIENT;
	l.CastShadows = false;
}

} // namespace video
} // namespace pelune
