/*
 * Checks how a buffer moves between client memory and a GL object. Binding uploads dirty data and
 * registers the GL name, a write mapping makes the buffer dirty again, and unbinding drops the GL
 * object and its registry entry. The tests compare the buffer's flags with what GL itself reports,
 * with counted GL calls and with drawn pixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/GLCallCounter.h"
#include "tests/video/driver/GLDriverFixture.h"
#include "video/driver/CCommonGLDriverBuffer.h"
#include "video/driver/GLEntryPoints.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

typedef test::GLDriverTest GLBuffer;

// Returns a heap array because the buffers here are created as owners of their data; the caller
// must not free it.
u8* copyOf(const float* values, size_t count)
{
	u8* data = new u8[count * sizeof(float)];
	std::memcpy(data, values, count * sizeof(float));
	return data;
}

// Two triangles of clip space, the left or the right half of the screen.
const float LeftHalf[] = {-1.f, -1.f, 0.f, -1.f, -1.f, 1.f, 0.f, 1.f};
const float RightHalf[] = {0.f, -1.f, 1.f, -1.f, 0.f, 1.f, 1.f, 1.f};

} // namespace

TEST_F(GLBuffer, StatesAfterTheFirstBindByUsage)
{
	struct SCase
	{
		E_BUFFER_USAGE Usage;
		bool GLObject;
		E_BUFFER_USAGE UsageAfter;
		u8 FlagsAfter;
	};
	// A static buffer ends clean with a GL object. A system buffer fails its upload, so it stays
	// dirty and turns into a client buffer. A client buffer starts clean and is never bound here.
	const SCase cases[] = {
		{EBU_STATIC, true, EBU_STATIC, EBFL_OWNED | EBFL_GL_OBJECT},
		{EBU_SYSTEM, false, EBU_CLIENT, EBFL_OWNED | EBFL_DIRTY | EBFL_UPLOAD_FAILED},
		{EBU_CLIENT, false, EBU_CLIENT, EBFL_OWNED},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Usage);
		boost::intrusive_ptr<IBuffer> buffer = Driver->createBuffer(EBT_VERTEX, c.Usage, 100, new u8[100](), true);
		EXPECT_EQ(c.Usage != EBU_CLIENT, buffer->isDirty());
		if (c.Usage != EBU_CLIENT)
			buffer->bindImpl(false);
		EXPECT_EQ(c.GLObject, buffer->getGLName() != 0);
		EXPECT_EQ(c.UsageAfter, buffer->getUsage());
		EXPECT_EQ(c.FlagsAfter, buffer->getFlags());
		EXPECT_EQ(c.GLObject, Driver->hasBufferMapEntry(buffer->getGLName()));
		// glIsBuffer is false for name 0 and for a name that was never bound, so true proves that
		// the bind really made the object.
		EXPECT_EQ(c.GLObject, bool(glIsBuffer(buffer->getGLName())));
	}
}

TEST_F(GLBuffer, AWriteMappingReachesTheGPU)
{
	boost::intrusive_ptr<IBuffer> buffer =
		Driver->createBuffer(EBT_VERTEX, EBU_DYNAMIC, sizeof(LeftHalf), copyOf(LeftHalf, 8), true);
	const float white[] = {1.f, 1.f, 1.f, 1.f};
	Driver->setClearColor(SColor(255, 0, 0, 0));
	Driver->clearBuffers(3);
	drawPositions(buffer, 4, white);
	// The strip covers x from -1 to 0, so the pixel at 100 is white and the one at 900 keeps the
	// black clear colour.
	EXPECT_EQ(255, readPixels(100, 300, 1, 1)[0]);
	EXPECT_EQ(0, readPixels(900, 300, 1, 1)[0]);
	ASSERT_TRUE(buffer->hasGLObject());
	{
		// The inner scope ends the mapping before the dirty flag is checked and the buffer is
		// drawn again.
		SMapBufferWrite map(buffer, EBMA_WRITE);
		ASSERT_TRUE(map.Ptr);
		std::memcpy(map.Ptr, RightHalf, sizeof(RightHalf));
	}
	EXPECT_TRUE(buffer->isDirty());
	Driver->clearBuffers(3);
	test::GLCallCounter calls;
	drawPositions(buffer, 4, white);
	// The mapping itself only marks the data as changed; the single upload happens inside the next
	// draw.
	EXPECT_EQ(1, calls.count("BufferData"));
	EXPECT_EQ(0, readPixels(100, 300, 1, 1)[0]);
	EXPECT_EQ(255, readPixels(900, 300, 1, 1)[0]);
}

TEST_F(GLBuffer, ADroppedClientCopyLeavesStorageOfTheOldSize)
{
	boost::intrusive_ptr<IBuffer> buffer = Driver->createBuffer(EBT_INDEX, EBU_STATIC, 64, new u8[64](), true);
	// Passing true gives up the client copy after the upload, which leaves nothing for map to
	// return, while the size is still remembered.
	buffer->bindImpl(true);
	EXPECT_FALSE(buffer->hasClientCopy());
	EXPECT_EQ(64u, buffer->getSize());
	EXPECT_EQ(nullptr, buffer->map(EBMA_WRITE));
	// Read before the unbind, because the registry has to be asked about the old name afterwards.
	const u32 name = buffer->getGLName();
	buffer->unbindImpl();
	EXPECT_FALSE(Driver->hasBufferMapEntry(name));
	EXPECT_TRUE(buffer->isDirty());
	test::GLCallCounter calls;
	buffer->bindImpl(false);
	EXPECT_EQ(1, calls.count("BufferData"));
	GLint size = 0;
	// Queries whatever is bound to the element array target, so it relies on bindImpl leaving this
	// buffer bound. Only the size can be checked, as the old contents went with the client copy.
	glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
	EXPECT_EQ(64, size);
}

TEST_F(GLBuffer, TypesWithoutAGLTargetStayInClientMemory)
{
	boost::intrusive_ptr<IBuffer> buffer = Driver->createBuffer(EBT_PIXEL_PACK, EBU_STATIC, 16, new u8[16](), true);
	buffer->bindImpl(false);
	EXPECT_FALSE(buffer->hasGLObject());
	EXPECT_EQ(0u, buffer->getGLName());
}

TEST_F(GLBuffer, TheBoundBufferTableSparesRebinds)
{
	boost::intrusive_ptr<IBuffer> buffer = Driver->createBuffer(EBT_VERTEX, EBU_STATIC, 16, new u8[16](), true);
	buffer->bindImpl(false);
	test::GLCallCounter calls;
	// bindImpl already left this name in the table, so asking for it again must not reach GL.
	Driver->setBuffer(EBT_VERTEX, buffer->getGLName());
	EXPECT_EQ(0, calls.count("BindBuffer"));
	// Deleting the buffer forgets its binding, so a new buffer under the same name gets bound.
	buffer = 0;
	EXPECT_EQ(0u, Driver->getShadowState().Buffers[EBT_VERTEX]);
}
