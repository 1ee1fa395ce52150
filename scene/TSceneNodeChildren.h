/*
 * Presents a child list as a range of node pointers, so callers can loop over it without knowing
 * the list type. The view keeps a reference to the list and its iterators wrap the list's own, so
 * nothing is copied. The list must therefore outlive the view, and a change that invalidates list
 * iterators invalidates these too.
 */
#ifndef PELUNE_SCENE_TSCENENODECHILDREN_H
#define PELUNE_SCENE_TSCENENODECHILDREN_H

#include <cstddef>
#include <iterator>

#include "core/Types.h"

namespace pelune
{
namespace scene
{

//! The children of a node in insertion order, seen as a range of node pointers.
template <class Node, class List>
class TSceneNodeChildren
{
public:
	class const_iterator
	{
	public:
		typedef std::forward_iterator_tag iterator_category;
		typedef Node* value_type;
		typedef std::ptrdiff_t difference_type;
		typedef Node* const* pointer;
		typedef Node* reference;

		const_iterator() {}
		explicit const_iterator(typename List::const_iterator it) : It(it) {}
		// The address of the element is the node itself, so the list must yield nodes, not
		// pointers. The cast removes the const that comes from the const list.
		Node* operator*() const { return const_cast<Node*>(&*It); }
		const_iterator& operator++()
		{
			++It;
			return *this;
		}
		const_iterator operator++(int)
		{
			const_iterator old = *this;
			++It;
			return old;
		}
		bool operator==(const const_iterator& o) const { return It == o.It; }
		bool operator!=(const const_iterator& o) const { return It != o.It; }

	private:
		typename List::const_iterator It;
	};
	typedef const_iterator iterator;

	explicit TSceneNodeChildren(const List& list) : Items(list) {}

	const_iterator begin() const { return const_iterator(Items.begin()); }
	const_iterator end() const { return const_iterator(Items.end()); }
	u32 size() const { return static_cast<u32>(Items.size()); }
	bool empty() const { return Items.empty(); }
	// front and back need a non-empty list; test empty() first.
	Node* front() const { return const_cast<Node*>(&Items.front()); }
	Node* back() const { return const_cast<Node*>(&Items.back()); }

private:
	const List& Items;
};

} // namespace scene
} // namespace pelune

#endif
