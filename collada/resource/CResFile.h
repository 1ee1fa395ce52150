#ifndef PELUNE_COLLADA_CRESFILE_H
#define PELUNE_COLLADA_CRESFILE_H

#include <unordered_map>
#include <vector>

#include "collada/resource/SResolvedAnimation.h"
#include "collada/resource/resFile.h"
#include "collada/resource/resTypes.h"
#include "core/IReferenceCounted.h"
#include "core/String.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{
class IBuffer;
} // namespace video

namespace collada
{

struct SCollada;

//! One cached ".bdae" resource: its image, and the slot table in which the engine keeps
//! what it made for the records (textures, buffers, resolved effects ...), keyed by the
//! address of the slot field in the image.
class CResFile : public IReferenceCounted
{
public:
	//! Loads the file (in place when inMemory and the file is all in memory).
	CResFile(const char* name, io::IReadFile* file, bool inMemory);
	~CResFile() override;

	bool isAccepted() const { return Data.Accepted; }
	const core::stringc& getName() const { return Name; }
	res::File& getData() { return Data; }
	const res::File& getData() const { return Data; }
	const SCollada* getRoot() const { return Data.Accepted ? Data.getRoot() : nullptr; }

	template <class T>
	const T* get(core::ROffset<T> r) const
	{
		return Data.get(r);
	}
	template <class T>
	const T* getArray(const res::vector<T>& v) const
	{
		return v.Count > 0 ? Data.getArray(v.Data, static_cast<u32>(v.Count)) : nullptr;
	}
	const char* getText(res::String s) const { return Data.getText(s); }

	//! What the engine keeps for a slot field of a record (null when nothing).
	void* getSlot(const void* field) const;
	void setSlot(const void* field, void* value);

	//! Keeps another file alive while this one refers into it.
	void holdFile(CResFile* other);
	//! Lets go of the files held (the manager's tear-down breaks cycles this way).
	void releaseHeldFiles();

	//! The file's full path, kept when it has trailing data; null otherwise.
	const char* getFullPath() const { return HasFullPath ? FullPath.c_str() : nullptr; }
	void setFullPath(const char* path);

	//! The animations with their references followed, one per record, in resource order
	//! (filled when the file is processed).
	const std::vector<SResolvedAnimation>& getResolvedAnimations() const { return Animations; }
	std::vector<SResolvedAnimation>& getResolvedAnimations() { return Animations; }
	//! The events record resolved, or null when the file has none.
	const SResolvedEvents* getEvents() const { return HasEvents ? &Events : nullptr; }
	void setEvents(const SResolvedEvents& events, std::vector<const char*>&& names,
				   std::vector<SResolvedEventNames>&& lists);
	//! The checked key data of segment i when it lives in the image; null otherwise.
	const SAnimationData* getResidentData(s32 segment) const;
	void setResidentData(std::vector<const SAnimationData*>&& data) { ResidentData = std::move(data); }

	//! The clip library resolved (clips without a readable name are named "").
	const SResolvedClipLibrary* getClipLibrary() const { return &ClipLibrary; }
	void setClips(std::vector<SResolvedClip>&& clips);

	bool isProcessed() const { return Processed; }
	void setProcessed() { Processed = true; }

	//! Releases the textures, attribute maps and buffers kept for the records.
	void releaseObjects();
	//! Frees the removable chunks once their data is on the GPU (bit 0 geometry, bit 1 skins);
	//! keeps them, with a warning, while a buffer the mask leaves out still reads them.
	void releaseRemovableBuffer(u8 mask);

	static void releaseBuffer(video::IBuffer* buffer);
	static void releaseRemovableBuffer(video::IBuffer* buffer);

private:
	//! The mask bits whose buffers take their data from the removable chunks.
	u8 chunkReaders() const;
	void dropSlot(const void* field);
	void releaseBuffers();

	io::IReadFile* KeptFile;
	core::stringc Name;
	res::File Data;
	std::unordered_map<const void*, void*> Slots;
	std::vector<CResFile*> Held;
	core::stringc FullPath;
	std::vector<SResolvedAnimation> Animations;
	SResolvedEvents Events;
	std::vector<const char*> EventNames;
	std::vector<SResolvedEventNames> EventLists;
	std::vector<const SAnimationData*> ResidentData;
	std::vector<SResolvedClip> Clips;
	SResolvedClipLibrary ClipLibrary;
	bool HasEvents;
	bool HasFullPath;
	bool Processed;
};

} // namespace collada
} // namespace pelune

#endif
