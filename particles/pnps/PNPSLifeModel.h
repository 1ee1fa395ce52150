#ifndef PELUNE_PS_PNPSLIFEMODEL_H
#define PELUNE_PS_PNPSLIFEMODEL_H

#include <algorithm>

#include "particles/PLifeModel.h"

namespace pelune
{
namespace ps
{

//! PNPS life spans and ageing; dead particles leave at once, the others keep their order.
template <class P>
class PNPSLifeModel : public PLifeModel<P>
{
public:
	void applyPLife(P* first, P* end) override
	{
		PLifeModel<P>::applyPLife(first, end);
		P* kept = std::remove_if(first, end, [](const P& p) { return p.life <= p.age || p.age < 0; });
		this->Particles.resize(static_cast<size_t>(kept - this->begin()));
	}
};

} // namespace ps
} // namespace pelune

#endif
