/*
 * Checks the XML writer by comparing its whole output with an expected wide string. A fixture
 * gives a test a writer over an in-memory file; the test issues calls, then the written bytes are
 * rebuilt into characters, so tabs, escapes and line breaks all fall under one equality. Two tests
 * go without the fixture, for a writer that has no file and for one whose file takes nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/io/CMemoryWriteFile.h"
#include "core/io/CXMLWriter.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

// The written file as wide characters (one 32-bit little-endian unit each).
std::wstring units(const io::CMemoryWriteFile& f)
{
	std::wstring s;
	for (u32 i = 0; i + 4 <= f.getBufferSize(); i += 4)
	{
		// The top byte is widened to u32 first, because shifting a byte of 128 or more by 24 would
		// overflow an int.
		const u8* b = f.getBuffer() + i;
		s += static_cast<wchar_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<u32>(b[3]) << 24));
	}
	return s;
}

struct WriterFixture : ::testing::Test
{
	WriterFixture() : File(new io::CMemoryWriteFile()), Writer(io::createXMLWriter(File)) {}
	~WriterFixture() override
	{
		// The writer goes first, so its file still exists while it is torn down.
		Writer->drop();
		File->drop();
	}
	io::CMemoryWriteFile* File;
	io::IXMLWriter* Writer;
};

TEST_F(WriterFixture, IndentsNestedElementsAndEscapesValues)
{
	Writer->writeElement(L"a");
	Writer->writeLineBreak();
	Writer->writeElement(L"b", true, L"x", L"1<2");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"a");
	Writer->writeLineBreak();
	// The empty element b gets one tab for the open a but opens no level itself, so the closing
	// tag of a stands at the margin.
	EXPECT_EQ(L"<a>\n\t<b x=\"1&lt;2\" />\n</a>\n", units(*File));
	EXPECT_FALSE(Writer->hasWriteError());
}

TEST_F(WriterFixture, ClosingTagAfterTextIsNotIndented)
{
	Writer->writeElement(L"outer");
	Writer->writeElement(L"a");
	Writer->writeText(L"x");
	Writer->writeClosingTag(L"a");
	// A tab before the closing tag would become part of the element's text.
	EXPECT_EQ(L"<outer>\t<a>x</a>", units(*File));
}

TEST_F(WriterFixture, AttributePairs)
{
	Writer->writeElement(L"e", true, L"n", 0, L"m", L"", L"q", L"it's \"x\" & <y>");
	// The null value drops the pair n altogether, while the empty one is kept as m="". The
	// apostrophe needs no escape inside double quotes.
	EXPECT_EQ(L"<e m=\"\" q=\"it's &quot;x&quot; &amp; &lt;y&gt;\" />", units(*File));
}

TEST_F(WriterFixture, VectorFormStopsAtTheShorterVector)
{
	io::stringw_array names, values;
	names.push_back(L"a");
	names.push_back(L"b");
	values.push_back(L"1");
	Writer->writeElement(L"e", true, names, values);
	EXPECT_EQ(L"<e a=\"1\" />", units(*File));
}

TEST_F(WriterFixture, HeaderCommentAndNullArguments)
{
	Writer->writeXMLHeader();
	Writer->writeComment(L"a<b");
	Writer->writeElement(0);
	Writer->writeClosingTag(0);
	Writer->writeText(0);
	Writer->writeComment(0);
	ASSERT_GE(File->getBufferSize(), 4u);
	EXPECT_EQ(0, std::memcmp(File->getBuffer(), "\xFF\xFE\x00\x00", 4));
	// The four leading bytes read back as the single unit 0xFEFF, and the four null calls add
	// nothing.
	EXPECT_EQ(L"\xFEFF<?xml version=\"1.0\"?>\n<!--a&lt;b-->", units(*File));
}

TEST_F(WriterFixture, MoreEndTagsThanStartTagsWriteNoTabs)
{
	Writer->writeClosingTag(L"a");
	Writer->writeClosingTag(L"b");
	Writer->writeElement(L"c", true);
	// An indent count that went below zero here would show up as tabs before c.
	EXPECT_EQ(L"</a></b><c />", units(*File));
}

TEST(XmlWriter, WithoutFileWritesNothing)
{
	io::IXMLWriter* w = io::createXMLWriter(0);
	w->writeXMLHeader();
	w->writeElement(L"a");
	w->writeClosingTag(L"a");
	// Having no file does not count as a write error.
	EXPECT_FALSE(w->hasWriteError());
	w->drop();
}

class FullFile : public io::IWriteFile
{
public:
	// Returning 0 makes every write of at least one byte fall short.
	s32 write(const void*, u32) override { return 0; }
	void flush() override {}
	bool seek(long, bool) override { return false; }
	long getPos() const override { return 0; }
	const char* getFileName() const override { return "full.xml"; }
	const char* getFullPath() const override { return "full.xml"; }
};

TEST(XmlWriter, FailedWritesAreReported)
{
	test::LogCapture log;
	FullFile* file = new FullFile();
	io::IXMLWriter* w = io::createXMLWriter(file);
	w->writeElement(L"a");
	EXPECT_TRUE(w->hasWriteError());
	EXPECT_TRUE(log.contains("full.xml"));
	w->drop();
	file->drop();
}

} // namespace
