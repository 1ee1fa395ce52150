#ifndef AUVRA_STREAMMEMORYBUFFER_H
#define AUVRA_STREAMMEMORYBUFFER_H

#include "auvra/StreamInterface.h"
#include "auvra/StreamMemoryBufferParams.h"

namespace auvra
{

//! Stream type 0: bytes in memory, read in place by its cursors.
class StreamMemoryBuffer : public StreamInterface
{
public:
	StreamMemoryBuffer();
	explicit StreamMemoryBuffer(const StreamMemoryBufferParams& params);
	~StreamMemoryBuffer() override;

	StreamCursorInterface* CreateNewCursor() override;
	void DestroyCursor(StreamCursorInterface* cursor) override;
	int GetType() override { return 0; }

	const unsigned char* GetData() const { return m_data; }

private:
	unsigned char* m_data;
	bool m_ownsData;
};

//! Factory of stream type 0; the parameter is a StreamMemoryBufferParams (or null).
StreamInterface* StreamMemoryBufferFactory(void* params);

} // namespace auvra

#endif
