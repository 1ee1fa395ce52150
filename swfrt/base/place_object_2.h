/*
 * Declares the record that puts an object on a depth, changes it there or swaps it for another.
 * Records come from read, since the constructor is private and the size of the block varies. The
 * getters find the optional parts by their distance from the record's own address, so a record
 * must stay where it was built and must not be copied by value.
 */
#ifndef SWFRT_BASE_PLACE_OBJECT_2_H
#define SWFRT_BASE_PLACE_OBJECT_2_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/execute_tag.h"

namespace swfrt
{

class kx_string;
class movie_definition_sub;
class stream;
struct cxform;
struct effect;
struct matrix;
struct swf_event;

//! PlaceObject, PlaceObject2 and PlaceObject3: one record sized to the optional parts its tag
//! carries (matrix, colour transform, name, effect, clip events), which follow the fixed
//! fields in the same allocation.
class place_object_2 : public execute_tag
{
public:
	enum place_type
	{
		PLACE = 0,
		MOVE = 1,
		REPLACE = 2
	};

	static place_object_2* read(stream* in, int tag_type, int movie_version, movie_definition_sub* m);
	~place_object_2() override;

	void execute(display_target* target) override;
	void execute_state(display_target* target) override { execute(target); }
	void execute_state_reverse(display_target* target, int frame) override;
	int get_depth_id_of_replace_or_add_tag() const override;
	int get_depth() const override { return m_depth; }
	bool is_place_tag() const override { return true; }

	place_type get_place_type() const { return static_cast<place_type>(m_place_type); }
	int get_character_id() const { return m_character_id; }
	int get_tag_type() const { return m_tag_type; }
	// Maps the stored 0 to 65535 onto 0 to 1.
	float get_ratio() const { return m_ratio / 65535.0f; }
	int get_clip_depth() const { return m_clip_depth; }
	const matrix* get_matrix() const;
	const cxform* get_cxform() const;
	const char* get_name() const;
	//! The PlaceObject3 class name, or null.
	const char* get_class_name() const;
	const effect* get_effect() const;
	const array<swf_event*>* get_events() const;
	const matrix* get_previous_matrix() const { return m_previous_matrix; }
	const cxform* get_previous_cxform() const { return m_previous_cxform; }

private:
	place_object_2() = default;
	template <typename T>
	const T* part(uint8_t offset) const;
	// Only type 4 is matched by character as well as depth; -1 leaves the depth alone to identify
	// the object.
	int id_for_key() const { return m_tag_type == 4 ? m_character_id : -1; }

	// Byte offsets of the parts from the start of the record, 0 for a part the tag did not carry.
	uint8_t m_name_offset = 0;
	uint8_t m_class_name_offset = 0;
	uint8_t m_cxform_offset = 0;
	uint8_t m_matrix_offset = 0;
	uint8_t m_effect_offset = 0;
	uint8_t m_event_offset = 0;
	uint8_t m_place_type = PLACE;
	uint16_t m_ratio = 0;
	uint16_t m_depth = 0;
	uint16_t m_character_id = 0;
	uint16_t m_clip_depth = 0;
	uint16_t m_tag_type = 0;
	// These point into earlier records of the same depth and are not owned here.
	cxform* m_previous_cxform = nullptr;
	matrix* m_previous_matrix = nullptr;

	friend class place_object_builder;
};

} // namespace swfrt

#endif
