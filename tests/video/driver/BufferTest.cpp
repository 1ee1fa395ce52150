#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "video/driver/IBuffer.h"
#include "video/driver/InterruptHandler.h"

namespace
{
namespace buffer {

using namespace pelune;
using namespace pelune::video;

// A buffer over a pretend GPU that follows the GL driver's contract: types without a
// target get no object, a zero GL usage is refused, mappings hand out the client copy.
class CFakeGPUBuffer : public IBuffer
{
public:
	CFakeGPUBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size, void* data, bool owned)
		: IBuffer(type, usage, size, data, owned ? EBFL_OWNED : 0)
	{
	}

	void bindImpl(bool dropClientCopy) override
	{
		if (!BufferTypeMap[getType()])
			return;
		++Uploads;
		UploadedSize = getSize();
		UploadedWithoutData = getData() == nullptr;
		if (!BufferUsageMap[getUsage()])
			onUploadRefused();
		else
			onUploaded(dropClientCopy);
	}
	void unbindImpl() override
	{
		++Releases;
		onGLObjectReleased();
	}
	void* mapImpl(u32 code) const override
	{
		++GPUMaps;
		if (!getData())
			return nullptr;
		setMapState(1, code <= 2 ? 1 : (code == 3 ? 5 : code));
		return getData();
	}
	void unmapImpl() const override {}
	void* getMappedPtr() const override { return nullptr; }
	boost::intrusive_ptr<IBuffer> cloneImpl() const override
	{
		return boost::intrusive_ptr<IBuffer>(
			new CFakeGPUBuffer(getType(), getUsage(), getSize(), getData(), false));
	}

	int Uploads = 0;
	int Releases = 0;
	mutable int GPUMaps = 0;
	u32 UploadedSize = 0;
	bool UploadedWithoutData = false;
};

typedef boost::intrusive_ptr<CFakeGPUBuffer> FakePtr;

FakePtr makeBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size, bool withData = true)
{
	u8* data = withData ? new u8[size] : nullptr;
	if (data)
		std::memset(data, 0xab, size);
	return FakePtr(new CFakeGPUBuffer(type, usage, size, data, true));
}

// What the draw paths do before drawing from a buffer.
void prepareForDraw(IBuffer& b)
{
	if (b.isDirty() && !b.hasGLObject() && b.getUsage() != EBU_CLIENT)
		b.bindImpl(false);
}

struct SFirstBindCase
{
	E_BUFFER_TYPE Type;
	E_BUFFER_USAGE Usage;
	bool DirtyBefore;
	E_BUFFER_USAGE UsageAfter;
	bool GLObject;
	bool Dirty;
	bool UploadFailed;
};

TEST(Buffer, StateAfterFirstBind)
{
	const SFirstBindCase cases[] = {
		{EBT_VERTEX, EBU_STATIC, true, EBU_STATIC, true, false, false},
		{EBT_INDEX, EBU_DYNAMIC, true, EBU_DYNAMIC, true, false, false},
		{EBT_VERTEX, EBU_STREAM, true, EBU_STREAM, true, false, false},
		// "System" reaches the GPU with usage 0, which is refused: the buffer becomes client memory.
		{EBT_VERTEX, EBU_SYSTEM, true, EBU_CLIENT, false, true, true},
		{EBT_VERTEX, EBU_CLIENT, false, EBU_CLIENT, false, false, false},
		// No GPU target: never an object.
		{EBT_PIXEL_PACK, EBU_STATIC, true, EBU_STATIC, false, true, false},
	};
	for (const SFirstBindCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << c.Type << " usage " << c.Usage);
		FakePtr b = makeBuffer(c.Type, c.Usage, 100);
		EXPECT_EQ(c.DirtyBefore, b->isDirty());
		prepareForDraw(*b);
		EXPECT_EQ(c.UsageAfter, b->getUsage());
		EXPECT_EQ(c.GLObject, b->hasGLObject());
		EXPECT_EQ(c.Dirty, b->isDirty());
		EXPECT_EQ(c.UploadFailed, (b->getFlags() & EBFL_UPLOAD_FAILED) != 0);
		EXPECT_TRUE(b->hasClientCopy());
		if (c.GLObject)
		{
			EXPECT_EQ(1, b->Uploads);
			EXPECT_EQ(100u, b->UploadedSize);
		}
		// A second draw uploads nothing more.
		const int uploads = b->Uploads;
		prepareForDraw(*b);
		EXPECT_EQ(uploads, b->Uploads);
	}
}

