#ifndef PELUNE_COLLADA_CAPPLICATORINFO_H
#define PELUNE_COLLADA_CAPPLICATORINFO_H

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! What a binding hands the apply operations about its target beyond the target's address.
class CApplicatorInfo
{
public:
	virtual ~CApplicatorInfo() {}
	virtual CApplicatorInfo* clone() const = 0;
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
