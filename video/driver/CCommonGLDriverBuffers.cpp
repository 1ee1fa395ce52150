/*
 * Creates GL buffer objects lazily and fills them from client memory. A new buffer has no GL name;
 * its first bind generates one, uploads the data and records it in the driver's buffer map, and
 * later binds upload again only while the dirty flag is set. Binding goes through setBuffer, which
 * skips the GL call when Shadow.Buffers already holds the name. The Driver pointer must stay valid
 * until detach has run.
 */
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/CCommonGLDriverBuffer.h"

#include <cstring>
#include <new>

#include "video/driver/GLEntryPoints.h"

namespace pelune
{
namespace video
{

boost::intrusive_ptr<IBuffer> CCommonGLDriver::createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size,
															void* data, bool takeOwnership)
{
	return boost::intrusive_ptr<IBuffer>(new CBuffer(this, type, usage, size, data, takeOwnership));
}

void CCommonGLDriver::setBuffer(E_BUFFER_TYPE type, u32 name)
{
	if (Shadow.Buffers[type] == name)
		return;
	GL.BindBuffer(BufferTypeMap[type], name);
	Shadow.Buffers[type] = name;
	testGlErrorParanoid();
}

// GL drops a deleted buffer from its binding point, and names get reused. Without this reset,
// setBuffer could take a new buffer with the same name for one already bound and skip the bind.
void CCommonGLDriver::forgetBuffer(E_BUFFER_TYPE type, u32 name)
{
	if (Shadow.Buffers[type] == name)
		Shadow.Buffers[type] = 0;
}

CCommonGLDriver::CBuffer::CBuffer(CCommonGLDriver* driver, E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size,
								  void* data, bool owned)
	: IBuffer(type, usage, size, data, owned ? EBFL_OWNED : 0), Driver(driver), Name(0), MappedPtr(nullptr)
{
}

CCommonGLDriver::CBuffer::~CBuffer()
{
	if (Driver)
		detach();
}

void CCommonGLDriver::CBuffer::detach()
{
	// Unmapping and releasing both go through Driver, so the pointer is cleared last; the
	// destructor then finds null and does not release twice.
	if (Flags & EBFL_GPU_MAPPED)
		unmapImpl();
	if (Name)
		unbindImpl();
	Driver = nullptr;
}

void CCommonGLDriver::CBuffer::bindImpl(bool dropClientCopy)
{
	if (Name)
	{
		if (Flags & EBFL_DIRTY)
			update();
		if (dropClientCopy && Data)
		{
			reset(Size, nullptr, true);
			// A dirty buffer with no client copy would make the next bind upload from null and
			// lose the contents GL holds.
			Flags &= static_cast<u8>(~EBFL_DIRTY);
		}
		return;
	}
	if (!target())
		return;
	GL.GenBuffers(1, &Name);
	Driver->testGlErrorParanoid();
	if (!Name)
		return;
	if (Size != 0)
	{
		Driver->setBuffer(getType(), Name);
		Driver->testGlErrorParanoid();
		// Reads away an error left from earlier calls so that the check below reports on
		// BufferData alone.
		GL.GetError();
		GL.BufferData(target(), Size, Data, glUsage());
		Driver->registerBufferMap(Name, target(), glUsage(), Size, Data);
		if (GL.GetError() != GL_NO_ERROR)
		{
			GL.DeleteBuffers(1, &Name);
			// DeleteBuffers leaves the variable untouched, so the old name still serves these two
			// calls before it is zeroed.
			Driver->forgetBuffer(getType(), Name);
			Driver->unregisterBufferMap(Name);
			Name = 0;
			onUploadRefused();
			return;
		}
	}
	onUploaded(dropClientCopy);
}

void CCommonGLDriver::CBuffer::update()
{
	Driver->setBuffer(getType(), Name);
	if (Flags & EBFL_DIRTY)
	{
		GL.GetError();
		GL.BufferData(target(), Size, Data, glUsage());
		if (GL.GetError() != GL_NO_ERROR)
		{
			unbindImpl();
			setUsage(EBU_CLIENT);
			return;
		}
	}
	else
	{
		GL.BufferSubData(target(), 0, Size, Data);
		Driver->testGlErrorParanoid();
	}
	Flags &= static_cast<u8>(~EBFL_DIRTY);
}

void CCommonGLDriver::CBuffer::unbindImpl()
{
	Driver->forgetBuffer(getType(), Name);
	if (Name)
	{
		GL.DeleteBuffers(1, &Name);
		Driver->testGlErrorParanoid();
		Driver->unregisterBufferMap(Name);
	}
	Name = 0;
	onGLObjectReleased();
}

void CCommonGLDriver::CBuffer::forgetGLObject()
{
	Driver->forgetBuffer(getType(), Name);
	Driver->unregisterBufferMap(Name);
	Name = 0;
	onGLObjectReleased();
}

void* CCommonGLDriver::CBuffer::mapImpl(u32 code) const
{
	if (target() && BufferAccessMap[code] && !(code == EBMA_READ_WRITE && Data))
	{
		Driver->setBuffer(getType(), Name);
		Driver->testGlErrorParanoid();
	}
	if (!Data)
		return nullptr;
	if (code <= EBMA_WRITE)
		setMapState(1, EBRMA_READ_CLIENT);
	else
	{
		// The caller may write through the returned pointer, so the next bind has to upload again.
		if (Usage != EBU_CLIENT)
			Flags |= EBFL_DIRTY;
		setMapState(1, code == EBMA_READ_WRITE ? u32(EBMA_READ_WRITE_CLIENT) : code);
	}
	return Data;
}

void CCommonGLDriver::CBuffer::unmapImpl() const
{
	Driver->setBuffer(getType(), Name);
	Driver->testGlErrorParanoid();
	MappedPtr = nullptr;
	Flags &= static_cast<u8>(~EBFL_GPU_MAPPED);
}

boost::intrusive_ptr<IBuffer> CCommonGLDriver::CBuffer::cloneImpl() const
{
	if (Data)
		return boost::intrusive_ptr<IBuffer>(new CBuffer(Driver, getType(), getUsage(), Size, Data, false));
	SMapBufferRead read(boost::intrusive_ptr<const IBuffer>(this));
	if (!read.Ptr)
		return nullptr;
	u8* copy = new (std::nothrow) u8[Size];
	if (!copy)
		return nullptr;
	std::memcpy(copy, read.Ptr, Size);
	return boost::intrusive_ptr<IBuffer>(new CBuffer(Driver, getType(), getUsage(), Size, copy, true));
}

u32 CCommonGLDriver::CBuffer::BindImplWithForce()
{
	if (!Name || Usage == EBU_CLIENT || !Data || Size == 0)
		return GL_NO_ERROR;
	Driver->setBuffer(getType(), Name);
	GL.BufferData(target(), Size, Data, glUsage());
	if (Driver->getShadowState().Buffers[Type] != 0)
		Driver->setBuffer(getType(), 0);
	return GL.GetError();
}

void CCommonGLDriver::CBuffer::UnBindImplWithForce()
{
	if (Name)
		GL.DeleteBuffers(1, &Name);
}

} // namespace video
} // namespace pelune
