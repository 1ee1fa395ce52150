/*
 * Converts a pass's render state to and from named attributes, with enumerations looked up in
 * their string tables. Writing widens the bit-fields to the attribute types; reading narrows them
 * again, which is where values need limiting. Both methods must use the same attribute names, or a
 * written value would not be found on reading. Enumeration fields fall back to the value already
 * in the object, so the caller's starting state matters, while the other fields take what the
 * attribute getters return.
 */
#include "video/driver/SRenderState.h"

#include "core/attributes/IAttributes.h"

namespace pelune
{
namespace video
{
namespace detail
{
namespace renderpass
{

namespace
{
// The null pointer carries no data; its type picks the getStringsInternal overload for E.
template <class E>
const char* const* names()
{
	return getStringsInternal(static_cast<E*>(nullptr));
}

// The literal's value when it names one that fits the field, else the field's current value.
template <class E>
u32 readEnum(io::IAttributes* in, const char* name, u32 current, u32 fieldBits)
{
	// The result is kept signed so that a negative one can be told apart and treated as no match.
	const s32 value = in->getEnum(name, names<E>());
	// fieldBits must equal the width declared in SRenderState. With 3 bits the limit is 1 << 3 =
	// 8, so 0 to 7 are accepted, while 8 or -1 gives current. Passing 4 for a 3-bit field would
	// let 9 through, and the assignment would cut it to 1.
	return (value >= 0 && static_cast<u32>(value) < (1u << fieldBits)) ? static_cast<u32>(value) : current;
}
} // namespace

// Values are written even when their feature is disabled, so blend factors, for example, are kept
// while BlendEnable is off. The Unused bits are not written.
void SRenderState::serializeAttributes(io::IAttributes* out) const
{
	out->addBool("BlendEnable", BlendEnable != 0, false);
	out->addColor("BlendColor", BlendColor, false);
	out->addEnum("BlendEquation", static_cast<s32>(BlendEquation), names<E_BLEND_EQUATION>(), false);
	out->addEnum("BlendFactorSrc", static_cast<s32>(BlendFactorSrc), names<E_BLEND_FACTOR>(), false);
	out->addEnum("BlendFactorDest", static_cast<s32>(BlendFactorDest), names<E_BLEND_FACTOR>(), false);
	out->addBool("CullFaceEnable", CullFaceEnable != 0, false);
	out->addEnum("CullFace", static_cast<s32>(CullFace), names<E_FACE_SIDE>(), false);
	out->addEnum("FrontFace", static_cast<s32>(FrontFace), names<E_FACE_WINDING>(), false);
	out->addBool("DepthTestEnable", DepthTestEnable != 0, false);
	out->addEnum("DepthFunc", static_cast<s32>(DepthFunc), names<E_COMPARE_FUNC>(), false);
	out->addBool("DepthMask", DepthMask != 0, false);
	out->addFloat("LineWidth", LineWidth, false);
	out->addFloat("PointSize", PointSize, false);
	out->addEnum("PolygonModeFront", static_cast<s32>(PolygonModeFront), names<E_POLYGON_MODE>(), false);
	out->addEnum("PolygonModeBack", static_cast<s32>(PolygonModeBack), names<E_POLYGON_MODE>(), false);
	out->addBool("PolygonOffsetFillEnable", PolygonOffsetFillEnable != 0, false);
	out->addBool("PolygonOffsetLineEnable", PolygonOffsetLineEnable != 0, false);
	out->addBool("PolygonOffsetPointEnable", PolygonOffsetPointEnable != 0, false);
	out->addFloat("PolygonOffsetFactor", PolygonOffsetFactor, false);
	out->addFloat("PolygonOffsetUnits", PolygonOffsetUnits, false);
	out->addBool("SampleAlphaToCoverageEnable", SampleAlphaToCoverageEnable != 0, false);
	out->addBool("SampleCoverageEnable", SampleCoverageEnable != 0, false);
	out->addBool("SampleCoverageInvert", SampleCoverageInvert != 0, false);
	out->addFloat("SampleCoverageValue", SampleCoverageValue, false);
	out->addBool("StencilTestEnable", StencilTestEnable != 0, false);
	out->addEnum("StencilFunc", static_cast<s32>(StencilFunc), names<E_COMPARE_FUNC>(), false);
	out->addInt("StencilFuncRef", static_cast<s32>(StencilFuncRef), false);
	out->addInt("StencilFuncMask", static_cast<s32>(StencilFuncMask), false);
	out->addEnum("StencilOpFail", static_cast<s32>(StencilOpFail), names<E_STENCIL_OP>(), false);
	out->addEnum("StencilOpZFail", static_cast<s32>(StencilOpZFail), names<E_STENCIL_OP>(), false);
	out->addEnum("StencilOpZPass", static_cast<s32>(StencilOpZPass), names<E_STENCIL_OP>(), false);
}

// Unused is not touched here, so it keeps the zero set by the constructor and the byte-wise
// comparison stays valid.
void SRenderState::deserializeAttributes(io::IAttributes* in)
{
	BlendEnable = in->getBool("BlendEnable");
	BlendColor = in->getColor("BlendColor");
	// A bit-field cannot bind to a non-const reference, so the current value goes in by copy and
	// the result is assigned back.
	BlendEquation = readEnum<E_BLEND_EQUATION>(in, "BlendEquation", BlendEquation, 3);
	BlendFactorSrc = readEnum<E_BLEND_FACTOR>(in, "BlendFactorSrc", BlendFactorSrc, 4);
	BlendFactorDest = readEnum<E_BLEND_FACTOR>(in, "BlendFactorDest", BlendFactorDest, 4);
	CullFaceEnable = in->getBool("CullFaceEnable");
	CullFace = readEnum<E_FACE_SIDE>(in, "CullFace", CullFace, 2);
	// The field is one bit wide, so just the values 0 and 1 are accepted.
	FrontFace = readEnum<E_FACE_WINDING>(in, "FrontFace", FrontFace, 1);
	DepthTestEnable = in->getBool("DepthTestEnable");
	DepthFunc = readEnum<E_COMPARE_FUNC>(in, "DepthFunc", DepthFunc, 3);
	DepthMask = in->getBool("DepthMask");
	LineWidth = in->getFloat("LineWidth");
	PointSize = in->getFloat("PointSize");
	PolygonModeFront = readEnum<E_POLYGON_MODE>(in, "PolygonModeFront", PolygonModeFront, 2);
	PolygonModeBack = readEnum<E_POLYGON_MODE>(in, "PolygonModeBack", PolygonModeBack, 2);
	PolygonOffsetFillEnable = in->getBool("PolygonOffsetFillEnable");
	PolygonOffsetLineEnable = in->getBool("PolygonOffsetLineEnable");
	PolygonOffsetPointEnable = in->getBool("PolygonOffsetPointEnable");
	PolygonOffsetFactor = in->getFloat("PolygonOffsetFactor");
	PolygonOffsetUnits = in->getFloat("PolygonOffsetUnits");
	SampleAlphaToCoverageEnable = in->getBool("SampleAlphaToCoverageEnable");
	SampleCoverageEnable = in->getBool("SampleCoverageEnable");
	SampleCoverageInvert = in->getBool("SampleCoverageInvert");
	SampleCoverageValue = in->getFloat("SampleCoverageValue");
	StencilTestEnable = in->getBool("StencilTestEnable");
	StencilFunc = readEnum<E_COMPARE_FUNC>(in, "StencilFunc", StencilFunc, 3);
	// Masked to the field's eight bits rather than range checked: 300 becomes 44 and -1 becomes
	// 255.
	StencilFuncRef = static_cast<u32>(in->getInt("StencilFuncRef")) & 0xffu;
	StencilFuncMask = static_cast<u32>(in->getInt("StencilFuncMask")) & 0xffu;
	StencilOpFail = readEnum<E_STENCIL_OP>(in, "StencilOpFail", StencilOpFail, 3);
	StencilOpZFail = readEnum<E_STENCIL_OP>(in, "StencilOpZFail", StencilOpZFail, 3);
	StencilOpZPass = readEnum<E_STENCIL_OP>(in, "StencilOpZPass", StencilOpZPass, 3);
}

} // namespace renderpass
} // namespace detail
} // namespace video
} // namespace pelune
