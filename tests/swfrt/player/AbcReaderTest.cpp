// The ABC block reader: the constant pool, methods, classes, scripts and bodies of hand-made
// blocks and of haxe's movies, held against an independent reader of the published format.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/membuf.h"
#include "swfrt/player/abc_def.h"
#include "swfrt/player/avm2_function.h"
#include "swfrt/base/movie_def_impl.h"
#include "tests/swfrt/player/AbcTestSupport.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::AbcBytes;
using test::AbcSections;

//! A block whose constant pool is the given bytes and nothing else.
smart_ptr<abc_def> readPool(const AbcBytes& pool)
{
	// The other sections keep the zero counts that AbcSections gives them.
	AbcSections s;
	s.cpool = pool;
	return test::readAbc(s.block());
}

// A pool count includes the implied entry 0, so a count of n is followed by n - 1 stored entries.
// A count of 1 therefore stores nothing yet gives a table of one entry, while a count of 0 gives
// an empty table.
TEST(AbcReader, PoolCountsOfZeroAndOneGiveEmptyTablesAndLoneZeroEntries)
{
	smart_ptr<abc_def> empty = test::readAbc(AbcSections().block());
	ASSERT_TRUE(empty);
	EXPECT_EQ(0, empty->m_integer.size());
	EXPECT_EQ(0, empty->m_uinteger.size());
	EXPECT_EQ(0, empty->m_double.size());
	EXPECT_EQ(0, empty->m_string.size());
	EXPECT_EQ(0, empty->m_namespace.size());
	EXPECT_EQ(0, empty->m_ns_set.size());
	EXPECT_EQ(0, empty->m_multiname.size());

	AbcBytes ones;
	// One count for each pool table, in block order: integers, unsigned integers, doubles,
	// strings, namespaces, namespace sets, multinames.
	for (int i = 0; i < 7; ++i)
		ones.u30(1);
	smart_ptr<abc_def> lone = readPool(ones);
	ASSERT_TRUE(lone);
	ASSERT_EQ(1, lone->m_integer.size());
	EXPECT_EQ(0, lone->m_integer[0]);
	ASSERT_EQ(1, lone->m_uinteger.size());
	EXPECT_EQ(0u, lone->m_uinteger[0]);
	ASSERT_EQ(1, lone->m_double.size());
	EXPECT_EQ(0.0, lone->m_double[0]);
	ASSERT_EQ(1, lone->m_string.size());
	EXPECT_STREQ("", lone->m_string[0].c_str());
	ASSERT_EQ(1, lone->m_namespace.size());
	EXPECT_EQ(0, lone->m_namespace[0].m_kind);
	EXPECT_EQ(0, lone->m_namespace[0].m_name);
	ASSERT_EQ(1, lone->m_ns_set.size());
	EXPECT_EQ(0, lone->m_ns_set[0].size());
	ASSERT_EQ(1, lone->m_multiname.size());
	EXPECT_EQ(0, lone->m_multiname[0].m_kind);
}

TEST(AbcReader, PoolEntriesFollowTheirZeroEntry)
{
	AbcBytes pool;
	// Count 3 announces entries 1 and 2. The -2 goes out as FE FF FF FF 0F, whose fifth byte
	// supplies the top four bits and with them the sign.
	pool.u30(3).u30(7).s32(-2);
	pool.u30(2).u30(0xFFFFFFFFu);
	pool.u30(2).d64(-0.125);
	// The second string is stored with length 4, so the reader has to step over all four bytes
	// although the text it shows ends after "tw".
	pool.u30(3).str("one").str(std::string("tw\0o", 4));
	pool.u30(0).u30(0).u30(0);
	smart_ptr<abc_def> b = readPool(pool);
	ASSERT_TRUE(b);
	ASSERT_EQ(3, b->m_integer.size());
	EXPECT_EQ(7, b->m_integer[1]);
	EXPECT_EQ(-2, b->m_integer[2]); // only the five-byte form comes out negative
	EXPECT_EQ(0xFFFFFFFFu, b->m_uinteger[1]);
	EXPECT_EQ(-0.125, b->m_double[1]);
	ASSERT_EQ(3, b->m_string.size());
	EXPECT_STREQ("", b->m_string[0].c_str());
	EXPECT_STREQ("one", b->m_string[1].c_str());
	EXPECT_STREQ("tw", b->m_string[2].c_str()); // the text runs to its first zero byte
}

