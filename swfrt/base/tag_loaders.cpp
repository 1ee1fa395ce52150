#include "swfrt/base/tag_loaders.h"

#include "swfrt/base/bitmap_character_def.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/movie_host.h"
#include "swfrt/base/nesting_limits.h"
#include "swfrt/base/place_object_2.h"
#include "swfrt/base/remove_object_2.h"
#include "swfrt/base/set_background_color.h"
#include "swfrt/base/sound_sample.h"
#include "swfrt/base/sprite_definition.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/texture_substitution.h"

namespace swfrt
{

namespace
{

hash<int, loader_function> s_tag_loaders;

//! Urls whose movies are being read through ImportAssets: a movie that imports itself, directly
//! or through others, would otherwise be read again without end.
array<kx_string> s_imports_being_read;

const int k_minimum_loader_slots = 96;

struct loader_row
{
	int tag_type;
	loader_function loader;
};

const loader_row k_loader_rows[] = {{0, end_loader}, {2, define_shape_loader}, {4, place_object_2_loader},
	{5, remove_object_2_loader}, {6, define_bits_jpeg_loader}, {7, button_character_loader},
	{8, jpeg_tables_loader}, {9, set_background_color_loader}, {10, define_font_loader}, {11, define_text_loader},
	{12, do_action_loader}, {13, define_font_info_loader}, {14, define_sound_loader}, {15, start_sound_loader},
	{17, button_sound_loader}, {18, sound_stream_head_loader}, {19, sound_stream_block_loader},
	{20, define_bits_lossless_2_loader}, {21, define_bits_jpeg2_loader}, {22, define_shape_loader},
	{24, null_loader}, {26, place_object_2_loader}, {28, remove_object_2_loader}, {32, define_shape_loader},
	{33, define_text_loader}, {37, define_edit_text_loader}, {34, button_character_loader},
	{35, define_bits_jpeg3_loader}, {36, define_bits_lossless_2_loader}, {39, sprite_loader},
	{43, frame_label_loader}, {45, sound_stream_head_loader}, {46, define_shape_morph_loader},
	{48, define_font_loader}, {56, export_loader}, {57, import_loader}, {58, define_enable_debugger_loader},
	{59, do_init_action_loader}, {60, define_video_loader}, {61, video_loader}, {62, define_font_info_loader},
	{63, define_debug_id_loader}, {64, define_enable_debugger_loader}, {66, define_tabindex_loader},
	{69, define_file_attribute_loader}, {70, place_object_2_loader}, {73, define_font_alignzones},
	{74, define_csm_textsetting_loader}, {75, define_font_loader}, {76, symbol_class_loader},
	{77, define_metadata_loader}, {82, define_abc_loader}, {83, define_shape_loader},
	{84, define_shape_morph_loader}, {86, define_scene_loader}, {88, define_font_name},
	{200, define_native_image_loader}};

bool is_being_imported(const kx_string& url)
{
	for (const kx_string& u : s_imports_being_read)
		if (kx_string::stricmp(u.c_str(), url.c_str()) == 0)
			return true;
	return false;
}

movie_definition_sub* open_import(movie_host* host, const kx_string& url)
{
	if (!host || is_being_imported(url))
		return nullptr;
	s_imports_being_read.push_back(url);
	movie_definition_sub* source = host->create_movie(url.c_str());
	const char* workdir = host->get_workdir();
	if (!source && workdir && workdir[0])
	{
		kx_string full(workdir);
		full += url;
		source = host->create_movie(full.c_str());
	}
	s_imports_being_read.pop_back();
	return source;
}

} // namespace

void register_tag_loader(int tag_type, loader_function loader)
{
	s_tag_loaders.set(tag_type, loader);
}

bool get_tag_loader(int tag_type, loader_function* loader)
{
	return s_tag_loaders.get(tag_type, loader);
}

void run_tag_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	loader_function loader = nullptr;
	if (get_tag_loader(tag_type, &loader))
		loader(in, tag_type, m);
	else
		log_msg("*** no tag loader for type %d\n", tag_type);
}

bool is_tag_loaders_initialized()
{
	const int count = s_tag_loaders.size();
	s_tag_loaders.set_raw_capacity((count > k_minimum_loader_slots ? count : k_minimum_loader_slots) * 3 / 2);
	return count > 0;
}

