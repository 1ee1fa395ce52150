#ifndef SWFRT_RENDER_TESSELATOR_ACCEPTER_H
#define SWFRT_RENDER_TESSELATOR_ACCEPTER_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"
#include "swfrt/render/shapes/mesh.h"

class GLUtesselator;

namespace swfrt
{

//! One GLU tessellator object and what it delivers: in strip mode one running triangle strip,
//! otherwise points with 16-bit triangle indices in chunks of at most 65536 points. Vertices
//! handed to GLU live in a process-wide pool that each submission resets.
class tesselator_accepter : public player_allocated
{
public:
	enum
	{
		PRIMITIVE_LINE_LOOP = 2,
		PRIMITIVE_LINE_STRIP = 3,
		PRIMITIVE_TRIANGLES = 4,
		PRIMITIVE_TRIANGLE_STRIP = 5,
		PRIMITIVE_TRIANGLE_FAN = 6
	};

	//! Which windings are inside: odd ones; any but zero (the union of same-winding contours);
	//! two or more (what two same-winding, non-overlapping sets both cover).
	enum winding_rule
	{
		WINDING_ODD,
		WINDING_NONZERO,
		WINDING_ABS_GEQ_TWO
	};

	tesselator_accepter(bool use_strips, bool boundary_only, winding_rule rule);
	~tesselator_accepter();
	tesselator_accepter(const tesselator_accepter&) = delete;
	tesselator_accepter& operator=(const tesselator_accepter&) = delete;

	//! Empties the pool and the collected output, and begins a polygon.
	void begin_polygon();
	//! A vertex of the current contour; false when the pool refuses it.
	bool add_vertex(float x, float y);
	void begin_contour();
	void end_contour();
	void end_polygon();

	//! GLU hands out the outlines of what lies inside instead of triangles: each a loop of
	//! m_points from its entry of m_loops to the next (or the end), not repeating its first point.
	void set_glu_contours();

	//! The primitive delivered so far as plain vertices, for outline mode.
	void set_outline_vertices();
	void add_outline_vertex(const point& p) { m_vertices.push_back(p); }

	static void callback_begin(unsigned int type, void* data);
	static void callback_vertex(void* vertex, void* data);
	static void callback_combine(double coords[3], void* vertex_data[4], float weight[4], void** out, void* data);
	static void callback_error(unsigned int error, void* data);
	static void callback_end_tris(void* data);
	static void callback_end_strip(void* data);

	//! Records a submission may take; past it the pool refuses.
	static constexpr int k_max_pool_records = 1 << 20;
	//! The pool's records in use.
	static int get_pool_used();

	int m_type;
	array<point> m_vertices;
	array<point> m_points;
	array<unsigned short> m_indices;
	//! Index mode: where each chunk of m_points and m_indices begins.
	array<mesh::list_chunk> m_chunks;
	//! Contour mode: where each loop of m_points begins.
	array<int> m_loops;
	bool m_boundary_only;
	bool m_use_strips;
	GLUtesselator* m_tess;

private:
	void end_tris();
	void end_strip();
	void add_index(int i);
};

} // namespace swfrt

#endif
