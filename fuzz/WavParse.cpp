// The WAV decoder over arbitrary bytes: header parse, decode in uneven pieces, seeks,
// a looping pass and a second cursor of the same decoder; what the first pass decodes is
// mixed at a pitch the input picks, as the emitters feed the mixer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "auvra/AuvraMemory.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/DriverCallbackSourceInterface.h"
#include "auvra/DriverQSASource.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace
{

//! Decodes pieces until the cursor gives nothing; the bytes of the first piece.
int drain(auvra::DecoderCursorInterface* cursor, std::vector<unsigned char>& buffer)
{
	int first = 0;
	for (int round = 0; round < 64; ++round)
	{
		const int got = cursor->Decode(buffer.data(), 1000 + round);
		if (got <= 0)
			break;
		if (round == 0)
			first = got;
		cursor->HasData();
	}
	return first;
}

//! Mixes the bytes as one chunk of a source of the cursor's format, at pitch 0.5 to 2.
void mix(const auvra::TrackParams& format, std::vector<unsigned char>& pcm, int bytes, uint8_t pitch)
{
	if (bytes <= 0)
		return;
	auvra::DriverCallbackSourceInterface::SetDriverSampleRate(48000);
	auvra::DriverCallbackSourceInterface::SetDriverCallbackPeriod(1024.0f / 48000.0f);
	auvra::DriverQSASource source(&format, nullptr, 1);
	source.Init();
	source.SetPitch(0.5f + float(pitch % 16) / 10.0f);
	source.UploadData(pcm.data(), bytes);
	source.Play();
	std::vector<int32_t> out(2 * 1024);
	for (int block = 0; block < 4; ++block)
		source.FillBuffer(out.data(), 1024);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size > (1u << 20))
		return 0;
	std::vector<unsigned char> bytes(data, data + size);
	auvra::StreamMemoryBufferParams params = {bytes.data(), int32_t(size), false, false};
	auvra::StreamInterface* stream = auvra::StreamMemoryBufferFactory(&params);
	if (!stream)
		return 0;
	auvra::DecoderInterface* decoder = auvra::DecoderMSWavFactory(nullptr);
	auvra::StreamCursorInterface* first = stream->CreateNewCursor();
	auvra::StreamCursorInterface* second = stream->CreateNewCursor();
	if (first && second)
	{
		auvra::DecoderCursorInterface* a = decoder->CreateNewCursor(first);
		auvra::DecoderCursorInterface* b = decoder->CreateNewCursor(second);
		std::vector<unsigned char> buffer(4096);
		mix(a->m_trackParams, buffer, drain(a, buffer), size ? data[size - 1] : 0);
		b->Seek(unsigned(b->m_trackParams.numSamples / 2));
		drain(b, buffer);
		a->SetLoop(true);
		a->Seek(0);
		drain(a, buffer);
		decoder->DestroyCursor(b);
		decoder->DestroyCursor(a);
	}
	if (second)
		stream->DestroyCursor(second);
	if (first)
		stream->DestroyCursor(first);
	auvra::AuvraDelete(decoder);
	auvra::AuvraDelete(stream);
	return 0;
}
