#ifndef SWFRT_BASE_MOVIE_DEFINITION_SUB_H
#define SWFRT_BASE_MOVIE_DEFINITION_SUB_H

#include "swfrt/base/array.h"
#include "swfrt/base/character_def.h"
#include "swfrt/base/hash.h"

namespace swfrt
{

class bitmap_character_def;
class bitmap_info;
class execute_tag;
class kx_string;
class kx_stringi;
class membuf;
class movie_host;
class sound_sample;
struct cxform;
struct matrix;

//! A timeline being read: the main movie or a sprite. The tag loaders fill it through these
//! operations; sprites forward dictionary lookups to their movie.
class movie_definition_sub : public character_def
{
public:
	enum { class_id = AS_MOVIE_DEFINITION_SUB };

	explicit movie_definition_sub(movie_host* host);
	~movie_definition_sub() override;

	bool is(int type_id) const override { return type_id == AS_MOVIE_DEFINITION_SUB || character_def::is(type_id); }

	movie_host* get_host() const { return m_host; }
	int get_frame_count() const { return m_frame_count; }
	int get_loading_frame() const { return m_loading_frame; }

	virtual int get_version() const = 0;
	virtual float get_width_pixels() const = 0;
	virtual float get_height_pixels() const = 0;
	virtual float get_frame_rate() const = 0;

	//! The tags of a frame (0-based); an empty list outside the timeline.
	virtual const array<execute_tag*>& get_playlist(int frame) const = 0;
	virtual const array<execute_tag*>* get_init_actions(int frame) const = 0;
	virtual bool has_init_actions() const = 0;
	//! Takes the tag over: it goes to the frame being loaded, or is destroyed when that frame
	//! lies past the timeline.
	virtual void add_execute_tag(execute_tag* tag) = 0;
	virtual void add_init_action(int sprite_id, execute_tag* tag) = 0;

	virtual void add_frame_name(const char* name) = 0;
	virtual bool get_labeled_frame(const kx_stringi& label, int* frame) const = 0;
	virtual void add_frame_label(int frame, const kx_string& label) = 0;
	virtual void add_scene(int frame, const kx_string& name) = 0;
	virtual void add_symbol_class(int id, const kx_string& class_name) = 0;
	virtual void add_abc(const kx_string& name, const membuf& bytes) = 0;

	virtual void add_character(int id, character_def* def) = 0;
	virtual character_def* get_character_def(int id) const = 0;
	virtual void add_font(int id, character_def* font) = 0;
	virtual character_def* get_font(int id) const = 0;
	virtual void add_bitmap_character(int id, bitmap_character_def* bitmap) = 0;
	virtual bitmap_character_def* get_bitmap_character(int id) const = 0;
	virtual void add_sound_sample(int id, sound_sample* sample) = 0;
	virtual sound_sample* get_sound_sample(int id) const = 0;
	virtual void export_resource(const kx_string& name, character_def* def) = 0;
	virtual character_def* get_exported_resource(const kx_string& name) const = 0;
	virtual void add_bitmap_info(bitmap_info* info) = 0;

	//! 0: bitmaps are decoded (what the player asks for).
	virtual int get_create_bitmaps() const = 0;
	virtual int get_create_font_shapes() const = 0;
	bool is_multithread() const { return false; }

	// Streaming sound of this timeline (the sound handler's id, -1 when none).
	int m_stream_sound_handle;
	int m_stream_sound_format;
	int m_stream_sound_start_frame;

	//! The matrix and colour transform of the last place tag read at each depth; they point
	//! into tags this definition owns.
	hash<int, matrix*> m_depth_matrix_table;
	hash<int, cxform*> m_depth_cxform_table;

protected:
	movie_host* m_host;
	int m_frame_count;
	int m_loading_frame;
	bool m_stop_loading;
	bool m_warned_past_last_frame;

	//! Stores the tag on list frame of lists, or destroys it when the frame lies past them.
	void append_to_frame(array<array<execute_tag*> >& lists, int frame, execute_tag* tag);
	static void destroy_tags(array<array<execute_tag*> >& lists);
};

} // namespace swfrt

#endif
