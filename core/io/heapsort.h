#ifndef PELUNE_CORE_HEAPSORT_H
#define PELUNE_CORE_HEAPSORT_H

#include <utility>

namespace pelune
{
namespace core
{

//! Sinks heap position element within bound max; positions count from 1 (position p is a[p-1]).
template <class T>
inline void heapsink(T* a, int element, int max)
{
	while ((element << 1) < max)
	{
		int j = element << 1;
		if (j + 1 < max && a[j - 1] < a[j])
			j = j + 1;
		if (!(a[element - 1] < a[j - 1]))
			return;
		std::swap(a[element - 1], a[j - 1]);
		element = j;
	}
}

//! In-place, unstable sort by the element type's operator<.
template <class T>
inline void heapsort(T* array, int size)
{
	if (!array || size < 2)
		return;
	for (int i = (size - 1) / 2; i >= 0; --i)
		heapsink(array, i + 1, size + 1);
	for (int i = size - 1; i >= 0; --i)
	{
		std::swap(array[0], array[i]);
		heapsink(array, 1, i + 1);
	}
}

} // namespace core
} // namespace pelune

#endif
