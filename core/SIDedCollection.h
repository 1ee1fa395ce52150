#ifndef PELUNE_CORE_SIDEDCOLLECTION_H
#define PELUNE_CORE_SIDEDCOLLECTION_H

#include <limits>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/SAllocator.h"
#include "core/SStringLess.h"
#include "core/Types.h"

namespace pelune
{
namespace core
{
//! The id that no entry of a collection with 16-bit ids has (its InvalidId); shader, parameter
//! and renderer ids use it for "none".
constexpr u16 InvalidId16 = 0xFFFF;

namespace detail
{

//! Per-entry properties of a collection that keeps none.
struct SIDedCollectionNoProperties
{
};

//! The value of a free or unknown id, and the value a removed slot is reset to.
template <class T>
struct SIDedCollectionValueTraits
{
	static const T& invalidValue()
	{
		static const T value{};
		return value;
	}
};

template <class T>
struct SIsIntrusivePtr : std::false_type
{
};

template <class U>
struct SIsIntrusivePtr<boost::intrusive_ptr<U> > : std::true_type
{
};

template <class P, class C, class Id, class = void>
struct SHasOnRemove : std::false_type
{
};

template <class P, class C, class Id>
struct SHasOnRemove<P, C, Id, decltype(std::declval<P&>().onRemove(std::declval<C*>(), std::declval<Id>()), void())>
	: std::true_type
{
};

//! Names to ids (lowest free id first) with a value and a properties record per id.
//! CountedValues: the value is a counted pointer whose reference count is the entry's use count;
//! otherwise the collection keeps the use count (1 at insert, see grab/drop).
//! An entry is in use elsewhere while its use count is not 1. Names are compared with strcmp and
//! not copied; a managed name (from new[]) is owned and freed with delete[].
template <class T, class TId = u16, bool CountedValues = SIsIntrusivePtr<T>::value,
          class TProperties = SIDedCollectionNoProperties, class TValueTraits = SIDedCollectionValueTraits<T> >
class SIDedCollection
{
	struct SNode
	{
		TId Id;
		u32 UseCount;
	};
	typedef std::map<const char*, SNode, SStringLess, SAllocator<std::pair<const char* const, SNode> > > NameMap;

public:
	typedef T value_type;
	typedef TId id_type;
	typedef TProperties properties_type;

	static constexpr TId InvalidId = std::numeric_limits<TId>::max();

	//! Read-only iteration over the names in name order; the id is `it->second.Id`.
	typedef typename NameMap::const_iterator const_iterator;

	//! owner is what the properties' onRemove(owner, id) receives; null means this collection.
	explicit SIDedCollection(void* owner = nullptr) : Owner(owner), NextId(0), Count(0) {}

	SIDedCollection(const SIDedCollection&) = delete;
	SIDedCollection& operator=(const SIDedCollection&) = delete;

	~SIDedCollection()
	{
		for (Entry& e : Entries)
			freeName(e);
	}

	const_iterator begin() const { return Names.begin(); }
	const_iterator end() const { return Names.end(); }

	TId getId(const char* name) const
	{
		if (!name)
			return InvalidId;
		typename NameMap::const_iterator it = Names.find(name);
		return it == Names.end() ? InvalidId : it->second.Id;
	}

	//! The value of id; the invalid (null) value for a free or out-of-range id.
	const T& get(TId id) const
	{
		return isValid(id) ? Entries[id].Value : TValueTraits::invalidValue();
	}

	//! Name of id, null when free.
	const char* getName(TId id) const { return id < Entries.size() ? Entries[id].Name : nullptr; }

	//! Adds value under name at the lowest free id with default properties. The caller makes names
	//! unique: a name already present (or a null name, or a full id space) is refused with InvalidId
	//! and a managed name then stays the caller's.
	TId insert(const char* name, const T& value, bool managed = false)
	{
		if (!name || NextId == InvalidId)
			return InvalidId;
		const TId id = NextId;
		if (!Names.emplace(name, SNode{id, 1}).second)
			return InvalidId;
		if (id == Entries.size())
			Entries.emplace_back();
		Entry& e = Entries[id];
		e.Value = value;
		e.Properties = TProperties();
		e.Name = name;
		e.Managed = managed;
		++Count;
		do
			++NextId;
		while (NextId < Entries.size() && Entries[NextId].Name);
		return id;
	}

