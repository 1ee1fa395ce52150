/*
 * Feeds contours to a GLU tessellator and gathers what it returns through static callbacks. GLU
 * delivers one primitive at a time into m_vertices; the end callback then merges it into m_points,
 * either as indexed triangles in chunks or as one running strip. Vertex records come from a single
 * pool shared by all accepters, and begin_polygon rewinds it, so one polygon must be ended before
 * another begins on any accepter. Collected points are copies and stay until the same accepter's
 * next begin_polygon.
 */
#include "swfrt/render/tessellation/tesselator_accepter.h"

#include <GL/glu.h>

#include "swfrt/base/log.h"

namespace swfrt
{

namespace
{

struct tesselator_vertex
{
	double m_coords[3];
};

//! GLU keeps pointers to the vertices it is given until the polygon ends, so records live in
//! blocks that never move; the pool grows a block at a time up to its limit.
class tesselator_vertex_pool
{
public:
	static const int k_block_records = 8192;

	~tesselator_vertex_pool()
	{
		for (tesselator_vertex* b : m_blocks)
			free_internal(b, sizeof(tesselator_vertex) * k_block_records);
	}

	// Only the count goes back to zero; the blocks are kept for the next polygon and freed in the
	// destructor.
	void reset() { m_used = 0; }
	int used() const { return m_used; }

