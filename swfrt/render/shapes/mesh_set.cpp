/*
 * Builds, draws and caches the tessellation of a shape. The constructor runs the tessellator into
 * a collector, which sorts trapezoids by fill style and, on flush, has strip builders write them
 * into the set's last layer. Line strips go to that layer directly. A layer owns its meshes and
 * strips, and a mesh's position in its layer is its fill style index. Methods that add content
 * work on the last layer, so new_layer has to come first.
 */
#include "swfrt/render/shapes/mesh_set.h"

#include "swfrt/base/hash.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/render/shapes/cache_reader.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/render/tessellation/tesselate.h"
#include "swfrt/render/tessellation/tesselating_shape.h"
#include "swfrt/render/tessellation/tri_stripper.h"

namespace swfrt
{

namespace
{

//! Gathers the tessellator's output: trapezoids per style into strip builders, line strips
//! straight into the set, all in one layer.
class collect_traps : public tesselate::trapezoid_accepter
{
public:
	// The layer is opened by the first line strip or by flush, whichever comes first, and the flag
	// keeps it to one.
	explicit collect_traps(mesh_set* set) : m_set(set), m_layer_pending(true) {}
	~collect_traps() override
	{
		for (const auto& e : m_strips)
			delete e.second;
	}

	void accept_trapezoid(int style, const tesselate::trapezoid& tr) override
	{
		tri_stripper* s = nullptr;
		// The first trapezoid of a style creates its builder; later ones join it. The collector
		// owns the builders until it is destroyed or drop_trapezoids deletes them.
		if (!m_strips.get(style, &s))
		{
			s = new (swf::MEMHINT_DEFAULT) tri_stripper();
			if (!s)
				return;
			m_strips.add(style, s);
		}
		// The two corners at y0 come first, then the two at y1, left before right in both pairs.
		s->add_trapezoid(point(tr.m_lx0, tr.m_y0), point(tr.m_rx0, tr.m_y0), point(tr.m_lx1, tr.m_y1),
			point(tr.m_rx1, tr.m_y1));
	}

	void drop_trapezoids() override
	{
		for (const auto& e : m_strips)
			delete e.second;
		m_strips.clear();
	}

	void accept_line_strip(int style, const point coords[], int coord_count) override
	{
		open_layer();
		m_set->add_line_strip(style, coords, coord_count);
	}

	// Has to run after the tessellator is done, since trapezoids reach the set only here. It opens
	// the layer even when nothing was collected, so a shape without output still has one.
	void flush()
	{
		open_layer();
		for (const auto& e : m_strips)
			e.second->flush(m_set, e.first);
	}

private:
	void open_layer()
	{
		if (!m_layer_pending)
			return;
		m_set->new_layer();
		m_layer_pending = false;
	}

