/*
 * Loads a SWF file into dictionaries and per-frame tag lists, then answers lookups from them. read
 * checks the header, sets up the input chain and sizes the frame lists; read_tags then dispatches
 * each tag to a loader, which gets this object to store its results in. m_loading_frame ties the
 * two together: it decides which frame a tag, init action or frame name belongs to. The input
 * chain is released once the tags are read, so loading happens once. The cache methods save and
 * restore per-character data for characters that are already loaded.
 */
#include "swfrt/base/movie_def_impl.h"

#include <cmath>
#include <cstring>

#include "swfrt/base/bitmap_character_def.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/execute_tag.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_host.h"
#include "swfrt/base/sound_sample.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/base/zlib_adapter.h"

namespace swfrt
{

namespace
{

// input_cached_data accepts this exact number only, so it has to change whenever the data a
// character writes changes its layout.
const int k_cache_version = 6;

// The raw pointer outlives the local reference because the table holds its own; it is good only as
// long as that entry stays.
template <typename T>
T* find_in(const hash<int, smart_ptr<T> >& table, int id)
{
	smart_ptr<T> found;
	return table.get(id, &found) ? found.get_ptr() : nullptr;
}

bool find_text(const hash<int, kx_string>& table, int key, kx_string* out)
{
	return table.get(key, out);
}

} // namespace

movie_def_impl::movie_def_impl(movie_host* host, int create_bitmaps, int create_font_shapes)
	: movie_definition_sub(host)
	, m_create_bitmaps(create_bitmaps)
	, m_create_font_shapes(create_font_shapes)
	, m_frame_rate(30.0f)
	, m_version(0)
	, m_file_bytes(0)
	, m_loaded_bytes(0)
	, m_has_init_actions(false)
	, m_source_file(nullptr)
	, m_input_file(nullptr)
	, m_input_stream(nullptr)
{
	std::memset(m_debug_id, 0, sizeof m_debug_id);
}

movie_def_impl::~movie_def_impl()
{
	// The frame lists hold raw tag pointers, so their tags are destroyed by hand, while the
	// dictionaries release their entries through smart_ptr.
	m_stop_loading = true;
	destroy_tags(m_frame_playlists);
	destroy_tags(m_frame_init_actions);
	release_input();
}

// Deletes from the top down, since the stream reads from the input file and that one from the
// source file. The pointers are cleared so that a second call, as from the destructor after a
// load, does nothing.
void movie_def_impl::release_input()
{
	delete m_input_stream;
	m_input_stream = nullptr;
	delete m_input_file;
	m_input_file = nullptr;
	delete m_source_file;
	m_source_file = nullptr;
}

void movie_def_impl::read(kx_file* file)
{
	// Stored before the checks so that release_input frees the file on the failing paths too.
	m_source_file = file;
	if (!file)
		return;
	const int start = file->get_position();
	// Bytes that a short file cannot supply stay 0, so a missing signature is rejected below.
	uint8_t header[8] = {0};
	file->read_bytes(header, 8);
	// The length is stored low byte first: 10 27 00 00 in hex is 0x2710, or 10000.
	const uint32_t file_length = static_cast<uint32_t>(header[4]) | (static_cast<uint32_t>(header[5]) << 8)
		| (static_cast<uint32_t>(header[6]) << 16) | (static_cast<uint32_t>(header[7]) << 24);
	// Stream positions in a plain file count from the file's own beginning, so a movie of 5000
	// bytes starting at 100 ends at 5100.
	m_file_bytes = static_cast<uint32_t>(start) + file_length;
	m_version = header[3];
	// A leading 'C' marks a body compressed with zlib, 'F' a plain one; the first 8 bytes are
	// uncompressed in both.
	const bool compressed = header[0] == 'C';
	if ((header[0] != 'F' && !compressed) || header[1] != 'W' || header[2] != 'S')
	{
		log_error("swfrt::movie_def_impl::read() -- file does not start with a SWF header!\n");
		release_input();
		return;
	}
	if (compressed)
	{
		m_input_file = zlib_adapter::make_inflater(file);
		// The stated length includes the 8 header bytes, which are not part of the inflated data:
		// 5000 leaves 4992.
		m_file_bytes = file_length - 8;
	}
	else
		m_input_file = get_buffered_file(file);
	m_input_stream = m_input_file ? new (swf::MEMHINT_DEFAULT) stream(m_input_file, compressed) : nullptr;
	if (!m_input_stream)
	{
		release_input();
		return;
	}

	m_frame_size.read(m_input_stream);
	// The rate is 8.8 fixed point: 7680 / 256 = 30 frames per second.
	m_frame_rate = m_input_stream->read_u16() / 256.0f;
	const int frame_count = m_input_stream->read_u16();
	// A count of 0 becomes 1, so there is a frame to hold tags. The lists must be sized before
	// read_tags, whose loaders append to them by frame.
	m_frame_count = frame_count < 1 ? 1 : frame_count;
	m_frame_playlists.resize(m_frame_count);
	m_frame_init_actions.resize(m_frame_count);

	read_tags();
}

// Runs until the byte limit, the stop flag, the end of the stream or a negative tag type.
// Releasing the input at the end makes a later call return at once.
void movie_def_impl::read_tags()
{
	stream* in = m_input_stream;
	if (!in)
		return;
	while (static_cast<uint32_t>(in->get_position()) < m_file_bytes && !m_stop_loading && !in->is_at_end())
	{
		int length = 0;
		const int type = in->open_tag(&length);
		if (type < 0)
			break;
		if (get_verbose_parse())
			log_msg("tag type = %d, tag length = %d\n", type, length);
		// Type 1 is ShowFrame, which closes the current frame; the tags after it belong to the
		// next one.
		if (type == 1)
			++m_loading_frame;
		else
			run_tag_loader(in, type, this);
		in->close_tag();
		// Type 0 is the End tag. When it sits exactly at the limit, the loop condition ends the
		// load without a warning; otherwise whatever follows it is ignored.
		if (type == 0 && static_cast<uint32_t>(in->get_position()) != m_file_bytes)
		{
			log_msg("warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n");
			break;
		}
		// Not reached after an early End tag, so the count then stays at the tag before it.
		m_loaded_bytes = static_cast<uint32_t>(in->get_position());
	}
	release_input();
}

root* movie_def_impl::create_root()
{
	return m_host ? m_host->create_root(this) : nullptr;
}

root* movie_def_impl::create_instance()
{
	root* r = create_root();
	// A root exists only if there is a host, so m_host needs no test of its own here.
	if (r)
		m_host->start_root(r);
	return r;
}

// The hash table has no useful order, so each font is inserted into place while ids, kept in step
// with out, supplies the sort keys. Ids met as 7, 3, 5 give 7, then 3 7, then 3 5 7.
void movie_def_impl::get_owned_fonts(array<character_def*>* out) const
{
	out->resize(0);
	array<int> ids;
	for (const auto& entry : m_font_table)
	{
		if (!entry.second || in_import_table(entry.first))
			continue;
		out->push_back(nullptr);
		ids.push_back(0);
		int at = out->size() - 1;
		for (; at > 0 && ids[at - 1] > entry.first; --at)
		{
			(*out)[at] = (*out)[at - 1];
			ids[at] = ids[at - 1];
		}
		(*out)[at] = entry.second.get_ptr();
		ids[at] = entry.first;
	}
}

// The pointer must have been a movie_def_impl pointer when it became void; one to a base class
// would not convert back correctly.
int movie_def_loader(void* movie)
{
	static_cast<movie_def_impl*>(movie)->read_tags();
	return 0;
}

float movie_def_impl::get_width_pixels() const
{
	// Bounds are in twips, 20 to a pixel, and part of a pixel counts as a whole one: 11010 / 20 =
	// 550.5 gives 551.
	return std::ceil((m_frame_size.m_x_max - m_frame_size.m_x_min) / 20.0f);
}

float movie_def_impl::get_height_pixels() const
{
	return std::ceil((m_frame_size.m_y_max - m_frame_size.m_y_min) / 20.0f);
}

// An out-of-range frame gives a shared empty list, so callers can loop without a test;
// get_init_actions gives null instead.
const array<execute_tag*>& movie_def_impl::get_playlist(int frame) const
{
	static const array<execute_tag*> s_empty;
	return frame >= 0 && frame < m_frame_playlists.size() ? m_frame_playlists[frame] : s_empty;
}

const array<execute_tag*>* movie_def_impl::get_init_actions(int frame) const
{
	return frame >= 0 && frame < m_frame_init_actions.size() ? &m_frame_init_actions[frame] : nullptr;
}

// The movie takes the tag over and destroys it in its destructor.
void movie_def_impl::add_execute_tag(execute_tag* tag)
{
	append_to_frame(m_frame_playlists, m_loading_frame, tag);
}

// The sprite id is ignored: init actions are filed by the frame being loaded.
void movie_def_impl::add_init_action(int, execute_tag* tag)
{
	append_to_frame(m_frame_init_actions, m_loading_frame, tag);
	m_has_init_actions = true;
}

// Maps a name to the frame being loaded, for get_labeled_frame. add_frame_label fills a separate
// table in the other direction, with the frame given by the caller.
void movie_def_impl::add_frame_name(const char* name)
{
	m_frame_name_table.set(kx_stringi(name), m_loading_frame);
}

bool movie_def_impl::get_labeled_frame(const kx_stringi& label, int* frame) const
{
	return m_frame_name_table.get(label, frame);
}

void movie_def_impl::add_frame_label(int frame, const kx_string& label)
{
	m_frame_label_table.add(frame, label);
}

void movie_def_impl::add_scene(int frame, const kx_string& name)
{
	m_scene_table.add(frame, name);
}

void movie_def_impl::add_symbol_class(int id, const kx_string& class_name)
{
	m_symbol_class_table.add(id, class_name);
}

// A later block replaces the earlier one. The bytes are copied, so the caller's buffer need not
// live on.
void movie_def_impl::add_abc(const kx_string& name, const membuf& bytes)
{
	m_abc_name = name;
	m_abc = bytes;
}

bool movie_def_impl::get_symbol_class(int id, kx_string* class_name) const
{
	return find_text(m_symbol_class_table, id, class_name);
}

int movie_def_impl::find_class_instance(int character_id, int instance_count, kx_string* class_name) const
{
	const int key = character_id == -1 ? 0 : character_id;
	if (!get_symbol_class(key, class_name))
		return -1;
	// The class index is the character id: a symbol class entry must not reach past the
	// block's instance list, nor into a block that is not there.
	const int records = m_abc.size() == 0 ? 0 : instance_count;
	// With 3 records, ids 0 to 2 pass and 3 gives -1. An empty block counts as 0 records, so every
	// id fails.
	if (key < 0 || key >= records)
	{
		log_error("instanciate_class: class %s of character %d has no instance record (%d in the ABC block)\n",
			class_name->c_str(), key, records);
		return -1;
	}
	return key;
}

bool movie_def_impl::get_scene(int frame, kx_string* name) const
{
	return find_text(m_scene_table, frame, name);
}

bool movie_def_impl::get_frame_label(int frame, kx_string* label) const
{
	return find_text(m_frame_label_table, frame, label);
}

void movie_def_impl::add_character(int id, character_def* def)
{
	m_character_table.add(id, def);
}

character_def* movie_def_impl::get_character_def(int id) const
{
	return find_in(m_character_table, id);
}

void movie_def_impl::add_font(int id, character_def* font)
{
	m_font_table.add(id, font);
}

character_def* movie_def_impl::get_font(int id) const
{
	return find_in(m_font_table, id);
}

void movie_def_impl::add_bitmap_character(int id, bitmap_character_def* bitmap)
{
	m_bitmap_character_table.add(id, bitmap);
	// The bitmap's info also joins the list that get_bitmap_info indexes, in the order of loading.
	if (bitmap)
		add_bitmap_info(bitmap->get_bitmap_info());
}

bitmap_character_def* movie_def_impl::get_bitmap_character(int id) const
{
	return find_in(m_bitmap_character_table, id);
}

void movie_def_impl::add_sound_sample(int id, sound_sample* sample)
{
	m_sound_sample_table.add(id, sample);
}

sound_sample* movie_def_impl::get_sound_sample(int id) const
{
	return find_in(m_sound_sample_table, id);
}

void movie_def_impl::export_resource(const kx_string& name, character_def* def)
{
	m_export_table.set(kx_stringi(name), def);
}

character_def* movie_def_impl::get_exported_resource(const kx_string& name) const
{
	smart_ptr<character_def> found;
	return m_export_table.get(kx_stringi(name), &found) ? found.get_ptr() : nullptr;
}

void movie_def_impl::add_bitmap_info(bitmap_info* info)
{
	// Null infos are left out, so they do not use up an index or add to the count.
	if (info)
		m_bitmap_info_list.push_back(info);
}

bitmap_info* movie_def_impl::get_bitmap_info(int index) const
{
	return index >= 0 && index < m_bitmap_info_list.size() ? m_bitmap_info_list[index].get_ptr() : nullptr;
}

void movie_def_impl::add_import(const kx_string& source_url, int id, const kx_string& symbol)
{
	import_info info;
	info.m_source_url = source_url;
	info.m_character_id = id;
	info.m_symbol = symbol;
	m_import_list.push_back(info);
}

// A linear scan over the imports, which get_owned_fonts repeats for each font it holds.
bool movie_def_impl::in_import_table(int id) const
{
	for (const import_info& info : m_import_list)
		if (info.m_character_id == id)
			return true;
	return false;
}

// Compares each url with the ones before it, ignoring case, so the first spelling is the one
// visited: a.swf, b.swf, A.SWF gives a.swf and b.swf. The text belongs to the import list, so a
// visitor must not change that list while using it.
void movie_def_impl::visit_imported_movies(import_visitor* visitor) const
{
	for (int i = 0; i < m_import_list.size(); ++i)
	{
		const char* url = m_import_list[i].m_source_url.c_str();
		bool seen = false;
		for (int j = 0; j < i && !seen; ++j)
			seen = kx_string::stricmp(m_import_list[j].m_source_url.c_str(), url) == 0;
		if (!seen)
			visitor->visit(url);
	}
}

// No length is written with a character's data, so each character must read back exactly the bytes
// it wrote or the following ids are misread.
void movie_def_impl::output_cached_data(kx_file* out, const cache_options& options)
{
	const uint8_t header[4] = {'g', 's', 'c', k_cache_version};
	out->write_bytes(header, 4);
	for (const auto& entry : m_character_table)
	{
		const uint16_t id = static_cast<uint16_t>(entry.first);
		// Low byte first: id 258, 0x0102, is written as 02 01.
		const uint8_t id_bytes[2] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)};
		out->write_bytes(id_bytes, 2);
		if (entry.second)
			entry.second->output_cached_data(out, options);
	}
	// Read back as a signed 16-bit id this is -1, which ends the list.
	const uint8_t end[2] = {0xFF, 0xFF};
	out->write_bytes(end, 2);
}

