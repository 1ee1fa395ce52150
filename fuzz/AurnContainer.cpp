// The interactive-music container over arbitrary bytes: the chunk reader, then, for a file
// it takes, the states asked for by name, decoding in uneven pieces, rewinds by the limit
// and a second cursor of the same decoder.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "auvra/AuvraMemory.h"
#include "auvra/DecoderNative.h"
#include "auvra/DecoderNativeCursor.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace
{

void aurnFuzzPlay(auvra::DecoderNativeCursor* cursor, const uint8_t* data, std::size_t size)
{
	if (cursor->m_trackParams.numChannels < 1)
		return;
	std::vector<unsigned char> buffer(8192);
	for (int round = 0; round < 48 && cursor->HasData(); ++round)
	{
		const uint8_t pick = size ? data[std::size_t(round) % size] : 0;
		if (pick % 5 == 0)
		{
			auto* decoder = static_cast<auvra::DecoderNative*>(cursor->m_decoder);
			if (!decoder->m_stateNames.empty())
			{
				auto it = decoder->m_stateNames.begin();
				std::advance(it, pick % decoder->m_stateNames.size());
				cursor->SetInteractiveMusicState(it->first.c_str());
			}
		}
		if (pick % 11 == 3)
			cursor->Rewind(cursor->GetRewindLimit() / 2);
		if (pick % 13 == 4)
			cursor->Reset();
		cursor->Decode(buffer.data(), 1 + (pick * 37 + round * 101) % int(buffer.size()));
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
