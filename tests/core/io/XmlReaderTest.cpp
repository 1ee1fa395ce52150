/*
 * Holds the XML reader to an exact sequence of nodes for regular, odd and cut-off text, and checks
 * the number parser and string conversions it is used with. Many cases read a text to its end and
 * compare a one-line trace of what came out. The same text goes through an 8-bit and a wide
 * reader; the wide one goes a character at a time and so serves as the yardstick for the other's
 * block scan. Elsewhere the reader is called directly, where read() must reach a node before its
 * name, attributes or data are asked for.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/io/CXMLReaderImpl.h"
#include "core/io/IReadFile.h"
#include "core/io/IZarXMLReader.h"
#include "core/StringConversions.h"
#include "core/fast_atof.h"
#include "tests/core/io/XmlTestUtil.h"

using namespace pelune;
using kvtest::nodeSequenceOf;

namespace
{

struct NodeCase
{
	const char* label;
	std::string text;
	const char* nodes;
};

class XmlReaderNodes : public ::testing::TestWithParam<NodeCase>
{
};

// One expected trace serves both widths, so the readers can't drift apart unnoticed.
TEST_P(XmlReaderNodes, EightBitAndWideReadTheSameNodes)
{
	const NodeCase& c = GetParam();
	EXPECT_EQ(c.nodes, nodeSequenceOf<char>(c.text)) << c.label;
	EXPECT_EQ(c.nodes, nodeSequenceOf<wchar_t>(c.text)) << c.label;
}

// Several results are particular to this reader. An empty element is followed by an end node of
// its own. A lone line feed between tags is no text, but three blank characters are. Only the five
// standard entities are replaced. A declaration is cut like a comment, losing four characters in
// front and two before the bracket: <!DOCTYPE x> leaves CTYPE. Markup that breaks off still gives
// a node, in one case with the name of the node before.
INSTANTIATE_TEST_SUITE_P(EdgeCases, XmlReaderNodes,
	::testing::Values(NodeCase{"empty element", "<a/>", "S:a/ E:a"},
		NodeCase{"empty element with attribute", "<a x='1'/><b/>", "S:a[x=1]/ E:a S:b/ E:b"},
		NodeCase{"three-character run is text", "<a>\n\t\t<b/>", "S:a T:\\n\\t\\t S:b/ E:b"},
		NodeCase{"single line feed is not text", "<a>\n<b/>", "S:a S:b/ E:b"},
		NodeCase{"short non-blank run is text", "ab<a/>", "T:ab S:a/ E:a"},
		NodeCase{"element with text", "<a>x</a>", "S:a T:x E:a"},
		NodeCase{"entities in values", "<a b='1&amp;2' c=\"&lt;b\" d='&#60;' e='&nbsp;' f='&'/>",
			"S:a[b=1&2,c=<b,d=&#60;,e=&nbsp;,f=&]/ E:a"},
		NodeCase{"entities in text", "<a>&lt;t&gt; &amp;&quot;&apos;</a>", "S:a T:<t> &\"' E:a"},
		NodeCase{"name without equals", "<a b c='2'>", "S:a[b=2]"},
		NodeCase{"other quote inside a value", "<a x='\"' y=\"'\"/>", "S:a[x=\",y=']/ E:a"},
		NodeCase{"duplicate attributes", "<a x='1' x='2'/>", "S:a[x=1,x=2]/ E:a"},
		NodeCase{"end tag kept verbatim", "<a></a >", "S:a E:a "},
		NodeCase{"comment nests on <", "<!-- a < b -->x>y<c/>", "C: a < b -- T:y S:c/ E:c"},
		NodeCase{"plain comment", "<!--text--><a/>", "C:text S:a/ E:a"},
		NodeCase{"declaration reads as comment", "<!DOCTYPE x><a/>", "C:CTYPE S:a/ E:a"},
		NodeCase{"instruction", "<?xml version='1.0'?><a/>", "I S:a/ E:a"},
		NodeCase{"cdata", "<![CDATA[x<y]]><a/>", "D:x<y S:a/ E:a"},
		NodeCase{"text after the last tag", "<a/>tail", "S:a/ E:a"},
		NodeCase{"unterminated cdata", "<![CDATA[abc", "D:"},
		NodeCase{"cdata cut in its marker", "<![CD", "D:"},
		NodeCase{"unterminated end tag", "<a></a", "S:a E:a"},
		NodeCase{"unterminated comment", "<!-- abc", "C: abc"},
		NodeCase{"short comment", "<!>", "C:"},
		NodeCase{"unterminated instruction", "<?xml", "I"},
		NodeCase{"unterminated element name", "<abc", "S:abc"},
		NodeCase{"value cut off keeps the stale name", "<a/><b c='1", "S:a/ E:a S:a"},
		NodeCase{"attribute name cut off", "<a d", "S:"},
		NodeCase{"long runs cross the scan's blocks",
			"<element_with_a_long_name value='0123456789abcdefghij&amp;klmnopqrstuvwxyz'>"
			"text of more than sixteen characters &lt;here&gt; and on</element_with_a_long_name>",
			"S:element_with_a_long_name[value=0123456789abcdefghij&klmnopqrstuvwxyz] "
			"T:text of more than sixteen characters <here> and on E:element_with_a_long_name"},
		NodeCase{"tab, CR and line feed end names; other control characters, '=' and '>' do not",
			"<a\x01=b\tc\x7f>d\r=\n'1'/>", "S:a{1}=b[c{127}>d=1]/ E:a{1}=b"},
		NodeCase{"names with many non-ending control characters cross the scan's blocks",
			"<a attribute_name_longer_than_16='v' b\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x11\x12\x13"
			"c='w'/>",
			"S:a[attribute_name_longer_than_16=v,b{1}{2}{3}{4}{5}{6}{7}{8}{11}{12}{14}{15}{16}{17}{18}{19}c=w]/ E:a"},
		NodeCase{"comment counts its brackets across the scan's blocks",
			"<!-- one < two < three, a long way > still inside > -->t<a/>",
			"C: one < two < three, a long way > still inside >  T:t S:a/ E:a"},
		NodeCase{"only text", "abc", ""}, NodeCase{"empty", "", ""}));

TEST(XmlReader, UnterminatedMarkupAtTheBufferEndStopsCleanly)
{
	// Each prefix of a document ends the scan somewhere inside a construct.
	const std::string doc = "<?xml v?><!--c<d>--><r a='1' b=\"&amp;\"><![CDATA[q]]>t</r >";
	// Runs from the empty text to the whole document. The traces are not compared; coming back
	// without a crash or a hang is the test.
	for (std::size_t n = 0; n <= doc.size(); ++n)
	{
		nodeSequenceOf<char>(doc.substr(0, n));
		nodeSequenceOf<wchar_t>(doc.substr(0, n));
	}
	SUCCEED();
}

// The 8-bit reader scans runs a character at a time and then 16 at a time from wherever
// the run starts: every end of a run, at each place relative to the text's 16-byte blocks,
// gives what the wide reader, which goes a character at a time, gives.
TEST(XmlReader, RunsEndAtEveryPlaceInTheScanBlocks)
{
	// Markup around a run of x, with the trace expected before and after that run.
	struct Construct
	{
		const char* before;
		const char* after;
		const char* nodesBefore;
		const char* nodesAfter;
	};
	const Construct constructs[] = {
		{"<r>", "</r>", "S:r T:", " E:r"},
		{"<r v='", "'/>", "S:r[v=", "]/ E:r"},
		{"<r v=\"", "\"/>", "S:r[v=", "]/ E:r"},
		{"<r v='", "&lt;z'/>", "S:r[v=", "<z]/ E:r"},
		{"<r>", "&amp;</r>", "S:r T:", "& E:r"},
		{"<!--", "-->", "C:", ""},
		{"<r></", ">", "S:r E:", ""},
		{"<r><![CDATA[", "]]>", "S:r D:", ""},
	};
	for (const Construct& c : constructs)
		for (std::size_t shift = 0; shift < 16; ++shift)
			for (std::size_t length = 1; length < 40; ++length)
			{
				const std::string run(length, 'x');
				// An instruction of varying length goes first to push the run along a byte at a
				// time. With shift 3 and length 5 in <r>, the trace is "I S:r T:xxxxx E:r".
				const std::string doc = "<?" + std::string(shift, 'p') + "?>" + c.before + run + c.after;
				const std::string label = std::string(c.before) + " shift " + std::to_string(shift) + " length " +
					std::to_string(length);
				EXPECT_EQ(std::string("I ") + c.nodesBefore + run + c.nodesAfter, nodeSequenceOf<char>(doc)) << label;
				// Cut anywhere, the markup the scan was to find is missing or the text's last character.
				for (std::size_t n = doc.size() - std::strlen(c.after) - 1; n <= doc.size(); ++n)
					EXPECT_EQ(nodeSequenceOf<wchar_t>(doc.substr(0, n)), nodeSequenceOf<char>(doc.substr(0, n)))
						<< label << " cut at " << n;
			}
}

TEST(XmlReader, Utf8ByteOrderMarkIsThreeCharacters)
{
	const std::string text = "\xEF\xBB\xBF<a/>";
	// The mark is not removed but read as text: bytes EF BB BF are -17, -69 and -65 as signed
	// characters.
	EXPECT_EQ("T:{-17}{-69}{-65} S:a/ E:a", nodeSequenceOf<wchar_t>(text));
	EXPECT_EQ("T:{-17}{-69}{-65} S:a/ E:a", nodeSequenceOf<char>(text));

	io::CXMLReaderImpl<wchar_t, IReferenceCounted> r(new kvtest::StringSource(text), true);
	EXPECT_EQ(io::EXTF_ASCII, r.getSourceFormat());
	// The source counts as plain 8-bit text, while the parser works in wchar_t, here four bytes
	// with the lowest first.
	EXPECT_EQ(io::EXTF_UTF32_LE, r.getParserFormat());
}

TEST(XmlReader, HighBytesSignExtendInTheWideReader)
{
	io::CXMLReaderImpl<wchar_t, IReferenceCounted> r(new kvtest::StringSource("<a v='\xE9'/>"), true);
	ASSERT_TRUE(r.read());
	// 0xE9 is 233, which is 233 - 256 = -23 as a signed char, and widening keeps that value.
	EXPECT_EQ(-23, static_cast<int>(r.getAttributeValue(0)[0]));
}

// Writes the bytes from lowest to highest by shifting, so the result does not depend on the
// machine's byte order.
std::string utf32le(const std::u32string& s, bool bom)
{
	std::string out;
	if (bom)
		out.append("\xFF\xFE\x00\x00", 4);
	for (char32_t c : s)
		for (int b = 0; b < 4; ++b)
			out += static_cast<char>((c >> (8 * b)) & 0xFF);
	return out;
}

TEST(XmlReader, Utf32MarkWinsOverUtf16)
{
	// FF FE 00 00 is UTF-32LE even where UTF-16LE with a leading U+0000 would match.
	const std::string text = utf32le(U"<a/>", true);
	io::CXMLReaderImpl<wchar_t, IReferenceCounted> r(new kvtest::StringSource(text), true);
	EXPECT_EQ(io::EXTF_UTF32_LE, r.getSourceFormat());
	EXPECT_EQ("S:a/ E:a", kvtest::nodeSequence<wchar_t>(&r));
}

TEST(XmlReader, WideUnitsNarrowToLowBitsInTheEightBitReader)
{
	io::CXMLReaderImpl<char, IReferenceCounted> r(new kvtest::StringSource(utf32le(U"<a v='\u0141'/>", true)), true);
	ASSERT_TRUE(r.read());
	// U+0141 keeps only its low eight bits, 0x41; nothing is encoded as UTF-8.
	EXPECT_EQ(0x41, static_cast<unsigned char>(r.getAttributeValue(0)[0]));
}

// The length is rounded down to whole four-byte units, so the stray "<c" must not show up as
// another element.
TEST(XmlReader, TrailingPartialUnitIsNotRead)
{
	// Two stray bytes after the last whole UTF-32 unit.
	std::string text = utf32le(U"<a/><b/>", true) + "<c";
	EXPECT_EQ("S:a/ E:a S:b/ E:b", nodeSequenceOf<wchar_t>(text));
	EXPECT_EQ("S:a/ E:a S:b/ E:b", nodeSequenceOf<char>(text));
}

TEST(XmlReader, ShortReadParsesOnlyWhatWasRead)
{
	const std::string text = "<a/><b/>";
	// The source claims 4096 bytes but delivers 8. The reader has to go by what was delivered, or
	// it would parse memory that was not filled.
	io::CXMLReaderImpl<char, IReferenceCounted> r(new kvtest::StringSource(text, 4096), true);
	EXPECT_EQ("S:a/ E:a S:b/ E:b", kvtest::nodeSequence<char>(&r));
}

TEST(XmlReader, NoTextGivesAReaderThatReadsNothing)
{
	// A claimed size of INT_MAX leaves the reader without text, as a null source does.
	io::CXMLReaderImpl<wchar_t, IReferenceCounted> negative(new kvtest::StringSource("<a/>", INT_MAX), true);
	EXPECT_FALSE(negative.read());
	io::CXMLReaderImpl<wchar_t, IReferenceCounted> none(0, true);
	EXPECT_FALSE(none.read());
	EXPECT_EQ(io::EXNT_NONE, none.getNodeType());
	// The name is an empty string before any node is read, so callers may use it without a null
	// check.
	EXPECT_STREQ(L"", none.getNodeName());
}

TEST(XmlReader, ReadKeepsFailingAtTheEnd)
{
	io::CXMLReaderImpl<char, IReferenceCounted> r(new kvtest::StringSource("<a>x</a>"), true);
	while (r.read())
	{
	}
	// A further read keeps failing and leaves the last node, the end of a, in place.
	EXPECT_FALSE(r.read());
	EXPECT_EQ(io::EXNT_END, r.getNodeType());
	EXPECT_STREQ("a", r.getNodeName());
}

// Callers may keep the returned pointers while reading on. That has to hold for strings taken as
// they stand and for those with replaced entities, such as 1&2.
TEST(XmlReader, NamesValuesAndTextStayValidWhileLaterNodesAreRead)
{
	io::CXMLReaderImpl<char, IReferenceCounted> r(
		new kvtest::StringSource("<first a='1&amp;2' b=\"x\">some &lt;text&gt;</first><second a='9' b='8'/><!--c-->"),
		true);
	ASSERT_TRUE(r.read());
	const char* name = r.getNodeName();
	const char* a = r.getAttributeValue("a");
	const char* b = r.getAttributeName(1);
	ASSERT_TRUE(r.read());
	ASSERT_EQ(io::EXNT_TEXT, r.getNodeType());
	const char* text = r.getNodeData();
	while (r.read())
	{
	}
	EXPECT_STREQ("first", name);
	EXPECT_STREQ("1&2", a);
	EXPECT_STREQ("b", b);
	EXPECT_STREQ("some <text>", text);
}

TEST(XmlReader, AttributeAccessors)
{
	io::CXMLReaderImpl<char, IReferenceCounted> r(new kvtest::StringSource("<a x='1' y='2'>t</a>"), true);
	ASSERT_TRUE(r.readToNextElement());
	EXPECT_EQ(2, r.getAttributeCount());
	// An index outside the list, a null name and an unknown name all give null. Names are
	// case-sensitive, so X does not find x.
	EXPECT_EQ(nullptr, r.getAttributeName(-1));
	EXPECT_EQ(nullptr, r.getAttributeName(2));
	EXPECT_EQ(nullptr, r.getAttributeValue(7));
	// The cast picks the overload taking a name; a plain 0 would mean the first attribute.
	EXPECT_EQ(nullptr, r.getAttributeValue(static_cast<const char*>(0)));
	EXPECT_EQ(nullptr, r.getAttributeValue("X"));
	// The safe form gives an empty string where the other gives null.
	EXPECT_STREQ("", r.getAttributeValueSafe("X"));
	EXPECT_STREQ("2", r.getAttributeValue("y"));
	EXPECT_EQ(0.f, r.getAttributeValueAsFloat(5));
	EXPECT_EQ(0.f, r.getAttributeValueAsFloat("none"));
	// Text keeps the element's attributes; the end clears them.
	ASSERT_TRUE(r.read());
	EXPECT_EQ(io::EXNT_TEXT, r.getNodeType());
	EXPECT_EQ(2, r.getAttributeCount());
	ASSERT_TRUE(r.read());
	EXPECT_EQ(0, r.getAttributeCount());
}

// Carries two expected values because access by index and access by name parse numbers in
// different ways.
struct NumberCase
{
	const char* value;
	float byIndex;
	float byName;
};

class XmlReaderNumbers : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(XmlReaderNumbers, FastParseByIndexAtofByName)
{
	const NumberCase& c = GetParam();
	const std::string doc = std::string("<a v='") + c.value + "'/>";
	io::CXMLReaderImpl<wchar_t, IReferenceCounted> w(new kvtest::StringSource(doc), true);
	io::CXMLReaderImpl<char, IReferenceCounted> n(new kvtest::StringSource(doc), true);
	ASSERT_TRUE(w.read());
	ASSERT_TRUE(n.read());
	EXPECT_FLOAT_EQ(c.byIndex, w.getAttributeValueAsFloat(0)) << c.value;
	EXPECT_FLOAT_EQ(c.byName, w.getAttributeValueAsFloat(L"v")) << c.value;
	EXPECT_FLOAT_EQ(c.byIndex, n.getAttributeValueAsFloat(0)) << c.value;
	EXPECT_FLOAT_EQ(c.byName, n.getAttributeValueAsFloat("v")) << c.value;
}

// The fast parser accepts an exponent only after a fraction, so 1e5 is 1 by index and 100000 by
// name. It also stops at a leading plus or blank and gives 0 there.
INSTANTIATE_TEST_SUITE_P(Values, XmlReaderNumbers,
	::testing::Values(NumberCase{"1e5", 1.f, 100000.f}, NumberCase{"1.5e2", 150.f, 150.f},
		NumberCase{"-2.5", -2.5f, -2.5f}, NumberCase{"+3", 0.f, 3.f}, NumberCase{" 7", 0.f, 7.f},
		NumberCase{"abc", 0.f, 0.f}));

TEST(XmlReader, IntTruncatesTowardZeroAndSaturates)
{
	io::CXMLReaderImpl<char, IReferenceCounted> r(
		new kvtest::StringSource("<a p='2.9' n='-2.9' big='1e12' small='-1e12' nan='nan'/>"), true);
	ASSERT_TRUE(r.read());
	// Conversion cuts towards zero, so -2.9 gives -2, not -3. Values beyond int stop at its
	// limits, and a value that is no number gives 0.
	EXPECT_EQ(2, r.getAttributeValueAsInt("p"));
	EXPECT_EQ(-2, r.getAttributeValueAsInt("n"));
	EXPECT_EQ(-2, r.getAttributeValueAsInt(1));
	EXPECT_EQ(INT_MAX, r.getAttributeValueAsInt("big"));
	EXPECT_EQ(INT_MIN, r.getAttributeValueAsInt("small"));
	EXPECT_EQ(0, r.getAttributeValueAsInt("nan"));
}

TEST(XmlReader, FactoriesReadFromAFileAndKeepNoReference)
{
	EXPECT_EQ(nullptr, io::createIXMLReader(0));
	EXPECT_EQ(nullptr, io::createIXMLReaderUTF8(0));

	static char text[] = "<a x='1'/>";
	// The last argument is false because the text is a static array, which the file must not free.
	io::IReadFile* file = io::createMemoryReadFile(text, sizeof(text) - 1, "mem.xml", false);
	ASSERT_NE(nullptr, file);
	io::IXMLReader* wide = io::createIXMLReader(file);
	io::IXMLReaderUTF8* narrow = io::createIXMLReaderUTF8(file);
	ASSERT_NE(nullptr, wide);
	ASSERT_NE(nullptr, narrow);
	// Back to the test's own reference: both readers took in the text while being created, so the
	// file may go before a node is read.
	EXPECT_EQ(1, file->getReferenceCount());
	file->drop();
	EXPECT_EQ("S:a[x=1]/ E:a", kvtest::nodeSequence<wchar_t>(wide));
	wide->drop();
	narrow->drop();
}

// consumed counts the characters the parser passed over, measured from the pointer it returns.
struct AtofCase
{
	const char* text;
	float value;
	int consumed;
};

class FastAtof : public ::testing::TestWithParam<AtofCase>
{
};

TEST_P(FastAtof, ValueAndPosition)
{
	const AtofCase& c = GetParam();
	// Starts at a value no case expects, so a parse that leaves f unset is noticed even where 0 is
	// the result.
	float f = 99.f;
	const char* end = core::fast_atof_move(c.text, f);
	EXPECT_FLOAT_EQ(c.value, f) << c.text;
	EXPECT_EQ(c.consumed, end - c.text) << c.text;
}

// An exponent needs a lower-case e: 1.5e2 is read whole, while 1.5E2 stops after three characters
// at 1.5. Reading ends at the first character that doesn't fit, so -1.5e-2x consumes seven.
INSTANTIATE_TEST_SUITE_P(Texts, FastAtof,
	::testing::Values(AtofCase{"12abc", 12.f, 2}, AtofCase{"-", -0.f, 1}, AtofCase{"1e5", 1.f, 1},
		AtofCase{"1.5e2", 150.f, 5}, AtofCase{"-1.5e-2x", -0.015f, 7}, AtofCase{"+3", 0.f, 0},
		AtofCase{" 7", 0.f, 0}, AtofCase{"1.5E2", 1.5f, 3}, AtofCase{".5", 0.5f, 2},
		AtofCase{"0.1234567890123456789", 0.123456789f, 21}, AtofCase{"5000000000", 5e9f, 10},
		AtofCase{"3.000000000000000000001", 3.f, 23}));

TEST(FastAtof, NegativeZeroAndLongFractions)
{
	float f = 1.f;
	core::fast_atof_move("-", f);
	// The sign bit is asked for because -0 and 0 compare as equal.
	EXPECT_TRUE(std::signbit(f));
	// More fraction digits than the scale table has entries.
	core::fast_atof_move("1.99999999999999999999999999999", f);
	// Digits beyond the scale table must neither be looked up outside it nor spoil the value.
	EXPECT_NEAR(2.f, f, 1e-6f);
}

TEST(StringConversions, OneCharacterForOne)
{
	// Characters are converted one by one without decoding, so byte E9 widens with its sign to
	// FFFFFFE9.
	EXPECT_EQ(core::stringw(L"a\xFFFFFFE9"), core::stringc2stringw(core::stringc("a\xE9")));
	EXPECT_EQ(core::stringw(L"a\xFFFFFFE9"), core::stringc2stringw("a\xE9"));
	// Narrowing keeps the low byte: 1E9 becomes E9 and 141 becomes 41, the letter A. The literal
	// is split so that A is not read as another hex digit.
	EXPECT_EQ(core::stringc("\xE9" "A"), core::stringw2stringc(core::stringw(L"\x1E9\x141")));
	// A null pointer gives an empty string; the cast chooses the pointer overload.
	EXPECT_EQ(core::stringc(), core::stringw2stringc(static_cast<const wchar_t*>(0)));
	EXPECT_EQ(core::stringw(), core::stringc2stringw(static_cast<const char*>(0)));
}

} // namespace
