#ifndef AUVRA_DECODERRAW_H
#define AUVRA_DECODERRAW_H

#include "auvra/DecoderInterface.h"
#include "auvra/TrackParams.h"

namespace auvra
{

//! Decoder type 0: headerless interleaved little-endian PCM of a format given from outside.
class DecoderRaw : public DecoderInterface
{
public:
	//! All-zero format without a parameter: such data cannot be loaded.
	explicit DecoderRaw(const TrackParams* params);

	DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) override;
	void DestroyCursor(DecoderCursorInterface* cursor) override;
	int GetType() override { return 0; }
	void* GetParam() override { return &m_params; }

private:
	TrackParams m_params;
};

//! Factory of decoder type 0; the parameter is a TrackParams (or null).
DecoderInterface* DecoderRawFactory(void* param);

} // namespace auvra

#endif
