#ifndef SWFRT_RENDER_TRIANGLE_INTERSECTOR_H
#define SWFRT_RENDER_TRIANGLE_INTERSECTOR_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"

namespace swfrt
{

class tesselator_accepter;

//! The intersection of two triangles as one triangle strip, through GLU: both are given as
//! contours of one winding, and only what both cover is kept.
class triangle_intersector : public player_allocated
{
public:
	triangle_intersector();
	~triangle_intersector();
	triangle_intersector(const triangle_intersector&) = delete;
	triangle_intersector& operator=(const triangle_intersector&) = delete;

	//! out becomes the strip (degenerate joins between GLU's primitives); empty when the
	//! triangles do not overlap.
	void process(const point a[3], const point b[3], array<point>* out);

private:
	tesselator_accepter* m_accepter;
};

} // namespace swfrt

#endif
