/*
 * Loads a resource image, checks it, and keeps the runtime objects built from its records. The
 * constructor either uses the file's memory directly or goes through a reader, then validates the
 * image and holds the external files it refers to. Textures and buffers are not stored in the
 * records but in Slots, keyed by the address of a record field, so teardown walks the records
 * again to find them. That makes order matter: objects are released while the image and the held
 * files are still there.
 */
#include "collada/resource/CResFile.h"

#include "collada/resource/CResFileManager.h"
#include "collada/resource/CResFileReader.h"
#include "collada/resource/CResValidator.h"
#include "collada/resource/SCollada.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "video/driver/IBuffer.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace collada
{

CResFile::CResFile(const char* name, io::IReadFile* file, bool inMemory)
	: IReferenceCounted(1), KeptFile(nullptr), Name(name ? name : ""), Events(), ClipLibrary(), HasEvents(false), HasFullPath(false), Processed(false)
{
	Data.Holder = this;
	if (!file)
		return;
	// Data.Image points straight into the file's buffer here, so the file stays referenced until
	// the destructor. The upper size bound is the largest signed 32-bit value.
	if (inMemory && file->isAllInMemory() && file->getSize() > 0 && file->getSize() <= 0x7FFFFFFFL)
	{
		KeptFile = file;
		KeptFile->grab();
		Data.Image = static_cast<u8*>(file->getBuffer());
		Data.ImageSize = static_cast<u32>(file->getSize());
		Data.Accepted = Data.Init() == 0;
	}
	else
	{
		CResFileManager* manager = CResFileManager::Inst;
		io::IReadFile* read = manager ? manager->getReadFile(file) : file;
		// The reader's file is dropped below; without a manager this extra grab keeps that drop
		// from taking the caller's reference.
		if (!manager && read)
			read->grab();
		if (read)
		{
			CResFileReader reader(read);
			Data.Init(&reader);
			read->drop();
		}
		else
			os::Printer::log("Resource image refused: the zip wrapping holds no image", Name.c_str(), ELL_ERROR);
	}
	// Runs before the external files are looked up; a refused image holds no other files.
	if (Data.Accepted && !CResValidator(Data).run())
		Data.Accepted = false;
	if (!Data.Accepted)
		return;
	// External files in use must live as long as this one, so they are referenced. Its own data is
	// left out.
	for (u32 s = 0; s < 2; ++s)
	{
		const res::File* used = Data.getUsedExternal(s);
		if (used && used != &Data && used->Holder)
			holdFile(static_cast<CResFile*>(used->Holder));
	}
}

CResFile::~CResFile()
{
	// Finding the slots needs the records, so this comes before the held files and the image go.
	releaseObjects();
	releaseHeldFiles();
	if (KeptFile)
	{
		// The image was the kept file's memory.
		Data.Image = nullptr;
		KeptFile->drop();
	}
}

void* CResFile::getSlot(const void* field) const
{
	std::unordered_map<const void*, void*>::const_iterator it = Slots.find(field);
	return it == Slots.end() ? nullptr : it->second;
}

// Storing null erases the entry, so getSlot answers null for cleared and unset fields alike.
void CResFile::setSlot(const void* field, void* value)
{
	if (value)
		Slots[field] = value;
	else
		Slots.erase(field);
}

void CResFile::setEvents(const SResolvedEvents& events, std::vector<const char*>&& names,
						 std::vector<SResolvedEventNames>&& lists)
{
	EventNames = std::move(names);
	EventLists = std::move(lists);
	// The copied struct still carries the caller's Lists pointer, which is then aimed at the
	// vector now owned here.
	Events = events;
	Events.Lists = EventLists.data();
	HasEvents = true;
}

void CResFile::setClips(std::vector<SResolvedClip>&& clips)
{
	Clips = std::move(clips);
	// Points into Clips, so a later change to that vector has to renew this as well.
	ClipLibrary = SResolvedClipLibrary{static_cast<s32>(Clips.size()), Clips.data()};
}

const SAnimationData* CResFile::getResidentData(s32 segment) const
{
	return segment >= 0 && static_cast<std::size_t>(segment) < ResidentData.size() ? ResidentData[segment] : nullptr;
}

void CResFile::holdFile(CResFile* other)
{
	// Holding itself would keep the count from reaching zero, and a file already at 0 can no
	// longer be kept alive by a grab. Duplicates are refused below, so one file costs one
	// reference.
	if (!other || other == this || other->getReferenceCount() == 0)
		return;
	for (CResFile* f : Held)
		if (f == other)
			return;
	other->grab();
	Held.push_back(other);
}

void CResFile::releaseHeldFiles()
{
	// Swapped out first: a drop may destroy a file, and code run by that then finds Held already
	// empty.
	std::vector<CResFile*> held;
	held.swap(Held);
	for (CResFile* f : held)
		f->drop();
}

void CResFile::setFullPath(const char* path)
{
	HasFullPath = path != nullptr;
	FullPath = path ? path : "";
}

void CResFile::dropSlot(const void* field)
{
	if (IReferenceCounted* object = static_cast<IReferenceCounted*>(getSlot(field)))
	{
		// Cleared before the drop, so the slot is not left pointing at a destroyed object.
		setSlot(field, nullptr);
		object->drop();
	}
}

void CResFile::releaseBuffer(video::IBuffer* buffer)
{
	if (!buffer)
		return;
	// Others still draw from it: detach it from the image memory first.
	if (buffer->getReferenceCount() >= 2)
		buffer->reset(buffer->hasGLObject() ? buffer->getSize() : 0, nullptr, true);
}

// Makes a buffer independent of the chunk memory: with a GL object its data pointer is reset to
// null, without one borrowed data is copied. A buffer that owns its data and has no GL object is
// left as it is.
void CResFile::releaseRemovableBuffer(video::IBuffer* buffer)
{
	if (!buffer)
		return;
	if (buffer->hasGLObject())
		buffer->reset(buffer->getSize(), nullptr, true);
	else if (!buffer->ownsData())
	{
		os::Printer::log("Buffer released is not in VRAM", ELL_WARNING);
		buffer->copy();
	}
}

void CResFile::releaseBuffers()
{
	const SCollada* root = getRoot();
	const SGeometry* g = root ? getArray(root->Geometries) : nullptr;
	for (s32 i = 0; g && i < root->Geometries.Count; ++i)
	{
		const SMesh* m = g[i].NotBuilt ? nullptr : get(g[i].Mesh);
		if (!m)
			continue;
		// Vertex and index buffer fields are gathered so that one loop can release both. Streams
		// leads to one SSingleStream or to an array of SStreamEntry, and SingleStream decides how
		// it must be read.
		std::vector<const void*> fields;
		if (m->SingleStream)
		{
			if (const SSingleStream* s = get(core::ROffset<SSingleStream>{m->Streams.Value}))
				fields.push_back(&s->VertexBuffer);
		}
		else if (m->StreamCount > 0)
		{
			const SStreamEntry* s = Data.getArray(core::ROffset<SStreamEntry>{m->Streams.Value}, m->StreamCount);
			for (s32 k = 0; s && k < m->StreamCount; ++k)
				fields.push_back(&s[k].VertexBuffer);
		}
		const SMeshBuffer* b = m->BufferCount > 0 ? Data.getArray(m->Buffers, m->BufferCount) : nullptr;
		for (s32 k = 0; b && k < m->BufferCount; ++k)
			fields.push_back(&b[k].IndexBuffer);
		for (const void* f : fields)
		{
			// Detach before dropping, since the drop may destroy the buffer.
			releaseBuffer(static_cast<video::IBuffer*>(getSlot(f)));
			dropSlot(f);
		}
		for (s32 k = 0; b && k < m->BufferCount; ++k)
			dropSlot(&b[k].SharedMeshBuffer);
	}
	const SController* c = root ? getArray(root->Controllers) : nullptr;
	for (s32 i = 0; c && i < root->Controllers.Count; ++i)
	{
		const SSkin* s = c[i].Kind == ECK_SKIN ? get(core::ROffset<SSkin>{c[i].Data.Value}) : nullptr;
		if (!s)
			continue;
		releaseBuffer(static_cast<video::IBuffer*>(getSlot(&s->InfluenceBuffer)));
		dropSlot(&s->InfluenceBuffer);
	}
}

void CResFile::releaseObjects()
{
	const SCollada* root = getRoot();
	if (!root)
		return;
	CResFileManager* manager = CResFileManager::Inst;
	const bool releaseTextures = manager && manager->getReleaseOnLastHandle();
	const SImage* images = getArray(root->Images);
	for (s32 i = 0; images && i < root->Images.Count; ++i)
	{
		video::ITexture* texture = static_cast<video::ITexture*>(getSlot(&images[i].Texture));
		if (!texture)
			continue;
		setSlot(&images[i].Texture, nullptr);
		texture->drop();
		// Only the texture manager holds it now.
		if (releaseTextures && texture->getReferenceCount() == 1 && manager->getTextureManager())
			manager->getTextureManager()->removeTexture(texture);
	}
	// These slots link plain records, not counted objects, so the links are cleared with setSlot
	// and not dropped. The next record is fetched before its link is erased.
	for (const void* m = getSlot(&root->InstanceMaterials); m;)
	{
		const SInstanceMaterial* record = static_cast<const SInstanceMaterial*>(m);
		m = getSlot(&record->Next);
		setSlot(&record->Next, nullptr);
		dropSlot(&record->AttributeMap);
	}
	setSlot(&root->InstanceMaterials, nullptr);
	releaseBuffers();
}

// Frees the removable chunks once the buffers chosen by mask no longer need them: value 1 stands
// for vertex and index buffers, value 2 for skin influences.
void CResFile::releaseRemovableBuffer(u8 mask)
{
	if (!Data.ChunkBlocks)
		return;
	const SCollada* root = getRoot();
	if (root && (mask & 1))
	{
		const SGeometry* g = getArray(root->Geometries);
		for (s32 i = 0; g && i < root->Geometries.Count; ++i)
		{
			const SMesh* m = g[i].NotBuilt ? nullptr : get(g[i].Mesh);
			if (!m)
				continue;
			if (m->SingleStream)
			{
				if (const SSingleStream* s = get(core::ROffset<SSingleStream>{m->Streams.Value}))
					releaseRemovableBuffer(static_cast<video::IBuffer*>(getSlot(&s->VertexBuffer)));
				continue;
			}
			const SStreamEntry* s =
				m->StreamCount > 0 ? Data.getArray(core::ROffset<SStreamEntry>{m->Streams.Value}, m->StreamCount) : nullptr;
			for (s32 k = 0; s && k < m->StreamCount; ++k)
				releaseRemovableBuffer(static_cast<video::IBuffer*>(getSlot(&s[k].VertexBuffer)));
			const SMeshBuffer* b = m->BufferCount > 0 ? Data.getArray(m->Buffers, m->BufferCount) : nullptr;
			for (s32 k = 0; b && k < m->BufferCount; ++k)
				releaseRemovableBuffer(static_cast<video::IBuffer*>(getSlot(&b[k].IndexBuffer)));
		}
	}
	if (root && (mask & 2))
	{
		const SController* c = getArray(root->Controllers);
		for (s32 i = 0; c && i < root->Controllers.Count; ++i)
			if (const SSkin* s = c[i].Kind == ECK_SKIN ? get(core::ROffset<SSkin>{c[i].Data.Value}) : nullptr)
				releaseRemovableBuffer(static_cast<video::IBuffer*>(getSlot(&s->InfluenceBuffer)));
	}
	// A buffer left out of the mask may still read its data from the chunks.
	if (chunkReaders() & ~mask)
	{
		os::Printer::log("Removable chunks kept: buffers outside the mask still read them", Name.c_str(), ELL_WARNING);
		return;
	}
	// References into the chunks resolve to null from here on.
	Data.releaseChunks();
}

// Tells which kinds of buffer have their source data in the chunks, using the values of the
// release mask. It goes by the record offsets, whether or not a buffer was built. With mask 1 and
// influences in a chunk the answer contains 2, which ~1 lets through, so the chunks stay.
u8 CResFile::chunkReaders() const
{
	const SCollada* root = getRoot();
	u8 readers = 0;
	const SGeometry* g = root ? getArray(root->Geometries) : nullptr;
	for (s32 i = 0; g && i < root->Geometries.Count; ++i)
	{
		const SMesh* m = g[i].NotBuilt ? nullptr : get(g[i].Mesh);
		if (!m)
			continue;
		if (m->SingleStream)
		{
			const SSingleStream* s = get(core::ROffset<SSingleStream>{m->Streams.Value});
			if (s && Data.isInChunk(s->Data.Value))
				readers |= 1;
		}
		else if (m->StreamCount > 0)
		{
			const SStreamEntry* s = Data.getArray(core::ROffset<SStreamEntry>{m->Streams.Value}, m->StreamCount);
			for (s32 k = 0; s && k < m->StreamCount; ++k)
				if (Data.isInChunk(s[k].Values.Value))
					readers |= 1;
		}
		const SMeshBuffer* b = m->BufferCount > 0 ? Data.getArray(m->Buffers, m->BufferCount) : nullptr;
		for (s32 k = 0; b && k < m->BufferCount; ++k)
			if (Data.isInChunk(b[k].Indices.Value))
				readers |= 1;
	}
	const SController* c = root ? getArray(root->Controllers) : nullptr;
	for (s32 i = 0; c && i < root->Controllers.Count; ++i)
	{
		const SSkin* s = c[i].Kind == ECK_SKIN ? get(core::ROffset<SSkin>{c[i].Data.Value}) : nullptr;
		if (s && Data.isInChunk(s->Influences.Value))
			readers |= 2;
	}
	return readers;
}

} // namespace collada
} // namespace pelune
