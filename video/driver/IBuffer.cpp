/*
 * Keeps buffer data in step between a client array and a GPU object that a derived driver class
 * manages. Flags carries the state: a write mapping or a new array marks the buffer dirty, the
 * driver's bind path uploads it and reports through onUploaded() or onUploadRefused(), and
 * onGLObjectReleased() makes it dirty again. Mappings go to the client array or to mapImpl(), and
 * MapState counts them, so each successful map() needs its own unmap().
 */
#include "video/driver/IBuffer.h"

#include <cstring>

#include "core/os.h"
#include "video/driver/InterruptHandler.h"

namespace pelune
{
namespace video
{

const u32 BufferTypeMap[EBT_COUNT] = {0x8892, 0x8893, 0, 0, 0};
const u32 BufferUsageMap[EBU_COUNT] = {0x88E4, 0x88E8, 0x88E0, 0, 0};
const u32 BufferAccessMap[6] = {0, 0, 0x88B9, 0x88BA, 0, 0};
u32 BufferObjectsCounter = 1;

namespace
{
const char* const BufferTypeNames[] = {"Vertex", "Index", "Pixel Pack", "Pixel Unpack", "Texture Reference", nullptr};
const char* const BufferUsageNames[] = {"Static", "Dynamic", "Stream", "System", nullptr};
} // namespace

const char* const* getStringsInternal(E_BUFFER_TYPE*)
{
	return BufferTypeNames;
}

const char* const* getStringsInternal(E_BUFFER_USAGE*)
{
	return BufferUsageNames;
}

IBuffer::IBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size, void* data, u8 flags)
	: IReferenceCounted(0), Id(BufferObjectsCounter++), Data(data), Size(size), Type(static_cast<u8>(type)),
	  Usage(static_cast<u8>(usage)), Flags(flags), MapState(0)
{
	InterruptHandler::m_instance.AddBOEntry(static_cast<int>(Id), this);
	if (Size != 0 && Usage != EBU_CLIENT && Data)
		Flags |= EBFL_DIRTY;
}

IBuffer::~IBuffer()
{
	InterruptHandler::m_instance.RemoveBOEntry(static_cast<int>(Id));
	reset(0, nullptr, true);
}

const void* IBuffer::nestMapping() const
{
	// Nested mappings only count; the first one did the work.
	const u32 count = getMapCount();
	// The count has five bits of MapState, so a 32nd level would spill into the access code. A
	// caller that gets null here must not call unmap(), or it would close a level that belongs to
	// someone else.
	if (count >= MaxMapNesting)
	{
		os::Printer::log("Buffer mapped too many times", ELL_ERROR);
		return nullptr;
	}
	setMapState(count + 1, getMapAccess());
	return (Flags & EBFL_GPU_MAPPED) ? getMappedPtr() : Data;
}

void* IBuffer::map(E_BUFFER_MAP_ACCESS access)
{
	const u32 code = static_cast<u32>(access);
	if (getMapCount() != 0)
		return const_cast<void*>(nestMapping());

	if ((Flags & EBFL_GL_OBJECT) && (code == EBMA_WRITE || code == EBMA_READ_WRITE || !Data))
	{
		// Drops the client preference but keeps the read bit: code 5 becomes 3 and code 4 becomes
		// 2, so mapImpl() sees a plain write or read-write.
		void* p = mapImpl((code & 1) | 2);
		// A write through the GPU side must reach the GPU object at the next bind.
		if (p && Usage != EBU_CLIENT)
			Flags |= EBFL_DIRTY;
		return p;
	}
	if (!Data)
		return nullptr;

	setMapState(1, code);
	if (Usage != EBU_CLIENT)
		Flags |= EBFL_DIRTY;
	return Data;
}

const void* IBuffer::map(E_BUFFER_READ_MAP_ACCESS access) const
{
	const u32 code = static_cast<u32>(access);
	if (getMapCount() != 0)
		return nestMapping();

	if (code == EBRMA_READ_CLIENT && Data)
	{
		if (Flags & EBFL_STALE)
		{
			// This temporary GPU mapping has to be closed before the client mapping is opened,
			// because unmap() clears MapState.
			const void* gpu = mapImpl(0);
			if (gpu)
				std::memcpy(Data, gpu, Size);
			Flags &= static_cast<u8>(~EBFL_STALE);
			unmap();
		}
		setMapState(1, EBRMA_READ_CLIENT);
		return Data;
	}

	// While the client array is dirty it is newer than the GPU object, so the read falls through
	// to it.
	if (!(Flags & EBFL_DIRTY) && (Flags & EBFL_GL_OBJECT))
		return mapImpl(0);
	if (Data)
		setMapState(1, code);
	return Data;
}

void IBuffer::unmap() const
{
	const u32 count = getMapCount();
	if (count > 1)
	{
		setMapState(count - 1, getMapAccess());
		return;
	}
	if (Flags & EBFL_GPU_MAPPED)
		unmapImpl();
	MapState = 0;
}

void IBuffer::reset(u32 size, void* data, bool owned)
{
	if (size == 0)
	{
		if (Data && (Flags & EBFL_OWNED))
		{
			delete[] static_cast<u8*>(Data);
			if (Usage != EBU_CLIENT)
				Flags |= EBFL_DIRTY;
		}
		Size = 0;
		Data = nullptr;
		Flags = static_cast<u8>((Flags | EBFL_OWNED) & ~EBFL_STALE);
		return;
	}

	if (data != Data)
	{
		if (Flags & EBFL_OWNED)
			delete[] static_cast<u8*>(Data);
		// With null data a new size still counts as a change: reset(256, nullptr, true) on a
		// 128-byte buffer that has an array marks it dirty, while passing the old size, as
		// onUploaded() does, leaves the flag alone.
		const bool sizeChanged = size != Size;
		Data = data;
		if (Usage != EBU_CLIENT && (data || sizeChanged))
			Flags |= EBFL_DIRTY;
	}
	Size = size;

	if (!Data)
		Flags = static_cast<u8>((Flags | EBFL_OWNED) & ~EBFL_STALE);
	else if (owned)
		Flags |= EBFL_OWNED;
	else
		Flags &= static_cast<u8>(~EBFL_OWNED);
}

bool IBuffer::copy()
{
	if ((Flags & EBFL_OWNED) || !Data || Size == 0)
		return false;
	u8* own = new u8[Size];
	std::memcpy(own, Data, Size);
	// The old array was borrowed, so it is not deleted, and the contents are equal, so no upload
	// is requested.
	Data = own;
	Flags |= EBFL_OWNED;
	return true;
}

boost::intrusive_ptr<IBuffer> IBuffer::clone() const
{
	// Only the GPU object holds the data of a dropped client copy, and it cannot be read back.
	if (!Data && Size != 0)
	{
		os::Printer::log("Can not clone a buffer whose client copy was dropped", ELL_ERROR);
		return nullptr;
	}
	boost::intrusive_ptr<IBuffer> result = cloneImpl();
	// The clone must not lean on an array that this buffer will delete; copy() does nothing if the
	// clone already owns its data.
	if (result && (Flags & EBFL_OWNED) && Data)
		result->copy();
	return result;
}

void IBuffer::setUsage(E_BUFFER_USAGE usage)
{
	if (usage == Usage)
		return;
	// The object is released while Usage still holds the old value; the data is then marked for
	// upload under the new one.
	if (Flags & EBFL_GL_OBJECT)
		unbindImpl();
	Usage = static_cast<u8>(usage);
	if (Usage != EBU_CLIENT && Data)
		Flags |= EBFL_DIRTY;
}

void IBuffer::onUploaded(bool dropClientCopy)
{
	if (dropClientCopy && Data)
		reset(Size, nullptr, true);
	Flags = static_cast<u8>((Flags & ~EBFL_DIRTY) | EBFL_GL_OBJECT);
}

void IBuffer::onUploadRefused()
{
	if (Usage != EBU_CLIENT)
	{
		Flags |= EBFL_UPLOAD_FAILED;
		if (Data)
			Flags |= EBFL_DIRTY;
	}
	// Cleared before setUsage(), which would otherwise call unbindImpl().
	Flags &= static_cast<u8>(~EBFL_GL_OBJECT);
	setUsage(EBU_CLIENT);
}

void IBuffer::onGLObjectReleased()
{
	Flags &= static_cast<u8>(~(EBFL_GL_OBJECT | EBFL_UPLOAD_FAILED));
	if (Size != 0)
		Flags = static_cast<u8>((Flags | EBFL_DIRTY) & ~EBFL_STALE);
}

} // namespace video
} // namespace pelune
