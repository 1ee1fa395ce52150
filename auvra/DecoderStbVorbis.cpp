/*
 * Creates and destroys Ogg Vorbis cursors; the decoder holds no data of its own, so each cursor
 * opens its stream separately.
 */
#include "auvra/DecoderStbVorbis.h"

#include "auvra/AuvraMemory.h"
#include "auvra/DecoderStbVorbisCursor.h"

namespace auvra
{

DecoderCursorInterface* DecoderStbVorbis::CreateNewCursor(StreamCursorInterface* stream)
{
	return AuvraNew<DecoderStbVorbisCursor>(this, stream);
}

void DecoderStbVorbis::DestroyCursor(DecoderCursorInterface* cursor)
{
	AuvraDelete(cursor);
}

DecoderInterface* DecoderStbVorbisFactory(void*)
{
	return AuvraNew<DecoderStbVorbis>();
}

} // namespace auvra
