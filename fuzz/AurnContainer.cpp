// The interactive-music container over arbitrary bytes: the chunk reader, then, for a file
// it takes, states asked for by name and by number, decodes of 1 to 5,000 frames (and
// uneven byte counts), rewinds by the limit and a second cursor of the same decoder.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "auvra/AuvraMemory.h"
#include "auvra/AuvraNativeSubDecoder.h"
#include "auvra/DecoderNative.h"
#include "auvra/DecoderNativeCursor.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace
{

void aurnFuzzPlay(auvra::DecoderNativeCursor* cursor, const uint8_t* data, std::size_t size)
{
	const int frameBytes = 2 * cursor->m_trackParams.numChannels;
	if (frameBytes < 2)
		return;
	std::vector<unsigned char> buffer(std::size_t(5000 * frameBytes));
	auto* decoder = static_cast<auvra::DecoderNative*>(cursor->m_decoder);
	for (int round = 0; round < 64 && cursor->HasData(); ++round)
	{
		const uint8_t pick = size ? data[std::size_t(round) % size] : 0;
		const uint8_t more = size ? data[std::size_t(round * 7 + 3) % size] : 0;
		if (pick % 5 == 0 && !decoder->m_stateNames.empty())
		{
			auto it = decoder->m_stateNames.begin();
			std::advance(it, pick % decoder->m_stateNames.size());
			cursor->SetInteractiveMusicState(it->first.c_str());
		}
		// State numbers straight to the mixer, those outside the file included.
		if (pick % 7 == 1)
			cursor->GetSubDecoder()->SetState(int32_t(more % 8) - 1);
		if (pick % 11 == 3)
			cursor->Rewind(cursor->GetRewindLimit() / 2);
		if (pick % 13 == 4)
			cursor->Reset();
		const int frames = 1 + (pick * 256 + more + round * 101) % 5000;
		cursor->Decode(buffer.data(), frames * frameBytes - (pick % 17 == 0 ? 1 : 0));
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
	auvra::StreamMemoryBufferParams params = {const_cast<uint8_t*>(data), int32_t(size), true, false};
	auvra::StreamMemoryBuffer* stream = auvra::AuvraNew<auvra::StreamMemoryBuffer>(params);
	auvra::DecoderNative* decoder = auvra::AuvraNew<auvra::DecoderNative>();
	auvra::StreamCursorInterface* s1 = stream->CreateNewCursor();
	auvra::StreamCursorInterface* s2 = stream->CreateNewCursor();
	auto* first = static_cast<auvra::DecoderNativeCursor*>(decoder->CreateNewCursor(s1));
	auto* second = static_cast<auvra::DecoderNativeCursor*>(decoder->CreateNewCursor(s2));
	aurnFuzzPlay(first, data, size);
	aurnFuzzPlay(second, data + size / 2, size - size / 2);
	decoder->DestroyCursor(first);
	decoder->DestroyCursor(second);
	stream->DestroyCursor(s1);
	stream->DestroyCursor(s2);
	auvra::AuvraDelete(decoder);
	auvra::AuvraDelete(stream);
	return 0;
}
