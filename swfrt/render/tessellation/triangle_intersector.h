#ifndef SWFRT_RENDER_TRIANGLE_INTERSECTOR_H
#define SWFRT_RENDER_TRIANGLE_INTERSECTOR_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"

namespace swfrt
{

class tesselator_accepter;

//! Intersections of triangles through GLU: of two triangles as one triangle strip, and of two
//! areas given as triangle lists (three points a triangle) as a triangle list of their common
//! part. The areas go through GLU's outlines before they are cut into triangles again, so the
//! result holds about as many triangles as the common part has corners, however finely the
//! inputs were cut.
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

	//! out becomes triangles that cover what the triangles of in cover, without overlaps.
	void unite(const array<point>& in, array<point>* out);
	//! out becomes triangles of what both a and b cover; each of a and b must not overlap itself
	//! (as unite's results do not).
	void intersect(const array<point>& a, const array<point>& b, array<point>* out);
	//! out becomes triangles of what both a and b cover, without GLU: every triangle of a cut by
	//! every triangle of b that its bounds meet. Either list may overlap itself, and so may out.
	//! Costs the product of the lists' sizes and no more.
	static void clip_pairs(const array<point>& a, const array<point>& b, array<point>* out);
	//! Pairs of triangles the counts below look at, at most; past it they answer their limit.
	static constexpr long k_pairs_looked_at = 1 << 18;
	//! Pairs of triangles of tris whose bounds meet, counted up to limit (the count stops there):
	//! about how much work GLU's outline pass would have crossing them.
	static long overlapping_pairs(const array<point>& tris, long limit);
	//! The same between the triangles of a and those of b.
	static long overlapping_pairs(const array<point>& a, const array<point>& b, long limit);

private:
	//! Every triangle of each list as a contour of one winding (zero-area ones left out) through
	//! the outline pass, then the outlines into triangles.
	void run(tesselator_accepter* outlines, const array<point>* lists[], int list_count, array<point>* out);

	tesselator_accepter* m_accepter;
	tesselator_accepter* m_union;
	tesselator_accepter* m_common;
	tesselator_accepter* m_fill;
};

} // namespace swfrt

#endif
