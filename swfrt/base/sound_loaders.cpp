/*
 * Turns the sound tags of a movie into calls on the host's sound handler. A defined sound is read,
 * decoded if it is ADPCM, given to the handler and kept in the movie as a sound_sample with the
 * handler's id, which a start tag later looks up. Streamed sound instead uses one handle stored on
 * the movie: the head loader creates it without data and the block loader appends to it, so the
 * head has to come first.
 */
#include "swfrt/base/adpcm_decoder.h"
#include "swfrt/base/allocator.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/sound_handler.h"
#include "swfrt/base/sound_sample.h"
#include "swfrt/base/start_sound_tag.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/tag_loaders.h"

namespace swfrt
{

sound_handler* s_sound_handler = nullptr;

namespace
{

const int k_sample_rates[4] = {5512, 11025, 22050, 44100};

//! The rest of the tag as it is stored; false when nothing is left.
bool read_rest(stream* in, membuf* out)
{
	return in->read_tag_rest(out) > 0;
}

//! ADPCM decoded into 16-bit samples. The sample count is the file's word: the bytes the tag
//! really holds give at most four 2-bit codes a byte, so no more frames than that are made.
bool decode_adpcm_sound(stream* in, int sample_count, bool stereo, membuf* out, int* frames)
{
	membuf coded;
	in->read_tag_rest(&coded);
	kx_file coded_file(kx_file::memory_buffer, coded.size(), coded.data());
	stream coded_stream(&coded_file, false);
	const int channels = stereo ? 2 : 1;
	// With 100 coded bytes the limit is 401 frames in mono and 201 in stereo; a negative or larger
	// sample_count is replaced by it.
	const long long most = 4LL * coded.size() / channels + 1;
	const int count = static_cast<int>(sample_count < 0 || sample_count > most ? most : sample_count);
	if (!out->resize(count * channels * 2))
		return false;
	int16_t* samples = static_cast<int16_t*>(out->data());
	for (int i = 0; i < count * channels; ++i)
		samples[i] = 0;
	*frames = decode_adpcm(&coded_stream, coded.size(), count, stereo, samples);
	out->resize(*frames * channels * 2);
	return true;
}

} // namespace

void set_sound_handler(sound_handler* handler)
{
	s_sound_handler = handler;
}

sound_handler* get_sound_handler()
{
	return s_sound_handler && s_sound_handler->is_sound_available() ? s_sound_handler : nullptr;
}

int get_sample_rate(int index)
{
	return index >= 0 && index < 4 ? k_sample_rates[index] : 0;
}

sound_sample::~sound_sample()
{
	// Tests only that a handler is installed, not that it is available, so the id is given back
	// even while output is unavailable.
	if (s_sound_handler)
		s_sound_handler->release_sound(m_sound_handler_id);
}

void define_sound_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	int format = static_cast<int>(in->read_uint(4));
	const int rate = static_cast<int>(in->read_uint(2));
	const bool sixteen_bit = in->read_bool();
	const bool stereo = in->read_bool();
	int sample_count = static_cast<int>(in->read_u32());
	// No sample is registered without a handler, which is why start_sound_loader reports an
	// undefined id only when one is installed.
	if (!s_sound_handler)
		return;
	membuf data;
	if (format == sound_handler::FORMAT_ADPCM)
	{
		// sample_count goes in as the file's claim and comes back as the number of frames decoded.
		if (!decode_adpcm_sound(in, sample_count, stereo, &data, &sample_count))
			return;
		format = sound_handler::FORMAT_NATIVE16;
	}
	else
	{
		read_rest(in, &data);
		// Uncompressed 16-bit data is passed on byte for byte under the native16 code; 8-bit data
		// keeps its stored format.
		if (format == sound_handler::FORMAT_UNCOMPRESSED && sixteen_bit)
			format = sound_handler::FORMAT_NATIVE16;
	}
	const int handler_id
		= s_sound_handler->create_sound(data.data(), data.size(), sample_count, format, get_sample_rate(rate), stereo);
	smart_ptr<sound_sample> sample = new (swf::MEMHINT_DEFAULT) sound_sample(handler_id);
	if (!sample)
		return;
	sample->set_id(id);
	m->add_sound_sample(id, sample.get_ptr());
}

void start_sound_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	sound_sample* sample = m->get_sound_sample(id);
	if (!sample)
	{
		if (s_sound_handler)
			log_error("start_sound_loader: sound_id %d is not defined\n", id);
		return;
	}
	start_sound_tag* tag = new (swf::MEMHINT_DEFAULT) start_sound_tag();
	if (!tag)
		return;
	tag->read(in, sample->get_sound_handler_id());
	m->add_execute_tag(tag);
}

void sound_stream_head_loader(stream* in, int, movie_definition_sub* m)
{
	in->read_u8();
	const int format = static_cast<int>(in->read_uint(4));
	const int rate = static_cast<int>(in->read_uint(2));
	in->read_bool();
	const bool stereo = in->read_bool();
	const int sample_count = in->read_u16();
	if (format == sound_handler::FORMAT_MP3)
		in->read_s16();
	sound_handler* handler = get_sound_handler();
	if (!handler)
		return;
	m->m_stream_sound_handle = handler->create_sound(nullptr, 0, sample_count, format, get_sample_rate(rate), stereo);
	m->m_stream_sound_format = format;
}

void sound_stream_block_loader(stream* in, int, movie_definition_sub* m)
{
	if (m->m_stream_sound_handle < 0)
		return;
	// Only the first block sets this: the frame being loaded at that moment is where the streamed
	// sound starts.
	if (m->m_stream_sound_start_frame < 0)
		m->m_stream_sound_start_frame = m->get_loading_frame();
	if (m->m_stream_sound_format == sound_handler::FORMAT_MP3)
	{
		// MP3 blocks begin with two 16-bit fields that are not sound data; reading them off leaves
		// just the data to append.
		in->read_u16();
		in->read_s16();
	}
	membuf data;
	if (!read_rest(in, &data))
		return;
	if (sound_handler* handler = get_sound_handler())
		handler->append_sound_data(m->m_stream_sound_handle, data.data(), data.size());
}

} // namespace swfrt
