#ifndef SWFRT_BASE_SPRITE_DEFINITION_H
#define SWFRT_BASE_SPRITE_DEFINITION_H

#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/movie_definition_sub.h"

namespace swfrt
{

class stream;

//! The timeline of one DefineSprite: its own frames and labels, with every dictionary lookup
//! forwarded to the movie it lives in. Without a parent it serves a clip made at run time.
class sprite_definition : public movie_definition_sub
{
public:
	enum { class_id = AS_SPRITE_DEFINITION };

	sprite_definition(movie_host* host, movie_definition_sub* parent);
	~sprite_definition() override;

	bool is(int type_id) const override { return type_id == AS_SPRITE_DEFINITION || movie_definition_sub::is(type_id); }

	//! A movie clip of this timeline, made by the player.
	character* create_character_instance(character* parent, int id) override;

	//! Reads the DefineSprite body after its id, with the tag open.
	void read(stream* in);
	//! Sprites this one lies in, itself included: 1 for a sprite of the movie's own timeline.
	int get_nesting_depth() const;

	int get_version() const override;
	float get_width_pixels() const override { return 1.0f; }
	float get_height_pixels() const override { return 1.0f; }
	float get_frame_rate() const override;

	const array<execute_tag*>& get_playlist(int frame) const override;
	const array<execute_tag*>* get_init_actions(int) const override { return nullptr; }
	bool has_init_actions() const override { return false; }
	void add_execute_tag(execute_tag* tag) override;
	void add_init_action(int sprite_id, execute_tag* tag) override;

	void add_frame_name(const char* name) override;
	bool get_labeled_frame(const kx_stringi& label, int* frame) const override;
	void add_frame_label(int, const kx_string&) override {}
	void add_scene(int, const kx_string&) override {}
	void add_symbol_class(int, const kx_string&) override {}
	void add_abc(const kx_string&, const membuf&) override {}

	//! Definitions belong to the movie: one met in a sprite's tags is logged and released.
	void add_character(int id, character_def* def) override;
	character_def* get_character_def(int id) const override;
	void add_font(int id, character_def* font) override;
	character_def* get_font(int id) const override;
	void add_bitmap_character(int id, bitmap_character_def* bitmap) override;
	bitmap_character_def* get_bitmap_character(int id) const override;
	void add_sound_sample(int id, sound_sample* sample) override;
	sound_sample* get_sound_sample(int id) const override;
	void export_resource(const kx_string& name, character_def* def) override;
	character_def* get_exported_resource(const kx_string& name) const override;
	void add_bitmap_info(bitmap_info*) override {}

	int get_create_bitmaps() const override { return 0; }
	int get_create_font_shapes() const override { return 0; }

private:
	movie_definition_sub* m_parent_movie;
	array<array<execute_tag*> > m_frame_playlists;
	hash<kx_stringi, int, stringi_hash_functor> m_frame_name_table;
};

} // namespace swfrt

#endif
