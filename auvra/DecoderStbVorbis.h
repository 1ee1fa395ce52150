#ifndef AUVRA_DECODERSTBVORBIS_H
#define AUVRA_DECODERSTBVORBIS_H

#include "auvra/DecoderInterface.h"

namespace auvra
{

//! Decoder type 2: Ogg Vorbis through stb_vorbis. All decoding state is per cursor.
class DecoderStbVorbis : public DecoderInterface
{
public:
	DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) override;
	void DestroyCursor(DecoderCursorInterface* cursor) override;
	int GetType() override { return 2; }
	void* GetParam() override { return nullptr; }
};

//! Factory of decoder type 2 (the parameter is not used).
DecoderInterface* DecoderStbVorbisFactory(void* param);

} // namespace auvra

#endif
