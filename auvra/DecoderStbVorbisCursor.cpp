/*
 * Decodes Ogg Vorbis to interleaved 16-bit samples by giving stb_vorbis a FILE over the stream
 * cursor. The constructor opens the decoder and fills the track format; when that fails, m_vorbis
 * stays null and Decode and Seek refuse to work. Decode advances m_position, which HasData
 * compares with the track length.
 */
#include "auvra/DecoderStbVorbisCursor.h"

#include <climits>

// The declarations only: the decoder itself is Debian's libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "auvra/AuvraTrace.h"
#include "auvra/StbVorbisFile.h"

namespace auvra
{

DecoderStbVorbisCursor::DecoderStbVorbisCursor(DecoderInterface* decoder, StreamCursorInterface* stream)
	: DecoderCursorInterface(decoder, stream), m_file(StbVorbisFile::Open(stream)), m_vorbis(nullptr), m_position(0)
{
	if (!m_file)
		return;
	int error = 0;
	// The 0 tells stb_vorbis not to close the FILE, so the destructor does it, after closing the
	// decoder that reads from it.
	m_vorbis = stb_vorbis_open_file(m_file, 0, &error, nullptr);
	if (!m_vorbis)
	{
		LogError("Ogg Vorbis stream refused (stb_vorbis error %d)", error);
		return;
	}
	const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis);
	const unsigned length = stb_vorbis_stream_length_in_samples(m_vorbis);
	// Decode divides by the channel count, and the length has to fit the signed numSamples field.
	if (info.channels < 1 || length > unsigned(INT_MAX))
	{
		LogError("Ogg Vorbis stream of %d channels and %u frames refused", info.channels, length);
		stb_vorbis_close(m_vorbis);
		m_vorbis = nullptr;
		return;
	}
	m_trackParams.numChannels = info.channels;
	m_trackParams.samplingRate = int32_t(info.sample_rate);
	m_trackParams.bitsPerSample = 16;
	m_trackParams.numSamples = int32_t(length);
}

DecoderStbVorbisCursor::~DecoderStbVorbisCursor()
{
	if (m_vorbis)
		stb_vorbis_close(m_vorbis);
	if (m_file)
		std::fclose(m_file);
}

int DecoderStbVorbisCursor::Decode(void* buffer, int bytes)
{
	if (!m_vorbis || !buffer || bytes <= 0)
		return 0;
	const int channels = m_trackParams.numChannels;
	// Whole frames only, so that the output never ends inside a frame.
	const int samples = bytes / 2 / channels * channels;
	const int frames =
		stb_vorbis_get_samples_short_interleaved(m_vorbis, channels, static_cast<short*>(buffer), samples);
	m_position += uint32_t(frames);
	// A looping cursor rewinds here but does not go on filling, so the block at the seam can be
	// short and the caller asks again.
	if ((frames == 0 || m_position == uint32_t(m_trackParams.numSamples)) && m_loop)
		Seek(0);
	return frames * channels * 2;
}

bool DecoderStbVorbisCursor::HasData()
{
	if (!m_streamCursor)
		return false;
	if (m_position >= uint32_t(m_trackParams.numSamples) && m_loop)
		Seek(0);
	return m_position < uint32_t(m_trackParams.numSamples);
}

int DecoderStbVorbisCursor::Seek(unsigned frame)
{
	if (!m_vorbis || frame != 0 || !stb_vorbis_seek_start(m_vorbis))
		return -1;
	m_position = 0;
	return 0;
}

} // namespace auvra
