/*
 * Tests how the driver lends vertex storage to a set of streams for a range of vertices and takes
 * it back. A pooled buffer returns to the pool on release, a binding keeps its own buffer with the
 * range and mask it was filled for, and a segment source lends streams that already exist. In each
 * case the stream offsets are shifted so that the draw's own vertex numbers address the right
 * bytes. A release therefore needs the first vertex and mask of the request it undoes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/DriverFixture.h"
#include "video/driver/CDriverBinding.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/ISegmentStreamSource.h"

namespace pelune
{
namespace video
{
namespace
{

// Three floats and four bytes, so 16 bytes a vertex; position alone takes 12.
const u32 PositionColour = EVAM_POSITION | EVAM_COLOR0;

class ProcessBuffers : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<>::SetUp();
		// Only attributes, types and component counts are set here. Buffers, offsets and strides
		// are what the requests fill in.
		Streams = CVertexStreams::allocate(EVAM_COLOR0);
		SVertexStream* s = Streams->getStreams();
		s[0].Attribute = EVA_POSITION;
		s[0].ValueType = EVAVT_FLOAT;
		s[0].ValueCount = 3;
		s[1].Attribute = EVA_COLOR0;
		s[1].ValueType = EVAVT_UBYTE;
		s[1].ValueCount = 4;
	}
	void TearDown() override
	{
		// Let go before the base fixture tears down, because the streams can still hold buffers
		// made by its driver.
		Streams = nullptr;
		test::NullDriverFixture<>::TearDown();
	}
	E_DRIVER_ALLOCATION_RESULT get(E_PROCESS_BUFFER_TYPE type, u32 first, u32 end, u32 mask,
								   CDriverBinding** binding = nullptr, bool mayAllocate = true)
	{
		return Driver->getProcessBuffer(type, first, end, mask, Streams, binding, mayAllocate);
	}
	SVertexStream& position() { return Streams->getStreams()[0]; }
	SVertexStream& colour() { return Streams->getStreams()[1]; }

	boost::intrusive_ptr<CVertexStreams> Streams;
};

TEST_F(ProcessBuffers, PooledBufferPutsTheFirstVertexAtByteZeroAndReturnsToThePool)
{
	// The end is exclusive: 10 .. 14 is four vertices of 16 bytes, hence the 64 below.
	ASSERT_EQ(EDAR_READY, get(EPBT_POOLED, 10, 14, PositionColour));
	IBuffer* pooled = position().Buffer.get();
	ASSERT_NE(nullptr, pooled);
	EXPECT_EQ(pooled, colour().Buffer.get());
	EXPECT_EQ(64u, pooled->getSize());
	EXPECT_EQ(16u, position().Stride);
	EXPECT_EQ(16u, colour().Stride);
	// Vertex 10 lands at byte 0: position at 0, colour right after it.
	EXPECT_EQ(0u, position().Offset + 10u * 16);
	// The stored offset is 12 - 160, which wraps below zero as an unsigned number; adding 10 * 16
	// wraps it back to 12.
	EXPECT_EQ(12u, colour().Offset + 10u * 16);
	u8* data = static_cast<u8*>(pooled->getData());
	std::memset(data, 0xAB, 64);

	// The same first vertex, 10, undoes the shift, so the offsets return to 0 and 12 inside the
	// vertex.
	Driver->releaseProcessBuffer(EPBT_POOLED, Streams, 10, PositionColour, nullptr);
	EXPECT_EQ(nullptr, position().Buffer);
	EXPECT_EQ(nullptr, colour().Buffer);
	EXPECT_EQ(0u, position().Offset);
	EXPECT_EQ(12u, colour().Offset);
	// The pointer is still good after the release because the pool keeps the buffer object; just
	// its storage has been given up.
	EXPECT_EQ(0u, pooled->getSize());

	// The same buffer comes out of the pool again.
	ASSERT_EQ(EDAR_READY, get(EPBT_POOLED, 0, 2, EVAM_POSITION));
	EXPECT_EQ(pooled, position().Buffer.get());
	EXPECT_EQ(12u, position().Stride);
	EXPECT_EQ(nullptr, colour().Buffer);
	Driver->releaseProcessBuffer(EPBT_POOLED, Streams, 0, EVAM_POSITION, nullptr);
}

TEST_F(ProcessBuffers, PooledRequestsThatPrepareNothingOrMayNotTakeABuffer)
{
	EXPECT_EQ(EDAR_NOTHING, get(EPBT_POOLED, 5, 5, PositionColour));
	EXPECT_EQ(EDAR_NOTHING, get(EPBT_POOLED, 0, 4, 0));
	// A reversed range counts as empty. Taken as an unsigned difference, 0 - 4 would be a huge
	// vertex count.
	EXPECT_EQ(EDAR_NOTHING, get(EPBT_POOLED, 4, 0, PositionColour));
	EXPECT_EQ(nullptr, position().Buffer);

	// A binding that already holds data keeps it: the pool is not asked.
	CDriverBinding* binding = nullptr;
	ASSERT_EQ(EDAR_READY, get(EPBT_BINDING, 0, 4, PositionColour, &binding));
	EXPECT_EQ(EDAR_UNAVAILABLE, get(EPBT_POOLED, 0, 4, PositionColour, &binding));
	delete binding;
	// Releasing what was never handed out changes nothing.
	Driver->releaseProcessBuffer(EPBT_POOLED, Streams, 0, 0, nullptr);
}

TEST_F(ProcessBuffers, BindingBufferIsRefilledOnlyForAnotherRangeWhenAllowed)
{
	CDriverBinding* binding = nullptr;
	// Without a place to keep a binding there is nothing to own the buffer, so the request fails.
	EXPECT_EQ(EDAR_UNAVAILABLE, get(EPBT_BINDING, 0, 4, PositionColour, nullptr));

	// The binding starts null and is created by the request; the test owns it and deletes it at
	// the end.
	ASSERT_EQ(EDAR_READY, get(EPBT_BINDING, 2, 6, PositionColour, &binding));
	ASSERT_NE(nullptr, binding);
	boost::intrusive_ptr<IBuffer> owned = binding->ProcessBuffer;
	ASSERT_TRUE(owned && owned->getData());
	EXPECT_TRUE(owned->ownsData());
	EXPECT_EQ(64u, owned->getSize());
	EXPECT_EQ(2u, binding->FirstVertex);
	EXPECT_EQ(6u, binding->EndVertex);
	EXPECT_EQ(PositionColour, binding->AttributeMask);
	EXPECT_EQ(16u, binding->Stride);
	EXPECT_EQ(owned, position().Buffer);
	const void* storage = owned->getData();

	struct SCase
	{
		u32 First, End, Mask;
		bool MayAllocate;
		E_DRIVER_ALLOCATION_RESULT Result;
	};
	// Order matters: the two requests for another range or mask are refused without permission to
	// allocate and must leave the binding as it was, so that the last one still matches 2 .. 6.
	const SCase cases[] = {
		{2, 6, PositionColour, false, EDAR_READY},
		{2, 7, PositionColour, false, EDAR_OTHER_RANGE},
		{2, 6, EVAM_POSITION, false, EDAR_OTHER_RANGE},
		{2, 6, PositionColour, true, EDAR_READY},
	};
	for (const SCase& c : cases)
	{
		EXPECT_EQ(c.Result, get(EPBT_BINDING, c.First, c.End, c.Mask, &binding, c.MayAllocate))
			<< c.First << ".." << c.End << " mask " << c.Mask;
		// A matching request reuses the storage it already has.
		EXPECT_EQ(storage, binding->ProcessBuffer->getData());
	}

	// Eight vertices of 12 bytes make 96. The buffer object stays the same while its storage is
	// replaced.
	ASSERT_EQ(EDAR_READY, get(EPBT_BINDING, 0, 8, EVAM_POSITION, &binding));
	EXPECT_EQ(owned, binding->ProcessBuffer);
	EXPECT_EQ(96u, owned->getSize());
	EXPECT_EQ(12u, binding->Stride);

	// Without streams the binding's own buffer is emptied.
	Driver->releaseProcessBuffer(EPBT_BINDING, nullptr, 0, 0, binding);
	EXPECT_EQ(nullptr, owned->getData());
	// Range and mask equal the last ones filled, but the storage is gone, so the answer is
	// unavailable and not ready.
	EXPECT_EQ(EDAR_UNAVAILABLE, get(EPBT_BINDING, 0, 8, EVAM_POSITION, &binding, false));
	delete binding;
}

TEST_F(ProcessBuffers, DestroyedBindingFreesItsStorage)
{
	CDriverBinding* binding = nullptr;
	ASSERT_EQ(EDAR_READY, get(EPBT_BINDING, 0, 4, PositionColour, &binding));
	// This extra reference keeps the buffer object alive past the binding, so that its emptied
	// storage can be checked.
	boost::intrusive_ptr<IBuffer> owned = binding->ProcessBuffer;
	Driver->releaseProcessBuffer(EPBT_BINDING, Streams, 0, PositionColour, binding);
	EXPECT_EQ(nullptr, position().Buffer);
	EXPECT_EQ(nullptr, owned->getData());

	// The binding fills the same buffer object again, which is why the check can go through the
	// older reference.
	ASSERT_EQ(EDAR_READY, get(EPBT_BINDING, 0, 4, PositionColour, &binding));
	ASSERT_NE(nullptr, owned->getData());
	delete binding;
	EXPECT_EQ(nullptr, owned->getData());
	EXPECT_EQ(0u, owned->getSize());
}

// The result alone does not prove that a buffer was attached: for a type outside the handled ones
// it is ready while binding and streams stay null.
TEST_F(ProcessBuffers, UnknownTypeAnswersReadyAndTouchesNothing)
{
	CDriverBinding* binding = nullptr;
	EXPECT_EQ(EDAR_READY, get(static_cast<E_PROCESS_BUFFER_TYPE>(7), 0, 4, PositionColour, &binding));
	EXPECT_EQ(nullptr, binding);
	EXPECT_EQ(nullptr, position().Buffer);
}

class CSegments : public ISegmentStreamSource
{
public:
	boost::intrusive_ptr<CVertexStreams> getSegmentStreams(u32 segment, u32& firstVertex) const override
	{
		// Segment 3 alone has streams, and its vertices begin at 100 within them; other segments
		// answer null.
		firstVertex = segment == 3 ? 100 : 0;
		return segment == 3 ? Streams : nullptr;
	}
	boost::intrusive_ptr<CVertexStreams> Streams;
};

TEST_F(ProcessBuffers, SegmentSourceIsSharedWithoutAllocating)
{
	CSegments segments;
	segments.Streams = CVertexStreams::allocate(EVAM_COLOR0);
	// An empty buffer is enough, since sharing passes on the reference, offset and stride without
	// needing data.
	boost::intrusive_ptr<IBuffer> shared = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, 0, nullptr, true);
	SVertexStream* s = segments.Streams->getStreams();
	s[0] = SVertexStream{shared, 0, EVA_POSITION, EVAVT_FLOAT, 3, 16};
	s[1] = SVertexStream{shared, 12, EVA_COLOR0, EVAVT_UBYTE, 4, 16};

	CDriverBinding* binding = Driver->createBinding();
	// The binding points at a local object, so it is deleted before the test returns.
	binding->SegmentSource = &segments;
	binding->SegmentIndex = 3;
	EXPECT_EQ(EDAR_SHARED, get(EPBT_BINDING, 40, 44, PositionColour, &binding));
	EXPECT_EQ(nullptr, binding->ProcessBuffer);
	EXPECT_EQ(shared, position().Buffer);
	EXPECT_EQ(shared, colour().Buffer);
	// Vertex 40 of the draw reads vertex 100 of the segment's streams.
	EXPECT_EQ(100u * 16, position().Offset + 40u * position().Stride);
	// The shared offsets are shifted by 100 - 40 = 60 vertices: 960 for position and 972 for
	// colour. Adding 40 * 16 = 640 gives bytes 1600 and 1612.
	EXPECT_EQ(100u * 16 + 12, colour().Offset + 40u * colour().Stride);

	// A segment without streams makes the request fail, even though allocating is allowed here.
	binding->SegmentIndex = 4;
	EXPECT_EQ(EDAR_UNAVAILABLE, get(EPBT_BINDING, 40, 44, PositionColour, &binding));
	delete binding;
}

} // namespace
} // namespace video
} // namespace pelune
