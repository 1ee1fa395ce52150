#ifndef PELUNE_COLLADA_CAPPLICATOR_H
#define PELUNE_COLLADA_CAPPLICATOR_H

#include <cstring>

#include "collada/animation/CMaterialApplicatorInfo.h"
#include "collada/animation/SValue.h"
#include "core/SColor.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "core/vector4d.h"
#include "video/driver/CLight.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! A value type V and the type P a target stores it as.
template <class V, class P>
struct SAnimationTypes
{
	typedef V Value;
	typedef P Parameter;
};

//! Writes a material parameter through the material's converting setter.
template <class Types>
struct SMaterialSetParam
{
};

//! The diffuse colour of a dynamic light.
struct SLightColor
{
};

//! Reads and writes the target of a descriptor.
template <class Target>
struct CApplicator;

namespace detail
{

template <class P>
P materialValue(const f32* v);

template <>
inline f32 materialValue<f32>(const f32* v)
{
	return v[0];
}
template <>
inline core::vector2d<f32> materialValue<core::vector2d<f32> >(const f32* v)
{
	return core::vector2d<f32>(v[0], v[1]);
}
template <>
inline core::vector3d<f32> materialValue<core::vector3d<f32> >(const f32* v)
{
	return core::vector3d<f32>(v[0], v[1], v[2]);
}
template <>
inline core::vector4d<f32> materialValue<core::vector4d<f32> >(const f32* v)
{
	return core::vector4d<f32>(v[0], v[1], v[2], v[3]);
}

//! Bytes 0 to 2 are red, green, blue; a three-byte colour is opaque.
inline video::SColor materialColor(const u8* v, int n)
{
	u8 bytes[4] = {v[0], v[1], v[2], n == 4 ? v[3] : static_cast<u8>(255)};
	u32 word;
	std::memcpy(&word, bytes, 4);
	return video::SColor(word);
}

} // namespace detail

template <class E, int N, class P>
struct CApplicator<SMaterialSetParam<SAnimationTypes<SValue<E, N>, P> > >
{
	typedef SValue<E, N> Value;

	static bool set(void* target, const Value& value, const CApplicatorInfo* info)
	{
		const CMaterialApplicatorInfo* param = static_cast<const CMaterialApplicatorInfo*>(info);
		if (!target || !param)
			return false;
		video::CMaterial* material = static_cast<video::CMaterial*>(target);
		if constexpr (std::is_same<E, u8>::value)
			return material->setParameterCvt(param->getParameterId(), 0, detail::materialColor(value.V, N));
		else
			return material->setParameterCvt(param->getParameterId(), 0, detail::materialValue<P>(value.V));
	}

	//! A material's value is not read back.
	static void get(const void*, Value&) {}
};

template <>
struct CApplicator<SLightColor>
{
	typedef SValue<u8, 3> Value;

	static bool set(void* target, const Value& value, const CApplicatorInfo*)
	{
		video::CLight* light = static_cast<video::CLight*>(target);
		light->DiffuseColor = video::SColorf(static_cast<f32>(value.V[0]) / 255.0f, static_cast<f32>(value.V[1]) / 255.0f,
											 static_cast<f32>(value.V[2]) / 255.0f, 1.0f);
		return true;
	}

	static void get(const void* target, Value& out)
	{
		const video::SColorf& c = static_cast<const video::CLight*>(target)->DiffuseColor;
		out.V[0] = static_cast<u8>(static_cast<u32>(c.r * 255.0f));
		out.V[1] = static_cast<u8>(static_cast<u32>(c.g * 255.0f));
		out.V[2] = static_cast<u8>(static_cast<u32>(c.b * 255.0f));
	}
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
