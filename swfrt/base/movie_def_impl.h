#ifndef SWFRT_BASE_MOVIE_DEF_IMPL_H
#define SWFRT_BASE_MOVIE_DEF_IMPL_H

#include <cstdint>

#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

class kx_file;
class root;
class stream;

//! One SWF file read into memory: header, dictionaries, the tags of every frame, labels,
//! exports and the file's ActionScript 3 data. Everything is read by one call of read().
class movie_def_impl : public movie_definition_sub
{
public:
	enum { class_id = AS_MOVIE_DEF_IMPL };

	struct import_info
	{
		kx_string m_source_url;
		int m_character_id;
		kx_string m_symbol;
	};

	//! Visits the source url of each import once.
	class import_visitor
	{
	public:
		virtual ~import_visitor() {}
		virtual void visit(const char* source_url) = 0;
	};

	movie_def_impl(movie_host* host, int create_bitmaps, int create_font_shapes);
	~movie_def_impl() override;

	bool is(int type_id) const override { return type_id == AS_MOVIE_DEF_IMPL || movie_definition_sub::is(type_id); }

	//! A new root of this movie (its clip has not run a frame yet), or null without a player.
	root* create_root();
	//! A new root whose clip has run the tags of frame 0, or null.
	root* create_instance();
	//! The fonts read from this movie (not imported), by ascending id.
	void get_owned_fonts(array<character_def*>* out) const;

	//! Reads the header and every tag; takes the file over and closes and frees it before it
	//! returns. Failures are logged only: a bad header leaves a movie without frames.
	void read(kx_file* file);

	int get_version() const override { return m_version; }
	float get_width_pixels() const override;
	float get_height_pixels() const override;
	float get_frame_rate() const override { return m_frame_rate; }
	void set_frame_rate(float rate) { m_frame_rate = rate; }
	const rect& get_frame_size() const { return m_frame_size; }
	uint32_t get_file_bytes() const { return m_file_bytes; }
	uint32_t get_loaded_bytes() const { return m_loaded_bytes; }

	const array<execute_tag*>& get_playlist(int frame) const override;
	const array<execute_tag*>* get_init_actions(int frame) const override;
	bool has_init_actions() const override { return m_has_init_actions; }
	void add_execute_tag(execute_tag* tag) override;
	void add_init_action(int sprite_id, execute_tag* tag) override;

	void add_frame_name(const char* name) override;
	bool get_labeled_frame(const kx_stringi& label, int* frame) const override;
	void add_frame_label(int frame, const kx_string& label) override;
	void add_scene(int frame, const kx_string& name) override;
	void add_symbol_class(int id, const kx_string& class_name) override;
	void add_abc(const kx_string& name, const membuf& bytes) override;
	//! The DoABC block as read (the last one), and its name.
	const membuf& get_abc_bytes() const { return m_abc; }
	const kx_string& get_abc_name() const { return m_abc_name; }
	bool get_symbol_class(int id, kx_string* class_name) const;
	//! The part of class instantiation that needs no ActionScript 3 reader: the class of the
	//! character (id -1, a root movie, counts as 0) and the position of its instance record in
	//! the DoABC block, checked against the block's `instance_count` records. -1, with a log
	//! line when a class was found, when there is no record to take.
	int find_class_instance(int character_id, int instance_count, kx_string* class_name) const;
	bool get_scene(int frame, kx_string* name) const;
	bool get_frame_label(int frame, kx_string* label) const;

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
	void add_bitmap_info(bitmap_info* info) override;
	int get_bitmap_info_count() const { return m_bitmap_info_list.size(); }
	bitmap_info* get_bitmap_info(int index) const;
	int get_character_count() const { return m_character_table.size(); }

	void add_import(const kx_string& source_url, int id, const kx_string& symbol);
	bool in_import_table(int id) const;
	void visit_imported_movies(import_visitor* visitor) const;

	int get_create_bitmaps() const override { return m_create_bitmaps; }
	int get_create_font_shapes() const override { return m_create_font_shapes; }

	//! The 16 bytes of a DebugID tag.
	uint8_t* get_debug_id() { return m_debug_id; }

	//! The movie cache file (".gsc"): "gsc", version 6, then (i16 id, data) per character, -1.
	void output_cached_data(kx_file* out, const cache_options& options) override;
	void input_cached_data(kx_file* in) override;

	//! Reads the remaining tags of a movie whose header was read; nothing once it is read.
	void read_tags();

private:
	void release_input();

	hash<int, smart_ptr<character_def> > m_character_table;
	hash<int, smart_ptr<character_def> > m_font_table;
	hash<int, smart_ptr<bitmap_character_def> > m_bitmap_character_table;
	hash<int, smart_ptr<sound_sample> > m_sound_sample_table;
	array<array<execute_tag*> > m_frame_playlists;
	array<array<execute_tag*> > m_frame_init_actions;
	hash<kx_stringi, int, stringi_hash_functor> m_frame_name_table;
	hash<kx_stringi, smart_ptr<character_def>, stringi_hash_functor> m_export_table;
	array<import_info> m_import_list;
	array<smart_ptr<bitmap_info> > m_bitmap_info_list;
	hash<int, kx_string> m_symbol_class_table;
	hash<int, kx_string> m_scene_table;
	hash<int, kx_string> m_frame_label_table;
	kx_string m_abc_name;
	membuf m_abc;

	int m_create_bitmaps;
	int m_create_font_shapes;
	rect m_frame_size;
	float m_frame_rate;
	int m_version;
	uint32_t m_file_bytes;
	uint32_t m_loaded_bytes;
	bool m_has_init_actions;
	uint8_t m_debug_id[16];

	kx_file* m_source_file;
	kx_file* m_input_file;
	stream* m_input_stream;
};

//! Reads the tags of the movie_def_impl given (a background loader's entry); 0.
int movie_def_loader(void* movie);

} // namespace swfrt

#endif
