/*
 * Maps tag type numbers to the functions that read them, through one table shared by the whole
 * process. ensure_loaders_registered fills it, after which a reader opens a tag on the stream,
 * passes its type to run_tag_loader and closes the tag. Loaders return nothing: they add what they
 * read to the definition, or log or skip what they cannot use. They may leave bytes unread,
 * because closing the tag moves the stream to its recorded end.
 */
#ifndef SWFRT_BASE_TAG_LOADERS_H
#define SWFRT_BASE_TAG_LOADERS_H

namespace swfrt
{

class movie_definition_sub;
class stream;

//! Reads one open tag into the definition being loaded; the caller closes the tag.
typedef void (*loader_function)(stream* in, int tag_type, movie_definition_sub* m);

//! Fills the process-wide table once; cheap afterwards.
void ensure_loaders_registered();
// Call ensure_loaders_registered before adding loaders: it fills only an empty table, so a single
// earlier registration would keep the built-in rows out.
void register_tag_loader(int tag_type, loader_function loader);
// Returns false when the type has no entry, which is how run_tag_loader knows to log instead of
// calling.
bool get_tag_loader(int tag_type, loader_function* loader);
//! Runs the registered loader of an open tag other than ShowFrame, or logs that none is.
void run_tag_loader(stream* in, int tag_type, movie_definition_sub* m);
//! Sizes the table for the registrations, then answers whether it holds any.
bool is_tag_loaders_initialized();
//! Empties the table and releases its storage; the next ensure_loaders_registered fills it.
void clears_tag_loaders();
// Counts the table's slots, not its registrations; room for 144 is requested while at most 96
// loaders are registered.
int get_tag_loader_slot_count();

// The loaders of the table.
void end_loader(stream* in, int tag_type, movie_definition_sub* m);
void null_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_shape_loader(stream* in, int tag_type, movie_definition_sub* m);
void place_object_2_loader(stream* in, int tag_type, movie_definition_sub* m);
void remove_object_2_loader(stream* in, int tag_type, movie_definition_sub* m);
void button_character_loader(stream* in, int tag_type, movie_definition_sub* m);
void jpeg_tables_loader(stream* in, int tag_type, movie_definition_sub* m);
void set_background_color_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_font_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_text_loader(stream* in, int tag_type, movie_definition_sub* m);
void do_action_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_font_info_loader(stream* in, int tag_type, movie_definition_sub* m);
void button_sound_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_edit_text_loader(stream* in, int tag_type, movie_definition_sub* m);
// Reads the sprite's own tags into a new definition whose parent is m. A sprite nested too deeply
// is logged and not added.
void sprite_loader(stream* in, int tag_type, movie_definition_sub* m);
void frame_label_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_shape_morph_loader(stream* in, int tag_type, movie_definition_sub* m);
// Looks up each id as a font, then a character, a bitmap and a sound, and exports the first match.
void export_loader(stream* in, int tag_type, movie_definition_sub* m);
// The url counts as being read while the host creates the movie, so an import that leads back to
// it fails instead of recursing.
void import_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_enable_debugger_loader(stream* in, int tag_type, movie_definition_sub* m);
void do_init_action_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_video_loader(stream* in, int tag_type, movie_definition_sub* m);
void video_loader(stream* in, int tag_type, movie_definition_sub* m);
// Fills the 16-byte id only when m is a movie_def_impl; for other definitions nothing is read.
void define_debug_id_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_tabindex_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_file_attribute_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_font_alignzones(stream* in, int tag_type, movie_definition_sub* m);
void define_csm_textsetting_loader(stream* in, int tag_type, movie_definition_sub* m);
void symbol_class_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_metadata_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_abc_loader(stream* in, int tag_type, movie_definition_sub* m);
// Scenes come first and frame labels second, each list led by its own variable-length count.
void define_scene_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_font_name(stream* in, int tag_type, movie_definition_sub* m);

void define_sound_loader(stream* in, int tag_type, movie_definition_sub* m);
void start_sound_loader(stream* in, int tag_type, movie_definition_sub* m);
void sound_stream_head_loader(stream* in, int tag_type, movie_definition_sub* m);
void sound_stream_block_loader(stream* in, int tag_type, movie_definition_sub* m);

void define_bits_jpeg_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_jpeg2_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_jpeg3_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_lossless_2_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_native_image_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfrt

#endif
