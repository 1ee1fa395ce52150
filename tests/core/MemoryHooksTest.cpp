/*
 * Checks that operator new, the C-style functions, the engine's containers and strings and
 * SAlignedMalloc obtain memory through the application's hooks, and what each does when a hook
 * fails. The support code in AllocHooks counts calls, remembers the last debug file and line, and
 * makes requests fail while a ScopedAllocFailure is alive. Expectations stand after those scopes,
 * because allocations made by the test framework could fail inside them too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "core/MemoryHooks.h"
#include "core/SAlignedMalloc.h"
#include "core/SAllocator.h"
#include "core/String.h"
#include "tests/core/AllocHooks.h"

using namespace pelune;

namespace
{

// Value becomes 17 only through the constructor, so reading 17 proves that it ran.
struct Widget
{
	Widget() : Value(17) {}
	int Value;
};

// The hinted forms may return null; being noexcept, the compiler keeps the null test and
// skips the constructor.
static_assert(noexcept(::operator new(sizeof(Widget), memory::EMH_DEFAULT)), "hinted new must be noexcept");
static_assert(noexcept(::operator new[](sizeof(Widget), memory::EMH_DEFAULT, 0, "", 0)), "hinted new must be noexcept");

TEST(MemoryHooks, EveryFormGoesThroughTheApplicationHooks)
{
	const std::size_t calls = test::allocCalls();
	int* plain = new int(3);
	Widget* hinted = new (memory::EMH_DEFAULT) Widget;
	Widget* array = new (memory::EMH_DEFAULT) Widget[4];
	char* debug = new (memory::EMH_DEFAULT, 0, "Widget.cpp", 42) char[8];
	void* c = pelune_malloc(16);
	void* z = zar_malloc(16);
	// Exactly one hook call for each of the six requests above; nothing else that allocates may be
	// put between them and the first count.
	EXPECT_EQ(test::allocCalls(), calls + 6);
	EXPECT_STREQ(test::lastDebugFile(), "Widget.cpp");
	EXPECT_EQ(test::lastDebugLine(), 42);
	ASSERT_NE(hinted, nullptr);
	EXPECT_EQ(hinted->Value, 17);
	EXPECT_EQ(array[3].Value, 17);
	delete plain;
	delete hinted;
	delete[] array;
	delete[] debug;
	pelune_free(c);
	EXPECT_EQ(zar_free(z), 0);
	// The size is signed, and a negative one is refused with null.
	EXPECT_EQ(pelune_malloc(-1), nullptr);
}

TEST(MemoryHooks, HintedFormsReturnNullWhenTheHookFails)
{
	Widget* w;
	Widget* a;
	void* c;
	{
		test::ScopedAllocFailure fail;
		w = new (memory::EMH_DEFAULT) Widget;
		a = new (memory::EMH_DEFAULT) Widget[8];
		c = pelune_malloc(8);
	}
	EXPECT_EQ(w, nullptr);
	EXPECT_EQ(a, nullptr);
	EXPECT_EQ(c, nullptr);
}

// The plain forms never hand null to code that assumes a valid object.
TEST(MemoryHooks, PlainFormsThrowInsteadOfReturningNull)
{
	bool threw = false;
	bool threwArray = false;
	// Starts non-null, so the null expected later can only come from the nothrow call.
	void* nothrowResult = reinterpret_cast<void*>(1);
	{
		// The requests below are 4096 bytes, well above the 1024 given here.
		test::ScopedAllocFailure fail(1024);
		try
		{
			char* p = new char[4096];
			delete[] p;
		}
		catch (const std::bad_alloc&)
		{
			threwArray = true;
		}
		try
		{
			struct Big
			{
				char Bytes[4096];
			};
			Big* b = new Big;
			delete b;
		}
		catch (const std::bad_alloc&)
		{
			threw = true;
		}
		nothrowResult = ::operator new(4096, std::nothrow);
	}
	EXPECT_TRUE(threw);
	EXPECT_TRUE(threwArray);
	EXPECT_EQ(nothrowResult, nullptr);
}

TEST(MemoryHooks, ContainersAndStringsUseTheEngineAllocator)
{
	const std::size_t calls = test::allocCalls();
	core::stringc s("a text long enough to leave the small-string buffer");
	core::stringw w(L"wide text long enough to leave the small buffer");
	std::vector<int, core::SAllocator<int> > v(100, 5);
	// At least one call each for the two strings and the vector; the lower bound leaves room for
	// extra allocations.
	EXPECT_GE(test::allocCalls(), calls + 3);
	EXPECT_EQ(s.size(), 51u);
	EXPECT_EQ(v[99], 5);

	bool threw = false;
	{
		test::ScopedAllocFailure fail(1024);
		try
		{
			// The new block is requested before the old one is given up, so a failure leaves the
			// vector with its 100 elements.
			v.resize(100000);
		}
		catch (const std::bad_alloc&)
		{
			threw = true;
		}
	}
	EXPECT_TRUE(threw);
	EXPECT_EQ(v.size(), 100u);
}

TEST(MemoryHooks, AlignedMallocAlignsAndReturnsTheStoredStart)
{
	for (std::size_t n : {1u, 7u, 68u, 1000u})
	{
		char* p8 = core::SAlignedMalloc<8>::malloc(n);
		char* p64 = core::SAlignedMalloc<64>::malloc(n);
		ASSERT_NE(p8, nullptr);
		ASSERT_NE(p64, nullptr);
		EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p8) % 8, 0u);
		EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p64) % 64, 0u);
		// Writes all n bytes, since moving the start up to an aligned address must not shorten the
		// usable block.
		std::memset(p8, 1, n);
		std::memset(p64, 2, n);
		core::SAlignedMalloc<8>::free(p8);
		core::SAlignedMalloc<64>::free(p64);
	}
	char* failed;
	{
		test::ScopedAllocFailure fail;
		failed = core::SAlignedMalloc<16>::malloc(32);
	}
	EXPECT_EQ(failed, nullptr);
	core::SAlignedMalloc<16>::free(nullptr);
}

} // namespace
