// Clip masks of render_handler_pelune. Every mask level stamps its own depth, drawn without
// colour; content inside the mask is drawn at that depth with an "Equal" test. From the second
// level on, the submitted triangles are gathered, and at the end of the submission their area is
// intersected with the parent level's area on the CPU in one pass; only the intersection is
// stamped. The intersection is cut anew into triangles, so a level holds about as many as its
// area has corners and nesting costs linearly in depth, not as a product of the levels' sizes.
// GLU does that while the triangles cross few times; a level whose triangles cross more often is
// cut pair by pair, within a budget per level and per frame, and past it by its parent's bounds.

#include <algorithm>

#include "swfrt/base/log.h"
#include "swfrt/render/handler/swfrt_render_handler_pelune.h"
#include "swfrt/render/tessellation/triangle_intersector.h"

namespace swfrt
{

using namespace pelune;

namespace
{

const float mask_depth_step = 0.001f;
//! Points a mask run feeds at once: whole triangles, so a flush between runs keeps them whole.
const int mask_run_points = 255;

} // namespace

const array<point>* render_handler_pelune::get_mask_triangles(int level) const
{
	return level >= 1 && level <= m_mask_stack.size() ? m_mask_stack[level - 1] : nullptr;
}

void render_handler_pelune::begin_submit_mask()
{
	flush();
	if (m_batcher.getBlend() != blend_mode::MASK_SUBMIT)
		flush();
	m_batcher.setBlend(blend_mode::MASK_SUBMIT);
	++m_mask_level;
	if (m_masks_this_frame < MAX_MASKS_PER_FRAME)
	{
		++m_masks_this_frame;
		m_mask_depth += mask_depth_step;
	}
	else if (m_masks_this_frame++ == MAX_MASKS_PER_FRAME)
		log_error("more than %d masks in one frame: the later ones share the last mask depth\n",
			MAX_MASKS_PER_FRAME);
	while (m_mask_stack.size() < m_mask_level)
	{
		m_mask_stack.push_back(new (swf::MEMHINT_DEFAULT) array<point>());
		m_mask_united.push_back(false);
	}
	m_mask_united[m_mask_level - 1] = false;
	m_batcher.applyMaskState(BufferedRenderer::MASK_SUBMIT);
}

bool render_handler_pelune::process_mask_intersection(Vertex* vertices, int count, const unsigned short* indices,
	int index_count, video::E_PRIMITIVE_TYPE type)
{
	if (m_mask_level <= 0 || m_batcher.getBlend() != blend_mode::MASK_SUBMIT || count <= 2)
		return false;
	m_mask_scratch.resize(0);
	if (type == video::EPT_TRIANGLE_STRIP)
	{
		for (int k = 2; k < count; ++k)
			for (int c = k - 2; c <= k; ++c)
				m_mask_scratch.push_back(point(vertices[c].m_x, vertices[c].m_y));
	}
	else if (!indices || index_count == 0)
	{
		for (int i = 0; i < count / 3 * 3; ++i)
			m_mask_scratch.push_back(point(vertices[i].m_x, vertices[i].m_y));
	}
	else
	{
		for (int i = 0; i < index_count / 3 * 3; ++i)
			if (indices[i] < count)
				m_mask_scratch.push_back(point(vertices[indices[i]].m_x, vertices[indices[i]].m_y));
		m_mask_scratch.resize(m_mask_scratch.size() / 3 * 3);
	}
	array<point>& level = *m_mask_stack[m_mask_level - 1];
	for (int i = 0; i < m_mask_scratch.size(); ++i)
		level.push_back(m_mask_scratch[i]);
	return m_mask_level > 1;
}

void render_handler_pelune::intersect_mask_level()
{
	array<point>& level = *m_mask_stack[m_mask_level - 1];
	array<point>& parent = *m_mask_stack[m_mask_level - 2];
	// GLU's outline pass costs about as many crossings as the triangles' bounds meet: it unites
	// and intersects only while they meet few enough times. The first level's shapes were drawn
	// as they came and may overlap one another; GLU's results never do.
	const long glu = std::min(k_mask_glu_pairs, k_mask_pairs_per_frame - m_mask_work);
	bool parent_united = m_mask_united[m_mask_level - 2];
	const long parent_pairs = parent_united ? 0 : triangle_intersector::overlapping_pairs(parent, glu);
	if (!parent_united && parent_pairs <= glu)
	{
		m_mask_work += parent_pairs;
		m_intersector->unite(parent, &m_intersection);
		parent = m_intersection;
		parent_united = m_mask_united[m_mask_level - 2] = true;
	}
	const long level_pairs = parent_united ? triangle_intersector::overlapping_pairs(level, glu) : glu + 1;
	const long common_pairs = level_pairs <= glu ? triangle_intersector::overlapping_pairs(level, parent, glu) : glu + 1;
	if (level_pairs + common_pairs <= glu)
	{
		m_mask_work += level_pairs + common_pairs;
		m_intersector->unite(level, &m_intersection);
		m_intersector->intersect(m_intersection, parent, &level);
		m_mask_united[m_mask_level - 1] = true;
		return;
	}
	clip_mask_level(level, parent);
}

void render_handler_pelune::clip_mask_level(array<point>& level, const array<point>& parent)
{
	const long level_count = level.size() / 3, parent_count = parent.size() / 3;
	const long budget = std::min(k_mask_pairs_per_triangle * (level_count + parent_count),
		k_mask_pairs_per_frame - m_mask_work);
	if (level_count * parent_count <= budget)
	{
		m_mask_work += level_count * parent_count;
		triangle_intersector::clip_pairs(level, parent, &m_intersection);
		level = m_intersection;
		return;
	}
	if (!m_mask_budget_told)
	{
		log_error("nested masks of %ld and %ld triangles cross too often: the inner one is cut by its "
				  "parent's bounds only\n", level_count, parent_count);
		m_mask_budget_told = true;
	}
	m_mask_work += 2 * level_count;
	array<point> bounds;
	if (parent.size() >= 3)
	{
		float x0 = parent[0].m_x, y0 = parent[0].m_y, x1 = x0, y1 = y0;
		for (const point& p : parent)
		{
			x0 = std::min(x0, p.m_x);
			y0 = std::min(y0, p.m_y);
			x1 = std::max(x1, p.m_x);
			y1 = std::max(y1, p.m_y);
		}
		const point corners[6] = {point(x0, y0), point(x1, y0), point(x1, y1), point(x0, y0), point(x1, y1), point(x0, y1)};
		for (const point& c : corners)
			bounds.push_back(c);
	}
	triangle_intersector::clip_pairs(level, bounds, &m_intersection);
	level = m_intersection;
}

void render_handler_pelune::stamp_mask_triangles(const array<point>& triangles)
{
	m_batcher.setTexture(white_texture());
	ensure_scratch(mask_run_points + 1);
	for (int first = 0; first < triangles.size(); first += mask_run_points)
	{
		const int n = std::min(mask_run_points, triangles.size() - first);
		for (int i = 0; i < n; ++i)
		{
			Vertex& v = m_scratch[i];
			v.m_x = triangles[first + i].m_x;
			v.m_y = triangles[first + i].m_y;
			v.m_z = m_mask_depth;
			v.m_u = v.m_v = 0;
			v.m_r = v.m_g = v.m_b = v.m_a = 255;
		}
		m_batcher.queueBuffer(m_scratch, n, video::EPT_TRIANGLES);
	}
	flush();
}

void render_handler_pelune::end_submit_mask()
{
	if (m_mask_level > 1)
	{
		intersect_mask_level();
		stamp_mask_triangles(*m_mask_stack[m_mask_level - 1]);
	}
	flush();
	if (m_batcher.getBlend() != blend_mode::NORMAL)
		flush();
	m_batcher.setBlend(blend_mode::NORMAL);
	m_batcher.applyMaskState(BufferedRenderer::MASK_USE);
}

void render_handler_pelune::disable_mask()
{
	flush();
	if (m_mask_level <= 0)
		return;
	--m_mask_level;
	m_batcher.applyMaskState(BufferedRenderer::MASK_OFF);
	m_mask_stack[m_mask_level]->resize(0);
	if (m_mask_level == 0)
		return;
	m_batcher.applyMaskState(BufferedRenderer::MASK_SUBMIT);
	stamp_mask_triangles(*m_mask_stack[m_mask_level - 1]);
	m_batcher.applyMaskState(BufferedRenderer::MASK_USE);
}

} // namespace swfrt
