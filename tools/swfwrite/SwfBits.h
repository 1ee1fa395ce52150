#ifndef KV_TOOLS_SWFWRITE_SWFBITS_H
#define KV_TOOLS_SWFWRITE_SWFBITS_H

#include <cstdint>
#include <string>
#include <vector>

//! Bytes of a SWF body: little-endian values and bit fields packed most significant bit first.
class SwfBits
{
public:
	void u8(unsigned v) { flush(); Bytes.push_back(static_cast<uint8_t>(v)); }
	void u16(unsigned v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
	void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
	void str(const std::string& s) { flush(); Bytes.insert(Bytes.end(), s.begin(), s.end()); Bytes.push_back(0); }
	void raw(const std::vector<uint8_t>& b) { flush(); Bytes.insert(Bytes.end(), b.begin(), b.end()); }
	void ub(uint32_t v, int n)
	{
		for (int i = n - 1; i >= 0; --i)
		{
			Acc = static_cast<uint8_t>(Acc | (((v >> i) & 1) << (7 - Used)));
			if (++Used == 8)
				flushBits();
		}
	}
	void sb(int32_t v, int n) { ub(static_cast<uint32_t>(v) & (n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1)), n); }
	//! Bits a signed field needs for v (at least 1).
	static int sbits(int32_t v)
	{
		int n = 1;
		while (n < 32 && (v < -(1 << (n - 1)) || v >= (1 << (n - 1))))
			++n;
		return n;
	}
	void flush()
	{
		if (Used)
			flushBits();
	}
	std::vector<uint8_t> Bytes;

private:
	void flushBits()
	{
		Bytes.push_back(Acc);
		Acc = 0;
		Used = 0;
	}
	uint8_t Acc = 0;
	int Used = 0;
};

#endif
