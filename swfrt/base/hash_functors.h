#ifndef SWFRT_BASE_HASH_FUNCTORS_H
#define SWFRT_BASE_HASH_FUNCTORS_H

#include <cstddef>
#include <cstdint>

#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"

namespace swfrt
{

//! Any plain value key (integers, pointers, small records without padding): its storage bytes.
template <typename T>
struct fixed_size_hash
{
	uint32_t operator()(const T& key) const
	{
		const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&key);
		uint32_t h = 5381;
		for (std::size_t i = sizeof(T); i-- > 0;)
			h = h * 65599 + bytes[i];
		return h;
	}
};

//! Case-sensitive, full 32 bits, computed on every call.
struct string_hash_functor
{
	uint32_t operator()(const kx_string& key) const
	{
		const char* text = key.c_str();
		uint32_t h = 5381;
		for (int i = key.size(); i-- > 0;)
			h = (h * 33) ^ static_cast<unsigned char>(text[i]);
		return h;
	}
};

//! The key's cached case-insensitive hash.
struct stringi_hash_functor
{
	uint32_t operator()(const kx_string& key) const { return static_cast<uint32_t>(key.get_hashi()); }
};

} // namespace swfrt

#endif
