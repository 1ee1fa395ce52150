#ifndef KV_TESTS_SUPPORT_CLIENTBUFFER_H
#define KV_TESTS_SUPPORT_CLIENTBUFFER_H

#include <boost/intrusive_ptr.hpp>

#include "video/driver/IBuffer.h"

namespace pelune
{
namespace test
{

//! A client-memory buffer of zeroed bytes: everything happens on its client copy.
class ClientBuffer : public video::IBuffer
{
public:
	ClientBuffer(video::E_BUFFER_TYPE type, u32 size)
		: IBuffer(type, video::EBU_CLIENT, size, new u8[size](), video::EBFL_OWNED)
	{
	}
	void bindImpl(bool) override {}
	void unbindImpl() override {}
	void* mapImpl(u32) const override { return nullptr; }
	void unmapImpl() const override {}
	void* getMappedPtr() const override { return nullptr; }
	boost::intrusive_ptr<video::IBuffer> cloneImpl() const override { return nullptr; }
};

} // namespace test
} // namespace pelune

#endif