void ensure_loaders_registered()
{
	if (is_tag_loaders_initialized())
		return;
	for (const loader_row& row : k_loader_rows)
		register_tag_loader(row.tag_type, row.loader);
}

void clears_tag_loaders()
{
	s_tag_loaders.clear();
}

int get_tag_loader_slot_count()
{
	return s_tag_loaders.slot_count();
}

void end_loader(stream*, int, movie_definition_sub*) {}

void null_loader(stream*, int, movie_definition_sub*) {}

// The renderer reads shapes with loaders of its own; the base library alone skips them.
void define_shape_loader(stream*, int, movie_definition_sub*) {}

void place_object_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	m->add_execute_tag(place_object_2::read(in, tag_type, m->get_version(), m));
}

void remove_object_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	remove_object_2* tag = new (swf::MEMHINT_DEFAULT) remove_object_2();
	if (!tag)
		return;
	tag->read(in, tag_type);
	m->add_execute_tag(tag);
}

// The player reads buttons with loaders of its own; the base library alone skips them.
void button_character_loader(stream*, int, movie_definition_sub*) {}

void jpeg_tables_loader(stream*, int, movie_definition_sub*) {}

void set_background_color_loader(stream* in, int, movie_definition_sub* m)
{
	set_background_color* tag = new (swf::MEMHINT_DEFAULT) set_background_color();
	if (!tag)
		return;
	tag->read(in);
	m->add_execute_tag(tag);
}

// The renderer reads fonts with loaders of its own; the base library alone skips them.
void define_font_loader(stream*, int, movie_definition_sub*) {}

// The renderer reads texts with loaders of its own; the base library alone skips them.
void define_text_loader(stream*, int, movie_definition_sub*) {}

// The player reads action blocks with loaders of its own; the base library alone skips them.
void do_action_loader(stream*, int, movie_definition_sub*) {}

void define_font_info_loader(stream* in, int, movie_definition_sub* m)
{
	const int font_id = in->read_u16();
	// Without the renderer's loaders no font is read, so none can take the rest of the tag.
	if (!m->get_font(font_id))
		log_error("define_font_info_loader: can't find font w/ id %d\n", font_id);
}

void button_sound_loader(stream* in, int, movie_definition_sub*)
{
	const int button_id = in->read_u16();
	// Only a button may read the rest, and without the player's loaders no definition is one.
	log_error("button_sound_loader: id %d is not a button\n", button_id);
}

// The renderer reads edit texts with loaders of its own; the base library alone skips them.
void define_edit_text_loader(stream*, int, movie_definition_sub*) {}

void sprite_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	const sprite_definition* outer = cast_to<sprite_definition>(m);
	if (outer && outer->get_nesting_depth() >= nesting_limits::k_max_sprite_depth)
	{
		log_error("error: sprite %d nested deeper than %d sprites; skipped\n", id, nesting_limits::k_max_sprite_depth);
		return;
	}
	smart_ptr<sprite_definition> sprite = new (swf::MEMHINT_DEFAULT) sprite_definition(m->get_host(), m);
	if (!sprite)
		return;
	sprite->set_id(id);
	sprite->read(in);
	m->add_character(id, sprite.get_ptr());
}

void frame_label_loader(stream* in, int, movie_definition_sub* m)
{
	kx_string name;
	in->read_string(&name);
	m->add_frame_name(name.c_str());
}

// The renderer reads morph shapes with loaders of its own; the base library alone skips them.
void define_shape_morph_loader(stream*, int, movie_definition_sub*) {}

void export_loader(stream* in, int, movie_definition_sub* m)
{
	const int count = in->read_u16();
	for (int i = 0; i < count && !in->is_at_end(); ++i)
	{
		const int id = in->read_u16();
		kx_string name;
		in->read_string(&name);
		if (character_def* font = m->get_font(id))
			m->export_resource(name, font);
		else if (character_def* def = m->get_character_def(id))
			m->export_resource(name, def);
		else if (bitmap_character_def* bitmap = m->get_bitmap_character(id))
		{
			m->export_resource(name, bitmap);
			substitute_bitmap_character(name, bitmap, m);
		}
		else if (character_def* sound = m->get_sound_sample(id))
			m->export_resource(name, sound);
		else
			log_error("export error: don't know how to export resource '%s'\n", name.c_str());
	}
}

