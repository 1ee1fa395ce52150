#ifndef PELUNE_COLLADA_CANIMATIONRESOLVER_H
#define PELUNE_COLLADA_CANIMATIONRESOLVER_H

#include "collada/resource/SResolvedAnimation.h"

namespace pelune
{
namespace collada
{

class CResFile;
class CColladaDatabase;

//! Resolves the animations and the events of a file being processed: follows their
//! references once, chooses each animation's track and checks that every key the track will
//! read lies inside the image. An animation whose keys do not fit gets no track (it is never
//! evaluated) and a line in the log; events that do not fit are dropped the same way.
class CAnimationResolver
{
public:
	explicit CAnimationResolver(CResFile& file);

	void run();

private:
	SResolvedAnimation resolve(const SAnimation& a) const;
	bool checkKeys(const SResolvedAnimation& r, u32 bytes, u32 components, bool perChannel) const;
	bool checkVector(const SAnimationSegment& segment, s32 index, u32 elementBytes, u32 elements, u32* count) const;
	//! The target's rest value in the image when bytes of it are readable, else null.
	const void* restValue(const SResolvedAnimation& r, u32 bytes) const;
	//! The records at r, or null when they lie in a removable chunk or outside the image.
	template <class T>
	const T* resident(core::ROffset<T> r, u32 count) const;
	const char* residentText(res::String s) const;
	void resolveSegments();
	void resolveEvents();
	//! Whether the names the first keyCount keys list could all have references of their own
	//! in the image.
	bool eventNamesFitImage(const SEventNames* lists, u32 listCount, u32 keyCount) const;
	void resolveClips();

	CResFile& File;
	const SCollada* Root;
	const SAnimationSegment* Segments;
	s32 SegmentCount;
};

} // namespace collada
} // namespace pelune

#endif