	tesselator_vertex* take(double x, double y, double z)
	{
		if (m_used >= tesselator_accepter::k_max_pool_records)
			return nullptr;
		// Records are taken in order, so the block wanted either exists or is the next to add:
		// record 8191 is the last of block 0, record 8192 the first of block 1.
		const int block = m_used / k_block_records;
		if (block == m_blocks.size())
		{
			void* b = malloc_internal(sizeof(tesselator_vertex) * k_block_records, swf::MEMHINT_DEFAULT);
			if (!b || !m_blocks.push_back(static_cast<tesselator_vertex*>(b)))
			{
				free_internal(b, sizeof(tesselator_vertex) * k_block_records);
				return nullptr;
			}
		}
		tesselator_vertex* v = &m_blocks[block][m_used % k_block_records];
		++m_used;
		v->m_coords[0] = x;
		v->m_coords[1] = y;
		v->m_coords[2] = z;
		return v;
	}

private:
	array<tesselator_vertex*> m_blocks;
	int m_used = 0;
};

tesselator_vertex_pool s_tesselator_accepter_allocator;
// Never cleared, so the message is logged once per process, not once per polygon.
bool s_tesselator_pool_warned = false;

void tesselator_pool_refused()
{
	if (s_tesselator_pool_warned)
		return;
	s_tesselator_pool_warned = true;
	log_error("tesselator: more than %d vertices in one polygon; the rest is dropped\n",
		tesselator_accepter::k_max_pool_records);
}

} // namespace

tesselator_accepter::tesselator_accepter(bool use_strips, bool boundary_only, winding_rule rule)
	: m_type(0), m_boundary_only(boundary_only), m_use_strips(use_strips), m_tess(gluNewTess())
{
	// Without a tessellator the object can still be called: each method that uses GLU tests m_tess
	// first.
	if (!m_tess)
	{
		log_error("tesselator: GLU gave no tessellator\n");
		return;
	}
	const GLdouble glu_rule = rule == WINDING_ABS_GEQ_TWO ? GLU_TESS_WINDING_ABS_GEQ_TWO
		: rule == WINDING_NONZERO                       ? GLU_TESS_WINDING_NONZERO
														: GLU_TESS_WINDING_ODD;
	gluTessProperty(m_tess, GLU_TESS_WINDING_RULE, glu_rule);
	gluTessProperty(m_tess, GLU_TESS_BOUNDARY_ONLY, boundary_only ? 1.0 : 0.0);
	// The _DATA callbacks receive the pointer given to gluTessBeginPolygon as their last argument,
	// which is how these static functions find their accepter. With no edge flag callback
	// registered, GLU may deliver strips and fans besides separate triangles.
	gluTessCallback(m_tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(callback_begin));
	gluTessCallback(m_tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(callback_vertex));
	gluTessCallback(m_tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(callback_combine));
	gluTessCallback(m_tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(callback_error));
	gluTessCallback(m_tess, GLU_TESS_END_DATA,
		reinterpret_cast<_GLUfuncptr>(use_strips ? callback_end_strip : callback_end_tris));
}

tesselator_accepter::~tesselator_accepter()
{
	if (m_tess)
		gluDeleteTess(m_tess);
}

int tesselator_accepter::get_pool_used()
{
	return s_tesselator_accepter_allocator.used();
}

void tesselator_accepter::begin_polygon()
{
	s_tesselator_accepter_allocator.reset();
	m_vertices.resize(0);
	m_points.resize(0);
	m_indices.resize(0);
	m_chunks.resize(0);
	m_loops.resize(0);
	if (m_tess)
		gluTessBeginPolygon(m_tess, this);
}

bool tesselator_accepter::add_vertex(float x, float y)
{
	tesselator_vertex* v = s_tesselator_accepter_allocator.take(x, y, 0.0);
	if (!v)
	{
		tesselator_pool_refused();
		return false;
	}
	// In boundary mode the points bypass GLU and collect in m_vertices, yet each still takes a
	// record, so the pool's limit holds there too.
	if (m_boundary_only)
		m_vertices.push_back(point(x, y));
	else if (m_tess)
		gluTessVertex(m_tess, v->m_coords, v);
	return true;
}

void tesselator_accepter::begin_contour()
{
	if (m_tess)
		gluTessBeginContour(m_tess);
}

void tesselator_accepter::end_contour()
{
	if (m_tess)
		gluTessEndContour(m_tess);
}

void tesselator_accepter::end_polygon()
{
	if (m_tess)
		gluTessEndPolygon(m_tess);
}

void tesselator_accepter::set_glu_contours()
{
	// Changes GLU's property but not m_boundary_only, so add_vertex goes on feeding GLU; the loops
	// come back through end_tris.
	if (m_tess)
		gluTessProperty(m_tess, GLU_TESS_BOUNDARY_ONLY, 1.0);
}

void tesselator_accepter::set_outline_vertices()
{
	m_type = PRIMITIVE_LINE_STRIP;
	m_vertices.resize(0);
}

void tesselator_accepter::callback_begin(unsigned int type, void* data)
{
	tesselator_accepter* a = static_cast<tesselator_accepter*>(data);
	a->m_type = static_cast<int>(type);
	a->m_vertices.resize(0);
}

void tesselator_accepter::callback_vertex(void* vertex, void* data)
{
	if (!vertex)
		return;
	const tesselator_vertex* v = static_cast<const tesselator_vertex*>(vertex);
	static_cast<tesselator_accepter*>(data)->m_vertices.push_back(
		point(static_cast<float>(v->m_coords[0]), static_cast<float>(v->m_coords[1])));
}

// GLU asks for a new vertex where edges cross or vertices merge. It must outlive this call, so it
// takes a pool record and counts against the same limit; the weights go unused because a vertex
// carries nothing but its position.
void tesselator_accepter::callback_combine(double coords[3], void*[4], float[4], void** out, void*)
{
	tesselator_vertex* v = s_tesselator_accepter_allocator.take(coords[0], coords[1], coords[2]);
	if (!v)
		tesselator_pool_refused();
	*out = v;
}

void tesselator_accepter::callback_error(unsigned int, void*) {}

void tesselator_accepter::callback_end_tris(void* data)
{
	static_cast<tesselator_accepter*>(data)->end_tris();
}

void tesselator_accepter::callback_end_strip(void* data)
{
	static_cast<tesselator_accepter*>(data)->end_strip();
}

void tesselator_accepter::add_index(int i)
{
	m_indices.push_back(static_cast<unsigned short>(i));
}

void tesselator_accepter::end_tris()
{
	const int n = m_vertices.size();
	const bool triangles =
		m_type == PRIMITIVE_TRIANGLES || m_type == PRIMITIVE_TRIANGLE_STRIP || m_type == PRIMITIVE_TRIANGLE_FAN;
	if (triangles)
	{
		if (n > mesh::k_max_chunk_points)
		{
			log_error("tesselator: a primitive of %d points does not fit 16-bit indices; dropped\n", n);
			return;
		}
		// Indices count from their chunk's first point; a primitive that would pass 65536
		// points starts a new chunk.
		const int chunk_first = m_chunks.empty() ? 0 : m_chunks.back().m_first_point;
		// With 65000 points in the chunk, a fan of 1000 would reach 66000, so a new chunk starts
		// at the current ends of both arrays. This has to precede appending, or the chunk's first
		// point would be wrong.
		if (m_chunks.empty() || m_points.size() - chunk_first + n > mesh::k_max_chunk_points)
		{
			mesh::list_chunk c = {m_points.size(), m_indices.size()};
			m_chunks.push_back(c);
		}
	}
	if (m_type == PRIMITIVE_LINE_LOOP)
	{
		if (n > 0)
			m_loops.push_back(m_points.size());
		for (const point& p : m_vertices)
			m_points.push_back(p);
		return;
	}
	// The primitive's first index within its chunk, read before its points go in: with 65010
	// points and a chunk starting at 65000 it is 10. A fan of four then gives 10 11 12, 10 12 13.
	const int b = m_points.size() - (m_chunks.empty() ? 0 : m_chunks.back().m_first_point);
	for (const point& p : m_vertices)
		m_points.push_back(p);
	if (m_type == PRIMITIVE_TRIANGLES)
		for (int k = 0; k < n; ++k)
			add_index(b + k);
	else if (m_type == PRIMITIVE_TRIANGLE_STRIP)
		for (int k = 0; k + 2 < n; ++k)
			add_index(b + k), add_index(b + k + 1), add_index(b + k + 2);
	else if (m_type == PRIMITIVE_TRIANGLE_FAN)
		for (int k = 0; k + 2 < n; ++k)
			add_index(b), add_index(b + k + 1), add_index(b + k + 2);
}

void tesselator_accepter::end_strip()
{
	const int n = m_vertices.size();
	if (n == 0)
		return;
	// Primitives are bridged by repeating the last point here and the first new point in the
	// branches below. A B C followed by D E F becomes A B C C D D E F, whose four triangles in
	// between have no area.
	const bool joined = !m_points.empty();
	if (joined)
		m_points.push_back(m_points.back());
	const array<point>& v = m_vertices;
	if (m_type == PRIMITIVE_TRIANGLE_STRIP)
	{
		if (joined)
			m_points.push_back(v[0]);
		for (const point& p : v)
			m_points.push_back(p);
	}
	else if (m_type == PRIMITIVE_TRIANGLE_FAN && n >= 3)
	{
		// The fan is sent starting from v1, so that is the point to repeat. From v4 on the centre
		// v0 is put before each point, to form a triangle with it and its predecessor: five points
		// go out as v1 v0 v2 v3 v0 v4.
		if (joined)
			m_points.push_back(v[1]);
		m_points.push_back(v[1]);
		m_points.push_back(v[0]);
		m_points.push_back(v[2]);
		for (int i = 3; i < n; ++i)
		{
			if (i > 3)
				m_points.push_back(v[0]);
			m_points.push_back(v[i]);
		}
	}
	else if (m_type == PRIMITIVE_TRIANGLES)
	{
		if (joined)
			m_points.push_back(v[0]);
		for (int t = 0; t + 2 < n; t += 3)
		{
			m_points.push_back(v[t]);
			m_points.push_back(v[t + 1]);
			m_points.push_back(v[t + 2]);
			// Bridges to the next triangle only if a whole one follows: six vertices give v0 v1 v2
			// v2 v3 v3 v4 v5, with nothing left dangling after the last.
			if (t + 5 < n)
			{
				m_points.push_back(v[t + 2]);
				m_points.push_back(v[t + 3]);
			}
		}
	}
}

} // namespace swfrt
