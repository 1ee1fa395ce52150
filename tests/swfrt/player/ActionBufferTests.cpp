// Action buffers: reading DoAction tags, the constant pool and the rewriting of string pushes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/display_target.h"
#include "swfrt/player/as_s_function.h"
#include "swfrt/player/do_action.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{
namespace actionbuffer {


using test::assemble;
using test::describe;
using test::LogLines;

// Counts lines, not occurrences: a line that holds the text twice still adds one, since the
// comparison adds 0 or 1.
int count(const std::vector<std::string>& lines, const std::string& text)
{
	int n = 0;
	for (const std::string& l : lines)
		n += l.find(text) != std::string::npos;
	return n;
}

// Returns a copy, so a snapshot taken before a run can be compared with the code after that run
// has rewritten it in place.
std::vector<unsigned char> bytesOf(action_buffer& ab)
{
	return std::vector<unsigned char>(ab.get_code(), ab.get_code() + ab.get_length());
}

// The pool, pushes, Add2, Less2, With, If and a DefineFunction2 in one block, run twice.
const char* const k_menu_script = R"(
ConstantPool "score" "label" "box"
Push c:0 "ab"
Push "c"
Add2
SetVariable
Push "label" "10"
Push "9"
Less2
SetVariable
Push c:2
GetVariable
With
  Push "inner" 7
  SetVariable
EndWith
Push c:1
GetVariable
If skip
Push "reached" 1
SetVariable
skip:
DefineFunction2 "twice" regs 2 params 1:n
  Push r:1 r:1
  Add2
  Return
EndFunction
)";

// The script reads "box" and "label" from the root clip and writes its results back there. The
// first run fills the string table and rewrites the code, so both the code bytes and the table
// must stay as they are in the second run.
TEST(ActionBuffers, MenuBlockRunsTwiceWithOnePoolAndOneRewriteSharedByCopies)
{
	test::Stage stage;
	smart_ptr<as_object> box = test::makeObject(stage.p.get_ptr());
	box->set_member("inner", as_value(0));
	// Must be set before the run, because the With block resolves c:2 ("box") to this object.
	stage.movie->set_member("box", as_value(box.get_ptr()));
	action_buffer ab = assemble("menu_block", k_menu_script);
	ASSERT_GT(ab.get_length(), 0);
	LogLines log;

	stage.run(ab);
	// The snapshot and the entry count are taken between the two runs, so any later change belongs
	// to the second run.
	const std::vector<unsigned char> after_first = bytesOf(ab);
	const int entries = ab.get_dictionary().size();
	action_buffer copy;
	copy = ab;
	stage.run(ab);

	// The log was open during both runs, so no line here means the second pass over ConstantPool
	// did not count as a second pool.
	EXPECT_EQ(0, count(log.lines(), "decl_dict"));
	EXPECT_EQ(after_first, bytesOf(ab)) << "the second run rewrites nothing";
	EXPECT_EQ(entries, ab.get_dictionary().size());
	// Pool entries first, then one per non-empty type-0 item that ran: ab c label 10 9 inner.
	ASSERT_EQ(3 + 6, entries);
	// Pool entries keep indices 0 to 2, so c:0 to c:2 still hold. The first rewritten push, "ab",
	// gets index 3.
	EXPECT_STREQ("score", ab.get_dictionary()[0]->c_str());
	EXPECT_STREQ("ab", ab.get_dictionary()[3]->c_str());
	// The copy points at the same code block, not at equal bytes elsewhere.
	EXPECT_EQ(ab.get_code_block(), copy.get_code_block());
	EXPECT_EQ(after_first, bytesOf(copy));

	EXPECT_EQ("string:abc", describe(test::member(stage.movie.get_ptr(), "score")));
	// Both operands are strings, so '1' is compared with '9' and the answer is true; as numbers it
	// would be false. The same value then makes the If jump over "reached".
	EXPECT_EQ("boolean:true", describe(test::member(stage.movie.get_ptr(), "label"))) << "'10' < '9' as texts";
	// Inside With the assignment reaches the member the box already has, replacing 0 with 7.
	EXPECT_EQ("number:7", describe(test::member(box.get_ptr(), "inner")));
	EXPECT_TRUE(test::member(stage.movie.get_ptr(), "reached").is_undefined()) << "the If on a true label skips";

	as_s_function* twice = cast_to<as_s_function>(test::member(stage.movie.get_ptr(), "twice").to_object());
	ASSERT_NE(nullptr, twice);
	// The function refers to the block it was defined in, so its body uses the same rewritten code
	// and string table.
	EXPECT_EQ(ab.get_code_block(), twice->get_action_buffer().get_code_block());
	// Arguments travel on the environment's stack: one value is pushed, and the call names a count
	// of 1 and the index of the top. Parameter 1:n lands in register 1, and the body adds it to
	// itself: 21 + 21 = 42.
	stage.env->push(as_value(21));
	as_value result;
	(*twice)(fn_call{&result, nullptr, nullptr, stage.env, 1, stage.env->get_top_index(), "twice"});
	EXPECT_EQ("number:42", describe(result));
}