TEST(AbcReader, MultinamesKeepTheIndicesTheirKindCarries)
{
	// The operands are the bytes after the kind byte. The last three fields are the indices
	// expected in the multiname, with 0 for those the kind does not carry.
	struct Case
	{
		int kind;
		AbcBytes operands;
		int ns, nsSet, name;
	};
	// The operand order depends on the kind. Kind 0x07 stores the namespace before the name, so 2,
	// 5 gives namespace 2 and name 5; kind 0x09 stores the name before the set, so 5, 3 gives name
	// 5 and set 3. Kinds 0x1B and 0x1C carry only a set, 0x0F and 0x10 only a name, and 0x11 and
	// 0x12 nothing.
	std::vector<Case> cases = {
		{0x07, AbcBytes().u30(2).u30(5), 2, 0, 5},
		{0x0D, AbcBytes().u30(1).u30(4), 1, 0, 4},
		{0x09, AbcBytes().u30(5).u30(3), 0, 3, 5},
		{0x0E, AbcBytes().u30(4).u30(1), 0, 1, 4},
		{0x1B, AbcBytes().u30(3), 0, 3, 0},
		{0x1C, AbcBytes().u30(2), 0, 2, 0},
		{0x0F, AbcBytes().u30(5), 0, 0, 5},
		{0x10, AbcBytes().u30(2), 0, 0, 2},
		{0x11, AbcBytes(), 0, 0, 0},
		{0x12, AbcBytes(), 0, 0, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.kind);
		AbcBytes pool;
		pool.u30(0).u30(0).u30(0);
		// Strings 1 to 5 are "a" to "e", namespace 1 is named "a" and namespace 2 "b". The sets
		// are {1}, {2} and {1, 2}. That is just enough for the largest indices in the cases: name
		// 5, namespace 2 and set 3.
		pool.u30(6).str("a").str("b").str("c").str("d").str("e");
		pool.u30(3).u8(0x16).u30(1).u8(0x08).u30(2);
		pool.u30(4).u30(1).u30(1).u30(1).u30(2).u30(2).u30(1).u30(2);
		// The multiname under test, then a QName that must still be read in step.
		pool.u30(3).u8(c.kind).raw(c.operands).u8(0x07).u30(1).u30(3);
		smart_ptr<abc_def> b = readPool(pool);
		ASSERT_TRUE(b);
		ASSERT_EQ(3, b->m_multiname.size());
		const multiname& m = b->m_multiname[1];
		EXPECT_EQ(c.kind, m.m_kind);
		EXPECT_EQ(c.ns, m.m_ns);
		EXPECT_EQ(c.nsSet, m.m_ns_set);
		EXPECT_EQ(c.name, m.m_name);
		// Entry 2 is namespace 1 with name 3, which is "a.c". Had the reader taken one operand too
		// many or too few for entry 1, this entry would come out wrong.
		EXPECT_STREQ("c", b->get_multiname_name(2).c_str());
		EXPECT_STREQ("a.c", b->get_qualified_name(2).c_str());
	}
}

//! A block of the methods given (count included) and nothing else.
smart_ptr<abc_def> readMethods(const AbcBytes& methods, const AbcBytes& pool = AbcBytes())
{
	AbcSections s;
	// An empty pool argument keeps the default of seven zero counts. Assigning it would leave the
	// counts out altogether, and the reader would take the methods for the pool.
	if (!pool.bytes.empty())
		s.cpool = pool;
	s.methods = methods;
	return test::readAbc(s.block());
}

