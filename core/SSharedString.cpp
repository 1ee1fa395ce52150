/*
 * Interns texts: equal strings share one block in a chained hash table, so holders can compare
 * addresses. SData::get() hashes the text, looks it up and, when asked to create, inserts a block
 * with count 0; the holder raises the count and calls release() once it is back at 0, which
 * unlinks and frees the block. The table sits behind the global Heap pointer, set by the
 * registered start-up step and cleared at tear-down. get() needs it in place, while release() also
 * works after it is gone.
 */
#include "core/SSharedString.h"

#include <new>

#include "core/Initialization.h"
#include "core/MemoryHooks.h"
#include "core/os.h"

namespace pelune
{
namespace core
{
namespace detail
{
namespace
{
namespace sharedstring {

typedef SSharedStringHeapEntry::SData SData;

// Bucket counts follow the classic Boost prime policy.
const u32 Primes[] = {5u, 11u, 17u, 29u, 37u, 53u, 67u, 79u, 97u, 131u, 193u, 257u, 389u, 521u, 769u, 1031u,
	1543u, 2053u, 3079u, 6151u, 12289u, 24593u, 49157u, 98317u, 196613u, 393241u, 786433u, 1572869u, 3145739u,
	6291469u, 12582917u, 25165843u, 50331653u, 100663319u, 201326611u, 402653189u, 805306457u, 1610612741u,
	3221225473u, 4294967291u};

// A request above the last prime gets that last prime; otherwise 16, for example, gives 17. The
// u64 argument lets insert() ask for more than 32 bits without wrapping.
u32 nextPrime(u64 atLeast)
{
	for (u32 p : Primes)
		if (p >= atLeast)
			return p;
	return Primes[sizeof(Primes) / sizeof(Primes[0]) - 1];
}

// Boost's hash_combine over each character, taken as a signed byte.
u32 hashText(const char* text)
{
	// For "a" the single round gives 0x61 + 0x9E3779B9 = 0x9E377A1A. Going through s8 makes bytes
	// from 0x80 up hash alike whether plain char is signed or not.
	u32 h = 0;
	for (const char* c = text; *c; ++c)
		h ^= static_cast<u32>(static_cast<s32>(static_cast<s8>(*c))) + 0x9E3779B9u + (h << 6) + (h >> 2);
	return h;
}

struct SNode
{
	SNode* Next;
	SData* Data;
	// Full hash, kept so that rehash() can place the node again without reading its text and
	// find() can skip strcmp where hashes differ.
	u32 Hash;
};

//! Chained hash set of interned blocks with a maximum load factor of 1.
class CSharedStringHeap
{
public:
	static CSharedStringHeap* create()
	{
		CSharedStringHeap* heap = new (memory::EMH_DEFAULT) CSharedStringHeap;
		// find() and insert() take hash % BucketCount, so a first table must exist before the heap
		// is handed out.
		if (heap && !heap->rehash(nextPrime(11)))
		{
			delete heap;
			heap = nullptr;
		}
		return heap;
	}

	~CSharedStringHeap()
	{
		// Frees the nodes but not their blocks, which strings still alive hold and free later
		// through release().
		for (u32 b = 0; b < BucketCount; ++b)
			for (SNode* n = Buckets[b]; n;)
			{
				SNode* next = n->Next;
				delete n;
				n = next;
			}
		delete[] Buckets;
	}

	SData* find(const char* text, u32 hash) const
	{
		for (SNode* n = Buckets[hash % BucketCount]; n; n = n->Next)
			if (n->Hash == hash && std::strcmp(n->Data->getText(), text) == 0)
				return n->Data;
		return nullptr;
	}

	SData* insert(const char* text, u32 hash)
	{
		// With 11 buckets the eleventh insert (Count is 10) grows the table: 10 + 5 = 15, and
		// nextPrime(16) gives 17. Growing comes before linking because the bucket index depends on
		// the table size.
		if (Count + 1 >= MaxLoad)
		{
			const u64 grown = Count + Count / 2 > Count + 1 ? Count + Count / 2 : Count + 1;
			const u32 buckets = nextPrime(grown + 1);
			if (buckets != BucketCount && !rehash(buckets))
				return nullptr;
		}
		SNode* node = new (memory::EMH_DEFAULT) SNode;
		if (!node)
			return nullptr;
		if (!commit(node, text))
		{
			delete node;
			return nullptr;
		}
		node->Hash = hash;
		SNode*& bucket = Buckets[hash % BucketCount];
		node->Next = bucket;
		bucket = node;
		++Count;
		return node->Data;
	}

