#ifndef SWFRT_RENDER_MESH_SET_H
#define SWFRT_RENDER_MESH_SET_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"
#include "swfrt/render/shapes/fill_style.h"
#include "swfrt/render/shapes/line_strip.h"
#include "swfrt/render/shapes/line_style.h"
#include "swfrt/render/shapes/mesh.h"

namespace swfrt
{

class cache_reader;
class kx_file;
struct cxform;
struct matrix;

namespace tesselate
{
class tesselating_shape;
}

//! One tessellation of a shape at one curve tolerance: per layer, a mesh for each fill style
//! and the line strips, drawn layer by layer.
class mesh_set : public player_allocated
{
public:
	struct layer
	{
		layer() {}
		layer(const layer&) = delete;
		layer& operator=(const layer&) = delete;
		layer(layer&& other) noexcept;
		~layer();

		array<mesh*> m_meshes;
		array<line_strip*> m_line_strips;
	};

	mesh_set();
	//! Tessellates the shape with the trapezoid tessellator.
	mesh_set(const tesselate::tesselating_shape* sh, float error_tolerance);
	mesh_set(const mesh_set&) = delete;
	mesh_set& operator=(const mesh_set&) = delete;

	float get_error_tolerance() const { return m_error_tolerance; }
	int get_layer_count() const { return m_layers.size(); }
	const layer& get_layer(int i) const { return m_layers[i]; }

	//! Styles outside the arrays draw nothing; ratio is handed to the styles (1 for shapes).
	void display(const matrix& m, const cxform& cx, const array<fill_style>& fills,
		const array<line_style>& lines, float ratio = 1.0f) const;

	void new_layer();
	void expand_styles_to_include(int style);
	mesh* get_mutable_mesh(int style);
	void set_tri_strip(int style, const point pts[], int count);
	void add_line_strip(int style, const point coords[], int coord_count);

	void output_cached_data(kx_file* out) const;
	//! False (the set partly filled) when the record is cut short or its counts do not fit.
	bool input_cached_data(cache_reader& in);

private:
	bool input_layer(cache_reader& in, layer& l);

	float m_error_tolerance;
	array<layer> m_layers;
};

} // namespace swfrt

#endif
