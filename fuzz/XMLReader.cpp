// Feeds arbitrary bytes to both XML readers and to the attribute block reader.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLReaderImpl.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IFileReadCallBack.h"

namespace
{

// Serves the input as a file for the XML readers, capped at 1 MiB. It refers to the input without
// copying it, so the input must outlive the reader.
class BytesSource : public pelune::io::IFileReadCallBack
{
public:
	BytesSource(const uint8_t* data, size_t size) : Data(data), Size(size > 1 << 20 ? 1 << 20 : size) {}
	// Keeps no read position: each call starts at the first byte again, so it suits a reader that
	// fetches everything in one call.
	int read(void* buffer, int sizeToRead) override
	{
		const size_t n = static_cast<size_t>(sizeToRead) < Size ? static_cast<size_t>(sizeToRead) : Size;
		std::memcpy(buffer, Data, n);
		return static_cast<int>(n);
	}
	int getSize() override { return static_cast<int>(Size); }

private:
	const uint8_t* Data;
	size_t Size;
};

template <class C>
void walk(const uint8_t* data, size_t size)
{
	// Spelled out by character so that the same array works for char and wchar_t.
	static const C name[] = {'n', 'a', 'm', 'e', 0};
	pelune::io::CXMLReaderImpl<C, pelune::IReferenceCounted> reader(new BytesSource(data, size), true);
	volatile size_t sink = 0;
	while (reader.read())
	{
		for (const C* p = reader.getNodeName(); *p; ++p)
			sink = sink + static_cast<size_t>(*p);
		for (int i = 0; i < reader.getAttributeCount(); ++i)
		{
			sink = sink + static_cast<size_t>(reader.getAttributeValueAsInt(i));
			// Looks the value up again through its name, so the search by name runs as well as the
			// access by index.
			sink = sink + (reader.getAttributeValueAsFloat(reader.getAttributeName(i)) > 0.f);
		}
		// The result is used without a null check, so it has to be a valid string even for a node
		// that has no such attribute.
		sink = sink + static_cast<size_t>(reader.getAttributeValueSafe(name)[0]);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	walk<char>(data, size);
	walk<wchar_t>(data, size);

	pelune::io::IXMLReader* reader =
		new pelune::io::CXMLReaderImpl<wchar_t, pelune::IReferenceCounted>(new BytesSource(data, size), true);
	pelune::io::IAttributes* attributes = pelune::io::createAttributes();
	{
		// The inner scope ends the block reader before the XML reader it works on is dropped.
		pelune::io::CXMLAttributesReader block(reader, false);
		block.read(attributes);
	}
	attributes->drop();
	reader->drop();
	return 0;
}