void import_loader(stream* in, int, movie_definition_sub* m)
{
	kx_string url;
	in->read_string(&url);
	const int count = in->read_u16();
	smart_ptr<movie_definition_sub> source = open_import(m->get_host(), url);
	if (!source)
	{
		log_error("can't import movie from url %s\n", url.c_str());
		return;
	}
	for (int i = 0; i < count && !in->is_at_end(); ++i)
	{
		const int id = in->read_u16();
		kx_string symbol;
		in->read_string(&symbol);
		character_def* def = source->get_exported_resource(symbol);
		if (!def)
			continue;
		if (def->is(AS_FONT))
			m->add_font(id, def);
		else
			m->add_character(id, def);
	}
}

void define_enable_debugger_loader(stream* in, int tag_type, movie_definition_sub*)
{
	if (tag_type == 64)
		in->read_u16();
	kx_string digest;
	in->read_string(&digest);
}

// The player reads init-action blocks with loaders of its own; the base library alone skips them.
void do_init_action_loader(stream* in, int, movie_definition_sub*)
{
	in->read_u16();
}

void define_video_loader(stream* in, int, movie_definition_sub*)
{
	in->read_u16();
}

void video_loader(stream* in, int, movie_definition_sub* m)
{
	m->get_character_def(in->read_u16());
}

void define_debug_id_loader(stream* in, int, movie_definition_sub* m)
{
	if (movie_def_impl* movie = cast_to<movie_def_impl>(m))
		in->read_bytes(movie->get_debug_id(), 16);
}

void define_tabindex_loader(stream* in, int, movie_definition_sub*)
{
	in->read_u16();
	in->read_u16();
}

void define_file_attribute_loader(stream* in, int, movie_definition_sub*)
{
	in->read_u8();
	in->read_uint(24);
}

void define_font_alignzones(stream* in, int, movie_definition_sub* m)
{
	const int font_id = in->read_u16();
	// Without the renderer's loaders no font is read, so none can take the rest of the tag.
	if (!m->get_font(font_id))
		log_error("define_font_alignzones: can't find font w/ id %d\n", font_id);
}

// The renderer's text definitions take these settings; the base library alone reads past them.
void define_csm_textsetting_loader(stream* in, int, movie_definition_sub* m)
{
	m->get_character_def(in->read_u16());
}

void symbol_class_loader(stream* in, int, movie_definition_sub* m)
{
	const int count = in->read_u16();
	for (int i = 0; i < count && !in->is_at_end(); ++i)
	{
		const int id = in->read_u16();
		kx_string class_name;
		in->read_string(&class_name);
		m->add_symbol_class(id, class_name);
	}
}

void define_metadata_loader(stream* in, int, movie_definition_sub*)
{
	kx_string text;
	in->read_string(&text);
}

void define_abc_loader(stream* in, int, movie_definition_sub* m)
{
	in->read_u32();
	kx_string name;
	in->read_string(&name);
	// The block is kept as bytes: the player reads it when the movie runs.
	membuf block;
	in->read_tag_rest(&block);
	m->add_abc(name, block);
}

void define_scene_loader(stream* in, int, movie_definition_sub* m)
{
	const uint32_t scenes = in->read_vu32();
	for (uint32_t i = 0; i < scenes && !in->is_at_end(); ++i)
	{
		const int offset = static_cast<int>(in->read_vu32());
		kx_string name;
		in->read_string(&name);
		m->add_scene(offset, name);
	}
	const uint32_t labels = in->read_vu32();
	for (uint32_t i = 0; i < labels && !in->is_at_end(); ++i)
	{
		const int frame = static_cast<int>(in->read_vu32());
		kx_string label;
		in->read_string(&label);
		m->add_frame_label(frame, label);
	}
}

void define_font_name(stream* in, int, movie_definition_sub* m)
{
	const int font_id = in->read_u16();
	kx_string name, copyright;
	in->read_string(&name);
	in->read_string(&copyright);
	// The renderer's loader renames the font; the base library alone reads past the names.
	m->get_font(font_id);
}

} // namespace swfrt
