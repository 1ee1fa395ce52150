/*
 * Exercises the two ways of filling a TiXmlDocument, from a memory buffer and from a file name.
 * The buffer tests cover line ends and lengths; the file tests first lay out small source trees
 * and then check which place supplied the contents. Failed loads are checked through the error
 * state left in the document.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/TiXmlDocumentLoad.h"
#include "tests/game/data/GameDataFixture.h"

namespace
{

class XmlLoading : public gamedata::GameDataFixture
{
};

const char* rootName(const TiXmlDocument& doc)
{
	return doc.RootElement() ? doc.RootElement()->Value() : "";
}

TEST_F(XmlLoading, CarriageReturnsAloneOrBeforeLineFeedsReadAsLineFeeds)
{
	// Kept white space shows the line ends the parser saw.
	const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
	// The setting is static and so shared by all documents, which is why the old value is kept and
	// put back at the end.
	TiXmlBase::SetCondenseWhiteSpace(false);
	for (const std::string& text : {std::string("<a>\r\n<b>x\r\ny</b>\r\n</a>"), std::string("<a>\r<b>x\ry</b>\r</a>"),
			 std::string("<a>\n<b>x\ny</b>\n</a>")})
	{
		TiXmlDocument doc;
		ASSERT_TRUE(LoadFromBuffer(doc, text.data(), static_cast<long>(text.size()), TIXML_ENCODING_UNKNOWN));
		EXPECT_STREQ("x\ny", doc.RootElement()->FirstChildElement("b")->GetText());
		// The line break after the root tag counts once, also as a carriage return and line feed
		// pair, so b is on row 2, not 3.
		EXPECT_EQ(2, doc.RootElement()->FirstChildElement("b")->Row());
	}
	TiXmlBase::SetCondenseWhiteSpace(condensed);
}

TEST_F(XmlLoading, AnEmptyBufferIsTheEmptyDocumentError)
{
	TiXmlDocument doc;
	ASSERT_TRUE(LoadFromBuffer(doc, "<a/>", 4, TIXML_ENCODING_UNKNOWN));
	// The length decides, not the terminator: the same text fails with length 0, and the root of
	// the load before is gone.
	EXPECT_FALSE(LoadFromBuffer(doc, "<a/>", 0, TIXML_ENCODING_UNKNOWN));
	EXPECT_EQ(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, doc.ErrorId());
	EXPECT_STREQ("Error document empty.", doc.ErrorDesc());
	EXPECT_EQ(nullptr, doc.RootElement());
	EXPECT_FALSE(LoadFromBuffer(doc, "<a>", 3, TIXML_ENCODING_UNKNOWN));
	EXPECT_TRUE(LoadFromBuffer(doc, "<b/>", 4, TIXML_ENCODING_UNKNOWN));
	EXPECT_FALSE(doc.Error());
}

TEST_F(XmlLoading, FilesComeFromTheEngineFileSystemThenPlainFilesThenTheScriptPack)
{
	write(EngineDir + "data/script/engine.xml", "<engine/>");
	write("data/script/engine.xml", "<plain/>");
	// The pack below holds this name with another root, so reading plain proves that the plain
	// file goes before the pack.
	write("data/script/plain.xml", "<plain/>");
	write("src/data/script/packed.xml", "<packed>\r\n</packed>");
	write("src/data/script/plain.xml", "<wrong/>");
	ASSERT_EQ(0, kvprep("pack src " + EngineDir + "script.pack"));
	// The engine form of a file carries the header change.
	ASSERT_EQ(0, kvprep("header " + EngineDir + "data/script/engine.xml " + EngineDir + "data/script/engine.xml"));
	useEngineFileSystem();

	TiXmlDocument doc;
	EXPECT_TRUE(LoadFromFile(doc, "data/script/engine.xml"));
	EXPECT_STREQ("engine", rootName(doc));
	EXPECT_TRUE(LoadFromFile(doc, "data/script/plain.xml"));
	EXPECT_STREQ("plain", rootName(doc));
	// Only the pack can supply this name, and its lookup ignores case.
	EXPECT_TRUE(LoadFromFile(doc, "DATA/Script/Packed.xml"));
	EXPECT_STREQ("packed", rootName(doc));

	EXPECT_FALSE(LoadFromFile(doc, "data/script/nowhere.xml"));
	EXPECT_EQ(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, doc.ErrorId());
	EXPECT_TRUE(Log.contains("nowhere.xml"));
}

TEST_F(XmlLoading, AnEmptyFileIsTheEmptyDocumentErrorToo)
{
	write("empty.xml", "");
	TiXmlDocument doc;
	EXPECT_FALSE(LoadFromFile(doc, "empty.xml"));
	EXPECT_EQ(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, doc.ErrorId());
	EXPECT_FALSE(LoadFromFile(doc, nullptr));
}

} // namespace
