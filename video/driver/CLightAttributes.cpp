/*
 * Stores a light's values in an attribute list and reads them back. The two methods are tied
 * together by the attribute names, so a name changed in one must change in the other. The
 * transformation is not written or read, so a light keeps its matrix when its values are loaded.
 */
#include "video/driver/CLight.h"

#include "core/attributes/IAttributes.h"

namespace pelune
{
namespace video
{

void CLight::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	// The null pointer serves only to select the string table by its type.
	out->addEnum("Type", Type, getStringsInternal(static_cast<E_LIGHT_TYPE*>(nullptr)), false);
	out->addColorf("AmbientColor", AmbientColor, false);
	out->addColorf("DiffuseColor", DiffuseColor, false);
	out->addColorf("SpecularColor", SpecularColor, false);
	out->addVector3d("Attenuation", Attenuation, false);
	out->addFloat("Radius", Radius, false);
	out->addFloat("InnerConeAngle", InnerConeAngle, false);
	out->addFloat("OuterConeAngle", OuterConeAngle, false);
	out->addFloat("Falloff", Falloff, false);
	out->addBool("CastShadows", CastShadows, false);
}

void CLight::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	const s32 type = in->getEnum("Type", getStringsInternal(static_cast<E_LIGHT_TYPE*>(nullptr)));
	// An absent or unknown literal keeps the type in range.
	if (type >= 0 && type < ELT_COUNT)
		Type = static_cast<u16>(type);
	// From here on the list's answer replaces the current value without a range check.
	AmbientColor = in->getColorf("AmbientColor");
	DiffuseColor = in->getColorf("DiffuseColor");
	SpecularColor = in->getColorf("SpecularColor");
	Attenuation = in->getVector3d("Attenuation");
	Radius = in->getFloat("Radius");
	InnerConeAngle = in->getFloat("InnerConeAngle");
	OuterConeAngle = in->getFloat("OuterConeAngle");
	Falloff = in->getFloat("Falloff");
	CastShadows = in->getBool("CastShadows");
}

} // namespace video
} // namespace pelune
