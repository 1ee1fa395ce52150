#ifndef PELUNE_COLLADA_CRESVALIDATOR_H
#define PELUNE_COLLADA_CRESVALIDATOR_H

#include <unordered_set>

#include "collada/resource/SCollada.h"

namespace pelune
{
namespace res
{
class File;
} // namespace res

namespace collada
{

//! Walks every record of an image that the engine reads and checks that each reference,
//! text and count fits the image and that record indices lie inside their tables. The
//! first fault is logged and refuses the file.
class CResValidator
{
public:
	explicit CResValidator(const res::File& file) : File(file), Root(nullptr), Fault(nullptr), ChunkFault(false), Depth(0) {}

	bool run();

	//! Longest image path (with its terminator) the texture requests take.
	static const u32 MaxImagePath = 128;
	//! Deepest node tree accepted.
	static const u32 MaxNodeDepth = 256;

private:
	template <class T>
	const T* array(core::ROffset<T> r, s32 count, const char* what);
	template <class T>
	const T* vec(const res::vector<T>& v, const char* what) { return array(v.Data, v.Count, what); }
	template <class T>
	const T* optional(core::ROffset<T> r, const char* what) { return r.isNull() ? nullptr : array(r, 1, what); }
	void text(res::String s, const char* what);
	void bytes(core::ROffset<u8> r, u32 count, const char* what);
	//! Vertex, index and influence bytes: the only data a removable chunk may hold.
	void bufferData(core::ROffset<u8> r, u32 count, const char* what);
	void outsideChunks(u32 reference, const char* what);
	void fail(const char* what);

	void animations();
	void events();
	void effects();
	void effect(const SEffect& e);
	void profile(const SEffectProfile& p, u32 kind);
	void sampler(core::ROffset<u8> value, u32 count, const char* what);
	void materials();
	void geometry(const SGeometry& g);
	void mesh(const SMesh& m);
	void controllers();
	void emitters();
	void visualScenes();
	void nodes(core::ROffset<SNode> r, s32 count);
	void node(const SNode& n);
	void instances(const res::vector<SInstanceEntry>& v);
	void instance(const SInstanceEntry& e);
	template <class T>
	void geometryInstance(const T& g);

	const res::File& File;
	const SCollada* Root;
	const char* Fault;
	bool ChunkFault;
	u32 Depth;
	//! Offsets of the node records met so far, over every visual scene.
	std::unordered_set<u32> SeenNodes;
};

} // namespace collada
} // namespace pelune

#endif
