#ifndef SWFRT_BASE_HASH_H
#define SWFRT_BASE_HASH_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "swfrt/base/allocator.h"
#include "swfrt/base/hash_functors.h"
#include "swfrt/base/log.h"

namespace swfrt
{

//! An open hash table on the player's heap: a power-of-two block of slots (at least 4) that
//! doubles when more than two thirds full. Collisions probe for a free slot and link it into
//! the chain of their natural slot, so an entry never leaves the table on a collision.
template <typename K, typename V, typename H = fixed_size_hash<K> >
class hash
{
public:
	//! A slot: next in chain (-2 free, -1 end, else a slot index) and the stored hash (all bits
	//! set: a removed entry that still links its chain). Key and value live only in used slots.
	struct entry
	{
		int next_in_chain;
		uint32_t hash_value;
		K first;
		V second;

		bool is_free() const { return next_in_chain == -2; }
		bool is_removed() const { return hash_value == k_removed; }
		bool is_live() const { return !is_free() && !is_removed(); }
	};

	class const_iterator
	{
	public:
		const_iterator(const hash* owner, int index) : m_owner(owner), m_index(index) { skip(); }
		const entry& operator*() const { return m_owner->get_slot(m_index); }
		const entry* operator->() const { return &m_owner->get_slot(m_index); }
		const_iterator& operator++()
		{
			++m_index;
			skip();
			return *this;
		}
		bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
		bool operator!=(const const_iterator& other) const { return m_index != other.m_index; }

	private:
		void skip()
		{
			while (m_index < m_owner->slot_count() && !m_owner->get_slot(m_index).is_live())
				++m_index;
		}

		const hash* m_owner;
		int m_index;
	};

	hash() : m_table(nullptr) {}
	hash(const hash& other) : m_table(nullptr) { *this = other; }
	hash(hash&& other) noexcept : m_table(other.m_table) { other.m_table = nullptr; }
	~hash() { clear(); }

	hash& operator=(const hash& other)
	{
		if (this == &other)
			return *this;
		clear();
		if (other.size() > 0)
			copy_slots(other);
		return *this;
	}

	int size() const { return m_table ? m_table->entry_count : 0; }
	bool is_empty() const { return size() == 0; }
	//! 0 for an empty hash.
	int slot_count() const { return m_table ? m_table->size_mask + 1 : 0; }
	const entry& get_slot(int index) const { return slots()[index]; }
	const_iterator begin() const { return const_iterator(this, 0); }
	const_iterator end() const { return const_iterator(this, slot_count()); }

	//! Adds without looking for the key first. False (with a log line) when no slot was left
	//! and the heap could not give a bigger table.
	bool add(const K& key, const V& value) { return add_entry(K(key), V(value)); }

	//! The slot holding key, or -1.
	int find_index(const K& key) const
	{
		if (!m_table)
			return -1;
		const uint32_t h = compute_hash(key);
		int index = static_cast<int>(h & m_table->size_mask);
		const entry* e = &slots()[index];
		if (e->is_free() || (e->is_live() && natural_slot(*e) != index))
			return -1;
		for (;;)
		{
			if (e->hash_value == h && e->first == key)
				return index;
			if (e->next_in_chain == -1)
				return -1;
			index = e->next_in_chain;
			e = &slots()[index];
		}
	}

	bool get(const K& key, V* out) const
	{
		const int index = find_index(key);
		if (index < 0)
			return false;
		if (out)
			*out = slots()[index].second;
		return true;
	}

	//! The value stored for key, or null.
	V* find(const K& key)
	{
		const int index = find_index(key);
		return index < 0 ? nullptr : &slots()[index].second;
	}

	//! Overwrites the value of key, or adds it.
	bool set(const K& key, const V& value)
	{
		const int index = find_index(key);
		if (index < 0)
			return add(key, value);
		slots()[index].second = value;
		return true;
	}

	bool remove(const K& key)
	{
		const int index = find_index(key);
		if (index < 0)
			return false;
		entry& e = slots()[index];
		const int natural = natural_slot(e);
		destroy(e);
		if (natural == index)
		{
			// The chain head: keep the link to the rest of the chain.
			if (e.next_in_chain == -1)
				mark_free(e);
			else
				e.hash_value = k_removed;
		}
		else
		{
			predecessor(natural, index).next_in_chain = e.next_in_chain;
			mark_free(e);
		}
		--m_table->entry_count;
		return true;
	}

	//! Room for n entries without growing.
	void resize(int n)
	{
		const int count = size();
		set_raw_capacity((n > count ? n : count) * 3 / 2);
	}

	//! Slot count: the smallest power of two not below n, at least 4; n <= 0 clears.
	bool set_raw_capacity(int n)
	{
		if (n <= 0)
		{
			clear();
			return true;
		}
		int slots_wanted = 4;
		while (slots_wanted < n)
			slots_wanted <<= 1;
		if (slots_wanted == slot_count())
			return true;
		return rebuild(slots_wanted);
	}

	void clear()
	{
		if (!m_table)
			return;
		for (int i = 0; i < slot_count(); ++i)
		{
			entry& e = slots()[i];
			if (e.is_live())
				destroy(e);
			mark_free(e);
		}
		free_internal(m_table, table_bytes(slot_count()));
		m_table = nullptr;
	}

private:
	static const uint32_t k_removed = 0xFFFFFFFFu;

	struct table
	{
		int entry_count;
		int size_mask;
	};

	static std::size_t slots_offset() { return (sizeof(table) + alignof(entry) - 1) / alignof(entry) * alignof(entry); }
	static std::size_t table_bytes(int slot_count) { return slots_offset() + sizeof(entry) * static_cast<std::size_t>(slot_count); }
	entry* slots() const { return reinterpret_cast<entry*>(reinterpret_cast<char*>(m_table) + slots_offset()); }

