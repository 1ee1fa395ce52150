// The action disassemblers: AVM1 records through the log, AVM2 bodies with the names and
// constants of their block, and records or bodies cut short.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/membuf.h"
#include "swfrt/player/abc_def.h"
#include "swfrt/player/action_disassembler.h"
#include "swfrt/player/avm2_function.h"
#include "tests/swfrt/player/AbcTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

// Pads an instruction name to the 15 columns the printer uses and leaves longer names whole:
// "stop" gains 11 spaces, while "<unknown>[0xA0]" fills the width exactly.
std::string padded(const char* name)
{
	std::string text(name);
	text.resize(text.size() < 15 ? 15 : text.size(), ' ');
	return text;
}

// Joins everything logged for one record, so the expected text does not depend on how the printer
// splits its output into log calls. The LogLines object has to exist before the call to catch it.
std::string avm1(const std::vector<uint8_t>& record)
{
	test::LogLines log;
	log_disasm(record.data(), static_cast<int>(record.size()));
	std::string all;
	for (const std::string& line : log.lines())
		all += line;
	return all;
}

// A record is an action byte, followed for codes from 0x80 up by a two-byte payload length, low
// byte first, and then the payload. Codes below 0x80 stand alone.
TEST(DisassemblerAvm1, PrintsEachKindOfPayload)
{
	struct Case
	{
		std::vector<uint8_t> record;
		std::string text;
	};
	// Numbers are low byte first: goto reads FE FF as signed, giving -2, while goto_frame reads 10
	// 01 as 272. In push_data a type byte leads each value, and a double stores its high half
	// first, so 00 00 04 40 and four zeros make 2.5. The flags 05 01 of function2 are 0x0105,
	// which sets pt, pa and pg. The second decl_dict string has no terminator, so the error text
	// lands inside its quotes.
	const std::vector<Case> cases = {
		{{0x07}, padded("stop") + "\n"},
		{{0x00}, padded("<end>") + "\n"},
		{{0x02}, "<unknown>[0x02]\n"},
		{{0x69}, padded("extends") + "\n"},
		{{0x99, 0x02, 0x00, 0xFE, 0xFF}, padded("goto") + " -2\n"},
		{{0x81, 0x02, 0x00, 0x10, 0x01}, padded("goto_frame") + " 272\n"},
		{{0x87, 0x01, 0x00, 0x03}, padded("store_register") + " 3\n"},
		{{0x83, 0x03, 0x00, 'a', '/', 'b'}, padded("get_url") + " \"a/b\"\n"},
		{{0x9A, 0x01, 0x00, 0x40}, padded("get_url2") + " 0x40\n"},
		{{0xA0, 0x02, 0x00, 0x01, 0xFF}, padded("<unknown>[0xA0]") + " 0x01 0xFF\n"},
		{{0x96, 0x05, 0x00, 0x00, 'a', 0x00, 0x08, 0x03}, padded("push_data") + "\n\t\t\"a\"\n\t\tdict_lookup[3]\n"},
		{{0x96, 0x1C, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x02, 0x03, 0x04, 0x02, 0x05, 0x01, 0x06, 0x00, 0x00, 0x04,
			 0x40, 0x00, 0x00, 0x00, 0x00, 0x07, 0xFD, 0xFF, 0xFF, 0xFF, 0x09, 0x2C, 0x01},
			padded("push_data") + "\n\t\t(float) 1.500000\n\t\tNULL\n\t\tundef\n\t\treg[2]\n\t\tbool(1)\n"
			"\t\t(double) 2.500000\n\t\t(int) -3\n\t\tdict_lookup_lg[300]\n"},
		{{0x88, 0x06, 0x00, 0x02, 0x00, 'a', 'b', 0x00, 'c'},
			padded("decl_dict") + " [2]\n\t\t\"ab\"\n\t\t\"c<disasm error -- length exceeded>\n\"\n"},
		{{0x8E, 0x0C, 0x00, 'f', 0x00, 0x01, 0x00, 0x03, 0x05, 0x01, 0x01, 'x', 0x00, 0x14, 0x00},
			padded("function2") + "\n\t\tname = 'f', arg_count = 1, reg_count = 3\n\t\t        pg = 1\n\t\t        pp = 0\n"
			"\t\t        pr = 0\n\t\tss = 0, ps = 0\n\t\tsa = 0, pa = 1\n\t\tst = 0, pt = 1\n"
			"\t\targ[0] - reg[1] - 'x'\n\t\tfunction length = 20\n"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.text, avm1(c.record));
}

TEST(DisassemblerAvm1, RecordsCutShortReadNothingPastTheirBytes)
{
	struct Case
	{
		std::vector<uint8_t> record;
		std::string text;
	};
	// The cuts fall inside the length field, inside the payload, and inside a string or header
	// whose declared length does fit. When the declared length exceeds the bytes given, the error
	// appears a second time on a line of its own.
	const std::vector<Case> cases = {
		{{0x99, 0x02}, padded("goto") + " <disasm error -- length exceeded>\n"},
		{{0x99, 0x02, 0x00, 0xFE}, padded("goto") + " <disasm error -- length exceeded>\n"
								   "<disasm error -- length exceeded>\n"},
		{{0x96, 0x09, 0x00, 0x07, 0x01}, padded("push_data") + "\n\t\t<disasm error -- length exceeded>\n"
										 "<disasm error -- length exceeded>\n"},
		{{0x96, 0x02, 0x00, 0x00, 'a'}, padded("push_data") + "\n\t\t\"a<disasm error -- length exceeded>\n\"\n"},
		{{0x8E, 0x03, 0x00, 'f', 0x00, 0x01}, padded("function2") + "\n\t\t<disasm error -- length exceeded>\n"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.text, avm1(c.record));
	EXPECT_EQ("", avm1({}));
}

//! What disassembling code printed: the instruction names and the operand lines apart.
struct Avm2Text
{
	std::string names;
	std::string operands;
};

// Names go to standard output and operands to the log, so both are captured around the call.
// Standard output can have only one capture at a time, and reading it back ends the capture.
Avm2Text avm2(const std::vector<uint8_t>& code)
{
	// Parsed once and shared by the tests here. The names and constants they expect, such as
	// "hello" and "Main", come from this block's tables.
	static const smart_ptr<abc_def> s_block = test::readAbc(test::oneClassBlock({0x47}).block());
	const membuf body(membuf::READ_ONLY, code.data(), static_cast<int>(code.size()));
	Avm2Text out;
	test::LogLines log;
	::testing::internal::CaptureStdout();
	log_disasm_avm2(body, *s_block);
	out.names = ::testing::internal::GetCapturedStdout();
	for (const std::string& line : log.lines())
		out.operands += line;
	return out;
}

TEST(DisassemblerAvm2, PrintsNamesToStandardOutputAndOperandsToTheLog)
{
	Avm2Text t = avm2({0xD0, 0x30, 0x47});
	EXPECT_EQ(":\tgetlocal_0\n:\tpushscope\n:\treturnvoid\n", t.names);
	EXPECT_EQ("", t.operands);
	// The operand of pushbyte prints unsigned, so 0xFB is 251, while the three-byte jump offset
	// below is signed: FE FF FF is -2.
	t = avm2({0x24, 0xFB});
	EXPECT_EQ(":\tpushbyte\n", t.names);
	EXPECT_EQ("\t\tvalue: 251\n", t.operands);
	t = avm2({0x10, 0xFE, 0xFF, 0xFF});
	EXPECT_EQ(":\tjump\n", t.names);
	EXPECT_EQ("\t\toffset: -2\n", t.operands);
}

TEST(DisassemblerAvm2, OperandsPrintWithTheBlocksNamesAndConstants)
{
	// The count byte of lookupswitch is one less than the number of offsets, so 01 is followed by
	// two, -1 and 3. The stray 0x01 after them is an unknown opcode and takes one byte only, so
	// decoding resumes at 0xEF, debug. Indexes outside a table are reported without stopping the
	// listing.
	const Avm2Text t = avm2({0x66, 0x01, 0x66, 0x09, 0x2C, 0x04, 0x2D, 0x01, 0x2F, 0x01, 0x2E, 0x01, 0x31, 0x01, 0x1B,
		0x05, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x01, 0xEF, 0x01, 0x04, 0x00, 0x07, 0x4F, 0x02,
		0x03, 0x40, 0x05, 0x32, 0x01, 0x02});
	EXPECT_EQ(":\tgetproperty\n:\tgetproperty\n:\tpushstring\n:\tpushint\n:\tpushdouble\n:\tpushuint\n"
			  ":\tpushnamespace\n:\tlookupswitch\n:\tdebug\n:\tcallpropvoid\n:\tnewfunction\n:\thasnext2\n",
		t.names);
	// The unknown opcode is reported here, among the operands, and so has no entry in the names
	// above.
	EXPECT_EQ("\t\tmultiname: Main\n\t\tmultiname: runtime 9\n\t\tstring: hello\n\t\tvalue: -5\n\t\tvalue: 2.500000\n"
			  "\t\tvalue: index 1 is outside the table\n\t\tnamespace: game\n"
			  "\t\tdefault offset: 5\n\t\toffset 0: -1\n\t\toffset 1: 3\n"
			  ":\tunknown opcode 0x01\n"
			  "\t\tvalue: 1\n\t\tstring: hello\n\t\tvalue: 0\n\t\tvalue: 7\n"
			  "\t\tmultiname: run\n\t\tcount: 3\n"
			  "\t\tfunction: index 5 is outside the table\n"
			  "\t\tregister: 1\n\t\tregister: 2\n",
		t.operands);
}

TEST(DisassemblerAvm2, OperandsCutByTheEndOfTheCodeAreReported)
{
	// The cuts are a variable-length index whose continuation bit promises another byte, a missing
	// byte operand, two of a jump's three bytes, and a switch that needs six case offsets but has
	// one.
	for (const std::vector<uint8_t>& code : std::vector<std::vector<uint8_t> >{
			 {0x2C, 0x84}, {0x24}, {0x10, 0x01, 0x02}, {0x1B, 0x00, 0x00, 0x00, 0x05, 0x01, 0x00, 0x00}})
	{
		const Avm2Text t = avm2(code);
		EXPECT_NE(std::string::npos, t.operands.find("<disasm error -- code ends inside the operands>\n"));
	}
}

TEST(DisassemblerAvm2, ClearingTheTableBeforeAndAfterUseRebuildsIt)
{
	// Clearing must be harmless before the table has been used, as when this test runs alone, and
	// twice in a row. The lookups in between and after must still find their names.
	clear_disasm();
	EXPECT_EQ(":\tpushbyte\n", avm2({0x24, 0x01}).names);
	clear_disasm();
	clear_disasm();
	const Avm2Text t = avm2({0xF0, 0x0C, 0xF1, 0x04});
	EXPECT_EQ(":\tdebugline\n:\tdebugfile\n", t.names);
	EXPECT_EQ("\t\tvalue: 12\n\t\tstring: hello\n", t.operands);
}

TEST(DisassemblerAvm2, EveryHaxeMethodBodyDisassembles)
{
	for (const test::HaxeFixture& f : test::haxeFixtures())
	{
		SCOPED_TRACE(f.name);
		smart_ptr<abc_def> b = test::readAbc(f.block);
		// Checked before the capture begins, because returning early from here would otherwise
		// leave standard output captured.
		ASSERT_TRUE(b);
		test::LogLines log;
		::testing::internal::CaptureStdout();
		for (const smart_ptr<as_3_function>& m : b->m_method)
			log_disasm_avm2(m->m_code, *b);
		const std::string names = ::testing::internal::GetCapturedStdout();
		// All bodies of a fixture share one capture, so it is enough for these names to occur in
		// any of them.
		EXPECT_NE(std::string::npos, names.find(":\treturnvoid\n"));
		EXPECT_NE(std::string::npos, names.find(":\tconstructsuper\n"));
		int unknown = 0;
		for (const std::string& line : log.lines())
			unknown += line.find("unknown opcode") != std::string::npos ? 1 : 0;
		// The typed vectors of the packaged program use applytype (0x53), which the table lacks.
		if (f.name == "plain")
		{
			EXPECT_EQ(0, unknown);
		}
	}
}

} // namespace
} // namespace swfrt