// Constants for the method tests: integers 1 and 2 hold those same values, double 1 is 1.5, and
// strings 1 to 3 are "x", "y" and "f". The single multiname is number 1, the only type index above
// 0 that the methods may use.
AbcBytes methodPool()
{
	AbcBytes pool;
	pool.u30(3).u30(1).u30(2);
	pool.u30(0);
	pool.u30(2).d64(1.5);
	pool.u30(4).str("x").str("y").str("f");
	pool.u30(2).u8(0x16).u30(1);
	pool.u30(0);
	pool.u30(2).u8(0x07).u30(1).u30(1);
	return pool;
}

TEST(AbcReader, OptionalParametersAreReadAsValueKindPairs)
{
	AbcBytes methods;
	methods.u30(2);
	// f(a, b = 2, c = 1.5): flags 0x08, two options.
	methods.u30(3).u30(1).u30(1).u30(1).u30(1).u30(3).u8(0x08).u30(2).u30(2).u8(0x03).u30(1).u8(0x06);
	// g(): flags 0, nothing after them.
	methods.u30(0).u30(0).u30(2).u8(0x00);
	smart_ptr<abc_def> b = readMethods(methods, methodPool());
	ASSERT_TRUE(b);
	ASSERT_EQ(2, b->m_method.size());
	const as_3_function& f = *b->m_method[0];
	EXPECT_EQ(3, f.m_param_type.size());
	EXPECT_EQ(3, f.m_name);
	// Options hold pool indices, with the kind byte choosing the table. The pair 2, 0x03 is
	// integer entry 2, whose value is 2; the pair 1, 0x06 is double entry 1, whose value is 1.5.
	ASSERT_EQ(2, f.m_options.size());
	EXPECT_EQ(2, f.m_options[0].m_value);
	EXPECT_EQ(0x03, f.m_options[0].m_kind);
	EXPECT_EQ(1, f.m_options[1].m_value);
	EXPECT_EQ(0x06, f.m_options[1].m_kind);
	EXPECT_EQ(0, b->m_method[1]->m_options.size());
	EXPECT_EQ(2, b->m_method[1]->m_name);
	// A method knows its own position in the table, which the constructor lookups further down
	// compare with.
	EXPECT_EQ(1, b->m_method[1]->get_method_index());
}

TEST(AbcReader, ParameterNamesAreReadOverSoTheNextMethodStaysInStep)
{
	AbcBytes methods;
	methods.u30(2);
	// Flags 0x88 join 0x08, options present, with 0x80, parameter names present. The names follow
	// the options with no count of their own, one for each of the two parameters. If they were
	// left unread, the next method would begin at the 1 and 2 and get one parameter and return
	// type 2.
	methods.u30(2).u30(0).u30(1).u30(1).u30(3).u8(0x88).u30(1).u30(1).u8(0x03).u30(1).u30(2); // names x, y
	methods.u30(0).u30(1).u30(2).u8(0x00);
	smart_ptr<abc_def> b = readMethods(methods, methodPool());
	ASSERT_TRUE(b);
	EXPECT_EQ(1, b->m_method[0]->m_options.size());
	EXPECT_EQ(1, b->m_method[1]->m_return_type);
	EXPECT_EQ(2, b->m_method[1]->m_name);
}

//! A block with one class "game.Main" whose instance has the traits given (count included).
std::vector<uint8_t> blockWithTraits(const AbcBytes& traits, const AbcBytes& metadata = AbcBytes().u30(0))
{
	// Only the classes and metadata sections of the stock block are replaced. The traits sit at
	// the end of the instance record, after initializer 0, and the class record that follows has
	// static initializer 1 and no traits.
	AbcSections s = test::oneClassBlock({0x47});
	s.metadata = metadata;
	s.classes = AbcBytes();
	s.classes.u30(1).u30(1).u30(0).u8(0).u30(0).u30(0).raw(traits);
	s.classes.u30(1).u30(0);
	return s.block();
}

