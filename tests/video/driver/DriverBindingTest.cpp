/*
 * Follows a process buffer from being lent to a binding or to vertex streams until it is handed
 * back. The first test destroys bindings with and without such a buffer and reads the count kept
 * by the overridden release hook. The second packs the masked streams, points them at a scratch
 * buffer and clears them again, so each step depends on the offsets and strides the previous one
 * left.
 */
#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CDriverBinding.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CVertexStreams.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

class CReleaseCountingDriver : public CNullDriver
{
public:
	CReleaseCountingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) {}
	void releaseProcessBuffer(const boost::intrusive_ptr<IBuffer>& buffer) override
	{
		++Releases;
		// Kept as a raw pointer so that recording the buffer adds no reference; the reference
		// count check in the first test relies on this.
		Released = buffer.get();
	}
	int Releases = 0;
	IBuffer* Released = nullptr;
};

class DriverBinding : public test::NullDriverFixture<CReleaseCountingDriver>
{
};

} // namespace

TEST_F(DriverBinding, DestructionHandsTheProcessBufferBack)
{
	// A binding that never got a process buffer must not call the release hook at all.
	delete new CDriverBinding(Driver);
	EXPECT_EQ(0, Driver->Releases);

	boost::intrusive_ptr<IBuffer> buffer = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, 16, new u8[16], true);
	CDriverBinding* binding = new CDriverBinding(Driver);
	EXPECT_EQ(nullptr, binding->SegmentSource);
	EXPECT_EQ(0u, binding->SegmentIndex);
	binding->ProcessBuffer = buffer;
	delete binding;
	EXPECT_EQ(1, Driver->Releases);
	EXPECT_EQ(buffer.get(), Driver->Released);
	// Only the local pointer is left, so the dying binding gave up its own reference.
	EXPECT_EQ(1, buffer->getReferenceCount());
}

TEST_F(DriverBinding, PackAssignAndClearAProcessBuffer)
{
	boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(EVAM_TEXCOORD0 | EVAM_COLOR0);
	boost::intrusive_ptr<IBuffer> mesh = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, 24 * 100, new u8[2400], true);
	streams->setupStreams(mesh, 0xffffffffu);
	const u32 mask = EVAM_POSITION | EVAM_COLOR0;

	// Position takes 12 bytes and the colour 4, so the packed vertex is 16 bytes, with the colour
	// at 12.
	EXPECT_EQ(16, detail::getStrides(mask, streams));
	EXPECT_EQ(0u, streams->getStream(EVA_POSITION)->Offset);
	EXPECT_EQ(12u, streams->getStream(EVA_COLOR0)->Offset);
	// Strides, buffers and the streams outside the mask stay.
	EXPECT_EQ(24, streams->getStream(EVA_COLOR0)->Stride);
	EXPECT_EQ(12u, streams->getStream(EVA_TEXCOORD0)->Offset);

	// A process buffer holding vertices 10 to 19.
	boost::intrusive_ptr<IBuffer> scratch = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, 160, new u8[160], true);
	// The shift lets mesh vertex numbers index the smaller buffer: the colour offset becomes 12 -
	// 160, and the unsigned sum below wraps back to 192 - 148 = 44.
	detail::assignBuffer(scratch, 16, -10 * 16, mask, streams);
	const SVertexStream* color = streams->getStream(EVA_COLOR0);
	EXPECT_EQ(scratch, color->Buffer);
	EXPECT_EQ(16, color->Stride);
	// Vertex 12 of the mesh lies at (12 - 10) x 16 in the scratch buffer.
	EXPECT_EQ(2u * 16u + 12u, color->Offset + 12u * color->Stride);
	EXPECT_FALSE(streams->isHomogeneousFlag());
	EXPECT_EQ(mesh, streams->getStream(EVA_TEXCOORD0)->Buffer);

	// Passing the same first vertex undoes the shift: 12 - 160 + 10 x 16 is 12 again for the
	// colour.
	boost::intrusive_ptr<IBuffer> taken = detail::clearBuffer(10, mask, streams);
	EXPECT_EQ(scratch, taken);
	EXPECT_FALSE(streams->getStream(EVA_POSITION)->Buffer);
	EXPECT_EQ(0, streams->getStream(EVA_COLOR0)->Stride);
	EXPECT_EQ(12u, streams->getStream(EVA_COLOR0)->Offset);
	EXPECT_EQ(0u, streams->getStream(EVA_POSITION)->Offset);
	EXPECT_EQ(mesh, streams->getStream(EVA_TEXCOORD0)->Buffer);

	// No stream matches this mask, so there is no buffer to return.
	EXPECT_FALSE(detail::clearBuffer(0, EVAM_NORMAL, streams));
}
