/*
 * Compares the text TiXmlPrinterQM produces with fixed strings and with the stock TiXmlPrinter. A
 * helper parses a snippet, walks it with the printer and returns the result. The cases cover
 * attributes, empty elements, text, comments, CDATA and stream printing.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/TiXmlPrinterQM.h"

namespace
{

std::string print(const char* xml, const char* indent = "    ")
{
	TiXmlDocument doc;
	doc.Parse(xml);
	EXPECT_FALSE(doc.Error()) << doc.ErrorDesc();
	TiXmlPrinterQM printer;
	printer.SetIndent(indent);
	doc.Accept(&printer);
	return printer.Str();
}

TEST(XmlPrinterQM, PutsEveryAttributeOnItsOwnIndentedLine)
{
	// The closing bracket of an entry is not indented.
	EXPECT_EQ("<item\n    name=\"potion\"\n    count=\"3\"\n>\n    <use\n        hp=\"50\"\n />\n</item>\n",
		print("<item name=\"potion\" count=\"3\"><use hp=\"50\"/></item>"));
	// Without attributes the closing part still takes its own line, with one space before it.
	EXPECT_EQ("<empty\n />\n", print("<empty/>"));
	EXPECT_EQ("<a\n\tb=\"1\"\n>text &amp; more</a>\n", print("<a b=\"1\">text &amp; more</a>", "\t"));
}

TEST(XmlPrinterQM, PrintsEverythingButElementEntriesAsTinyXmlDoes)
{
	const char* xml = "<?xml version=\"1.0\" ?><!-- note --><r><!-- inside --><![CDATA[raw <x>]]><q>t</q>tail</r>";
	TiXmlDocument doc;
	doc.Parse(xml);
	ASSERT_FALSE(doc.Error());
	TiXmlPrinter reference;
	doc.Accept(&reference);
	const std::string ours = print(xml);
	EXPECT_EQ("<?xml version=\"1.0\" ?>\n<!-- note -->\n<r\n>\n    <!-- inside -->\n    <![CDATA[raw <x>]]>\n"
			  "    <q\n>t</q>\n    tail\n</r>\n",
		ours);
	// Where no element opens, both printers agree line for line.
	const std::string theirs = reference.Str();
	// Both cuts end just before the root element, the first point where the two outputs differ.
	EXPECT_EQ(theirs.substr(0, theirs.find("<r>")), ours.substr(0, ours.find("<r\n")));

	TiXmlPrinterQM stream;
	stream.SetStreamPrinting();
	doc.Accept(&stream);
	// Stream printing drops the added line breaks and indents, including those within an element's
	// opening tag.
	EXPECT_EQ(std::string("<?xml version=\"1.0\" ?><!-- note --><r><!-- inside --><![CDATA[raw <x>]]><q>t</q>tail</r>"),
		stream.CStr());
	EXPECT_EQ(stream.Str().size(), stream.Size());
}

} // namespace