TEST(AbcReader, SlotValueKindFollowsOnlyANonZeroValueIndex)
{
	AbcBytes traits;
	traits.u30(3);
	traits.u30(2).u8(0x00).u30(1).u30(0).u30(0);          // slot, no value: no kind byte
	traits.u30(2).u8(0x06).u30(2).u30(0).u30(2).u8(0x03); // const = integer 2, kind byte follows
	traits.u30(3).u8(0x01).u30(0).u30(1);                 // then a method trait, read in step
	smart_ptr<abc_def> b = test::readAbc(blockWithTraits(traits));
	ASSERT_TRUE(b);
	const traits_list& t = b->m_instance[0]->m_traits;
	ASSERT_EQ(3, t.size());
	// Value index 0 ends the first trait. If a kind byte were expected there, the reader would
	// swallow the 2 that names the second trait and everything after it would shift by one byte.
	EXPECT_EQ(0, t[0]->m_value_index);
	EXPECT_EQ(0, t[0]->m_value_kind);
	EXPECT_EQ(2, t[1]->m_value_index);
	EXPECT_EQ(0x03, t[1]->m_value_kind);
	EXPECT_EQ(traits_info::CONST, t[1]->m_kind);
	EXPECT_EQ(traits_info::METHOD, t[2]->m_kind);
	EXPECT_EQ(3, t[2]->m_name);
	// For a method trait the second index is the method's number, here 1; the 0 before it in the
	// bytes is the dispatch id.
	EXPECT_EQ(1, t[2]->m_second_index);
}

TEST(AbcReader, MetadataEntriesAndTraitMetadataAreReadInStep)
{
	AbcBytes metadata;
	metadata.u30(2);
	// After the name and the pair count the keys come first and the values after them, not pair by
	// pair.
	metadata.u30(4).u30(2).u30(1).u30(2).u30(3).u30(4); // "hello" with keys Main, game and values run, hello
	metadata.u30(5).u30(0);
	AbcBytes traits;
	traits.u30(1).u30(3).u8(0x41).u30(0).u30(1).u30(2).u30(0).u30(1); // a method trait with metadata 0 and 1
	smart_ptr<abc_def> b = test::readAbc(blockWithTraits(traits, metadata));
	ASSERT_TRUE(b);
	EXPECT_EQ(2, b->m_metadata.size());
	const traits_info& t = *b->m_instance[0]->m_traits[0];
	// The byte 0x41 splits into attributes 4 in the high half and kind 1, a method, in the low
	// half. Attribute 4 announces the metadata list after the trait's own data, here the count 2
	// and the indices 0 and 1.
	EXPECT_EQ(4, t.m_attributes);
	ASSERT_EQ(2, t.m_metadata.size());
	EXPECT_EQ(1, t.m_metadata[1]);
	// Reached only if the two metadata indices were consumed, since the class record comes
	// straight after the trait.
	EXPECT_EQ(1, b->m_class[0]->m_cinit);
	EXPECT_EQ(1, b->m_script.size());
}

TEST(AbcReader, TypeNamesAreReadOverSoTheNextMultinameStaysInStep)
{
	AbcBytes pool;
	pool.u30(0).u30(0).u30(0);
	pool.u30(3).str("Vector").str("int");
	pool.u30(2).u8(0x16).u30(0);
	pool.u30(0);
	// Entry 3 has kind 0x1D and stands for Vector of int: base multiname 1, one parameter,
	// multiname 2. Entry 4 repeats "int" behind it, so a wrong operand length shows up there.
	pool.u30(5).u8(0x07).u30(1).u30(1).u8(0x07).u30(1).u30(2).u8(0x1D).u30(1).u30(1).u30(2).u8(0x07).u30(1).u30(2);
	smart_ptr<abc_def> b = readPool(pool);
	ASSERT_TRUE(b);
	ASSERT_EQ(5, b->m_multiname.size());
	EXPECT_EQ(0x1D, b->m_multiname[3].m_kind);
	EXPECT_EQ(0x07, b->m_multiname[4].m_kind);
	EXPECT_STREQ("int", b->get_multiname_name(4).c_str());
}

