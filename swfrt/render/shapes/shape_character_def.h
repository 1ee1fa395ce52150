#ifndef SWFRT_RENDER_SHAPE_CHARACTER_DEF_H
#define SWFRT_RENDER_SHAPE_CHARACTER_DEF_H

#include "swfrt/base/array.h"
#include "swfrt/base/character_def.h"
#include "swfrt/base/rect.h"
#include "swfrt/render/shapes/fill_style.h"
#include "swfrt/render/shapes/line_style.h"
#include "swfrt/render/shapes/path.h"
#include "swfrt/render/tessellation/tesselating_shape.h"

namespace swfrt
{

class mesh_set;
class movie_definition_sub;
class stream;
struct cxform;
struct matrix;

//! The largest deviation of a flattened curve from the true one, in screen pixels (1 at
//! start); stored clamped to 0.000001 .. 1000000.
void set_curve_max_pixel_error(float pixel_error);
float get_curve_max_pixel_error();

//! A vector shape: styles and outline paths from a DefineShape tag (also font glyphs, morph
//! outlines and the drawing canvas). It draws through a cache of mesh sets, one per curve
//! tolerance, that all its instances share.
class shape_character_def : public character_def, public tesselate::tesselating_shape
{
public:
	//! The cache keeps at most this many tessellations; a new one replaces the one whose
	//! tolerance lies farthest from it.
	static constexpr int k_max_cached_meshes = 8;

	shape_character_def();
	~shape_character_def() override;
	shape_character_def(const shape_character_def&) = delete;
	//! Copies styles, paths, bounds and flags; the target's cache is left as it is.
	shape_character_def& operator=(const shape_character_def& other);

	//! One SHAPEWITHSTYLE record, or with with_style false a SHAPE record (bit counts and
	//! shape records only). Reads stop at the open tag's end.
	void read(stream* in, int tag_type, bool with_style, movie_definition_sub* m);

	//! Draws at the matrix's scale with the given styles; pixel_scale is the parent's.
	void display(const matrix& mat, const cxform& cx, float pixel_scale, const array<fill_style>& fills,
		const array<line_style>& lines) const;

	//! Draws with the instance's world matrix and colour transform at its parent's pixel scale.
	void display(character* instance) override;
	bool point_test_local(float x, float y) const override;
	void get_bound(rect* bound) const override { *bound = m_bound; }
	void compute_bound(rect* bound) const;

	void tesselate(float error_tolerance, swfrt::tesselate::trapezoid_accepter* accepter) const override;
	void tesselate_new(float error_tolerance, swfrt::tesselate_new::mesh_accepter* accepter) const override;

	void flush_cache();
	void sort_and_clean_meshes() const;
	int get_cached_mesh_count() const { return m_cached_meshes.size(); }
	const mesh_set* get_cached_mesh(int i) const { return m_cached_meshes[i]; }

	void output_cached_data(kx_file* out, const cache_options& options) override;
	//! Reads the sets into an empty cache; a record that does not fit the file is dropped whole.
	void input_cached_data(kx_file* in) override;

	static void read_fill_styles(array<fill_style>* styles, stream* in, int tag_type, movie_definition_sub* m);
	static void read_line_styles(array<line_style>* styles, stream* in, int tag_type, movie_definition_sub* m);

	const array<fill_style>& get_fill_styles() const { return m_fill_styles; }
	const array<line_style>& get_line_styles() const { return m_line_styles; }
	const array<path>& get_paths() const { return m_paths; }

	array<fill_style> m_fill_styles;
	array<line_style> m_line_styles;
	array<path> m_paths;
	rect m_bound;
	rect m_edge_bounds;
	bool m_uses_nonscaling_strokes;
	bool m_uses_scaling_strokes;

private:
	void read_records(stream* in, bool with_style, movie_definition_sub* m, int tag_type);
	void add_to_cache(mesh_set* m) const;
	void clear_cache() const;

	mutable array<mesh_set*> m_cached_meshes;
};

} // namespace swfrt

#endif