TEST(Buffer, IdsAreSequentialAndRegistered)
{
	FakePtr a = makeBuffer(EBT_VERTEX, EBU_STATIC, 4);
	FakePtr b = makeBuffer(EBT_VERTEX, EBU_STATIC, 4);
	EXPECT_EQ(a->getId() + 1, b->getId());
	EXPECT_EQ(a.get(), InterruptHandler::m_instance.GetBOBuffer(static_cast<int>(a->getId())));
	const int id = static_cast<int>(a->getId());
	a.reset();
	EXPECT_EQ(nullptr, InterruptHandler::m_instance.GetBOBuffer(id));
}

TEST(Buffer, TextureResumeRecordsLiveFromAddToRemove)
{
	InterruptHandler& handler = InterruptHandler::m_instance;
	EXPECT_EQ(nullptr, handler.GetTextureResumeData(4711));
	handler.AddTextureEntry(4711);
	InterruptHandler::TRData* record = handler.GetTextureResumeData(4711);
	ASSERT_NE(nullptr, record);
	EXPECT_EQ(nullptr, record->Object);
	EXPECT_FALSE(record->Reference);
	handler.AddTextureEntry(4711);
	EXPECT_EQ(record, handler.GetTextureResumeData(4711));
	handler.RemoveTextureEntry(4711);
	EXPECT_EQ(nullptr, handler.GetTextureResumeData(4711));
	handler.RemoveTextureEntry(4711);
	EXPECT_EQ(0u, handler.GetBOCount());
	int count = 5;
	EXPECT_EQ(nullptr, handler.GetBOBuffers(count));
	EXPECT_EQ(5, count);
}

TEST(Buffer, NestedMappingsCountAndCloseOnce)
{
	FakePtr b = makeBuffer(EBT_VERTEX, EBU_CLIENT, 16);
	void* first = b->map(EBMA_WRITE_CLIENT);
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(first, b->map(EBMA_WRITE_CLIENT));
	EXPECT_EQ(2u, b->getMapCount());
	EXPECT_EQ(unsigned(EBMA_WRITE_CLIENT), b->getMapAccess());
	b->unmap();
	EXPECT_EQ(1u, b->getMapCount());
	EXPECT_EQ(unsigned(EBMA_WRITE_CLIENT), b->getMapAccess());
	b->unmap();
	EXPECT_EQ(0u, b->getMapCount());
	EXPECT_EQ(0u, b->getMapAccess());
	// Client memory is never dirty.
	EXPECT_FALSE(b->isDirty());
}

TEST(Buffer, NestingBeyondTheCountFieldIsRefused)
{
	test::LogCapture log;
	FakePtr b = makeBuffer(EBT_VERTEX, EBU_CLIENT, 16);
	for (u32 i = 0; i < IBuffer::MaxMapNesting; ++i)
		ASSERT_NE(nullptr, b->map(EBRMA_READ));
	EXPECT_EQ(nullptr, b->map(EBRMA_READ));
	EXPECT_EQ(IBuffer::MaxMapNesting, b->getMapCount());
	EXPECT_TRUE(log.contains("mapped too many times"));
	for (u32 i = 0; i < IBuffer::MaxMapNesting; ++i)
		b->unmap();
	EXPECT_EQ(0u, b->getMapCount());
}