TEST(AbcReader, ClassConstructorIsTheInitializerOfTheNamedClass)
{
	AbcSections s = test::oneClassBlock({0x47});
	// Two classes, game.Main (initializer 0) and game.run (initializer 1).
	s.classes = AbcBytes();
	s.classes.u30(2);
	s.classes.u30(1).u30(0).u8(0).u30(0).u30(0).u30(0);
	// Flag 0x08 is what makes the protected namespace index appear, before the interface count.
	// The interface is kept as multiname index 3.
	s.classes.u30(2).u30(1).u8(0x08).u30(1).u30(1).u30(3).u30(1).u30(0); // protected ns, one interface
	// The static initializers are 1 and 0, the reverse of the instance initializers 0 and 1. A
	// lookup that returned the static one would fail both comparisons below.
	s.classes.u30(1).u30(0).u30(1).u30(0);
	smart_ptr<abc_def> b = test::readAbc(s.block());
	ASSERT_TRUE(b);
	EXPECT_EQ(b->m_method[0].get_ptr(), b->get_class_constructor("game.Main"));
	EXPECT_EQ(b->m_method[1].get_ptr(), b->get_class_constructor("game.run"));
	EXPECT_EQ(1, b->m_instance[1]->m_protected_ns);
	ASSERT_EQ(1, b->m_instance[1]->m_interfaces.size());
	EXPECT_EQ(3, b->m_instance[1]->m_interfaces[0]);
	// Opened only now, so it gathers the messages of the two lookups that are meant to miss.
	test::LogLines log;
	EXPECT_EQ(nullptr, b->get_class_constructor("Main")); // the package is part of the name
	EXPECT_EQ(nullptr, test::readAbc(AbcSections().block())->get_class_constructor("game.Main"));
	EXPECT_NE(std::string::npos, test::logText(log).find("no class Main in the block"));
}