// A type-0 item holds its text and a terminator; a type-10 item holds a two-byte table index. "a"
// takes 61 00, just the two bytes an index needs, so the record keeps its size. An empty string
// has only its terminator, one byte, and has no room for an index.
TEST(ActionBuffers, StringPushesAreRewrittenOnceIntoTableIndices)
{
	test::Stage stage;
	action_buffer ab = assemble("rewrites", "Push \"a\" \"\" \"same\" \"same\" \"Same\"");
	const std::vector<unsigned char> before = bytesOf(ab);
	// Bytes 0 to 2 are the action code and its 16-bit length, so the first item's type sits at 3
	// and its text at 4.
	ASSERT_EQ(0x00, before[3]);
	ASSERT_EQ('a', before[4]);

	stage.run(ab);
	const std::vector<unsigned char> after = bytesOf(ab);
	EXPECT_EQ(before.size(), after.size());
	EXPECT_EQ(10, after[3]) << "'a' and its terminator hold the index";
	EXPECT_EQ(0, after[4]);
	EXPECT_EQ(0, after[5]);
	EXPECT_EQ(0x00, after[6]) << "the empty string stays a type-0 item";

	// A reference, so the last check of this test sees whatever the second run would have added.
	const array<const kx_string*>& table = ab.get_dictionary();
	ASSERT_EQ(4, table.size());
	EXPECT_EQ(table[1], table[2]) << "two items, one permanent string";
	EXPECT_NE(table[2], table[3]) << "letter case makes another string";

	// Clears the five values of the first run, so the positions from the bottom below belong to
	// the second run alone.
	stage.env->drop(stage.env->stack_size());
	stage.run(ab);
	ASSERT_EQ(5, stage.env->stack_size());
	EXPECT_EQ("string:a", describe(stage.env->bottom(0)));
	EXPECT_EQ("string:", describe(stage.env->bottom(1)));
	EXPECT_EQ("string:same", describe(stage.env->bottom(3)));
	EXPECT_EQ("string:Same", describe(stage.env->bottom(4)));
	EXPECT_EQ(4, table.size()) << "later runs add nothing";
}

TEST(ActionBuffers, ASecondPoolIsRefusedAndAnOverrunPoolReadsInvalid)
{
	test::Stage stage;
	LogLines log;
	action_buffer two = assemble("two_pools", "ConstantPool \"x\"\nConstantPool \"y\" \"z\"\nPush c:0");
	stage.run(two);
	// The first pool stays in force: the table keeps one entry, and c:0 still reads "x", not "y".
	EXPECT_EQ(1, count(log.lines(), "decl_dict was already processed at 0"));
	ASSERT_EQ(1, two.get_dictionary().size());
	EXPECT_EQ("string:x", describe(stage.env->top(0)));

	// A pool of three strings whose record holds two: the third would be read from what follows.
	action_buffer overrun = assemble("pool_overrun",
		"Action 0x88 length 6 03 00 61 00 62 00\nBytes 71 72 73 74 75 76 77\nEnd");
	stage.run(overrun);
	EXPECT_EQ(1, count(log.lines(), "action buffer dict length exceeded"));
	// The table still has the three entries the record announced, so an index into it stays in
	// range. The six bytes are the count 03 00, "a" with its terminator and "b" with its
	// terminator.
	ASSERT_EQ(3, overrun.get_dictionary().size());
	EXPECT_STREQ("a", overrun.get_dictionary()[0]->c_str());
	EXPECT_STREQ("b", overrun.get_dictionary()[1]->c_str());
	EXPECT_STREQ("<invalid>", overrun.get_dictionary()[2]->c_str());
}

