#ifndef PELUNE_VIDEO_IBUFFER_H
#define PELUNE_VIDEO_IBUFFER_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"

namespace pelune
{
namespace video
{

enum E_BUFFER_TYPE
{
	EBT_VERTEX = 0,
	EBT_INDEX,
	EBT_PIXEL_PACK,
	EBT_PIXEL_UNPACK,
	EBT_TEXTURE_REFERENCE,
	EBT_COUNT
};

enum E_BUFFER_USAGE
{
	EBU_STATIC = 0,
	EBU_DYNAMIC,
	EBU_STREAM,
	EBU_SYSTEM,
	//! Client memory: never gets a GPU object; drivers draw from the client copy.
	EBU_CLIENT,
	EBU_COUNT
};

//! Read access of a mapping.
enum E_BUFFER_READ_MAP_ACCESS
{
	//! The GPU side is preferred while the client copy is not newer.
	EBRMA_READ = 0,
	//! The client copy, refreshed from the GPU side first when stale.
	EBRMA_READ_CLIENT = 1
};

//! Write access of a mapping.
enum E_BUFFER_MAP_ACCESS
{
	EBMA_WRITE = 2,
	EBMA_READ_WRITE = 3,
	//! Into the client copy when there is one, else as EBMA_WRITE.
	EBMA_WRITE_CLIENT = 4,
	//! Read and write on the client copy when there is one, else as EBMA_READ_WRITE.
	EBMA_READ_WRITE_CLIENT = 5
};

//! Buffer flag bits.
enum E_BUFFER_FLAG
{
	EBFL_OWNED = 0x01,
	EBFL_DIRTY = 0x02,
	EBFL_STALE = 0x04,
	EBFL_GL_OBJECT = 0x08,
	EBFL_UPLOAD_FAILED = 0x10,
	EBFL_GPU_MAPPED = 0x20
};

//! GL targets per E_BUFFER_TYPE (0: none).
extern const u32 BufferTypeMap[EBT_COUNT];
//! GL usages per E_BUFFER_USAGE (0: none).
extern const u32 BufferUsageMap[EBU_COUNT];
//! GL access per access code 0 to 5 (0: none).
extern const u32 BufferAccessMap[6];
//! Id of the next buffer; starts at 1.
extern u32 BufferObjectsCounter;

//! Null-terminated name tables ("Vertex" ... / "Static" ... "System").
const char* const* getStringsInternal(E_BUFFER_TYPE*);
const char* const* getStringsInternal(E_BUFFER_USAGE*);

//! Vertex or index data: a client copy in system memory (owned, borrowed or absent) and,
//! in a GPU driver, one GPU object created on the first bind. Writes mark the buffer dirty;
//! the next bind uploads the whole client copy.
//! The count starts at 0: the creating function's intrusive_ptr takes the first reference.
class IBuffer : public IReferenceCounted
{
public:
	//! flags is stored unchanged (EBFL_OWNED when the buffer takes ownership of data, an
	//! array from new[]).
	IBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size, void* data, u8 flags);
	virtual ~IBuffer();

	virtual u32 getGLName() const { return 0xFFFFFFFFu; }
	//! Context-loss hooks: drop / re-create the GPU object without touching the state.
	virtual void UnBindImplWithForce() {}
	virtual u32 BindImplWithForce() { return 0; }

	//! Creates (or updates) the GPU object from the client copy; with dropClientCopy the
	//! client copy is released after the upload.
	virtual void bindImpl(bool dropClientCopy) = 0;
	//! Releases the GPU object.
	virtual void unbindImpl() = 0;
	virtual void* mapImpl(u32 code) const = 0;
	virtual void unmapImpl() const = 0;
	virtual void* getMappedPtr() const = 0;
	virtual boost::intrusive_ptr<IBuffer> cloneImpl() const = 0;