// Each case spoils one index or kind in a block that is otherwise well formed. The reader must
// then return null and log a message naming the table and the bad value, so a refusal for some
// other reason does not pass.
TEST(AbcReader, IndicesOutsideTheirTablesRefuseTheBlock)
{
	struct Case
	{
		const char* what;
		AbcSections sections;
		const char* message;
	};
	std::vector<Case> cases;
	auto add = [&](const char* what, AbcSections s, const char* message) { cases.push_back({what, s, message}); };
	{
		AbcSections s = test::oneClassBlock({0x47});
		// Small numbers take one byte each, so byte 0 is the body count and byte 1 the method
		// index.
		s.bodies.bytes[1] = 2; // the body of method 2 of 2
		add("body method", s, "method body of a method outside the methods (2)");
	}
	{
		AbcSections s = test::oneClassBlock({0x47});
		s.classes = AbcBytes().u30(1).u30(1).u30(0).u8(0).u30(0).u30(7).u30(0).u30(1).u30(0);
		add("instance initializer", s, "instance initializer outside the methods (7)");
	}
	{
		AbcSections s = test::oneClassBlock({0x47});
		s.classes = AbcBytes().u30(1).u30(9).u30(0).u8(0).u30(0).u30(0).u30(0).u30(1).u30(0);
		add("class name", s, "class name outside the multinames (9)");
	}
	{
		AbcSections s = test::oneClassBlock({0x47});
		// A script record is its initializer, then its trait count and traits. This trait has name
		// 2, kind 0x04, slot 0 and class 1, while the only class is number 0.
		s.scripts = AbcBytes().u30(1).u30(1).u30(1).u30(2).u8(0x04).u30(0).u30(1);
		add("trait class", s, "trait class outside the classes (1)");
	}
	{
		AbcSections s = test::oneClassBlock({0x47});
		s.scripts = AbcBytes().u30(1).u30(1).u30(1).u30(2).u8(0x01).u30(0).u30(2);
		add("trait method", s, "trait method outside the methods (2)");
	}
	{
		AbcSections s = test::oneClassBlock({0x47});
		// The pool has an integer count of 3, so the valid indices are 0 to 2 and 3 is the first
		// one outside.
		s.scripts = AbcBytes().u30(1).u30(1).u30(1).u30(2).u8(0x00).u30(0).u30(0).u30(3).u8(0x03);
		add("slot value", s, "integer constant outside the integers (3)");
	}
	{
		AbcSections s = test::oneClassBlock({0x47});
		// The block has no metadata at all, so even index 0 is out of range.
		s.scripts = AbcBytes().u30(1).u30(1).u30(1).u30(2).u8(0x41).u30(0).u30(1).u30(1).u30(0);
		add("trait metadata", s, "trait metadata outside the metadata (0)");
	}
	{
		AbcSections s;
		s.cpool = AbcBytes().u30(0).u30(0).u30(0).u30(2).str("a").u30(2).u8(0x16).u30(1).u30(0).u30(2).u8(0x07).u30(2).u30(1);
		add("multiname namespace", s, "multiname namespace outside the namespaces (2)");
	}
	{
		AbcSections s;
		s.cpool = AbcBytes().u30(0).u30(0).u30(0).u30(2).str("a").u30(2).u8(0x16).u30(4).u30(0).u30(0);
		add("namespace name", s, "namespace name outside the strings (4)");
	}
	{
		AbcSections s;
		s.cpool = AbcBytes().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u8(0x09).u30(0).u30(1);
		add("namespace set", s, "multiname namespace set outside the sets (1)");
	}
	{
		AbcSections s;
		s.methods = AbcBytes().u30(1).u30(1).u30(0).u30(3).u30(0).u8(0);
		add("parameter type", s, "parameter type outside the multinames (3)");
	}
	{
		AbcSections s;
		s.cpool = AbcBytes().u30(0).u30(0).u30(0).u30(2).str("a").u30(0).u30(0).u30(0);
		// Kind 0x06 points at the doubles, which are empty. The string table does have an entry 1,
		// so the check has to follow the kind byte and not simply find some table that is long
		// enough.
		s.methods = AbcBytes().u30(1).u30(1).u30(0).u30(0).u30(0).u8(0x08).u30(1).u30(1).u8(0x06);
		add("option value", s, "double constant outside the doubles (1)");
	}
	{
		AbcSections s = test::oneClassBlock({0x47, 0x47});
		s.bodies = AbcBytes().u30(1).u30(0).u30(1).u30(1).u30(0).u30(1).u30(2).u8(0x47).u8(0x47);
		// The handler record is from, to, target, type and name. The code is 2 bytes long, so an
		// end of 3 lies past it.
		s.bodies.u30(1).u30(0).u30(3).u30(1).u30(0).u30(0).u30(0); // a handler ending past the code
		add("exception end", s, "exception end outside the code (3)");
	}
	{
		AbcSections s;
		// The message gives the kind in decimal, so 0x42 is expected as 66.
		s.cpool = AbcBytes().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u8(0x42);
		add("multiname kind", s, "unknown multiname kind (66)");
	}
	{
		AbcSections s = test::oneClassBlock({0x47});
		s.scripts = AbcBytes().u30(1).u30(1).u30(1).u30(2).u8(0x07).u30(0).u30(0);
		add("trait kind", s, "unknown trait kind (7)");
	}
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		test::LogLines log;
		EXPECT_FALSE(test::readAbc(c.sections.block()));
		EXPECT_NE(std::string::npos, test::logText(log).find(c.message)) << test::logText(log);
	}
}

