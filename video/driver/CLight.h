#ifndef PELUNE_VIDEO_CLIGHT_H
#define PELUNE_VIDEO_CLIGHT_H

#include <boost/intrusive_ptr.hpp>

#include "core/CMatrix4.h"
#include "core/Matrix4Pool.h"
#include "core/SColorf.h"
#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video
{

enum E_LIGHT_TYPE
{
	ELT_POINT = 0,
	ELT_SPOT,
	ELT_DIRECTIONAL,
	ELT_AMBIENT,
	ELT_COUNT
};

//! "Point", "Spot", "Directional", "Ambient".
const char* const* getStringsInternal(E_LIGHT_TYPE*);

//! Where a light finds its transformation: its own pooled matrix (Attached false), or the
//! absolute matrix of an owner (a light scene node) that fills Matrix (Attached true).
struct STransformationSource
{
	core::CMatrix4<float>* Matrix;
	bool Attached;
};

//! A light record, always held through intrusive_ptr.
class CLight
{
public:
	//! With source, the light writes its transformation record's address there and waits for
	//! the owner to fill it; without, it owns an identity matrix from the pool.
	explicit CLight(STransformationSource** source = nullptr);
	//! Copies the values, never the transformation, which is set up from source as above.
	CLight(const CLight& other, STransformationSource** source = nullptr);
	//! Inline: attribute lists below the driver library release lights too.
	~CLight()
	{
		if (!Transformation.Attached && Transformation.Matrix)
		{
			Transformation.Matrix->~CMatrix4<float>();
			memory::Matrix4Pool::free(Transformation.Matrix);
		}
	}
	CLight& operator=(const CLight&) = delete;

	static boost::intrusive_ptr<CLight> allocate(STransformationSource** source = nullptr);
	boost::intrusive_ptr<CLight> clone(STransformationSource** source = nullptr) const;

	//! False (and an error line) for an attached light.
	bool setAbsoluteTransformation(const core::CMatrix4<float>& matrix);
	//! The current transformation (null while an owner has not filled it).
	const core::CMatrix4<float>* getAbsoluteTransformation() const { return Transformation.Matrix; }
	bool isAttached() const { return Transformation.Attached; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

	friend void intrusive_ptr_add_ref(const CLight* p) { ++p->ReferenceCounter; }
	friend void intrusive_ptr_release(const CLight* p)
	{
		if (--p->ReferenceCounter == 0)
			delete p;
	}
	u32 getReferenceCount() const { return ReferenceCounter; }

private:
	void setupTransformation(STransformationSource** source);

	mutable u32 ReferenceCounter;

public:
	SColorf AmbientColor;
	SColorf DiffuseColor;
	SColorf SpecularColor;
	//! Constant, linear, quadratic.
	core::vector3d<float> Attenuation;
	f32 Radius;
	f32 InnerConeAngle;
	f32 OuterConeAngle;
	f32 Falloff;
	STransformationSource Transformation;
	u16 Type;
	bool CastShadows;
};

} // namespace video
} // namespace pelune

#endif
