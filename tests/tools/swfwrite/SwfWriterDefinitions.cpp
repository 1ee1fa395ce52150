// The writer's shapes, buttons, fonts and texts, checked against python3-yaswfp's reading and,
// where yaswfp reads nothing or misreads signed fields, against the byte layout of the format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwfWriterTestSupport.h"

namespace
{
namespace swfwriterdefinitions {


//! yaswfp's reading of one fixture movie under tests/fixtures/swfwrite, one line a tag.
std::string yaswfpDump(const std::string& fixture)
{
	// The fixture's name does double duty: it selects the text file to read and names the movie
	// that is written.
	std::string path;
	const std::string text = swfwritetest::readFile(std::string(KV_SOURCE_DIR) + "/tests/fixtures/swfwrite/" + fixture + ".txt");
	// EXPECT is used because ASSERT_EQ returns without a value and so cannot stand in a function
	// that returns a string. After a failure the script still runs, and the caller's search then
	// fails as well.
	EXPECT_EQ(swfwritetest::writeSwf(fixture, text, &path), 0);
	std::string dump;
	for (const std::string& l : swfwritetest::scriptLines("yaswfp_dump.py", path))
		dump += l + "\n";
	return dump;
}

//! Every part is found in the dump, each after the one before it.
void expectInOrder(const std::string& dump, const std::vector<std::string>& parts)
{
	// The search resumes behind the last match, so a part listed twice must occur twice. Text
	// between two parts is ignored, which lets the lists name just the fields of interest.
	std::size_t at = 0;
	for (const std::string& p : parts)
	{
		const std::size_t found = dump.find(p, at);
		// ASSERT leaves this helper alone, not the calling test. It is still needed, since a
		// position of npos would make the next start meaningless.
		ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << p << "\nin:\n" << dump;
		at = found + p.size();
	}
}

// One definition in the writer's language, with the tag it should become.
struct LayoutCase
{
	const char* Text;
	// The tag type code. It is used as an index into a table of 256 counters in expectLayouts, so
	// it must lie from 0 to 255.
	int Tag;
	// The tag's body without its header, as hexadecimal digits in upper case and without spaces.
	const char* Hex;
};

//! All cases in one movie; each case's body is the next tag of its type.
void expectLayouts(const std::string& name, const std::vector<LayoutCase>& cases)
{
	// The definitions are joined in the order of the cases, and the matching below relies on that
	// order.
	std::string movie = "movie fws\n";
	for (const LayoutCase& c : cases)
		movie += std::string(c.Text) + "\n";
	std::string path;
	ASSERT_EQ(swfwritetest::writeSwf(name, movie + "show\nend\n", &path), 0);
	const std::string swf = swfwritetest::readFile(path);
	// Counts, by tag type, the bodies already matched. With two cases of type 7, the first takes
	// body 0 and the second body 1, whatever other types stand between them. A definition that
	// wrote an extra tag of a type used here would shift the later pairs of that type.
	std::vector<std::size_t> seen(256, 0);
	for (const LayoutCase& c : cases)
	{
		const auto bodies = swfwritetest::tagBodies(swf, c.Tag);
		const std::size_t k = seen[static_cast<std::size_t>(c.Tag)]++;
		// Guards the access to bodies[k] when the writer produced fewer tags of this type than
		// there are cases.
		ASSERT_LT(k, bodies.size()) << c.Text;
		EXPECT_EQ(swfwritetest::hex(bodies[k]), c.Hex) << c.Text;
	}
}



// The fixture's shapes come in the order of their versions, 1 to 4, and the expected parts follow
// that order, so a shape added to the fixture belongs at the same place in this list.
TEST(SwfWriterDefinitions, ShapesOfEveryVersionReadBackInYaswfp)
{
	// Several values are raw fields. Scales are 16.16 fixed point: 1310720 is 20 * 65536, and a
	// skew of 32768 is 0.5. The miter limit is 8.8, so 640 is 2.5. Two fill styles need 2 index
	// bits, because 0 means no style. The curve's NumBits is stored less 2: -110 needs 8 signed
	// bits, which gives 6.
	expectInOrder(yaswfpDump("shapes"),
		{"DefineShape(ShapeId=1, ShapeBounds=(0, 200, 0, 200)", "FillStyleCount=2",
			"FillStyle(FillStyleType=0, Color=[255, 0, 0])", "FillStyle(FillStyleType=65, BitmapId=9",
			"ScaleX=1310720, ScaleY=1310720, HasRotate=0", "LineStyle(Width=20, Color=[0, 0, 255])",
			"NumFillBits=2, NumlineBits=1",
			"StateLineStyle=1, StateFillStyle1=0, StateFillStyle0=1, StateMoveTo=1",
			"MoveDeltaX=10, MoveDeltaY=20, FillStyle0=1, LineStyle=1)", "GeneralLineFlag=0, VertLineFlag=0, DeltaX=100)",
			"GeneralLineFlag=0, VertLineFlag=1, DeltaY=100)",
			"CurvedEdgeRecord(TypeFlag=1, StraightFlag=0, NumBits=6, ControlDeltaX=10, ControlDeltaY=10, AnchorDeltaX=-110, "
			"AnchorDeltaY=-100)",
			// DefineShape2: a linear gradient, then new styles in the middle of the records
			"DefineShape2(ShapeId=2", "FillStyleType=16", "ScaleX=655, ScaleY=655", "TranslateX=100, TranslateY=100",
			"GradientRecords=[GradRecord(Ratio=0, Color=[255, 0, 0]), GradRecord(Ratio=255, Color=[0, 0, 255])]",
			"LineStyle(Width=40, Color=[1, 2, 3])", "FillStyle1=1, LineStyle=1)", "GeneralLineFlag=1, DeltaX=50, DeltaY=50)",
			"VertLineFlag=0, DeltaX=-50)", "StateNewStyles=1, StateLineStyle=1, StateFillStyle1=0, StateFillStyle0=1",
			"FillStyle0=1, LineStyle=1, FillStyles=", "FillStyleType=18", "HasRotate=1", "RotateSkew0=32768",
			"GradRecord(Ratio=128, Color=[2, 2, 2])", "LineStyles=[LineStyle(Width=3, Color=[4, 5, 6]), LineStyle(Width=5, "
			"Color=[7, 8, 9])]",
			"VertLineFlag=1, DeltaY=-50)",
			// DefineShape3: colours with alpha
			"DefineShape3(ShapeId=3", "Color=[10, 20, 30, 40]", "LineStyle(Width=20, Color=[0, 0, 255, 128])",
			"MoveDeltaX=-50, MoveDeltaY=-50, FillStyle0=1)",
			// DefineShape4: edge bounds, a focal gradient, both kinds of LINESTYLE2
			"DefineShape4(ShapeId=4, ShapeBounds=(0, 200, 0, 200), EdgeBounds=(10, 190, 10, 190), UsesFillWindingRule=1, "
			"UsesNonScalingStrokes=0, UsesScalingStrokes=1",
			"FillStyleType=19", "FocalGradient(SpreadMode=1, InterpolationMode=1, NumGradients=2",
			"GradRecord(Ratio=255, Color=[0, 0, 255, 0])], FocalPoint=0.75",
			"LineStyle2(Width=20, StartCapStyle=2, JoinStyle=2, HasFillFlag=0, NoHScaleFlag=1, NoVScaleFlag=0, "
			"PixelHintingFlag=1, NoClose=1, EndCapStyle=1, MiterLimitFactor=640, Color=[0, 0, 255, 128])",
			"LineStyle2(Width=30, StartCapStyle=0, JoinStyle=1, HasFillFlag=1, NoHScaleFlag=0, NoVScaleFlag=0, "
			"PixelHintingFlag=0, NoClose=0, EndCapStyle=0, Color=FillStyle(FillStyleType=0, Color=[1, 2, 3, 4]))",
			"NumFillBits=1, NumlineBits=2", "FillStyle1=1, LineStyle=2)", "DeltaX=200)", "ShowFrame()"});
}

TEST(SwfWriterDefinitions, ButtonsFontsAndTextsReadBackInYaswfp)
{
	// The first condition's size of 18 counts its own 2 bytes, the 2 of flags, 12 for the Push of
	// "pressed", 1 for Trace and 1 for End; 0 marks the last condition. The font's offsets count
	// from the start of the offset table: two glyph offsets and the code table's offset take 6
	// bytes, so the first glyph lies at 6.
	expectInOrder(yaswfpDump("definitions"),
		{// the offset skips the id field's successor, two records and their end flag
			"DefineButton2(ButtonId=10, ActionOffset=40",
			"ButtonHasBlendMode=0, ButtonHasFilterList=0, ButtonStateHitTest=0, ButtonStateDown=0, ButtonStateOver=1, "
			"ButtonStateUp=1, CharacterId=1, PlaceDepth=1",
			"TranslateX=20, TranslateY=40", "RedMultTerm=256, GreenMultTerm=256",
			"ButtonHasBlendMode=1, ButtonHasFilterList=0, ButtonStateHitTest=1, ButtonStateDown=1, ButtonStateOver=0, "
			"ButtonStateUp=0, CharacterId=2, PlaceDepth=2",
			"RedMultTerm=256, GreenMultTerm=128, BlueMultTerm=256, AlphaMultTerm=256, RedAddTerm=10", "BlendMode=3)",
			"ButtonCondAction(CondActionSize=18, CondIdleToOverDown=0, CondOutDownToIdle=0, CondOutDownToOverDown=0, "
			"CondOverDownToOutDown=0, CondOverDownToOverUp=0, CondOverUpToOverDown=1, CondOverUpToIdle=0, "
			"CondIdleToOverUp=1, CondKeyPress=13, CondOverDownToIdle=0, Actions=[ActionPush(Type=0, String=pressed), "
			"ActionTrace()])",
			"ButtonCondAction(CondActionSize=0", "CondKeyPress=0, CondOverDownToIdle=1, Actions=[ActionStop()])",
			"DefineFont2(FontID=20, FontFlagsHasLayout=1, FontFlagsShiftJIS=0, FontFlagsSmallText=0, FontFlagsANSI=1, "
			"FontFlagsWideOffsets=0, FontFlagsWideCodes=1, FontFlagsItalic=0, FontFlagsBold=1, LanguageCode=Latin, "
			"FontNameLen=4, FontName=Sans, NumGlyphs=2, OffsetTable=[6, 21], CodeTableOffset=29",
			"Shape(NumFillBits=1, NumLineBits=0", "FillStyle1=1)", "DeltaX=500)", "DeltaY=700)",
			"ControlDeltaX=-250, ControlDeltaY=-100, AnchorDeltaX=-250, AnchorDeltaY=-600)",
			"MoveDeltaX=10, MoveDeltaY=10, FillStyle1=1)", "GeneralLineFlag=1, DeltaX=100, DeltaY=100)",
			"CodeTable=[65, 66], FontAscent=800, FontDecent=200, FontLeading=20, FontAdvanceTable=[600, 550], "
			"FontBoundsTable=[(0, 500, 0, 700), (0, 0, 0, 0)], KerningCount=1, FontKerningTable=[{'FontKerningCode1': 65, "
			"'FontKerningCode2': 66, 'FontKerningAdjustment': -30}]",
			"DefineFont3(FontID=21, FontFlagsHasLayout=0, FontFlagsShiftJIS=0, FontFlagsSmallText=0, FontFlagsANSI=0, "
			"FontFlagsWideOffsets=0, FontFlagsWideCodes=1, FontFlagsItalic=1, FontFlagsBold=0, LanguageCode=Japanese, "
			"FontNameLen=4, FontName=Wide, NumGlyphs=1",
			"CodeTable=[12354]", "DefineText(CharacterID=30, TextBounds=(0, 2000, 0, 400)", "TranslateX=10, TranslateY=20)",
			"StyleFlagsHasFont=1, StyleFlagsHasColor=1, StyleFlagsHasYOffset=1, StyleFlagsHasXOffset=1, FontID=20, "
			"TextColor=[255, 0, 0], XOffset=40, YOffset=200, TextHeight=240, GlyphCount=2, GlyphEntries=[GlyphEntry(GlyphIndex=0, "
			"GlyphAdvance=300), GlyphEntry(GlyphIndex=1, GlyphAdvance=275)]",
			"StyleFlagsHasFont=0, StyleFlagsHasColor=0, StyleFlagsHasYOffset=1, StyleFlagsHasXOffset=0, YOffset=400, "
			"GlyphCount=1, GlyphEntries=[GlyphEntry(GlyphIndex=1, GlyphAdvance=20)]",
			"EndOfRecordsFlag=0", "DefineText2(CharacterID=31",
			"FontID=21, TextColor=[0, 0, 0, 128], TextHeight=400, GlyphCount=1, GlyphEntries=[GlyphEntry(GlyphIndex=0, "
			"GlyphAdvance=400)]",
			"DefineEditText(CharacterID=40, Bounds=(0, 4000, 0, 800), HasText=1, WordWrap=1, Multiline=1, Password=0, "
			"ReadOnly=0, HasTextColor=1, HasMaxLength=1, HasFont=1, HasFontClass=0, AutoSize=0, HasLayout=1, NoSelect=0, "
			"Border=1, WasStatic=0, HTML=1, UseOutlines=0, FontID=20, FontHeight=240, TextColor=[0, 0, 0, 255], MaxLength=20, "
			"Align=1, LeftMargin=5, RightMargin=6, Indent=7, Leading=8, VariableName=name, InitialText=Hello)"});
}

// Tags yaswfp does not read, and signed fields it reads as unsigned, byte by byte.
TEST(SwfWriterDefinitions, TagsYaswfpCannotCheckFollowTheFileFormat)
{
	// Some of the packed bytes: the two DefineFont offsets take 4 bytes and the first glyph 6,
	// which puts the second at 10 (0A00). A focus of -0.5 is -128 in 8.8, stored as 80FF. Glyph 3
	// in 2 bits and advance -5 in 4 bits give 11 1011, padded with zeros to EC. In the sound
	// flags, 24 is stop (20) with loops (04), and 0B is in point, out point and envelope.
	expectLayouts("definition_layout",
		{
			// DefineButton: records (up 1, hit 8; an empty matrix), their end, the actions and End
			{"button id 5\nrecord states up,hit id 1 depth 3\nactions\nPlay\nendactions\nendbutton", 7, "0500" "09" "0100" "0300" "00" "00" "0600"},
			{"button id 5\nrecord states over id 1 depth 1\nendbutton", 7, "0500" "02" "0100" "0100" "00" "00" "00"},
			// DefineButtonSound: four sound slots, each an id and, when not 0, its SOUNDINFO
			{"buttonsound id 5 overuptoidle 7 overuptooverdown 8/stop/loops=2 overdowntooverup 9/in=1/out=2/env=0:100:200", 17,
				"0500" "0700" "00" "0000" "0800" "24" "0200" "0900" "0B" "01000000" "02000000" "01" "00000000" "6400" "C800"},
			// DefineButtonCxform: a CXFORM without alpha, 10-bit terms
			{"buttoncxform id 5 cxform 256,256,128,0,0,-16", 23, "0500" "E9004008000000FC00"},
			// DefineFont: u16 offsets from the table's start, then the glyph SHAPEs
			{"font id 3\nglyph\nstyle move 0,0 fill1 1\nedge 20,0\nendglyph\nglyph\nstyle fill1 1\nendglyph\nendfont", 10,
				"0300" "0400" "0A00" "101427414000" "101200"},
			// DefineFont2 with one-byte codes and no layout
			{"font id 4 type 2 name \"N\"\nglyph code 97\nstyle fill1 1\nendglyph\nendfont", 48,
				"0400" "00" "00" "01" "4E" "0100" "0400" "0700" "101200" "61"},
			// DefineFontInfo: bold 0x02 and wide codes 0x01, or small text, shift-JIS, ANSI, italic
			{"fontinfo id 3 name \"Ab\" bold widecodes codes 65,0x100", 13, "0300" "02" "4162" "03" "4100" "0001"},
			{"fontinfo id 3 shiftjis ansi italic codes 1,2", 13, "0300" "00" "1C" "01" "02"},
			// DefineFontInfo2: always wide, with its language code
			{"fontinfo id 3 version 2 name \"A\" smalltext language 1 codes 66", 62, "0300" "01" "41" "21" "01" "4200"},
			// a negative focal point is a signed 8.8 value
			{"shape id 1 type 4 rect 0,20,0,20\nfill focal matrix 0,0 stops 0:1,2,3,4 focus -0.5\nendshape", 83,
				"0100" "300A00A0" "300A00A0" "00" "01" "13" "00" "01" "0001020304" "80FF" "00" "10" "00"},
			// a negative advance is signed too; glyph bits fit the largest index
			{"text id 1 rect 0,20,0,20\nrecord glyphs 3:-5\nendtext", 11, "0100" "300A00A0" "00" "02" "04" "80" "01" "EC" "00"},
			// the font class of an edit text (yaswfp does not know the flag)
			{"edittext id 41 rect 0,100,0,100 fontclass \"F\" height 100 readonly noselect", 37,
				"2900" "4003200320" "08" "90" "4600" "6400" "00"},
		});
}

// 255 is the smallest count that needs the long form, because the byte FF no longer is a count but
// announces a 16-bit one.
TEST(SwfWriterDefinitions, StyleArraysOf255OrMoreTakeTheExtendedCount)
{
	// The styles are alike and of fixed size, so the place where the array ends can be computed
	// below.
	std::string fills;
	for (int i = 0; i < 255; ++i)
		fills += "fill solid 1,2,3\n";
	std::string path;
	ASSERT_EQ(swfwritetest::writeSwf("many_fills", "movie fws\nshape id 1 type 2 rect 0,20,0,20\n" + fills + "endshape\nshow\nend\n", &path), 0);
	const std::string body = swfwritetest::hex(swfwritetest::tagBody(swfwritetest::readFile(path), 22));
	// 18 digits are 9 bytes: the id takes 2, the bounds 4 and the count 3, namely FF and then 255
	// as FF00.
	EXPECT_EQ(body.substr(0, 18), "0100" "300A00A0" "FFFF00");
	// A solid fill without alpha is 4 bytes, one for the type and three for the colour, so 8
	// digits each. Index 255 needs 8 fill bits and there are no line bits, which gives the byte
	// 80.
	EXPECT_EQ(body.substr(18 + 255 * 8), "00" "80" "00"); // no line styles; 8 fill bits; end
	// The same fills in a type 1 shape must be refused, as DefineShape has no extended count.
	EXPECT_NE(swfwritetest::writeSwf("many_fills_1", "movie fws\nshape id 1 type 1 rect 0,20,0,20\n" + fills + "endshape\n"), 0);
}

// Takes bare definitions and adds the movie's first and last lines itself, so that the definition
// is what the writer has to refuse. The movies keep the order of the definitions, and a failure
// prints the definition with the same index.
void expectAllRefused(const std::string& name, const std::vector<const char*>& definitions)
{
	std::vector<std::string> movies;
	for (const char* d : definitions)
		movies.push_back(std::string("movie fws\n") + d + "\nshow\nend\n");
	const std::vector<int> statuses = swfwritetest::writeSwfs(name, movies);
	for (std::size_t i = 0; i < movies.size(); ++i)
		EXPECT_NE(statuses[i], 0) << definitions[i];
}

// The first three ask for features of a later shape type: a focal gradient, a line join and new
// styles. Then come a fill index beyond the single style, a fill after the first edge, and an edge
// of 200000, which needs 19 signed bits where an edge record can hold 17. The rest are a rectangle
// of two numbers, a type past 4 and a gradient without its data.
TEST(SwfWriterDefinitions, ShapeMistakesStopTheWriter)
{
	expectAllRefused("shape_mistake",
		{"shape id 1 type 3 rect 0,1,0,1\nfill focal matrix 0,0 stops 0:1,2,3\nendshape",
			"shape id 1 type 3 rect 0,1,0,1\nline width 1 color 1,2,3 join miter\nendshape",
			"shape id 1 type 1 rect 0,1,0,1\nstyle newstyles\nendshape",
			"shape id 1 rect 0,1,0,1\nfill solid 1,2,3\nstyle fill0 2\nendshape",
			"shape id 1 rect 0,1,0,1\nedge 1,1\nfill solid 1,2,3\nendshape", "shape id 1 rect 0,1,0,1\nedge 200000,0\nendshape",
			"shape id 1 rect 0,1\nendshape", "shape id 1 type 5 rect 0,1,0,1\nendshape",
			"shape id 1 rect 0,1,0,1\nfill gradient\nendshape"});
}

// A glyph takes no fill styles of its own and has to be closed. The button cases are a colour
// transform in a plain button, an unknown state, key 200 where the field has 7 bits and so ends at
// 127, and a condition left open. In a text, a font needs a height with it, and glyphs need a
// record before them.
TEST(SwfWriterDefinitions, FontButtonAndTextMistakesStopTheWriter)
{
	expectAllRefused("definition_mistake",
		{"font id 1\nglyph\nfill solid 1,2,3\nendglyph\nendfont", "font id 1\nglyph\nedge 1,1\nendfont",
			"font id 1\nglyph\nendglyph\nkerning 1 2 3\nendfont",
			"button id 1\nrecord states up id 1 depth 1 cxform 1,1,1,0,0,0\nendbutton",
			"button id 1\nrecord states sideways id 1 depth 1\nendbutton",
			"button id 1 type 2\ncondition IdleToOverUp key 200\nendactions\nendbutton",
			"button id 1 type 2\ncondition IdleToOverUp\nStop\nendbutton", "text id 1 rect 0,1,0,1\nrecord font 1 glyphs 0:1\nendtext",
			"text id 1 rect 0,1,0,1\nglyphs 0:1\nendtext"});
}

TEST(SwfWriterDefinitions, ShortFrameSizesAndIdsBeyondSixteenBitsAreRefusedWithAMessage)
{
	const struct
	{
		const char* movie;
		// An empty message means that the writer had nothing to report. The last case uses this to
		// show that 65535 itself is still a valid id, next to 65536, which is refused.
		const char* message;
	} cases[] = {{"movie fws size 0,100\nshow\nend\n", "swfwrite: line 1: a rectangle takes x0,x1,y0,y1: 0,100\n"},
		{"movie fws size 5\nshow\nend\n", "swfwrite: line 1: a rectangle takes x0,x1,y0,y1: 5\n"},
		{"movie fws\nshape id 65536 rect 0,1,0,1 edges 1,0\nshow\nend\n",
			"swfwrite: line 2: a character id lies from 0 to 65535: 65536\n"},
		{"movie fws\nsprite id 70000\nshow\nendsprite\nend\n",
			"swfwrite: line 2: a character id lies from 0 to 65535: 70000\n"},
		{"movie fws\nexport 65537 a\nend\n", "swfwrite: line 2: a character id lies from 0 to 65535: 65537\n"},
		{"movie fws\nstartsound 99999\nend\n", "swfwrite: line 2: a character id lies from 0 to 65535: 99999\n"},
		{"movie fws\nsprite id 65535\nshow\nendsprite\nend\n", ""}};
	// Numbers the movies so that each is written under a name of its own, from refused0 on.
	int i = 0;
	for (const auto& c : cases)
		EXPECT_EQ(c.message, swfwritetest::writerMessage("refused" + std::to_string(i++), c.movie)) << c.movie;
}

} // namespace swfwriterdefinitions
} // namespace
