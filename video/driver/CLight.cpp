/*
 * Creates lights and settles where each one's transformation lives: in a pooled matrix of its own,
 * or with an outside owner that is given the address of the light's record. Both constructors end
 * in setupTransformation, which makes that choice, and allocate and clone merely wrap them in a
 * counted pointer. Setting the transformation directly works only for a light with its own matrix.
 */
#include "video/driver/CLight.h"

#include <limits>
#include <new>

#include "core/os.h"

namespace pelune
{
namespace video
{

namespace
{
// The order must follow E_LIGHT_TYPE, and the null entry ends the list.
const char* const LightTypeNames[] = {"Point", "Spot", "Directional", "Ambient", nullptr};
} // namespace

const char* const* getStringsInternal(E_LIGHT_TYPE*)
{
	return LightTypeNames;
}

CLight::CLight(STransformationSource** source)
	: ReferenceCounter(0), AmbientColor(0.f, 0.f, 0.f, 1.f), DiffuseColor(1.f, 1.f, 1.f, 1.f),
	  SpecularColor(1.f, 1.f, 1.f, 1.f), Attenuation(1.f, 0.f, 0.f), Radius(std::numeric_limits<float>::max()),
	  InnerConeAngle(0.f), OuterConeAngle(45.f), Falloff(2.f), Type(ELT_POINT), CastShadows(true)
{
	setupTransformation(source);
}

// The count starts at zero instead of being copied, because nobody holds the new light yet.
CLight::CLight(const CLight& other, STransformationSource** source)
	: ReferenceCounter(0), AmbientColor(other.AmbientColor), DiffuseColor(other.DiffuseColor),
	  SpecularColor(other.SpecularColor), Attenuation(other.Attenuation), Radius(other.Radius),
	  InnerConeAngle(other.InnerConeAngle), OuterConeAngle(other.OuterConeAngle), Falloff(other.Falloff),
	  Type(other.Type), CastShadows(other.CastShadows)
{
	setupTransformation(source);
}

void CLight::setupTransformation(STransformationSource** source)
{
	if (source)
	{
		// Attached also tells the destructor not to free the matrix, which belongs to the owner.
		Transformation.Matrix = nullptr;
		Transformation.Attached = true;
		*source = &Transformation;
		return;
	}
	static_assert(sizeof(core::CMatrix4<float>) <= memory::Matrix4Pool::BlockSize, "matrix fits a pool block");
	void* block = memory::Matrix4Pool::malloc();
	// Built in place in the pool block, so the destructor must destroy it by hand before returning
	// the block.
	Transformation.Matrix = block ? new (block) core::CMatrix4<float>(core::IdentityMatrix) : nullptr;
	Transformation.Attached = false;
	if (!block)
		os::Printer::log("Out of matrix blocks for a light", ELL_ERROR);
}

boost::intrusive_ptr<CLight> CLight::allocate(STransformationSource** source)
{
	return boost::intrusive_ptr<CLight>(new CLight(source));
}

boost::intrusive_ptr<CLight> CLight::clone(STransformationSource** source) const
{
	return boost::intrusive_ptr<CLight>(new CLight(*this, source));
}

bool CLight::setAbsoluteTransformation(const core::CMatrix4<float>& matrix)
{
	if (Transformation.Attached)
	{
		os::Printer::log("Can not set absolute transform on light attached to a transformation source", ELL_ERROR);
		return false;
	}
	// Still null if the pool had no block when the light was made.
	if (!Transformation.Matrix)
		return false;
	*Transformation.Matrix = matrix;
	return true;
}

} // namespace video
} // namespace pelune