	mesh_set* m_set;
	bool m_layer_pending;
	hash<int, tri_stripper*, fixed_size_hash<int> > m_strips;
};

} // namespace

// The pointers have to leave the other layer, whose destructor would otherwise delete the same
// objects. Copying is deleted for that reason.
mesh_set::layer::layer(layer&& other) noexcept
	: m_meshes(std::move(other.m_meshes)), m_line_strips(std::move(other.m_line_strips))
{
}

mesh_set::layer::~layer()
{
	for (mesh* m : m_meshes)
		delete m;
	for (line_strip* s : m_line_strips)
		delete s;
}

mesh_set::mesh_set() : m_error_tolerance(0.0f) {}

mesh_set::mesh_set(const tesselate::tesselating_shape* sh, float error_tolerance) : m_error_tolerance(error_tolerance)
{
	collect_traps accepter(this);
	sh->tesselate(error_tolerance, &accepter);
	accepter.flush();
}

void mesh_set::display(const matrix& m, const cxform& cx, const array<fill_style>& fills,
	const array<line_style>& lines, float ratio) const
{
	if (s_render_handler)
	{
		s_render_handler->set_matrix(m);
		s_render_handler->set_cxform(cx);
	}
	for (const layer& l : m_layers)
	{
		// A slot is null when its style got no triangles in this layer.
		for (int i = 0; i < l.m_meshes.size() && i < fills.size(); ++i)
			if (l.m_meshes[i])
				l.m_meshes[i]->display(fills[i], ratio);
		// Strips come after the layer's meshes, so strokes lie over its fills and under the next
		// layer.
		for (const line_strip* s : l.m_line_strips)
			if (s->m_style >= 0 && s->m_style < lines.size())
				s->display(lines[s->m_style], ratio);
	}
}

void mesh_set::new_layer()
{
	m_layers.resize(m_layers.size() + 1);
}

void mesh_set::expand_styles_to_include(int style)
{
	if (style < 0 || m_layers.empty())
		return;
	// Slots below the style may stay null: style 3 in an empty layer gives four slots with a mesh
	// in the last alone.
	array<mesh*>& meshes = m_layers.back().m_meshes;
	if (meshes.size() <= style)
		meshes.resize(style + 1);
	if (!meshes[style])
		meshes[style] = new (swf::MEMHINT_DEFAULT) mesh();
}

mesh* mesh_set::get_mutable_mesh(int style)
{
	expand_styles_to_include(style);
	// Null for a negative style or when there is no layer; a failed allocation leaves the slot
	// null as well, so callers have to check.
	if (style < 0 || m_layers.empty() || style >= m_layers.back().m_meshes.size())
		return nullptr;
	return m_layers.back().m_meshes[style];
}

void mesh_set::set_tri_strip(int style, const point pts[], int count)
{
	mesh* m = get_mutable_mesh(style);
	if (m)
		m->set_tri_strip(pts, count);
}

void mesh_set::add_line_strip(int style, const point coords[], int coord_count)
{
	if (m_layers.empty())
		return;
	line_strip* s = new (swf::MEMHINT_DEFAULT) line_strip(style, coords, coord_count);
	if (s)
		m_layers.back().m_line_strips.push_back(s);
}

void mesh_set::output_cached_data(kx_file* out) const
{
	write_cache_f32(out, m_error_tolerance);
	write_cache_i32(out, m_layers.size());
	for (const layer& l : m_layers)
	{
		write_cache_i32(out, l.m_meshes.size());
		for (const mesh* m : l.m_meshes)
		{
			// The presence byte keeps empty slots in the record, so that meshes return to the same
			// style index.
			const uint8_t present = m ? 1 : 0;
			out->write_bytes(&present, 1);
			if (m)
				m->output_cached_data(out);
		}
		write_cache_i32(out, l.m_line_strips.size());
		for (const line_strip* s : l.m_line_strips)
		{
			write_cache_i32(out, s->m_style);
			write_cache_i32(out, s->m_coords.size());
			for (float v : s->m_coords)
				write_cache_f32(out, v);
		}
	}
}

bool mesh_set::input_layer(cache_reader& in, layer& l)
{
	int slots = 0;
	// A slot takes at least its presence byte, hence the 1.
	if (!in.read_count(1, &slots) || !l.m_meshes.resize(slots))
		return false;
	for (mesh*& m : l.m_meshes)
	{
		uint8_t present = 0;
		if (!in.read_u8(&present))
			return false;
		if (!present)
			continue;
		// The mesh is put in its slot before it is read, so after a failure the layer's destructor
		// still deletes it.
		m = new (swf::MEMHINT_DEFAULT) mesh();
		if (!m || !m->input_cached_data(in))
			return false;
	}
	int strips = 0;
	// A strip takes at least 8 bytes: its style and its float count, four each.
	if (!in.read_count(8, &strips))
		return false;
	for (int i = 0; i < strips; ++i)
	{
		line_strip* s = new (swf::MEMHINT_DEFAULT) line_strip();
		// The layer takes the strip before its data is read, so the failures below need no delete;
		// if the layer cannot take it, it is deleted here.
		if (!s || !l.m_line_strips.push_back(s))
		{
			delete s;
			return false;
		}
		int32_t style = 0;
		int n = 0;
		if (!in.read_i32(&style) || !in.read_count(4, &n) || (n & 1) || !s->m_coords.resize(n))
			return false;
		s->m_style = style;
		for (float& v : s->m_coords)
			if (!in.read_f32(&v))
				return false;
	}
	return true;
}

bool mesh_set::input_cached_data(cache_reader& in)
{
	int layers = 0;
	// Here the 8 bytes are a layer's two counts, meshes and line strips, both of which are written
	// even when zero.
	if (!in.read_f32(&m_error_tolerance) || !in.read_count(8, &layers))
		return false;
	for (int i = 0; i < layers; ++i)
	{
		// Layers are added to those already there, so the set should be empty at the start.
		new_layer();
		if (!input_layer(in, m_layers.back()))
			return false;
	}
	return true;
}

} // namespace swfrt
