/*
 * Groups a shape's edges by style and turns them into meshes. execute_tesselate makes the
 * final_shape collectors for fills and lines, which share one curve_flattener, and deletes them
 * before it returns. In between, execute_feed_paths copies each non-empty path into the collectors
 * of its two fills and its line, where those styles exist, and flushes the collectors through the
 * matching accepter into the set.
 */
#include "swfrt/render/tessellation/execute_tesselate.h"

#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/shapes/shape_character_def.h"
#include "swfrt/render/tessellation/curve_flattener.h"
#include "swfrt/render/tessellation/final_shape.h"
#include "swfrt/render/tessellation/tesselator_accepter.h"

namespace swfrt
{

namespace
{

void execute_feed_path(final_shape* target, const path& p)
{
	target->begin_run(point(p.m_ax, p.m_ay));
	for (const edge& e : p.m_edges)
	{
		if (e.is_straight())
			target->add_point(point(e.m_ax, e.m_ay));
		else
			target->add_curve(target->m_last, point(e.m_cx, e.m_cy), point(e.m_ax, e.m_ay));
	}
	target->end_run();
}

void execute_flush_all(array<final_shape*>& shapes, mesh_set* set, tesselator_accepter* accepter)
{
	for (final_shape* f : shapes)
		f->flush(set, accepter);
}

void execute_delete_all(array<final_shape*>& shapes)
{
	for (final_shape* f : shapes)
		delete f;
}

void execute_feed_paths(mesh_set* set, const shape_character_def* shape, array<final_shape*>& fills,
	array<final_shape*>& lines, tesselator_accepter* fills_accepter, tesselator_accepter* lines_accepter)
{
	set->new_layer();
	const array<path>& paths = shape->m_paths;
	for (int i = 0; i < paths.size(); ++i)
	{
		const path& p = paths[i];
		if (p.is_empty())
			continue;
		const bool new_layer_follows = i + 1 < paths.size() && paths[i + 1].m_new_shape;
		const bool ends_sub_shape = i + 1 == paths.size() || new_layer_follows;
		// Style numbers in a path count from one and zero means none: an m_fill0 of 3 picks
		// fills[2], while 0 gives -1 and fails the range test below.
		const int fill0 = p.m_fill0 - 1, fill1 = p.m_fill1 - 1, line = p.m_line - 1;
		if (fill0 >= 0 && fill0 < shape->m_fill_styles.size())
			execute_feed_path(fills[fill0], p);
		if (fill1 >= 0 && fill1 < shape->m_fill_styles.size())
			execute_feed_path(fills[fill1], p);
		if (line >= 0 && line < lines.size())
			execute_feed_path(lines[line], p);
		if (ends_sub_shape)
			execute_flush_all(fills, set, fills_accepter);
		// Strokes are flushed after each path fed, so runs of two paths never share a submission.
		execute_flush_all(lines, set, lines_accepter);
		// The new layer must wait for the flushes above, because they store into the set's last
		// layer.
		if (new_layer_follows)
			set->new_layer();
	}
}

} // namespace

void execute_tesselate(mesh_set* set, const shape_character_def* shape, float tolerance)
{
	// Zero, negative and NaN tolerances all fail the comparison and become 1.
	const float tol = tolerance > 0.0f ? tolerance : 1.0f;
	tesselator_accepter fills_accepter(false, false, tesselator_accepter::WINDING_ODD);
	tesselator_accepter lines_accepter(false, true, tesselator_accepter::WINDING_ODD);
	array<final_shape*> fills, lines;
	curve_flattener curves(tol);
	const int fill_count = shape->m_fill_styles.size() > 0 ? shape->m_fill_styles.size() : 1;
	for (int i = 0; i < fill_count; ++i)
		fills.push_back(new (swf::MEMHINT_DEFAULT) final_shape(false, i, &curves));
	for (int i = 0; i < shape->m_line_styles.size(); ++i)
		lines.push_back(new (swf::MEMHINT_DEFAULT) final_shape(true, i, &curves));
	// One null entry skips the whole feed, because the helpers dereference entries unchecked.
	bool complete = true;
	for (final_shape* f : fills)
		complete = complete && f;
	for (final_shape* f : lines)
		complete = complete && f;
	if (complete)
		execute_feed_paths(set, shape, fills, lines, &fills_accepter, &lines_accepter);
	execute_delete_all(fills);
	execute_delete_all(lines);
}

} // namespace swfrt
