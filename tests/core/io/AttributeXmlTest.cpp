/*
 * Checks that attribute lists survive being written as XML and read back. The usual path runs from
 * a filled list through writeBlock to a byte string, then through readBlock into a second list,
 * which is compared by group or flattened to text by describe. Lists have a current group that
 * setGroup and push enter and pop leaves, so each helper must return the cursor to where it found
 * it. Test documents are built as little-endian UTF-32, and one test also converts the output to
 * other encodings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/attributes/AttributeMath.h"
#include "core/attributes/CAttributes.h"
#include "core/attributes/IAttribute.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLAttributesWriter.h"
#include "core/io/CXMLReaderImpl.h"
#include "core/io/IXMLWriter.h"
#include "tests/core/io/XmlTestUtil.h"
#include "tests/support/LogCapture.h"

namespace
{
namespace attributexml {

using namespace pelune;
using namespace pelune::io;

// The length is passed explicitly because UTF-32 text is full of zero bytes that would end a C
// string early.
std::string bytesOf(const CMemoryWriteFile& f)
{
	return std::string(reinterpret_cast<const char*>(f.getBuffer()), f.getBufferSize());
}

//! The list written as one engine XML block.
std::string writeBlock(IAttributes* a, bool header = true)
{
	// The test keeps its own reference to the file, so the buffer can still be read after the XML
	// writer is dropped; the bytes are copied before the file goes.
	CMemoryWriteFile* file = new CMemoryWriteFile();
	IXMLWriter* w = createXMLWriter(file);
	{
		// The inner scope destroys the attribute writer before w is dropped, so it cannot outlive
		// the XML writer it was given.
		CXMLAttributesWriter writer(w, header);
		EXPECT_TRUE(writer.write(a));
	}
	w->drop();
	const std::string bytes = bytesOf(*file);
	file->drop();
	return bytes;
}

//! Reads the first block of the text into a; returns read's result.
bool readBlock(const std::string& bytes, IAttributes* a, bool check = false)
{
	CXMLReaderImpl<wchar_t, IReferenceCounted>* r =
		new CXMLReaderImpl<wchar_t, IReferenceCounted>(new kvtest::StringSource(bytes), true);
	// With check set, the cursor must already stand on an element, because the attribute reader
	// then tests that element's name before reading on.
	if (check)
		r->readToNextElement();
	bool ok;
	{
		// As in writeBlock, the scope ends the attribute reader before the XML reader it works on
		// is released.
		CXMLAttributesReader reader(r, check);
		ok = reader.read(a);
	}
	r->drop();
	return ok;
}

// Builds the test documents byte by byte, lowest byte first, so '<' becomes 3C 00 00 00. The
// mark's length of 4 is given because its last two bytes are zero.
std::string utf32(const std::wstring& s, bool bom = true)
{
	std::string out = bom ? std::string("\xFF\xFE\x00\x00", 4) : std::string();
	for (wchar_t c : s)
		for (int b = 0; b < 4; ++b)
			out += static_cast<char>((static_cast<u32>(c) >> (8 * b)) & 0xFF);
	return out;
}

// These kinds are written to the file but not taken back by the reader. The comparisons must step
// over them, and a kind the reader learns to accept has to leave this list.
bool skippedByTheReader(E_ATTRIBUTE_KIND k)
{
	return k == EAK_VECTOR2D || k == EAK_VECTOR2DI || k == EAK_VECTOR3DI || k == EAK_VECTOR4DI || k == EAK_BINARY ||
		k == EAK_LIGHT || k == EAK_USER_POINTER;
}

// Compares the current groups of both lists, the written kinds the reader skips left out.
void expectSameGroup(IAttributes* written, IAttributes* read, const std::string& path)
{
	// Two indices run side by side: i covers every written attribute, while j advances only for
	// kinds that are read back. After the loop j must equal the read count, which catches surplus
	// attributes.
	s32 j = 0;
	for (s32 i = 0; i < written->getAttributeCount(); ++i)
	{
		if (skippedByTheReader(written->getAttributeType(i)))
			continue;
		ASSERT_LT(j, read->getAttributeCount()) << path;
		EXPECT_STREQ(written->getAttributeName(i), read->getAttributeName(j)) << path;
		EXPECT_EQ(written->getAttributeType(i), read->getAttributeType(j)) << path << written->getAttributeName(i);
		EXPECT_EQ(written->getStringW(i), read->getStringW(j)) << path << written->getAttributeName(i);
		EXPECT_EQ(written->getArray(i), read->getArray(j)) << path;
		++j;
	}
	EXPECT_EQ(j, read->getAttributeCount()) << path;
	ASSERT_EQ(written->getGroupsCount(), read->getGroupsCount()) << path;
	for (s32 g = 0; g < written->getGroupsCount(); ++g)
	{
		// setGroup counts within the current group, so both lists must pop after the recursion, or
		// the next index would be looked up inside the child.
		written->setGroup(g);
		read->setGroup(g);
		EXPECT_EQ(written->getGroupName(), read->getGroupName());
		expectSameGroup(written, read, path + "/" + written->getGroupName().c_str());
		written->pop();
		read->pop();
	}
}

void fillEveryKind(IAttributes* a)
{
	const char* const literals[] = {"Low", "High", 0};
	const u8 bytes[3] = {1, 0xAB, 0};
	core::array_stringw arr;
	arr.push_back(L"first");
	// Holds the characters XML must escape, and the empty entry after it checks that an array
	// keeps entries without text.
	arr.push_back(L"<second & \"third\">");
	arr.push_back(L"");
	// Static, so the stored address stays valid after this function returns.
	static int target;
	a->addInt("int", -42);
	// Has just the six digits that float text keeps, so printing it again after reading gives the
	// same text.
	a->addFloat("float", 0.333333f);
	a->addString("string", L"a<b & \"c\" 'd' \x00E9");
	a->addString("narrow", "plain");
	a->addBool("bool", true);
	a->addEnum("enum", "High", literals);
	a->addColor("color", video::SColor(128, 255, 64, 0));
	a->addColorf("colorf", video::SColorf(0.25f, 0.5f, 0.75f, 1.f));
	a->addVector2d("vector2d", core::vector2d<f32>(1, 2));
	a->addVector3d("vector3d", core::vector3d<f32>(1, 2.5f, -3));
	a->addVector4d("vector4d", core::vector4d<f32>(1, 2, 3, 4));
	a->addVector2di("vector2di", core::vector2d<s32>(1, 2));
	a->addVector3di("vector3di", core::vector3d<s32>(1, 2, 3));
	a->addVector4di("vector4di", core::vector4d<s32>(1, 2, 3, 4));
	a->addPosition2d("position", core::position2d<s32>(-5, 6));
	a->addRect("rect", core::rect<s32>(1, 2, 30, 40));
	core::CMatrix4<f32> m;
	m[12] = 7.f;
	m[5] = 0.5f;
	a->addMatrix("matrix", m);
	a->addQuaternion("quaternion", core::quaternion(0.f, 0.707107f, 0.f, 0.707107f));
	a->addBox3d("box3d", core::aabbox3d<f32>(-1, -2, -3, 4, 5, 6));
	a->addPlane3d("plane", core::plane3d<f32>(core::vector3d<f32>(0, 0, 1), -2.f));
	a->addTriangle3d("triangle", core::triangle3d<f32>(core::vector3d<f32>(0, 0, 0), core::vector3d<f32>(1, 0, 0),
									 core::vector3d<f32>(0, 1, 0)));
	a->addLine2d("line2d", core::line2d<f32>(0, 1, 2, 3));
	a->addLine3d("line3d", core::line3d<f32>(0, 1, 2, 3, 4, 5));
	a->addArray("stringwarray", arr);
	a->addBinary("binary", bytes, 3);
	// Null objects are enough here, because the kind and its text are compared, not a resource.
	a->addTexture("texture", boost::intrusive_ptr<video::ITexture>());
	a->addLight("light", boost::intrusive_ptr<video::CLight>());
	a->addUserPointer("userPointer", &target);
}

class AttributeXml : public ::testing::Test
{
protected:
	// Each list starts with one reference, which the destructor drops even when an ASSERT has
	// ended the test early.
	AttributeXml() : Written(createAttributes()), Read(createAttributes()) {}
	~AttributeXml() override
	{
		Written->drop();
		Read->drop();
	}
	IAttributes* Written;
	IAttributes* Read;
};

TEST_F(AttributeXml, EveryKindRoundTripsAndTheFileIsWellFormedInEveryEncoding)
{
	// The same kinds go into the root and into a nested group, so attributes are exercised at both
	// depths.
	fillEveryKind(Written);
	Written->push("outer");
	Written->addFloat("X", 1.5f);
	Written->push("inner");
	fillEveryKind(Written);
	Written->pop();
	// A group with an empty name does not survive: its attribute moves up into "outer". The
	// written "outer" thus has two groups and the read one has a single group, so expectSameGroup
	// cannot be run on it and is used on "inner" instead.
	Written->push("");
	Written->addInt("liftedToOuter", 3);
	Written->pop();
	Written->pop();
	Written->push("empty");
	Written->pop();

	const std::string bytes = writeBlock(Written);
	ASSERT_TRUE(readBlock(bytes, Read));

	// The empty-named group's attribute comes back in its parent.
	Written->setGroup(0);
	Read->setGroup(0);
	EXPECT_EQ(3, Read->getInt("liftedToOuter"));
	EXPECT_EQ(1, Read->getGroupsCount());
	Written->pop();
	Read->pop();

	Read->setGroup(0);
	Written->setGroup(0);
	Read->push("inner");
	Written->push("inner");
	expectSameGroup(Written, Read, "outer/inner");
	Read->pop();
	Written->pop();
	Read->pop();
	Written->pop();
	// Skipped kinds must be missing altogether, not present with a default value.
	for (s32 i = 0; i < Written->getAttributeCount(); ++i)
	{
		if (skippedByTheReader(Written->getAttributeType(i)))
		{
			EXPECT_FALSE(Read->existsAttribute(Written->getAttributeName(i))) << Written->getAttributeName(i);
		}
	}
	// "outer" and "empty" remain; a group without attributes still comes back with its name.
	ASSERT_EQ(2, Read->getGroupsCount());
	Read->setGroup(1);
	EXPECT_EQ("empty", std::string(Read->getGroupName().c_str()));
	EXPECT_EQ(0, Read->getAttributeCount());
	Read->pop();

	// The root's attributes and the enum's literal text.
	s32 j = 0;
	for (s32 i = 0; i < Written->getAttributeCount(); ++i)
	{
		if (skippedByTheReader(Written->getAttributeType(i)))
			continue;
		EXPECT_EQ(Written->getStringW(i), Read->getStringW(j)) << Written->getAttributeName(i);
		++j;
	}
	// The enum returns as its literal text, although the file carries no literal list.
	EXPECT_STREQ("High", Read->getEnum("enum"));
	EXPECT_EQ(3u, Read->getArray("stringwarray").size());

	// The same document through iconv: well-formed XML, and the same nodes in every encoding.
	const std::string dir = kvtest::fixtureDir();
	ASSERT_FALSE(dir.empty());
	const std::string base = dir + "/roundtrip";
	// The shell script turns this file into three siblings that share its base name. The single
	// quotes keep a path with spaces in one piece.
	kvtest::writeFileBytes(base + ".utf32le.xml", bytes);
	const std::string cmd = std::string(KV_SOURCE_DIR) + "/tests/fixtures/xml_encodings.sh '" + base +
		".utf32le.xml' '" + base + "'";
	ASSERT_EQ(0, std::system(cmd.c_str()));

	// The node sequence of the original bytes is the reference. The find below guards against all
	// copies agreeing on an empty or cut-off sequence.
	const std::string nodes = kvtest::nodeSequenceOf<wchar_t>(bytes);
	EXPECT_NE(std::string::npos, nodes.find("S:group[name=inner]"));
	// The two arrays are paired by index, so an entry added to one needs its partner in the other
	// and a higher loop bound.
	const char* const encodings[] = {".utf16be.xml", ".utf16le.xml", ".utf32be.xml"};
	const E_XML_TEXT_FORMAT formats[] = {EXTF_UTF16_BE, EXTF_UTF16_LE, EXTF_UTF32_BE};
	for (int e = 0; e < 3; ++e)
	{
		const std::string copy = kvtest::readFileBytes(base + encodings[e]);
		CXMLReaderImpl<wchar_t, IReferenceCounted> r(new kvtest::StringSource(copy), true);
		EXPECT_EQ(formats[e], r.getSourceFormat()) << encodings[e];
		EXPECT_EQ(nodes, kvtest::nodeSequence<wchar_t>(&r)) << encodings[e];
	}
}

TEST_F(AttributeXml, EmptyListWritesOnlyTheBlock)
{
	// Without the header both the XML declaration and the byte order mark are left out; with it
	// both are written.
	EXPECT_EQ(utf32(L"<attributes>\n</attributes>\n", false), writeBlock(Written, false));
	const std::string withHeader = writeBlock(Written, true);
	EXPECT_EQ(utf32(L"<?xml version=\"1.0\"?>\n<attributes>\n</attributes>\n"), withHeader);
	ASSERT_TRUE(readBlock(withHeader, Read));
	EXPECT_EQ(0, Read->getAttributeCount());
	EXPECT_EQ(0, Read->getGroupsCount());
}

TEST_F(AttributeXml, NestedGroupsAreWrittenAsGroupElements)
{
	Written->push("G");
	Written->addFloat("X", 0.5f);
	Written->push("H");
	Written->pop();
	Written->pop();
	// An empty group is written as a start and an end tag, not as a self-closing element, and each
	// level adds one tab.
	EXPECT_EQ(utf32(L"<attributes>\n\t<group name=\"G\">\n\t\t<float name=\"X\" value=\"0.5\" />\n"
					L"\t\t<group name=\"H\">\n\t\t</group>\n\t</group>\n</attributes>\n",
				  false),
		writeBlock(Written, false));
	ASSERT_TRUE(readBlock(writeBlock(Written), Read));
	ASSERT_TRUE(Read->setGroup(0));
	EXPECT_EQ(0.5f, Read->getFloat("X"));
	// The index counts from the current group, so this enters H inside G rather than G again.
	ASSERT_TRUE(Read->setGroup(0));
	EXPECT_EQ("H", std::string(Read->getGroupName().c_str()));
}

TEST_F(AttributeXml, StringArrayElement)
{
	core::array_stringw arr;
	arr.push_back(L"a");
	arr.push_back(L"b");
	// An array becomes one element with a count and numbered value attributes, not a child element
	// per entry.
	Written->addArray("L", arr);
	EXPECT_EQ(utf32(L"<attributes>\n\t<stringwarray name=\"L\" count=\"2\" value0=\"a\" value1=\"b\" />\n"
					L"</attributes>\n",
				  false),
		writeBlock(Written, false));
}

struct BlockCase
{
	const char* label;
	const wchar_t* text;
	const char* expect; // the read list as "name:type=value" per attribute, groups in braces
};

// Flattens a list to one line so that a table row can state the whole result. Kinds appear as
// their enum numbers, for example 0 for int and 22 for a string array, so renumbering the enum
// changes the expected texts.
std::string describe(IAttributes* a)
{
	std::string s;
	for (s32 i = 0; i < a->getAttributeCount(); ++i)
	{
		s += std::string(a->getAttributeName(i)) + ":" + std::to_string(a->getAttributeType(i)) + "=";
		if (a->getAttributeType(i) == EAK_STRINGWARRAY)
		{
			// Each entry ends in a bar, so an empty entry would still be visible.
			for (const core::stringw& e : a->getArray(i))
				s += kvtest::narrow(e.c_str()) + "|";
		}
		else
			s += kvtest::narrow(a->getStringW(i).c_str());
		s += " ";
	}
	for (s32 g = 0; g < a->getGroupsCount(); ++g)
	{
		a->setGroup(g);
		// The recursion pops every group it enters, so the current group is the same whichever
		// operand is evaluated first.
		s += std::string("{") + a->getGroupName().c_str() + " " + describe(a) + "} ";
		a->pop();
	}
	return s;
}

class AttributeXmlBlocks : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(AttributeXmlBlocks, ReadsGuardedAgainstBadBlocks)
{
	test::LogCapture log;
	IAttributes* a = createAttributes();
	// The return value is left unchecked; a row is judged only by what ended up in the list.
	readBlock(utf32(GetParam().text), a);
	EXPECT_EQ(GetParam().expect, describe(a)) << GetParam().label;
	a->drop();
}

// Array entries are taken where a value exists, so a count of 5 with value0 and value3 gives
// "a|d|", and a count of two billion must not drive an allocation. Surplus group ends are ignored,
// a missing name or value becomes empty or zero, and duplicates are both kept. In the first row
// the int appears outside the braces, which shows that the self-closing group was left again.
INSTANTIATE_TEST_SUITE_P(Blocks, AttributeXmlBlocks,
	::testing::Values(
		BlockCase{"empty-element group enters and leaves",
			L"<attributes><group name='g'/><int name='i' value='1'/></attributes>", "i:0=1 {g } "},
		BlockCase{"more group ends than starts", L"<attributes></group></group><int name='i' value='2'/></attributes>",
			"i:0=2 "},
		BlockCase{"count above the values present",
			L"<attributes><stringwarray name='s' count='5' value0='a' value3='d'/></attributes>", "s:22=a|d| "},
		BlockCase{"huge count", L"<attributes><stringwarray name='s' count='2000000000' value0='a'/></attributes>",
			"s:22=a| "},
		BlockCase{"string without value", L"<attributes><string name='s'/></attributes>", "s:2= "},
		BlockCase{"missing name and value", L"<attributes><int/><vector3d name='v'/></attributes>", ":0=0 v:8=0, 0, 0 "},
		BlockCase{"skipped and unknown kinds",
			L"<attributes><binary name='b' value='00'/><vector2d name='v' value='1, 2'/><bogus name='x'/></attributes>",
			""},
		BlockCase{"duplicates", L"<attributes><int name='x' value='1'/><int name='x' value='2'/></attributes>",
			"x:0=1 x:0=2 "},
		BlockCase{"stops at the block end", L"<attributes></attributes><int name='after' value='1'/>", ""},
		BlockCase{"enum keeps its text", L"<attributes><enum name='e' value='On'/></attributes>", "e:4=On "}));

TEST_F(AttributeXml, ElementCheck)
{
	const std::string text = utf32(L"<other><int name='i' value='1'/></other>");
	// The wrong element name must leave the list untouched, so the same list can be used for the
	// accepted block next.
	EXPECT_FALSE(readBlock(text, Read, true));
	EXPECT_EQ(0, Read->getAttributeCount());
	EXPECT_TRUE(readBlock(utf32(L"<attributes><int name='i' value='1'/></attributes>"), Read, true));
	EXPECT_EQ(1, Read->getInt("i"));
}

TEST_F(AttributeXml, DeepNestingIsRefused)
{
	test::LogCapture log;
	std::wstring text = L"<attributes>";
	// Goes ten levels beyond the limit and closes none of the groups. As the text is also
	// incomplete, the log check is what shows that depth was the reason for the refusal.
	for (int i = 0; i < CXMLAttributesReader::MaxGroupDepth + 10; ++i)
		text += L"<group name='g'>";
	EXPECT_FALSE(readBlock(utf32(text), Read));
	EXPECT_TRUE(log.contains("nest too deep"));
}

} // namespace attributexml
} // namespace