	//! False for a free or out-of-range id, and for an entry in use elsewhere unless forced.
	bool remove(TId id, bool force = false)
	{
		if (!isValid(id))
			return false;
		typename NameMap::iterator node = Names.find(Entries[id].Name);
		if (!force && useCount(Entries[id], node->second) != 1)
			return false;
		callOnRemove(Entries[id].Properties, id);
		Names.erase(node);
		Entry& e = Entries[id];
		freeName(e);
		e.Name = nullptr;
		e.Managed = false;
		e.Value = TValueTraits::invalidValue();
		e.Properties = TProperties();
		--Count;
		if (id < NextId)
			NextId = id;
		while (!Entries.empty() && !Entries.back().Name)
			Entries.pop_back();
		if (NextId > Entries.size())
			NextId = static_cast<TId>(Entries.size());
		return true;
	}

	//! Removes in name order what remove() allows; returns how many went.
	u32 removeAll(bool force = false)
	{
		std::vector<TId, SAllocator<TId> > ids;
		ids.reserve(Names.size());
		for (const auto& n : Names)
			ids.push_back(n.second.Id);
		u32 removed = 0;
		for (TId id : ids)
			if (remove(id, force))
				++removed;
		return removed;
	}

	u32 removeUnused() { return removeAll(false); }

	//! Re-keys a live entry under a free name with fresh properties; the id and use count stay.
	//! On failure a managed name stays the caller's.
	bool rename(TId id, const char* name, bool managed = false)
	{
		if (!isValid(id) || !name || Names.find(name) != Names.end())
			return false;
		Entry& e = Entries[id];
		typename NameMap::iterator node = Names.find(e.Name);
		const SNode keep = node->second;
		Names.erase(node);
		freeName(e);
		Names.emplace(name, keep);
		e.Name = name;
		e.Managed = managed;
		e.Properties = TProperties();
		return true;
	}

	//! Properties of id; for a free or out-of-range id a scratch record reset to defaults.
	TProperties& getProperties(TId id)
	{
		if (isValid(id))
			return Entries[id].Properties;
		Scratch = TProperties();
		return Scratch;
	}

	//! Use count of a collection-counted entry plus or minus one (ignored for bad ids).
	void grab(TId id)
	{
		if (isValid(id))
			++Names.find(Entries[id].Name)->second.UseCount;
	}
	void drop(TId id)
	{
		if (isValid(id))
			--Names.find(Entries[id].Name)->second.UseCount;
	}

	//! Whether the entry is referenced beyond the collection's own hold.
	bool isUsed(TId id) const
	{
		if (!isValid(id))
			return false;
		return useCount(Entries[id], Names.find(Entries[id].Name)->second) != 1;
	}

	bool isValid(TId id) const { return id < Entries.size() && Entries[id].Name != nullptr; }

	//! Number of live entries.
	u32 size() const { return Count; }

	//! Highest id in the entry array, InvalidId when empty.
	TId getMaxID() const { return Entries.empty() ? InvalidId : static_cast<TId>(Entries.size() - 1); }

	//! The id the next insert takes.
	TId getNextId() const { return NextId; }

private:
	struct Entry
	{
		Entry() : Value(TValueTraits::invalidValue()), Properties(), Name(nullptr), Managed(false) {}
		T Value;
		TProperties Properties;
		const char* Name;
		bool Managed;
	};

	static u32 useCount(const Entry& e, const SNode& node)
	{
		if constexpr (CountedValues)
			return e.Value ? static_cast<u32>(e.Value->getReferenceCount()) : 0u;
		else
			return node.UseCount;
	}

	void callOnRemove(TProperties& p, TId id)
	{
		if constexpr (SHasOnRemove<TProperties, void, TId>::value)
			p.onRemove(Owner ? Owner : static_cast<void*>(this), id);
	}

	static void freeName(Entry& e)
	{
		if (e.Managed && e.Name)
			delete[] e.Name;
	}

	void* Owner;
	NameMap Names;
	std::vector<Entry, SAllocator<Entry> > Entries;
	TProperties Scratch;
	TId NextId;
	u32 Count;
};

} // namespace detail
} // namespace core
} // namespace pelune

#endif