// The first block has bytes after its End, the second has no End, and the third ends in a push
// that claims 16 bytes where one is left. All three come out as a single push of nine bytes, the
// last being the end action 00.
TEST(ActionBuffers, ABlockEndsAtItsEndActionOrItsTagsEnd)
{
	// Opened before the movie is loaded, because the messages checked below come from reading the
	// tags, not from running them.
	LogLines log;
	const std::string path = test::writeMovieText("block_ends",
		"movie fws\n"
		"doaction\nPush 1\nEnd\nBytes 17 17 17\nendactions\n"
		"doaction noend\nPush 2\nendactions\n"
		"doaction noend\nPush 3\nBytes 96 10 00 07\nendactions\n"
		"doinitaction 5\nStop\nendactions\n"
		"show\nend\n");
	smart_ptr<movie_def_impl> movie = test::loadMovie(path);
	std::vector<action_buffer> blocks = test::frameActions(movie.get_ptr());
	ASSERT_EQ(3u, blocks.size());
	const std::vector<std::vector<unsigned char>> expected = {
		{0x96, 0x05, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00},
		{0x96, 0x05, 0x00, 0x07, 0x02, 0x00, 0x00, 0x00, 0x00},
		{0x96, 0x05, 0x00, 0x07, 0x03, 0x00, 0x00, 0x00, 0x00}};
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(expected[i], bytesOf(blocks[i])) << "block " << i;
	// Only the second block gives this message; the third is reported by the other one, for its
	// cut-off record.
	EXPECT_EQ(1, count(log.lines(), "no end action before the tag's end"));
	EXPECT_EQ(1, count(log.lines(), "action 0x96 runs past the tag's end"));

	// Init actions are kept apart from the frame's playlist, which is why the list above has three
	// blocks and not four.
	const array<execute_tag*>* init = movie->get_init_actions(0);
	ASSERT_TRUE(init && init->size() == 1);
	EXPECT_TRUE((*init)[0]->is_action_tag());
	// static_cast checks nothing at run time; is_action_tag is what tells that this tag is a
	// do_action.
	const action_buffer& stop = static_cast<do_action*>((*init)[0])->m_buf;
	// Two bytes: Stop and the end action.
	EXPECT_EQ(2, stop.get_length());
	EXPECT_GT(stop.get_action_offset(), 0);
}

//! A clip that records the buffers its frames queue.
class QueueingClip : public character, public display_target
{
public:
	explicit QueueingClip(player* p) : character(p) {}
	// Keeps the pointer it is given and copies nothing, so the tag that owns the buffer has to
	// outlive the use of this list.
	void add_action_buffer(action_buffer* ab) override { queued.push_back(ab); }
	void add_display_object(int, const char*, const array<swf_event*>&, int, bool, const cxform*, const matrix*,
		const effect*, float, int) override
	{
	}
	void move_display_object(int, const cxform*, const matrix*, const effect*, float, int) override {}
	void replace_display_object(int, const char*, int, const cxform*, const matrix*, const effect*, float, int) override
	{
	}
	// An override hides the base's other overloads of the same name; the using declaration below
	// makes those of character visible again.
	void remove_display_object(int, int) override {}
	using character::remove_display_object;
	execute_tag* find_previous_replace_or_add_tag(int, int, int) override { return nullptr; }
	void set_background_color(const rgba&) override {}
	float get_background_alpha() const override { return 1; }

	std::vector<action_buffer*> queued;
};

TEST(ActionBuffers, AFrameQueuesItsActionsOnTheClipThatPlaysIt)
{
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<QueueingClip> clip(new (swf::MEMHINT_DEFAULT) QueueingClip(p.get_ptr()));
	do_action tag;
	// The clip has two bases, and the cast hands over its display_target part.
	tag.execute(static_cast<display_target*>(clip.get_ptr()));
	ASSERT_EQ(1u, clip->queued.size());
	// Comparing addresses shows that the tag's own buffer was queued and not a copy of it.
	EXPECT_EQ(&tag.m_buf, clip->queued[0]);
}

} // namespace actionbuffer

} // namespace
} // namespace swfrt
