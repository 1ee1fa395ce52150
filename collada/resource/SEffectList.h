#ifndef PELUNE_COLLADA_SEFFECTLIST_H
#define PELUNE_COLLADA_SEFFECTLIST_H

#include <vector>

#include "collada/resource/CColladaDatabase.h"
#include "core/ProcessBuffer.h"

namespace pelune
{
namespace collada
{

//! The effects one material renderer is built from, in order: the first is the effect the
//! renderer is named after, later ones add techniques and parameters. Each entry keeps its
//! file through a handle of its own. Nodes live in the scratch heap.
struct SEffectList
{
	struct SEntry
	{
		CColladaDatabase Database;
		const SEffect* Effect;
	};

	void add(const CColladaDatabase& database, const SEffect* effect) { Entries.push_back(SEntry{database, effect}); }

	std::vector<SEntry, core::SProcessBufferAllocator<SEntry> > Entries;
};

} // namespace collada
} // namespace pelune

#endif
