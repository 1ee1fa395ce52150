// The writer's action lists, checked against python3-yaswfp's reading and against the byte
// layout of the SWF file format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "SwfWriterTestSupport.h"

namespace
{
namespace swfwriteractions {


// Wraps a bare action list in the smallest movie that holds it: one doaction block, then a frame.
// The newline before endactions lets a caller leave the last action's line unfinished; a list that
// does end in a newline gives an empty line there, which the writer has to accept.
std::string movieWithActions(const std::string& actions)
{
	return "movie fws\ndoaction\n" + actions + "\nendactions\nshow\nend\n";
}

// The result holds one string per action, in file order. The End action that closes the block is
// not among them, since the tests compare the list with exactly the actions they wrote.
std::vector<std::string> yaswfpActions(const std::string& path)
{
	return swfwritetest::scriptLines("yaswfp_actions.py", path);
}

// Each name serves twice: as the word the writer reads and, behind the prefix "Action", as the
// name expected from yaswfp. Results are matched by index, so a new name may go anywhere, but it
// must take no operands.
const char* const s_shortActions[] = {"NextFrame", "PrevFrame", "Play", "Stop", "ToggleQuality", "StopSounds",
	"Add", "Subtract", "Multiply", "Divide", "Equals", "Less", "And", "Or", "Not", "StringEquals", "StringLength",
	"StringExtract", "Pop", "ToInteger", "GetVariable", "SetVariable", "SetTarget2", "StringAdd", "GetProperty",
	"SetProperty", "CloneSprite", "RemoveSprite", "Trace", "StartDrag", "EndDrag", "StringLess", "Throw", "CastOp",
	"ImplementsOp", "RandomNumber", "MBStringLength", "CharToAscii", "AsciiToChar", "GetTime", "MBStringExtract",
	"MBCharToAscii", "MBAsciiToChar", "Delete", "Delete2", "DefineLocal", "CallFunction", "Return", "Modulo",
	"NewObject", "DefineLocal2", "InitArray", "InitObject", "TypeOf", "TargetPath", "Enumerate", "Add2", "Less2",
	"Equals2", "ToNumber", "ToString", "PushDuplicate", "StackSwap", "GetMember", "SetMember", "Increment",
	"Decrement", "CallMethod", "NewMethod", "InstanceOf", "Enumerate2", "BitAnd", "BitOr", "BitXor", "BitLShift",
	"BitRShift", "BitURShift", "StrictEquals", "Greater", "StringGreater", "Extends"};

// Compares without regard to case by lowering its own copies of both names. The order of the
// arguments matters: a is the writer's name and b is yaswfp's, because the odd spelling is
// accepted in b alone.
bool sameName(std::string a, std::string b)
{
	// The cast to unsigned char is needed because tolower is undefined for a negative char other
	// than EOF.
	for (char& c : a)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	for (char& c : b)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	// yaswfp spells one name its own way
	return a == b || (a == "actiontogglequality" && b == "actiontogglequalty");
}



// One block holds the whole table, so an action written with a wrong length would also disturb the
// reading of those behind it.
TEST(SwfWriterActions, EveryOneByteActionReadsBackUnderItsNameInYaswfp)
{
	std::string list;
	for (const char* name : s_shortActions)
		list += std::string(name) + "\n";
	std::string path;
	ASSERT_EQ(swfwritetest::writeSwf("short_actions", movieWithActions(list), &path), 0);
	const std::vector<std::string> theirs = yaswfpActions(path);
	// Has to stop the test on a mismatch: the loop below runs over yaswfp's list and uses the same
	// index in s_shortActions.
	ASSERT_EQ(theirs.size(), sizeof(s_shortActions) / sizeof(s_shortActions[0]));
	for (std::size_t i = 0; i < theirs.size(); ++i)
		EXPECT_TRUE(sameName("Action" + std::string(s_shortActions[i]), theirs[i])) << theirs[i];
}

// The source uses top before two function bodies and done ahead of its definition, so the branch
// offsets come out right only if the sizes of the records and bodies between are counted right.
TEST(SwfWriterActions, LongActionsReadBackWithTheirOperandsInYaswfp)
{
	std::string path;
	ASSERT_EQ(swfwritetest::writeSwf("long_actions",
				  movieWithActions("ConstantPool \"hello\" \"two words\"\n"
								   "Push c:1 \"s\" -7 f:1.5 null true r:3 c16:300\n"
								   "GetURL \"http://a/b\" \"_blank\"\n"
								   "top:\n"
								   "DefineFunction2 \"f\" regs 3 flags PreloadThis,SuppressSuper,PreloadGlobal params 1:a,2:b\n"
								   "  Push r:1\n"
								   "  Return\n"
								   "EndFunction\n"
								   "DefineFunction \"\" params x,y\n"
								   "  Push \"in\"\n"
								   "EndFunction\n"
								   "Push false\n"
								   "If top\n"
								   "If done\n"
								   "Stop\n"
								   "done:\n"),
				  &path),
		0);
	// The one Push line gives eight entries, one per value. Function bodies follow their headers
	// in the same flat list, and CodeSize counts their bytes: Push r:1 takes 5 and Return 1, which
	// makes 6; Push "in" takes 3 + 4 = 7. The second If skips just Stop, hence the offset 1.
	const std::vector<std::string> expected = {"ActionConstantPool Count=2 ConstantPool=[hello,two words]",
		"ActionPush Type=8 Constant8=1", "ActionPush Type=0 String=s", "ActionPush Type=7 Integer=4294967289" /* yaswfp reads it unsigned */,
		"ActionPush Type=1 Float=1.5", "ActionPush Type=2 Null=None", "ActionPush Type=5 Boolean=1",
		"ActionPush Type=4 RegisterNumber=3", "ActionPush Type=9 Constant16=300",
		"ActionGetURL UrlString=http://a/b TargetString=_blank",
		"ActionDefineFunction2 FunctionName=f NumParams=2 RegisterCount=3 PreloadParentFlag=0 PreloadRootFlag=0 "
		"SupressSuperFlag=1 PreloadSuperFlag=0 SupressArgumentsFlag=0 PreloadArgumentsFlag=0 SupressThisFlag=0 "
		"PreloadThisFlag=1 Reserved=0 PreloadGlobalFlag=1 Parameters=[Register=1 ParamName=a,"
		"Register=2 ParamName=b] CodeSize=6",
		"ActionPush Type=4 RegisterNumber=1", "ActionReturn",
		"ActionDefineFunction FunctionName= NumParams=2 param1=x param2=y CodeSize=7", "ActionPush Type=0 String=in",
		"ActionPush Type=5 Boolean=0",
		// back over this If (5), the Push (5), the second function (12 + 7) and the first (18 + 6)
		"ActionIf BranchOffset=-53", "ActionIf BranchOffset=1", "ActionStop"};
	EXPECT_EQ(yaswfpActions(path), expected);
}

// What yaswfp does not decode, checked byte by byte against the file format.
TEST(SwfWriterActions, RecordLayoutsFollowTheFileFormat)
{
	// In "Jump back", Stop is byte 0 and the jump record takes bytes 1 to 5. Counting from byte 6
	// back to 0 gives -6, stored as FAFF. Where a size or length is given by hand, it goes into
	// the file as it stands: "size 40" gives 2800 although the body is one byte long.
	const struct
	{
		const char* Actions;
		// The whole tag body without spaces; the literals are split just to show the fields. The
		// last 00 is the End action the writer adds itself, which is why the list with its own END
		// has two zero bytes.
		const char* Hex;
	} cases[] = {
		// a double keeps its high half first; 2.5 is 0x4004000000000000, 1 is 0x3FF0000000000000
		{"Push 2.5 d:1", "961200" "0600000440" "00000000" "060000F03F" "00000000" "00"},
		{"Push undefined i:5 b:2", "9608000307050000000502" "00"},
		{"GotoFrame 3\nStoreRegister 1\nWaitForFrame 4 1\nWaitForFrame2 2",
			"810200030087010001" "8A0300040001" "8D010002" "00"},
		{"SetTarget \"/c\"\nGotoLabel \"go\"", "8B03002F63008C0300676F00" "00"},
		{"GetURL2 method post target\nGetURL2 method get variables target\nGetURL2 flags 0x80",
			"9A0100429A0100C19A010080" "00"},
		{"GotoFrame2 play\nGotoFrame2 bias 5\nCall", "9F0100019F030002" "05009E0000" "00"},
		{"With\n  Stop\n  Play\nEndWith", "9402000200" "0706" "00"},
		// flags: catch 1, finally 2; sizes try, catch, finally; then the catch name
		{"Try name e\n  Throw\nCatch\n  Pop\n  Pop\nFinally\n  Play\nEndTry",
			"8F0900" "03" "0100" "0200" "0100" "6500" "2A" "1717" "06" "00"},
		{"Try register 2\n  Stop\nEndTry", "8F0800" "04" "0100" "0000" "0000" "02" "07" "00"},
		{"Try\n  Stop\nFinally\n  Play\nEndTry", "8F0800" "02" "0100" "0000" "0100" "00" "07" "06" "00"},
		// a jump counts from the end of its own record
		{"back:\nStop\nJump back\nJump 0x7FFF", "07" "990200FAFF" "990200FF7F" "00"},
		{"Jump next\nnext:\nPlay", "9902000000" "06" "00"},
		// deliberately broken records: any length, any bytes
		{"Action 0x96 length 9 0001\nBytes FFEE", "960900" "0001" "FFEE" "00"},
		{"Action 0x81", "810000" "00"}, {"Action 0x07 AB", "07AB" "00"},
		{"DefineFunction \"g\" size 40\n  Stop\nEndFunction", "9B0600" "6700" "0000" "2800" "07" "00"},
		{"With size 9\nEndWith", "9402000900" "00"},
		{"END\nstop\nplay", "00" "07" "06" "00"},
	};
	// Each case becomes a DoAction tag of its own in a single movie, so the n-th tag of type 12
	// belongs to the n-th case.
	std::string movie = "movie fws\n";
	for (const auto& c : cases)
		movie += "doaction\n" + std::string(c.Actions) + "\nendactions\n";
	std::string path;
	ASSERT_EQ(swfwritetest::writeSwf("layouts", movie + "show\nend\n", &path), 0);
	const auto bodies = swfwritetest::tagBodies(swfwritetest::readFile(path), 12);
	// A missing or extra tag would pair bodies with the wrong cases or run past the table, so the
	// test stops here.
	ASSERT_EQ(bodies.size(), sizeof(cases) / sizeof(cases[0]));
	for (std::size_t i = 0; i < bodies.size(); ++i)
		EXPECT_EQ(swfwritetest::hex(bodies[i]), cases[i].Hex) << cases[i].Actions;
}

TEST(SwfWriterActions, InitActionsCarryTheSpriteAndNoEndLeavesTheBlockOpen)
{
	std::string path;
	ASSERT_EQ(swfwritetest::writeSwf("init", "movie fws\ndoinitaction 7\nStop\nendactions\ndoaction noend\nPlay\nendactions\nshow\nend\n",
				  &path),
		0);
	const std::string swf = swfwritetest::readFile(path);
	// The sprite id 7 comes first as 0700, then Stop (07) and End (00). With noend, the second
	// block is the single byte of Play.
	EXPECT_EQ(swfwritetest::hex(swfwritetest::tagBody(swf, 59)), "07000700");
	EXPECT_EQ(swfwritetest::hex(swfwritetest::tagBody(swf, 12)), "06");
}

// yaswfp leaves clip actions unread: the CLIPACTIONS layout, byte by byte.
TEST(SwfWriterActions, ClipEventsCarryTheirFlagsSizesKeyAndActions)
{
	// Defines the sprite that is placed and leaves the place2 block open, so that both movies
	// below can add their own events and close it with endplace.
	const std::string place = "sprite id 5\nshow\nendsprite\nplace2 depth 1 id 5 clipactions\n";
	std::string path;
	// The first event's size is 9: the Push record takes 3 + 4 bytes, Trace 1 and End 1. The
	// KeyPress event's size is 3: key code 0D, Stop and End. The field for all events joins both
	// flag sets, 03000000 and 00000200, to 03000200.
	ASSERT_EQ(swfwritetest::writeSwf("clip_events",
				  "movie fws version 8\n" + place
					  + "event Load,EnterFrame\nPush \"hi\"\nTrace\nendactions\nevent KeyPress key 13\nStop\nendactions\n"
						"endplace\nshow\nend\n",
				  &path),
		0);
	// flags (clip actions 0x80, character 0x02), depth, id; reserved, all events; per event its
	// flags, its size (counting the key code), the key code for KeyPress, the actions; 0 at the end
	EXPECT_EQ(swfwritetest::hex(swfwritetest::tagBody(swfwritetest::readFile(path), 26)),
		"82" "0100" "0500" "0000" "03000200" "03000000" "09000000" "96040000686900" "26" "00" "00000200" "03000000" "0D"
		"0700" "00000000");
	// Up to SWF 5 the flags take 16 bits.
	ASSERT_EQ(swfwritetest::writeSwf("clip_events_v5",
				  "movie fws version 5\n" + place + "event Press,Release\nPlay\nendactions\nendplace\nshow\nend\n", &path),
		0);
	// The closing zero shrinks to 16 bits along with the flags, but the size keeps 32 bits:
	// 02000000 counts Play and End.
	EXPECT_EQ(swfwritetest::hex(swfwritetest::tagBody(swfwritetest::readFile(path), 26)),
		"82" "0100" "0500" "0000" "000C" "000C" "02000000" "0600" "0000");
}

// Hands over the movies as one batch and expects one status per movie in the same order. EXPECT
// keeps the loop going, so one run names each movie that was wrongly accepted.
void expectAllRefused(const std::string& name, const std::vector<std::string>& movies)
{
	const std::vector<int> statuses = swfwritetest::writeSwfs(name, movies);
	for (std::size_t i = 0; i < movies.size(); ++i)
		EXPECT_NE(statuses[i], 0) << movies[i];
}

// Covers blocks left open, closing words without an opening one, an unknown and a doubled label,
// and the pairing of KeyPress with its key: KeyPress needs a key, and Load must not have one.
TEST(SwfWriterActions, BlocksAndLabelsThatDoNotMatchStopTheWriter)
{
	expectAllRefused("action_block_mistake",
		{"movie fws\ndoaction\nStop\n", movieWithActions("Jump nowhere"), movieWithActions("DefineFunction \"f\"\n Stop"),
			movieWithActions("EndWith"), movieWithActions("Catch"), movieWithActions("l:\nl:"),
			"movie fws\nplace2 depth 1 clipactions\nevent KeyPress\nendactions\nendplace\n",
			"movie fws\nplace2 depth 1 clipactions\nevent Load key 3\nendactions\nendplace\n",
			"movie fws\nplace2 depth 1 clipactions\nevent Load\nStop\nendplace\n"});
}

// The bad operands are one too many for Stop, none for Push, a register that is not a number, and
// a digit outside hexadecimal.
TEST(SwfWriterActions, UnknownActionsAndBadOperandsStopTheWriter)
{
	expectAllRefused("action_operand_mistake",
		{movieWithActions("Frobnicate"), movieWithActions("Stop 1"), movieWithActions("Push"), movieWithActions("Push r:x"),
			movieWithActions("Bytes 0G")});
}

} // namespace swfwriteractions
} // namespace
