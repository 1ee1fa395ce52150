#ifndef PELUNE_VIDEO_SVERTEXSTREAM_H
#define PELUNE_VIDEO_SVERTEXSTREAM_H

#include <type_traits>

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/driver/EVertexAttributes.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace core
{
template <class T> class vector2d;
template <class T> class vector3d;
template <class T> class vector4d;
} // namespace core

namespace video
{
class SColor;

namespace detail
{
template <class T> struct SIsValidComponent
	: std::integral_constant<bool, std::is_same<T, s8>::value || std::is_same<T, u8>::value
		|| std::is_same<T, s16>::value || std::is_same<T, u16>::value || std::is_same<T, s32>::value
		|| std::is_same<T, u32>::value || std::is_same<T, f32>::value>
{
};
} // namespace detail

//! The types a stream's values may be mapped as.
template <class T> struct SIsValidValueType : std::false_type {};
template <> struct SIsValidValueType<void> : std::true_type {};
template <> struct SIsValidValueType<SColor> : std::true_type {};
template <class T> struct SIsValidValueType<core::vector2d<T> > : detail::SIsValidComponent<T> {};
template <class T> struct SIsValidValueType<core::vector3d<T> > : detail::SIsValidComponent<T> {};
template <class T> struct SIsValidValueType<core::vector4d<T> > : detail::SIsValidComponent<T> {};

//! One vertex attribute's values: vertex v's value lies at buffer data + Offset + v * Stride.
struct SVertexStream
{
	boost::intrusive_ptr<IBuffer> Buffer;
	u32 Offset = 0;
	u16 Attribute = EVA_NONE;
	u16 ValueType = EVAVT_NONE;
	u16 ValueCount = 0;
	u16 Stride = 0;

	//! Bytes of one vertex's value.
	u32 getElementSize() const { return ValueCount * detail::getValueTypeSize(ValueType); }
	//! Whether the values of vertices [first, first + count), elementSize bytes each (the
	//! stream's own size by default), lie inside the buffer; false without a buffer.
	bool fits(u32 first, u32 count) const { return fits(first, count, getElementSize()); }
	bool fits(u32 first, u32 count, u32 elementSize) const;

	//! Copies the values of source vertices [first, last) to this stream from vertex
	//! destinationFirst on; false (nothing copied) when a mapping fails or a range lies
	//! outside its buffer.
	bool copyStream(const SVertexStream& source, u32 first, u32 last, s32 destinationFirst);
	bool append(const SVertexStream& source, u32 first, u32 last, u32 destinationFirst)
	{
		return copyStream(source, first, last, static_cast<s32>(destinationFirst));
	}

	//! Maps the buffer; the result points at vertex 0's value, null when nothing is mapped.
	//! Each non-null result is balanced by one unmapBuffer().
	template <class T>
	T* mapBuffer(E_BUFFER_MAP_ACCESS access)
	{
		static_assert(SIsValidValueType<T>::value, "not a vertex value type");
		u8* p = Buffer ? static_cast<u8*>(Buffer->map(access)) : nullptr;
		return p ? reinterpret_cast<T*>(p + Offset) : nullptr;
	}

	template <class T>
	const T* mapBuffer(E_BUFFER_READ_MAP_ACCESS access) const
	{
		static_assert(SIsValidValueType<T>::value, "not a vertex value type");
		const u8* p = Buffer ? static_cast<const u8*>(Buffer->map(access)) : nullptr;
		return p ? reinterpret_cast<const T*>(p + Offset) : nullptr;
	}

	void unmapBuffer() const { Buffer->unmap(); }

	//! The client copy at vertex 0's value, without mapping (null without one).
	template <class T>
	const T* getBufferData() const
	{
		static_assert(SIsValidValueType<T>::value, "not a vertex value type");
		const u8* p = Buffer ? static_cast<const u8*>(Buffer->getData()) : nullptr;
		return p ? reinterpret_cast<const T*>(p + Offset) : nullptr;
	}

	//! Scoped mapping; T const maps for reading.
	template <class T>
	struct SMapBuffer
	{
		typedef typename std::remove_const<T>::type Value;

		SMapBuffer() : Stream(nullptr), Ptr(nullptr) {}
		SMapBuffer(SVertexStream& stream, E_BUFFER_MAP_ACCESS access)
			: Stream(&stream), Ptr(stream.mapBuffer<Value>(access))
		{
		}
		SMapBuffer(const SVertexStream& stream, E_BUFFER_READ_MAP_ACCESS access)
			: Stream(&stream), Ptr(stream.mapBuffer<Value>(access))
		{
		}
		~SMapBuffer() { reset(); }
		SMapBuffer(const SMapBuffer&) = delete;
		SMapBuffer& operator=(const SMapBuffer&) = delete;

		void reset()
		{
			if (Ptr)
				Stream->unmapBuffer();
			Stream = nullptr;
			Ptr = nullptr;
		}

		T* get() const { return Ptr; }
		explicit operator bool() const { return Ptr != nullptr; }

		const SVertexStream* Stream;
		T* Ptr;
	};
};

//! Input record of CVertexStreams::setupStreams: record k belongs to stream k.
struct SVertexStreamData
{
	boost::intrusive_ptr<IBuffer> Buffer;
	u32 Offset;
	u32 ValueType;
	u16 ValueCount;
	u16 Stride;
};

} // namespace video
} // namespace pelune

#endif
