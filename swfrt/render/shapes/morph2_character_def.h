#ifndef SWFRT_RENDER_MORPH2_CHARACTER_DEF_H
#define SWFRT_RENDER_MORPH2_CHARACTER_DEF_H

#include <cstdint>

#include "swfrt/render/shapes/shape_character_def.h"

namespace swfrt
{

class mesh_set;

//! A morph shape (DefineMorphShape and DefineMorphShape2): a start and an end shape with
//! paired styles and edges. Displaying it at a ratio interpolates them into this definition's
//! own shape data and draws one mesh set, rebuilt only when the ratio changes.
class morph2_character_def : public shape_character_def
{
public:
	morph2_character_def();
	~morph2_character_def() override;

	//! The tag body after the character id; tag_type is 46 or 84.
	void read(stream* in, int tag_type, bool with_style, movie_definition_sub* m);
	//! Draws at ratio (0 start, 1 end) with the world matrix and colour transform.
	void display(const matrix& world, const cxform& cx, float pixel_scale, float ratio);
	//! Draws at the instance's ratio with its world transforms and its parent's pixel scale.
	void display(character* instance) override;

	const shape_character_def& get_start_shape() const { return *m_start_shape; }
	const shape_character_def& get_end_shape() const { return *m_end_shape; }
	//! Tessellations made so far (one per change of ratio).
	int get_tesselation_count() const { return m_tesselation_count; }

	uint32_t m_end_edges_offset;
	int m_fill_style_count;
	int m_line_style_count;

private:
	void read_fill_pair(stream* in, int tag_type, movie_definition_sub* m, fill_style* start, fill_style* end);
	void read_line_pair(stream* in, int tag_type, movie_definition_sub* m);
	void prepare_targets();
	void interpolate(float t);
	void interpolate_paths(float t);

	shape_character_def* m_start_shape;
	shape_character_def* m_end_shape;
	float m_cached_ratio;
	mesh_set* m_cached_mesh;
	int m_tesselation_count;
};

} // namespace swfrt

#endif
