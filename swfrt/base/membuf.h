#ifndef SWFRT_BASE_MEMBUF_H
#define SWFRT_BASE_MEMBUF_H

namespace swfrt
{

class kx_string;

//! A byte buffer that owns growable storage on the player's heap, or wraps someone else's
//! bytes read-only (never grown, written or freed).
class membuf
{
public:
	enum read_only_enum
	{
		READ_ONLY
	};

	membuf();
	membuf(read_only_enum, const void* data, int size);
	membuf(const void* data, int size);
	//! The string's characters without the terminator.
	membuf(const kx_string& text);
	membuf(const membuf& other);
	~membuf();

	//! Copies other's bytes into this buffer's own storage; a read-only buffer is never a target.
	membuf& operator=(const membuf& other);
	bool operator==(const membuf& other) const;
	bool operator!=(const membuf& other) const { return !(*this == other); }

	int size() const { return m_size; }
	int get_capacity() const { return m_capacity; }
	bool is_read_only() const { return m_read_only; }
	const void* data() const { return m_data; }
	//! Writable only when the buffer is not read-only.
	void* data() { return m_data; }

	//! Storage used for n bytes: 256 for 0, else n rounded up to a multiple of 256.
	static int capacity(int n);
	//! The storage becomes n bytes when it is smaller (or there is none); false when the
	//! heap gave no block or the buffer is read-only.
	bool reserve(int n);
	//! Sets the size, growing the storage when needed; false when it could not grow (or is read-only).
	bool resize(int new_size);
	bool append(const void* bytes, int n);
	bool append(const kx_string& text);
	bool append(const membuf& other);
	//! Storage of exactly size bytes.
	void shrink();

private:
	//! Storage for new_size bytes: 256-byte steps, and half as much again once the buffer is
	//! big, so that appending many small chunks does not copy the whole buffer each step.
	int grown_capacity(int new_size) const;

	int m_size;
	int m_capacity;
	unsigned char* m_data;
	bool m_read_only;
};

} // namespace swfrt

#endif