TEST(Buffer, WriteMappingsMarkTheBufferDirty)
{
	const E_BUFFER_MAP_ACCESS codes[] = {EBMA_WRITE, EBMA_READ_WRITE, EBMA_WRITE_CLIENT, EBMA_READ_WRITE_CLIENT};
	for (E_BUFFER_MAP_ACCESS code : codes)
	{
		SCOPED_TRACE(code);
		FakePtr b = makeBuffer(EBT_VERTEX, EBU_STATIC, 8);
		b->bindImpl(false);
		ASSERT_TRUE(b->hasGLObject());
		ASSERT_FALSE(b->isDirty());
		{
			SMapBufferWrite m(b, code);
			ASSERT_NE(nullptr, m.Ptr);
			static_cast<u8*>(m.Ptr)[0] = 7;
		}
		EXPECT_EQ(0u, b->getMapCount());
		// Whatever the path, what was written must reach the GPU at the next bind.
		EXPECT_TRUE(b->isDirty());
	}
}

TEST(Buffer, ReadMappings)
{
	FakePtr b = makeBuffer(EBT_VERTEX, EBU_STATIC, 8);
	// Dirty: the client copy is read directly.
	{
		SMapBufferRead m(b, EBRMA_READ);
		EXPECT_EQ(b->getData(), m.Ptr);
		EXPECT_EQ(0, b->GPUMaps);
	}
	b->bindImpl(false);
	// Clean with a GPU object: code 0 prefers the GPU side, code 1 the client copy.
	{
		SMapBufferRead m(b, EBRMA_READ);
		EXPECT_EQ(1, b->GPUMaps);
	}
	{
		SMapBufferRead m(b, EBRMA_READ_CLIENT);
		EXPECT_EQ(b->getData(), m.Ptr);
		EXPECT_EQ(1, b->GPUMaps);
	}
	EXPECT_FALSE(b->isDirty());
	EXPECT_EQ(0u, b->getMapCount());
}

TEST(Buffer, ResetRules)
{
	FakePtr b = makeBuffer(EBT_VERTEX, EBU_STATIC, 32);
	b->bindImpl(false);
	ASSERT_FALSE(b->isDirty());

	// The same client copy with a new size: only the size changes.
	void* data = b->getData();
	b->reset(16, data, true);
	EXPECT_EQ(16u, b->getSize());
	EXPECT_EQ(data, b->getData());
	EXPECT_FALSE(b->isDirty());

	// New data: the old owned copy is freed (ASan watches), the buffer is dirty, ownership follows.
	static u8 borrowed[64];
	b->reset(64, borrowed, false);
	EXPECT_TRUE(b->isDirty());
	EXPECT_FALSE(b->ownsData());
	EXPECT_EQ(borrowed, b->getData());

	// Size 0 drops the copy; a borrowed one is not freed and does not dirty the buffer.
	b->bindImpl(false);
	b->reset(0, nullptr, false);
	EXPECT_EQ(0u, b->getSize());
	EXPECT_FALSE(b->hasClientCopy());
	EXPECT_TRUE(b->ownsData());
	EXPECT_FALSE(b->isDirty());

	// Dropping the copy while keeping the size leaves the GPU object meaningful; dropping
	// it with a new size does not.
	FakePtr c = makeBuffer(EBT_VERTEX, EBU_STATIC, 32);
	c->bindImpl(false);
	c->reset(32, nullptr, false);
	EXPECT_FALSE(c->isDirty());
	EXPECT_TRUE(c->ownsData());
	FakePtr d = makeBuffer(EBT_VERTEX, EBU_STATIC, 32);
	d->bindImpl(false);
	d->reset(48, nullptr, false);
	EXPECT_TRUE(d->isDirty());
	EXPECT_EQ(48u, d->getSize());
}