	//! Unlinks the node of this very block; false when the heap does not know it.
	bool remove(const SData* block)
	{
		// The hash is recomputed from the text, so the characters must not change while interned.
		// Addresses are compared because a block that outlived an earlier heap may hold the same
		// text as one in this heap.
		for (SNode** link = &Buckets[hashText(block->getText()) % BucketCount]; *link; link = &(*link)->Next)
		{
			if ((*link)->Data == block)
			{
				SNode* node = *link;
				*link = node->Next;
				delete node;
				--Count;
				return true;
			}
		}
		return false;
	}

	std::size_t getCount() const { return Count; }
	std::size_t getBucketCount() const { return BucketCount; }

private:
	CSharedStringHeap() : Buckets(nullptr), BucketCount(0), Count(0), MaxLoad(0) {}

	static bool commit(SNode* node, const char* text)
	{
		const std::size_t length = std::strlen(text);
		// Four bytes of count, the text and its zero: "hello" takes 10 bytes, while "a" is raised
		// from 6 to 8.
		const std::size_t bytes = length + 5 > 8 ? length + 5 : 8;
		void* block = ::operator new[](bytes, memory::EMH_DEFAULT);
		if (!block)
			return false;
		SData* data = static_cast<SData*>(block);
		data->ReferenceCount = 0;
		std::memcpy(const_cast<char*>(data->getText()), text, length + 1);
		node->Data = data;
		return true;
	}

	bool rehash(u32 buckets)
	{
		// Allocated before the old table is touched, so a failure leaves the heap usable as it
		// was.
		SNode** fresh = new (memory::EMH_DEFAULT) SNode*[buckets];
		if (!fresh)
			return false;
		for (u32 b = 0; b < buckets; ++b)
			fresh[b] = nullptr;
		for (u32 b = 0; b < BucketCount; ++b)
			for (SNode* n = Buckets[b]; n;)
			{
				SNode* next = n->Next;
				SNode*& target = fresh[n->Hash % buckets];
				n->Next = target;
				target = n;
				n = next;
			}
		delete[] Buckets;
		Buckets = fresh;
		BucketCount = buckets;
		MaxLoad = buckets;
		return true;
	}

	SNode** Buckets;
	u32 BucketCount;
	std::size_t Count;
	std::size_t MaxLoad;
};

CSharedStringHeap* Heap = nullptr;

void sharedStringHeapStep(bool setUp)
{
	if (setUp)
	{
		if (!Heap)
			Heap = CSharedStringHeap::create();
		if (!Heap)
			os::Printer::log("Could not create the shared string heap", ELL_ERROR);
		return;
	}
	if (!Heap)
		return;
	// Strings still alive are reported, not freed. Heap becomes null below so that their later
	// release() skips the lookup.
	if (Heap->getCount() != 0)
		os::Printer::log("Shared string objects not properly cleaned up", ELL_ERROR);
	delete Heap;
	Heap = nullptr;
}

} // namespace sharedstring

} // namespace

void registerSharedStringHeapInit()
{
	// Reached from the static initialiser below and from callers that need this step registered
	// before their own; the flag keeps it to one registration.
	static bool registered = false;
	if (!registered)
	{
		registered = true;
		registerInitStep(sharedstring::sharedStringHeapStep, "shared-string heap");
	}
}

bool isSharedStringHeapActive() { return sharedstring::Heap != nullptr; }
std::size_t getSharedStringCount() { return sharedstring::Heap ? sharedstring::Heap->getCount() : 0; }
std::size_t getSharedStringBucketCount() { return sharedstring::Heap ? sharedstring::Heap->getBucketCount() : 0; }

sharedstring::SData* SSharedStringHeapEntry::SData::get(const char* text, bool create)
{
	if (!text || !*text)
		return nullptr;
	if (!sharedstring::Heap)
	{
		if (create)
			os::Printer::logf(ELL_ERROR, "Shared string \"%s\" used before the engine was initialised", text);
		return nullptr;
	}
	const u32 hash = sharedstring::hashText(text);
	sharedstring::SData* data = sharedstring::Heap->find(text, hash);
	if (data || !create)
		return data;
	data = sharedstring::Heap->insert(text, hash);
	if (!data)
		os::Printer::log("Out of memory for a shared string", ELL_ERROR);
	return data;
}

void SSharedStringHeapEntry::SData::release(sharedstring::SData* block)
{
	if (!block)
		return;
	// A string that outlived the heap's tear-down is only freed.
	if (sharedstring::Heap)
		sharedstring::Heap->remove(block);
	::operator delete[](block, memory::EMH_DEFAULT);
}

namespace
{
namespace sharedstring {

const bool Registered = (registerSharedStringHeapInit(), true);

} // namespace sharedstring
}

} // namespace detail
} // namespace core
} // namespace pelune
