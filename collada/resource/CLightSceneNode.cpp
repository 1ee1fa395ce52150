/*
 * Turns a light record into an engine light, scaling its colour and mapping its kind to the
 * engine's type. The record is kept by pointer, so it must outlive the node.
 */
#include "collada/resource/CLightSceneNode.h"

#include "collada/resource/CRootSceneNode.h"

namespace pelune
{
namespace collada
{

namespace
{

// The record's light kinds, which number differently from the engine's light types.
enum E_RECORD_LIGHT_KIND : u32
{
	ERLK_AMBIENT = 0,
	ERLK_POINT,
	ERLK_SPOT,
	ERLK_DIRECTIONAL
};

const video::SColorf Black(0.0f, 0.0f, 0.0f, 0.0f);

} // namespace

CLightSceneNode::CLightSceneNode(const CColladaDatabase& database, const SLight& light)
	: scene::CLightSceneNode(true), collada::IObject(database, ""), Record(&light), Root(nullptr)
{
	setFromRecord();
	doLightRecalc();
}

CLightSceneNode::~CLightSceneNode()
{
	// Takes the node off the root's list so that the root keeps no pointer to a destroyed light.
	if (Root)
		Root->removeLight(this);
}

const char* CLightSceneNode::getUID() const
{
	// The base object was given an empty id, so the name is read from the record.
	const char* id = Database.getText(Record->Id);
	return id ? id : "";
}

void CLightSceneNode::setFromRecord()
{
	// Maps byte-range colours to floats, alpha included: 255 at intensity 1 gives 1.0, and at
	// intensity 2 gives 2.0.
	const f32 scale = Record->Intensity / 255.0f;
	const video::SColorf c(Record->Color[0] * scale, Record->Color[1] * scale, Record->Color[2] * scale,
		Record->Color[3] * scale);
	video::CLight& light = *Light;
	light.SpecularColor = c;
	const SLightParams* params = Database.get(Record->Params);
	switch (Record->Kind)
	{
	case ERLK_AMBIENT:
		light.Type = video::ELT_AMBIENT;
		light.AmbientColor = c;
		light.DiffuseColor = Black;
		light.SpecularColor = Black;
		break;
	case ERLK_POINT:
	case ERLK_SPOT:
		light.Type = Record->Kind == ERLK_SPOT ? video::ELT_SPOT : video::ELT_POINT;
		light.DiffuseColor = c;
		// Without parameters the light keeps its existing attenuation and cone.
		if (!params)
			break;
		light.Attenuation = core::vector3d<f32>(params->ConstantAttenuation, params->LinearAttenuation,
			params->QuadraticAttenuation);
		if (Record->Kind == ERLK_SPOT)
		{
			light.OuterConeAngle = params->OuterCone;
			light.Falloff = params->Falloff;
		}
		break;
	case ERLK_DIRECTIONAL:
		light.Type = video::ELT_DIRECTIONAL;
		light.DiffuseColor = c;
		break;
	// An unknown kind keeps its type and diffuse colour; only the specular colour has changed.
	default:
		break;
	}
}

} // namespace collada
} // namespace pelune