TEST(Buffer, DroppedClientCopy)
{
	test::LogCapture log;
	FakePtr b = makeBuffer(EBT_VERTEX, EBU_STATIC, 24);
	b->bindImpl(true);
	EXPECT_TRUE(b->hasGLObject());
	EXPECT_FALSE(b->hasClientCopy());
	EXPECT_EQ(24u, b->getSize());
	EXPECT_FALSE(b->isDirty());

	EXPECT_EQ(nullptr, b->map(EBMA_WRITE_CLIENT));
	EXPECT_EQ(nullptr, b->map(EBMA_WRITE));
	EXPECT_EQ(0u, b->getMapCount());

	// Cloning would read the GPU side, which cannot be read back: refused.
	EXPECT_EQ(nullptr, b->clone());
	EXPECT_TRUE(log.contains("client copy was dropped"));

	// Releasing the GPU object marks the buffer dirty; the next bind defines storage of the
	// old size without contents.
	b->unbindImpl();
	EXPECT_TRUE(b->isDirty());
	EXPECT_FALSE(b->hasGLObject());
	prepareForDraw(*b);
	EXPECT_TRUE(b->hasGLObject());
	EXPECT_EQ(24u, b->UploadedSize);
	EXPECT_TRUE(b->UploadedWithoutData);
}

TEST(Buffer, CopyAndClone)
{
	// An owned copy: copy() does nothing, clone() gets a private copy.
	FakePtr owned = makeBuffer(EBT_INDEX, EBU_DYNAMIC, 12);
	EXPECT_FALSE(owned->copy());
	boost::intrusive_ptr<IBuffer> c = owned->clone();
	ASSERT_TRUE(c);
	EXPECT_NE(owned->getData(), c->getData());
	EXPECT_TRUE(c->ownsData());
	EXPECT_EQ(0, std::memcmp(owned->getData(), c->getData(), 12));
	EXPECT_EQ(EBT_INDEX, c->getType());
	EXPECT_EQ(EBU_DYNAMIC, c->getUsage());

	// A borrowed copy: the clone borrows the same memory; copy() takes ownership.
	u8 memory[12] = {1, 2, 3};
	FakePtr borrowed(new CFakeGPUBuffer(EBT_VERTEX, EBU_STATIC, 12, memory, false));
	boost::intrusive_ptr<IBuffer> shared = borrowed->clone();
	EXPECT_EQ(static_cast<void*>(memory), shared->getData());
	EXPECT_FALSE(shared->ownsData());
	EXPECT_TRUE(borrowed->copy());
	EXPECT_NE(static_cast<void*>(memory), borrowed->getData());
	EXPECT_EQ(3, static_cast<u8*>(borrowed->getData())[2]);
	EXPECT_FALSE(borrowed->copy());

	// Nothing to copy.
	FakePtr empty = makeBuffer(EBT_VERTEX, EBU_STATIC, 0, false);
	EXPECT_FALSE(empty->copy());
}

TEST(Buffer, SetUsageReleasesTheGPUObject)
{
	FakePtr b = makeBuffer(EBT_VERTEX, EBU_STATIC, 8);
	b->bindImpl(false);
	b->setUsage(EBU_STATIC);
	EXPECT_EQ(0, b->Releases);
	b->setUsage(EBU_DYNAMIC);
	EXPECT_EQ(1, b->Releases);
	EXPECT_FALSE(b->hasGLObject());
	EXPECT_TRUE(b->isDirty());
	prepareForDraw(*b);
	EXPECT_TRUE(b->hasGLObject());
}

TEST(Buffer, NameTables)
{
	const char* const* types = getStringsInternal(static_cast<E_BUFFER_TYPE*>(nullptr));
	EXPECT_STREQ("Pixel Pack", types[EBT_PIXEL_PACK]);
	EXPECT_EQ(nullptr, types[EBT_COUNT]);
	const char* const* usages = getStringsInternal(static_cast<E_BUFFER_USAGE*>(nullptr));
	EXPECT_STREQ("System", usages[EBU_SYSTEM]);
	EXPECT_EQ(nullptr, usages[EBU_CLIENT]);
}

} // namespace buffer
} // namespace