// A count must be compared with the bytes that remain before a table is sized from it. Otherwise a
// few bytes of input could ask for memory for 268435455 entries.
TEST(AbcReader, CountsBeyondTheBytesLeftAllocateNothing)
{
	const uint32_t huge = 0x0FFFFFFF;
	// The huge count stands in turn for the integers, doubles, methods, classes, bodies and, in
	// the last block, the parameters of a single method.
	std::vector<AbcSections> blocks(6);
	blocks[0].cpool = AbcBytes().u30(huge);
	blocks[1].cpool = AbcBytes().u30(0).u30(0).u30(huge);
	blocks[2].methods = AbcBytes().u30(huge);
	blocks[3].classes = AbcBytes().u30(huge);
	blocks[4].bodies = AbcBytes().u30(huge);
	blocks[5].methods = AbcBytes().u30(1).u30(huge);
	for (size_t i = 0; i < blocks.size(); ++i)
	{
		SCOPED_TRACE(i);
		test::LogLines log;
		// Cleared right before the read, so the 4096-byte limit measures this block alone and not
		// what earlier tests allocated.
		test::resetLargestBlock();
		EXPECT_FALSE(test::readAbc(blocks[i].block()));
		EXPECT_LT(test::largestBlock(), 4096u);
		EXPECT_NE(std::string::npos, test::logText(log).find("than bytes")) << test::logText(log);
	}
}

TEST(AbcReader, StringsAndCodeLongerThanTheBlockAreRefused)
{
	AbcSections longString;
	// The string claims 1000 bytes but a single one belongs to it.
	longString.cpool = AbcBytes().u30(0).u30(0).u30(0).u30(2).u30(1000).u8('a');
	AbcSections longCode = test::oneClassBlock({0x47});
	// The code length says 100000 while one byte of code is stored.
	longCode.bodies = AbcBytes().u30(1).u30(0).u30(1).u30(1).u30(0).u30(1).u30(100000).u8(0x47);
	for (const AbcSections* s : {&longString, &longCode})
	{
		test::LogLines log;
		test::resetLargestBlock();
		EXPECT_FALSE(test::readAbc(s->block()));
		EXPECT_LT(test::largestBlock(), 4096u);
		EXPECT_FALSE(log.lines().empty());
	}
}

TEST(AbcReader, EveryHaxeBlockReadsAsTheIndependentReaderReadsIt)
{
	for (const test::HaxeFixture& f : test::haxeFixtures())
	{
		SCOPED_TRACE(f.name);
		ASSERT_FALSE(f.block.empty()) << "the independent reader gave no block";
		// An empty block means the compiler or the independent reader did not run properly, which
		// is reported here rather than as a mismatch in the tables.
		ASSERT_EQ(static_cast<int>(f.block.size()), f.blockEnd);
		// The movie's own copy of the block must have the same length as the independent one
		// before the tables are compared.
		smart_ptr<movie_def_impl> movie = test::loadMovie(f.movie);
		ASSERT_EQ(static_cast<int>(f.block.size()), movie->get_abc_bytes().size());
		smart_ptr<player> p = test::makePlayer();
		smart_ptr<abc_def> b = abc_def::read_block(movie->get_abc_bytes(), p.get_ptr());
		ASSERT_TRUE(b);
		EXPECT_EQ(f.tables.at("integers"), b->m_integer.size());
		EXPECT_EQ(f.tables.at("uintegers"), b->m_uinteger.size());
		EXPECT_EQ(f.tables.at("doubles"), b->m_double.size());
		EXPECT_EQ(f.tables.at("strings"), b->m_string.size());
		EXPECT_EQ(f.tables.at("namespaces"), b->m_namespace.size());
		EXPECT_EQ(f.tables.at("ns_sets"), b->m_ns_set.size());
		EXPECT_EQ(f.tables.at("multinames"), b->m_multiname.size());
		EXPECT_EQ(f.tables.at("methods"), b->m_method.size());
		EXPECT_EQ(f.tables.at("metadata"), b->m_metadata.size());
		EXPECT_EQ(f.tables.at("classes"), b->m_instance.size());
		EXPECT_EQ(f.tables.at("classes"), b->m_class.size());
		EXPECT_EQ(f.tables.at("scripts"), b->m_script.size());
		// A method without a body keeps an empty m_code and a body has at least one byte of code,
		// so methods with code can be counted against the bodies.
		int bodies = 0;
		for (const smart_ptr<as_3_function>& m : b->m_method)
			bodies += m->m_code.size() > 0 ? 1 : 0;
		EXPECT_EQ(f.tables.at("bodies"), bodies);
		ASSERT_EQ(static_cast<int>(f.classes.size()), b->m_instance.size());
		for (int i = 0; i < b->m_instance.size(); ++i)
		{
			// Both readers list classes in block order, so equal positions must hold the same name
			// and the same instance initializer.
			EXPECT_EQ(f.classes[i].first, b->get_qualified_name(b->m_instance[i]->m_name).c_str());
			EXPECT_EQ(f.classes[i].second, b->m_instance[i]->m_iinit);
		}
		p->clear_heap();
	}
}