	static uint32_t compute_hash(const K& key)
	{
		const uint32_t h = H()(key);
		return h == k_removed ? h & ~0x8000u : h;
	}

	int natural_slot(const entry& e) const { return static_cast<int>(e.hash_value & m_table->size_mask); }

	entry& predecessor(int chain_start, int index) const
	{
		int i = chain_start;
		while (slots()[i].next_in_chain != index)
			i = slots()[i].next_in_chain;
		return slots()[i];
	}

	static void mark_free(entry& e)
	{
		e.next_in_chain = -2;
		e.hash_value = 0;
	}

	static void destroy(entry& e)
	{
		e.first.~K();
		e.second.~V();
	}

	static void construct(entry& e, K&& key, V&& value, int next, uint32_t h)
	{
		::new (static_cast<void*>(&e.first)) K(std::move(key));
		::new (static_cast<void*>(&e.second)) V(std::move(value));
		e.next_in_chain = next;
		e.hash_value = h;
	}

	static void relocate(entry& to, entry& from)
	{
		construct(to, std::move(from.first), std::move(from.second), from.next_in_chain, from.hash_value);
		destroy(from);
	}

	//! A free slot after index by linear probing, or -1 when every slot is used.
	int find_free(int index) const
	{
		for (int step = 1; step <= m_table->size_mask; ++step)
		{
			const int candidate = (index + step) & m_table->size_mask;
			if (slots()[candidate].is_free())
				return candidate;
		}
		return -1;
	}

	bool make_room()
	{
		if (!m_table)
			return set_raw_capacity(8);
		if (m_table->entry_count * 3 > slot_count() * 2)
			set_raw_capacity(slot_count() * 2);
		return true;
	}

	bool add_entry(K&& key, V&& value)
	{
		if (!make_room())
			return false;
		const uint32_t h = compute_hash(key);
		const int index = static_cast<int>(h & m_table->size_mask);
		entry& natural = slots()[index];
		if (natural.is_free() || natural.is_removed())
		{
			construct(natural, std::move(key), std::move(value), natural.is_free() ? -1 : natural.next_in_chain, h);
			++m_table->entry_count;
			return true;
		}
		const int blank = find_free(index);
		if (blank < 0)
		{
			// Removed heads fill the rest: a fresh table of the same size drops them.
			if (!rebuild(slot_count()) || find_free(0) < 0)
			{
				log_error("error: hash table full, entry dropped\n");
				return false;
			}
			return add_entry(std::move(key), std::move(value));
		}
		const int collided = natural_slot(natural);
		if (collided == index)
		{
			relocate(slots()[blank], natural);
			construct(natural, std::move(key), std::move(value), blank, h);
		}
		else
		{
			predecessor(collided, index).next_in_chain = blank;
			relocate(slots()[blank], natural);
			construct(natural, std::move(key), std::move(value), -1, h);
		}
		++m_table->entry_count;
		return true;
	}

	//! An empty table of slot_count free slots, or null.
	static table* allocate_table(int slot_count)
	{
		table* t = static_cast<table*>(malloc_internal(table_bytes(slot_count), swf::MEMHINT_DEFAULT));
		if (!t)
			return nullptr;
		t->entry_count = 0;
		t->size_mask = slot_count - 1;
		entry* s = reinterpret_cast<entry*>(reinterpret_cast<char*>(t) + slots_offset());
		for (int i = 0; i < slot_count; ++i)
			mark_free(s[i]);
		return t;
	}

	//! The same slots, chains and order as other's, so that duplicate keys resolve alike.
	void copy_slots(const hash& other)
	{
		m_table = allocate_table(other.slot_count());
		if (!m_table)
		{
			log_error("error: hash table copy dropped, out of memory\n");
			return;
		}
		for (int i = 0; i < other.slot_count(); ++i)
		{
			const entry& from = other.get_slot(i);
			entry& to = slots()[i];
			if (from.is_live())
				construct(to, K(from.first), V(from.second), from.next_in_chain, from.hash_value);
			else
			{
				to.next_in_chain = from.next_in_chain;
				to.hash_value = from.hash_value;
			}
		}
		m_table->entry_count = other.size();
	}

	//! Removed entries stay only as chain heads.
	bool starts_chain(int index) const
	{
		const entry& e = slots()[index];
		return e.is_removed() || (e.is_live() && natural_slot(e) == index);
	}

	//! A chain runs from the newest entry to the oldest, and a key added twice resolves to the
	//! newer one: the chain is reversed in place and re-added from its oldest entry, so that the
	//! newer entry comes first again in the fresh table.
	void move_chain_oldest_first(int head, hash* fresh)
	{
		int previous = -1;
		int index = head;
		while (index != -1)
		{
			const int next = slots()[index].next_in_chain;
			slots()[index].next_in_chain = previous;
			previous = index;
			index = next;
		}
		for (index = previous; index != -1; index = slots()[index].next_in_chain)
		{
			entry& e = slots()[index];
			if (e.is_live())
				fresh->add_entry(std::move(e.first), std::move(e.second));
		}
	}

	bool rebuild(int new_slot_count)
	{
		hash fresh;
		fresh.m_table = allocate_table(new_slot_count);
		if (!fresh.m_table)
			return false;
		for (int i = 0; i < slot_count(); ++i)
		{
			if (starts_chain(i))
				move_chain_oldest_first(i, &fresh);
		}
		clear();
		m_table = fresh.m_table;
		fresh.m_table = nullptr;
		return true;
	}

	table* m_table;
};

} // namespace swfrt

#endif