// Problems are logged and end the reading; characters restored before that keep their data. The
// movie's tags must be loaded first, since the ids are looked up in its dictionary.
void movie_def_impl::input_cached_data(kx_file* in)
{
	uint8_t header[4] = {0};
	in->read_bytes(header, 4);
	if (header[0] != 'g' || header[1] != 's' || header[2] != 'c')
	{
		log_error("cache file does not have the correct format; skipping\n");
		return;
	}
	if (header[3] != k_cache_version)
	{
		log_error("cached data is version %d, but we require version %d; skipping\n", header[3], k_cache_version);
		return;
	}
	for (;;)
	{
		// Tested on every round, so an error raised while a character read its data is caught
		// before the next id is used.
		if (in->get_error() != kx_file::KX_FILE_NO_ERROR)
		{
			log_error("error reading cache file (characters); skipping\n");
			return;
		}
		uint8_t id_bytes[2];
		if (in->get_eof() || in->read_bytes(id_bytes, 2) != 2)
		{
			log_error("unexpected eof reading cache file (characters); skipping\n");
			return;
		}
		const int id = static_cast<int16_t>(id_bytes[0] | (id_bytes[1] << 8));
		if (id == -1)
			return;
		smart_ptr<character_def> def = get_character_def(id);
		// Without a stored length the data of an unknown id cannot be skipped, so the rest of the
		// file is given up.
		if (!def)
		{
			log_error("sync error in cache file (reading characters)!  Skipping rest of cache data.\n");
			return;
		}
		def->input_cached_data(in);
	}
}

} // namespace swfrt