TEST(AbcReader, SymbolClassConstructorsOfHaxeMoviesAreFound)
{
	for (const test::HaxeFixture& f : test::haxeFixtures())
	{
		SCOPED_TRACE(f.name);
		smart_ptr<movie_def_impl> movie = test::loadMovie(f.movie);
		// Read with a null player here: the constructor lookup needs only the block's own tables.
		smart_ptr<abc_def> b = abc_def::read_block(movie->get_abc_bytes(), nullptr);
		ASSERT_TRUE(b);
		ASSERT_FALSE(f.symbols.empty());
		for (const auto& symbol : f.symbols)
		{
			kx_string name;
			ASSERT_TRUE(movie->get_symbol_class(symbol.first, &name));
			EXPECT_EQ(symbol.second, name.c_str());
			as_3_function* ctor = b->get_class_constructor(name);
			ASSERT_NE(nullptr, ctor);
			// Stays -1 when the independent reader lists no class of that name, which matches no
			// method index and fails the comparison.
			int expected = -1;
			for (const auto& c : f.classes)
				if (c.first == symbol.second)
					expected = c.second;
			EXPECT_EQ(expected, ctor->get_method_index());
			EXPECT_GT(ctor->m_code.size(), 0);
		}
		// The program's own classes are found by their qualified names too.
		for (const auto& c : f.classes)
			EXPECT_EQ(b->m_method[c.second].get_ptr(), b->get_class_constructor(c.first.c_str()));
	}
}

TEST(AbcReader, EveryTruncationOfEveryFixtureFailsCleanly)
{
	// Every cut of the hand-made block and of the plain program; of the larger programs every
	// cut near either end and every seventh between, which still lands in every kind of record.
	struct Block
	{
		std::vector<uint8_t> bytes;
		size_t stride;
	};
	std::vector<Block> blocks = {{test::oneClassBlock({0xD0, 0x30, 0x47}).block(), 1}};
	for (const test::HaxeFixture& f : test::haxeFixtures())
		blocks.push_back({f.block, f.name == "plain" ? 1u : 7u});
	for (const Block& block : blocks)
	{
		const std::vector<uint8_t>& bytes = block.bytes;
		// The full block has to read first; otherwise a refused cut would prove nothing about the
		// cut.
		ASSERT_TRUE(test::readAbc(bytes));
		test::LogLines log;
		for (size_t cut = 0; cut < bytes.size(); ++cut)
		{
			// Written as cut + 256 > size because size - 256 would wrap for a short block. For
			// 1000 bytes, cuts 0 to 255 and 745 to 999 are all tried, and between them only
			// multiples of the stride, such as 259 and 266.
			const bool nearEnd = cut < 256 || cut + 256 > bytes.size();
			if (!nearEnd && cut % block.stride != 0)
				continue;
			// Cut 0 gives an empty block, which must be refused too.
			const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
			ASSERT_FALSE(test::readAbc(part)) << "cut at " << cut;
		}
	}
}

} // namespace
} // namespace swfrt
