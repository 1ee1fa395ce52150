// The WAV decoder over arbitrary bytes: header parse, decode in uneven pieces, seeks,
// a looping pass and a second cursor of the same decoder.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "auvra/AuvraMemory.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace
{

void drain(auvra::DecoderCursorInterface* cursor, std::vector<unsigned char>& buffer)
{
	for (int round = 0; round < 64 && cursor->Decode(buffer.data(), 1000 + round) > 0; ++round)
		cursor->HasData();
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
		drain(a, buffer);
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
