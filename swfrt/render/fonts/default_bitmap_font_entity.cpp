/*
 * Reads a font file made of big-endian header words, a table of glyph offsets and one run-length
 * packed record per glyph. The constructor checks the header and then either loads all records
 * into m_data or keeps the file open in m_file. A glyph request turns the code into an index,
 * fetches the record from whichever source exists and unpacks it into m_pixels. That buffer and
 * the read scratch are reused, so returned pixels last only until the next decode.
 */
#include "swfrt/render/fonts/default_bitmap_font_entity.h"

#include <cstring>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/render/fonts/bitmap_glyph_data.h"
#include "swfrt/render/fonts/bitmap_glyph_provider.h"

namespace swfrt
{

namespace
{

// Header words (big-endian, 4 bytes each) and their indices.
enum
{
	k_fnt_count = 3,
	k_fnt_cell_width = 4,
	k_fnt_cell_height = 5,
	k_fnt_baseline = 6,
	k_fnt_nominal_size = 7,
	k_fnt_extra_advance = 8,
	k_fnt_first_code = 9,
	k_fnt_first_offset = 10,
	k_fnt_fixed_bytes = 40
};

// A packet of 5 bytes gives at most 128 pixels.
const int64_t k_fnt_pixels_per_byte = 128;
// A glyph record starts with its first and last column.
const int k_fnt_record_columns = 4;

uint32_t fnt_big_endian(const uint8_t* p)
{
	return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16)
		| (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool fnt_read(kx_file* file, void* out, int bytes)
{
	return bytes >= 0 && file->read_bytes(out, bytes) == bytes;
}

} // namespace

// A failure leaves m_loaded false, and the entity then refuses every glyph.
default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* source, const kx_string& path)
	: bitmap_font_entity(source, path), m_height(1), m_loaded(false), m_file_length(0), m_data(nullptr),
	  m_file(nullptr)
{
	kx_file* file = new (swf::MEMHINT_DEFAULT) kx_file(path.c_str(), "rb");
	if (!file || file->get_error() != 0)
	{
		log_error("bitmap font '%s' does not open\n", path.c_str());
		delete file;
		return;
	}
	file->go_to_end();
	const int length = file->get_position();
	file->set_position(0);
	if (!read_header(file, length))
	{
		log_error("bitmap font '%s': the header does not fit the file\n", path.c_str());
		delete file;
		return;
	}
	m_loaded = true;
	m_file_length = length;
	if (!source->keeps_data())
	{
		// The entity now owns the open file and deletes it in its destructor.
		m_file = file;
		return;
	}
	m_data = new membuf();
	// read_header left the file position at the end of the offset table, where the records start.
	const int rest = length - header_bytes();
	if (!m_data->resize(rest) || !fnt_read(file, m_data->data(), rest))
	{
		log_error("bitmap font '%s': short read\n", path.c_str());
		m_loaded = false;
	}
	delete file;
}

default_bitmap_font_entity::~default_bitmap_font_entity()
{
	delete m_data;
	delete m_file;
}

uint32_t default_bitmap_font_entity::header_word(int index) const
{
	return fnt_big_endian(static_cast<const uint8_t*>(m_header.data()) + 4 * index);
}

// Ten fixed words and count + 1 offsets: 3 glyphs make 14 words, or 56 bytes.
int default_bitmap_font_entity::header_bytes() const
{
	return (static_cast<int>(header_word(k_fnt_count)) + 11) * 4;
}

bool default_bitmap_font_entity::read_header(kx_file* file, int length)
{
	uint8_t fixed[k_fnt_fixed_bytes];
	if (length < k_fnt_fixed_bytes || !fnt_read(file, fixed, k_fnt_fixed_bytes))
		return false;
	const uint32_t count = fnt_big_endian(fixed + 4 * k_fnt_count);
	const uint32_t width = fnt_big_endian(fixed + 4 * k_fnt_cell_width);
	const uint32_t height = fnt_big_endian(fixed + 4 * k_fnt_cell_height);
	const uint32_t nominal = fnt_big_endian(fixed + 4 * k_fnt_nominal_size);
	// Worked out in 64 bits because a count near 2^32 would wrap.
	const int64_t table_end = (static_cast<int64_t>(count) + 11) * 4;
	const int64_t cell = static_cast<int64_t>(width) * height;
	// A cell with more pixels than the whole file could unpack to is refused: 1000 bytes allow
	// 128000. The nominal size must not be 0, as it divides below.
	if (table_end > length || nominal == 0 || width == 0 || height == 0 || cell > k_fnt_pixels_per_byte * length)
		return false;
	// The nominal size cancels out, so this comes to 51.2: for 32 it is 32 x 1024 / 640.
	m_height = static_cast<float>(static_cast<double>(nominal) * (1024.0 / (static_cast<double>(nominal) * 20)));
	file->set_position(0);
	return m_header.resize(static_cast<int>(table_end)) && fnt_read(file, m_header.data(), static_cast<int>(table_end));
}

// A record ends where the next begins, and the extra last offset closes the final one. It must lie
// after the header, inside the file, and hold at least its four column bytes.
bool default_bitmap_font_entity::glyph_record(int index, const uint8_t** bytes, int* size)
{
	const int64_t start = header_word(k_fnt_first_offset + index);
	const int64_t end = header_word(k_fnt_first_offset + index + 1);
	if (start < header_bytes() || end - start < k_fnt_record_columns || end > m_file_length)
		return false;
	*size = static_cast<int>(end - start);
	if (m_data)
	{
		*bytes = static_cast<const uint8_t*>(m_data->data()) + (start - header_bytes());
		return true;
	}
	if (m_read_scratch.size() < *size && !m_read_scratch.resize(*size))
		return false;
	if (m_file->set_position(static_cast<int>(start)) != 0 || !fnt_read(m_file, m_read_scratch.data(), *size))
		return false;
	*bytes = static_cast<const uint8_t*>(m_read_scratch.data());
	return true;
}

void default_bitmap_font_entity::decode_pixels(const uint8_t* packets, int size, int pixel_count)
{
	if (m_pixels.size() < pixel_count)
		m_pixels.resize(pixel_count);
	// Pixels that the packets do not reach stay 0.
	std::memset(m_pixels.begin(), 0, static_cast<size_t>(pixel_count) * 4);
	int written = 0;
	int at = 0;
	while (written < pixel_count && at < size)
	{
		// The low seven bits plus 1 give the pixel count; the top bit means one pixel repeated. So
		// 0x83 repeats a pixel 4 times and 0x02 is followed by 3 separate pixels.
		const uint8_t control = packets[at++];
		int count = (control & 0x7F) + 1;
		if (count > pixel_count - written)
			count = pixel_count - written;
		if (control & 0x80)
		{
			if (size - at < 4)
				return;
			uint32_t pixel;
			// Packets are not aligned to 4 bytes, and copying keeps the file's byte order.
			std::memcpy(&pixel, packets + at, 4);
			at += 4;
			for (int i = 0; i < count; ++i)
				m_pixels[written++] = pixel;
			continue;
		}
		for (int i = 0; i < count && size - at >= 4; ++i, at += 4)
			std::memcpy(&m_pixels[written++], packets + at, 4);
	}
}

bool default_bitmap_font_entity::get_char_image(bitmap_glyph_data* data, uint16_t code, int size,
	bitmap_glyph_metrics* metrics)
{
	if (!m_loaded || size <= 0)
		return false;
	// With first code 32, code 65 has index 33; codes before the first come out negative.
	const int64_t index = static_cast<int64_t>(code) - static_cast<int32_t>(header_word(k_fnt_first_code));
	if (index < 0 || index >= header_word(k_fnt_count))
		return false;
	const uint8_t* record = nullptr;
	int record_size = 0;
	if (!glyph_record(static_cast<int>(index), &record, &record_size))
		return false;
	// The cell is the same at every size; size affects only the advance.
	const int width = static_cast<int>(header_word(k_fnt_cell_width));
	const int height = static_cast<int>(header_word(k_fnt_cell_height));
	if (data)
	{
		decode_pixels(record + k_fnt_record_columns, record_size - k_fnt_record_columns, width * height);
		data->m_pitch = width * 4;
		data->m_width = width;
		data->m_height = height;
		data->m_pixels = reinterpret_cast<const uint8_t*>(m_pixels.begin());
	}
	if (metrics)
	{
		const int first_column = (record[0] << 8) | record[1];
		const int last_column = (record[2] << 8) | record[3];
		// Both columns count, hence the + 1. First 3, last 12 and an extra of 1 make 11 columns,
		// which at size 16 give 11 x 1024 / 320 = 35.2, cut to 35.
		const int64_t columns = static_cast<int32_t>(header_word(k_fnt_extra_advance)) + last_column - first_column + 1;
		metrics->m_origin_column = first_column;
		metrics->m_baseline_row = static_cast<int32_t>(header_word(k_fnt_baseline));
		metrics->m_width = width;
		metrics->m_height = height;
		metrics->m_advance = static_cast<int>(static_cast<double>(columns) * (1024.0 / (size * 20.0)));
	}
	return true;
}

} // namespace swfrt
