/*
 * Turns XML input into plain ASCII strings that a test can compare in one line. Bytes go into an
 * in-memory source, a reader parses them, and each node it yields is appended to one string. Names
 * and values pass through a narrowing step on the way, so readers of different character types can
 * be held to the same expected text. Beside this stand helpers that read and write whole files and
 * name a folder for them.
 */
#ifndef KV_TESTS_XMLTESTUTIL_H
#define KV_TESTS_XMLTESTUTIL_H

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/io/CXMLReaderImpl.h"
#include "core/io/IFileReadCallBack.h"
#include "tests/support/OwnFiles.h"

namespace kvtest
{

//! A reader source over bytes; announcedSize < 0 announces the real size.
class StringSource : public pelune::io::IFileReadCallBack
{
public:
	explicit StringSource(const std::string& bytes, int announcedSize = -1)
		: Bytes(bytes), Announced(announcedSize < 0 ? static_cast<int>(bytes.size()) : announcedSize)
	{
	}
	int read(void* buffer, int sizeToRead) override
	{
		// No position is kept, so a second call delivers the same bytes from the start again. Ten
		// bytes announced as 20 give 10 for read(buffer, 20).
		const int n = sizeToRead < static_cast<int>(Bytes.size()) ? sizeToRead : static_cast<int>(Bytes.size());
		std::memcpy(buffer, Bytes.data(), static_cast<std::size_t>(n));
		return n;
	}
	int getSize() override { return Announced; }

private:
	std::string Bytes;
	int Announced;
};

template <class C>
std::string narrow(const C* s)
{
	std::string out;
	// A null string gives the same empty result as an empty one.
	for (; s && *s; ++s)
	{
		// Other values show as numbers in braces: a wide 233 becomes {233}, while the same byte in
		// a signed char becomes {-23}.
		const long v = static_cast<long>(*s);
		if (v == '\n')
			out += "\\n";
		else if (v == '\t')
			out += "\\t";
		else if (v >= 32 && v < 127)
			out += static_cast<char>(v);
		else
			out += "{" + std::to_string(v) + "}";
	}
	return out;
}

//! The node sequence as text: S:name[attr=value,...] (a trailing / for an empty element),
//! E:name, T:text, C:comment, D:cdata, I.
template <class C>
std::string nodeSequence(pelune::io::IZarXMLReader<C, pelune::IReferenceCounted>* r)
{
	std::string out;
	while (r->read())
	{
		if (!out.empty())
			out += ' ';
		switch (r->getNodeType())
		{
		case pelune::io::EXNT_START:
			out += "S:" + narrow(r->getNodeName());
			if (r->getAttributeCount())
			{
				out += '[';
				// An empty element a with x="1" and y="2" becomes S:a[x=1,y=2]/.
				for (int i = 0; i < r->getAttributeCount(); ++i)
					out += (i ? "," : "") + narrow(r->getAttributeName(i)) + "=" + narrow(r->getAttributeValue(i));
				out += ']';
			}
			if (r->isEmptyElement())
				out += '/';
			break;
		case pelune::io::EXNT_END:
			out += "E:" + narrow(r->getNodeName());
			break;
		case pelune::io::EXNT_TEXT:
			out += "T:" + narrow(r->getNodeData());
			break;
		case pelune::io::EXNT_COMMENT:
			out += "C:" + narrow(r->getNodeData());
			break;
		case pelune::io::EXNT_CDATA:
			out += "D:" + narrow(r->getNodeData());
			break;
		case pelune::io::EXNT_INSTRUCTION:
			out += "I";
			break;
		default:
			out += "?";
			break;
		}
	}
	return out;
}

template <class C>
std::string nodeSequenceOf(const std::string& bytes)
{
	pelune::io::CXMLReaderImpl<C, pelune::IReferenceCounted> reader(new StringSource(bytes), true);
	return nodeSequence<C>(&reader);
}

inline std::string readFileBytes(const std::string& path)
{
	// Binary mode keeps line ends as they are; a file that does not open gives an empty string.
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

//! A folder of this test process for the files it writes (removed at its exit).
inline std::string fixtureDir()
{
	static const pelune::test::OwnFolder folder(std::string(KV_BINARY_DIR) + "/fixtures/xml");
	return folder.path();
}

} // namespace kvtest

#endif
