/*
 * Creates and destroys cursors over raw PCM. The format given to the factory is copied into the
 * decoder and handed on to each cursor, because the data itself carries none.
 */
#include "auvra/DecoderRaw.h"

#include "auvra/AuvraMemory.h"
#include "auvra/DecoderRawCursor.h"

namespace auvra
{

DecoderRaw::DecoderRaw(const TrackParams* params) : m_params{0, 0, 0, 0}
{
	if (params)
		m_params = *params;
}

DecoderCursorInterface* DecoderRaw::CreateNewCursor(StreamCursorInterface* stream)
{
	return AuvraNew<DecoderRawCursor>(this, stream, m_params);
}

void DecoderRaw::DestroyCursor(DecoderCursorInterface* cursor)
{
	AuvraDelete(cursor);
}

DecoderInterface* DecoderRawFactory(void* param)
{
	return AuvraNew<DecoderRaw>(static_cast<const TrackParams*>(param));
}

} // namespace auvra
