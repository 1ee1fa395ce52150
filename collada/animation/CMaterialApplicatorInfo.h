#ifndef PELUNE_COLLADA_CMATERIALAPPLICATORINFO_H
#define PELUNE_COLLADA_CMATERIALAPPLICATORINFO_H

#include "collada/animation/CApplicatorInfo.h"
#include "core/Types.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! A material parameter target: the channel's parameter name and the renderer's id for it.
class CMaterialApplicatorInfo : public CApplicatorInfo
{
public:
	CMaterialApplicatorInfo(const char* name, u32 id) : ParameterName(name), ParameterId(id) {}

	CApplicatorInfo* clone() const override { return new CMaterialApplicatorInfo(ParameterName, ParameterId); }

	u16 getParameterId() const { return static_cast<u16>(ParameterId & 0xFFFFu); }

	//! Not owned: the text lives in the resource.
	const char* ParameterName;
	u32 ParameterId;
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