	//! Opens (or nests) a write mapping; null when the buffer has no data to map.
	void* map(E_BUFFER_MAP_ACCESS access);
	//! Opens (or nests) a read mapping; null when the buffer has no data to map.
	const void* map(E_BUFFER_READ_MAP_ACCESS access) const;
	//! Closes one level of mapping.
	void unmap() const;

	//! Replaces the client copy (see the class comment of the flags for ownership).
	void reset(u32 size, void* data, bool owned);
	//! Replaces a borrowed client copy by an owned copy; false when nothing was copied.
	bool copy();
	//! A new buffer with the same contents; null when the client copy was dropped.
	boost::intrusive_ptr<IBuffer> clone() const;
	void setUsage(E_BUFFER_USAGE usage);

	u32 getId() const { return Id; }
	u32 getSize() const { return Size; }
	E_BUFFER_TYPE getType() const { return static_cast<E_BUFFER_TYPE>(Type); }
	E_BUFFER_USAGE getUsage() const { return static_cast<E_BUFFER_USAGE>(Usage); }
	u8 getFlags() const { return Flags; }
	//! The client copy, without mapping (null when absent).
	void* getData() const { return Data; }
	bool hasClientCopy() const { return Data != nullptr; }
	bool isDirty() const { return (Flags & EBFL_DIRTY) != 0; }
	bool hasGLObject() const { return (Flags & EBFL_GL_OBJECT) != 0; }
	bool ownsData() const { return (Flags & EBFL_OWNED) != 0; }
	//! Number of open nested mappings.
	u32 getMapCount() const { return MapState & 0x1f; }
	//! Access code of the open mapping.
	u32 getMapAccess() const { return MapState >> 5; }

	//! Most nested mappings a buffer holds open at once.
	static constexpr u32 MaxMapNesting = 31;

protected:
	void setMapState(u32 count, u32 code) const { MapState = static_cast<u8>((code << 5) | count); }

	// State transitions shared by the drivers' bind paths.
	//! A successful upload: optionally drops the client copy, clears dirty, sets the GPU-object bit.
	void onUploaded(bool dropClientCopy);
	//! An upload the GPU refused: the buffer continues as client memory.
	void onUploadRefused();
	//! The GPU object was released: the next bind re-creates it from the client copy.
	void onGLObjectReleased();

	u32 Id;
	void* Data;
	u32 Size;
	u8 Type;
	u8 Usage;
	mutable u8 Flags;
	//! Bits 0-4 nesting count, bits 5-7 access code of the open mapping.
	mutable u8 MapState;

private:
	const void* nestMapping() const;
};

//! Scoped read mapping: unmaps once on destruction when the mapping succeeded.
struct SMapBufferRead
{
	SMapBufferRead(const boost::intrusive_ptr<const IBuffer>& buffer, E_BUFFER_READ_MAP_ACCESS access = EBRMA_READ)
		: Buffer(buffer), Ptr(buffer ? buffer->map(access) : nullptr)
	{
	}
	~SMapBufferRead()
	{
		if (Ptr)
			Buffer->unmap();
	}
	SMapBufferRead(const SMapBufferRead&) = delete;
	SMapBufferRead& operator=(const SMapBufferRead&) = delete;

	boost::intrusive_ptr<const IBuffer> Buffer;
	const void* Ptr;
};

//! Scoped write mapping: unmaps once on destruction when the mapping succeeded.
struct SMapBufferWrite
{
	SMapBufferWrite(const boost::intrusive_ptr<IBuffer>& buffer, E_BUFFER_MAP_ACCESS access = EBMA_WRITE_CLIENT)
		: Buffer(buffer), Ptr(buffer ? buffer->map(access) : nullptr)
	{
	}
	~SMapBufferWrite()
	{
		if (Ptr)
			Buffer->unmap();
	}
	SMapBufferWrite(const SMapBufferWrite&) = delete;
	SMapBufferWrite& operator=(const SMapBufferWrite&) = delete;

	boost::intrusive_ptr<IBuffer> Buffer;
	void* Ptr;
};

} // namespace video
} // namespace pelune

#endif
