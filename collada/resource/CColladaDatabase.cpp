/*
 * A handle on a loaded resource file, with lookups into its records. The constructors obtain the
 * file from the resource file manager or take over a given one, hold a reference to it, and leave
 * the handle empty when that fails. Lookups go from the root record to a library and search it by
 * index or by id text, and an empty handle answers them with null. Node searches walk the node
 * tree of a visual scene, and resolved animation data is found through the position of the raw
 * record in its array. Releasing the last handle can unload the file.
 */
#include "collada/resource/CColladaDatabase.h"

#include <cstring>

#include "collada/resource/CImage.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/IAnimationServices.h"
#include "collada/resource/SNodeWalk.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

CColladaFactory CColladaDatabase::DefaultFactory;

namespace util
{

//! The first record of the library whose id text equals the id.
template <class T>
const T* find(const CResFile& file, const res::vector<T>& library, const char* id)
{
	// A null id finds nothing, and records without readable text are passed over. The search is
	// linear, so callers that ask often should keep the answer.
	const T* records = id ? file.getArray(library) : nullptr;
	for (s32 i = 0; records && i < library.Count; ++i)
	{
		const char* text = file.getText(records[i].Id);
		if (text && std::strcmp(text, id) == 0)
			return &records[i];
	}
	return nullptr;
}

} // namespace util

namespace
{

CResFileManager* manager()
{
	// Logs and returns null without a manager; the constructors then leave File null instead of
	// failing.
	if (!CResFileManager::Inst)
		os::Printer::log("No resource file manager: the resource is not loaded", ELL_ERROR);
	return CResFileManager::Inst;
}

} // namespace

CColladaDatabase::CColladaDatabase(const char* path, CColladaFactory* factory) : File(nullptr), Factory(factory)
{
	if (CResFileManager* m = manager())
		take(m->load(path, false, nullptr));
}

CColladaDatabase::CColladaDatabase(io::IReadFile* file, CColladaFactory* factory) : File(nullptr), Factory(factory)
{
	if (CResFileManager* m = manager())
		take(m->load(file, false, nullptr, false));
}

CColladaDatabase::CColladaDatabase(io::IReadFile* file, bool inMemory, CColladaFactory* factory)
	: File(nullptr), Factory(factory)
{
	if (CResFileManager* m = manager())
		take(m->load(file, false, nullptr, inMemory));
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase* other, const char* path, CColladaFactory* factory)
	: File(nullptr), Factory(factory)
{
	// Passes the other handle's file along with the path, so the manager can look the path up in
	// relation to that file. An empty or null handle passes null.
	if (CResFileManager* m = manager())
		take(m->get(other ? other->File : nullptr, path, true));
}

CColladaDatabase::CColladaDatabase(CResFile* file, CColladaFactory* factory) : File(nullptr), Factory(factory)
{
	take(file);
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase& other) : File(nullptr), Factory(other.Factory)
{
	// Each copy holds a reference of its own, so copies can be destroyed in any order.
	take(other.File);
}

CColladaDatabase& CColladaDatabase::operator=(const CColladaDatabase& other)
{
	if (this != &other)
	{
		CResFile* file = other.File;
		// The new file is grabbed before the old one is released. Both handles may share one file,
		// and clear() could otherwise unload it before it is taken over.
		if (file && file->getReferenceCount() != 0)
			file->grab();
		clear();
		// A file whose count is zero was not grabbed above, so it must not be stored: clear()
		// would drop a reference that was never taken.
		File = file && file->getReferenceCount() != 0 ? file : nullptr;
		Factory = other.Factory;
	}
	return *this;
}

void CColladaDatabase::take(CResFile* file)
{
	// A file being destroyed is not revived.
	if (file && file->getReferenceCount() != 0)
	{
		file->grab();
		File = file;
	}
}

void CColladaDatabase::clear()
{
	CResFile* file = File;
	// Emptied first, so that code reached from the calls below finds no file in this handle and
	// cannot release it twice.
	File = nullptr;
	if (!file || file->getReferenceCount() == 0)
		return;
	// A true answer from drop() means the object is deleted, so the file must not be touched after
	// it.
	if (file->drop())
		return;
	CResFileManager* m = CResFileManager::Inst;
	// One remaining reference is taken to be the manager's own. With two handles the count is 3:
	// the first clear leaves 2 and does nothing more, the second leaves 1 and unloads the file.
	if (m && m->getReleaseOnLastHandle() && file->getReferenceCount() == 1)
	{
		if (const IAnimationServices* services = IAnimationServices::get())
			services->releaseStreamed(*this);
		m->unload(file->getName().c_str(), false);
	}
}

const SCollada* CColladaDatabase::getRoot() const { return File ? File->getRoot() : nullptr; }

template <class T>
const T* CColladaDatabase::at(const res::vector<T>& v, int i) const
{
	// Valid indices run from 0 to Count - 1; others, and an empty handle, give null.
	const T* records = File && i >= 0 && i < v.Count ? File->getArray(v) : nullptr;
	return records ? &records[i] : nullptr;
}

template <class T>
const T* CColladaDatabase::byId(const res::vector<T>& v, const char* id) const
{
	return File ? util::find(*File, v, id) : nullptr;
}

// Generates a pair of getters per library, one by index and one by id. Library is the name of the
// member of SCollada, so getCamera(2) reads entry 2 of Cameras. Both overloads must be declared in
// the class for each line below.
#define PELUNE_DATABASE_GETTERS(Getter, Type, Library)                                                                  \
	const Type* CColladaDatabase::Getter(int i) const                                                                  \
	{                                                                                                                  \
		const SCollada* r = getRoot();                                                                                 \
		return r ? at(r->Library, i) : nullptr;                                                                        \
	}                                                                                                                  \
	const Type* CColladaDatabase::Getter(const char* id) const                                                         \
	{                                                                                                                  \
		const SCollada* r = getRoot();                                                                                 \
		return r ? byId(r->Library, id) : nullptr;                                                                     \
	}

PELUNE_DATABASE_GETTERS(getAnimation, SAnimation, Animations)
PELUNE_DATABASE_GETTERS(getAnimationClip, SAnimationClip, Clips)
PELUNE_DATABASE_GETTERS(getCamera, SCamera, Cameras)
PELUNE_DATABASE_GETTERS(getLight, SLight, Lights)
PELUNE_DATABASE_GETTERS(getImage, SImage, Images)
PELUNE_DATABASE_GETTERS(getEffect, SEffect, Effects)
PELUNE_DATABASE_GETTERS(getMaterial, SMaterial, Materials)
PELUNE_DATABASE_GETTERS(getGeometry, SGeometry, Geometries)
PELUNE_DATABASE_GETTERS(getController, SController, Controllers)
PELUNE_DATABASE_GETTERS(getForce, SForce, Forces)
PELUNE_DATABASE_GETTERS(getEmitter, SEmitter, Emitters)
PELUNE_DATABASE_GETTERS(getPNPSEmitter, SPNPSEmitter, PNPSEmitters)
PELUNE_DATABASE_GETTERS(getCoronas, SCoronas, Coronas)
PELUNE_DATABASE_GETTERS(getVisualScene, SVisualScene, VisualScenes)

#undef PELUNE_DATABASE_GETTERS

const SMaterial* CColladaDatabase::getMaterial(const char* file, const char* id) const
{
	CResFileManager* m = CResFileManager::Inst;
	if (!File || !m)
		return nullptr;
	// The temporary handle must not unload the file the answer lives in; this file keeps it.
	CResFileManager::SKeepLoaded keep(m);
	// Declared after the guard and so destroyed before it: the temporary handle lets go of its
	// file while the guard is still in force. Swapping the two lines would lose that protection.
	CColladaDatabase other(this, file, &DefaultFactory);
	const SMaterial* material = other.getMaterial(id);
	// Only a hit ties the other file to this one; after a miss nothing holds it on behalf of this
	// file.
	if (material)
		File->holdFile(other.getFile());
	return material;
}

const char* CColladaDatabase::getVersion() const
{
	const SCollada* r = getRoot();
	return r ? File->getText(r->Version) : nullptr;
}

const res::vector<SInstanceEntry>* CColladaDatabase::getScene() const
{
	const SCollada* r = getRoot();
	return r ? &r->Scene : nullptr;
}

const SLibraryAnimationClips* CColladaDatabase::getAnimationClipLibrary() const
{
	const SCollada* r = getRoot();
	return r ? &r->Clips : nullptr;
}

// Start is inclusive and End exclusive. With segments 0 to 100 and 100 to 200, position 100 gives
// the second. A position in no segment, such as 250 or -5, gives the last one.
const SAnimationSegment* CColladaDatabase::getAnimationSegment(int position) const
{
	const SCollada* r = getRoot();
	const res::vector<SAnimationSegment>* v = r ? File->get(r->Segments) : nullptr;
	const SAnimationSegment* s = v ? File->getArray(*v) : nullptr;
	if (!s)
		return nullptr;
	for (s32 i = 0; i < v->Count; ++i)
		if (s[i].Start <= position && position < s[i].End)
			return &s[i];
	return &s[v->Count - 1];
}

// On entry kinds is a mask of the libraries to search, on success the single bit of the one that
// matched, which tells the caller the type behind the pointer. After a miss it is unchanged.
// Libraries are tried from the lowest bit up: mask 0x14 looks in images, then in materials, and a
// material sets 0x10. Bits above 7 are ignored.
const void* CColladaDatabase::find(const char* id, u32& kinds) const
{
	const void* found[8] = {};
	const u32 mask = kinds;
	for (u32 bit = 0; bit < 8; ++bit)
	{
		if (!(mask & (1u << bit)))
			continue;
		switch (bit)
		{
		case 0: found[bit] = getAnimation(id); break;
		case 1: found[bit] = getAnimationClip(id); break;
		case 2: found[bit] = getImage(id); break;
		case 3: found[bit] = getEffect(id); break;
		case 4: found[bit] = getMaterial(id); break;
		case 5: found[bit] = getGeometry(id); break;
		case 6: found[bit] = getController(id); break;
		default: found[bit] = getVisualScene(id); break;
		}
		if (found[bit])
		{
			kinds = 1u << bit;
			return found[bit];
		}
	}
	return nullptr;
}

// Goes depth first, so a match deep under an earlier sibling wins over a later sibling.
const SNode* CColladaDatabase::search(const res::vector<SNode>& children, const char* id, SNodeWalk& walk) const
{
	const SNode* nodes = File->getArray(children);
	for (s32 i = 0; nodes && i < children.Count; ++i)
		if (const SNode* n = search(nodes[i], id, walk))
			return n;
	return nullptr;
}

const SNode* CColladaDatabase::search(const SNode& start, const char* id, SNodeWalk& walk) const
{
	const char* text = File->getText(start.Id);
	if (text && std::strcmp(text, id) == 0)
		return &start;
	// The node's own id is compared before this, so a node the walk refuses can still be found;
	// only its children are skipped.
	if (!walk.enter(&start, text))
		return nullptr;
	const SNode* found = search(start.Children, id, walk);
	// Must run whether or not something was found, since each successful enter() needs its leave()
	// before the siblings are searched.
	walk.leave();
	return found;
}

// The start node itself can be the answer, not only what lies below it.
const SNode* CColladaDatabase::getNode(const char* id, const SNode& start) const
{
	if (!File || !id)
		return nullptr;
	SNodeWalk walk(MaxNodeDepth);
	return search(start, id, walk);
}

const SNode* CColladaDatabase::getNode(const char* id) const
{
	// The literal 0 is an exact match for the index overload, so this is the first visual scene
	// and not a lookup by a null id.
	const SVisualScene* scene = getVisualScene(0);
	if (!scene || !File || !id)
		return nullptr;
	// The scene keeps its node count and reference as separate members; joining them in a local
	// vector lets the child search serve the roots too.
	const res::vector<SNode> roots = {scene->NodeCount, scene->Nodes};
	SNodeWalk walk(MaxNodeDepth);
	return search(roots, id, walk);
}

void CColladaDatabase::linkInstanceMaterial(const SInstanceMaterial* material)
{
	const SCollada* r = getRoot();
	if (!r || !material)
		return;
	// Pushes the material on the front of a linked list. Its Next must take the old head before
	// the head is replaced, or the rest of the list is lost: linking B to a list holding A gives
	// B, A. A material must be linked only once, because linking the head again would make it its
	// own successor.
	File->setSlot(&material->Next, File->getSlot(&r->InstanceMaterials));
	File->setSlot(&r->InstanceMaterials, const_cast<SInstanceMaterial*>(material));
}

CImage* CColladaDatabase::constructImage(const SImage* image, CRootSceneNode*) const
{
	return image && File ? new CImage(*this, image) : nullptr;
}

CImage* CColladaDatabase::constructImage(const char* id, CRootSceneNode* root) const
{
	return constructImage(getImage(id), root);
}

CImage* CColladaDatabase::constructImage(int i, CRootSceneNode* root) const
{
	return constructImage(getImage(i), root);
}

// Returns 1 with out set to the value inside the image, or 0 with out null. The kind decides both
// the library that target is looked up in and the width at which subTarget is read.
int CColladaDatabase::getDefaultValue(const char* target, u32 kind, const void** out, const void* subTarget) const
{
	*out = nullptr;
	if (kind <= 13 || kind == 20)
	{
		const SNode* node = getNode(target);
		if (!node || kind == 0)
			return 0;
		// Translation and rotation kinds give the start of the vector whichever component they
		// animate. For scale, kinds 12 and 13 point straight at the second and third component.
		if (kind <= 4)
			*out = node->Translation;
		else if (kind <= 9)
			*out = node->Rotation;
		else if (kind <= 11)
			*out = node->Scale;
		else if (kind == 12)
			*out = &node->Scale[1];
		else if (kind == 13)
			*out = &node->Scale[2];
		else
			*out = &node->Visible;
		return 1;
	}
	if (kind == 14)
	{
		const SController* c = getController(target);
		// The controller's data reference is untyped; its Kind must be checked before it is read
		// as a morph.
		const SMorph* morph = c && c->Kind == ECK_MORPH ? File->get(core::ROffset<SMorph>{c->Data.Value}) : nullptr;
		// The weight index is a single byte here. With three weights, index 2 gives the last one
		// and index 3 gives no value.
		const u32 index = subTarget ? *static_cast<const u8*>(subTarget) : 0;
		const f32* weights = morph && morph->TargetCount > 0 ? File->getData().getArray(morph->Weights, morph->TargetCount) : nullptr;
		if (!weights || index >= static_cast<u32>(morph->TargetCount))
			return 0;
		*out = &weights[index];
		return 1;
	}
	if (kind == 16)
	{
		const SLight* light = getLight(target);
		if (!light)
			return 0;
		*out = light->Color;
		return 1;
	}
	if (kind == 86)
	{
		const SMaterial* material = getMaterial(target);
		if (!material)
		{
			const core::stringc text = core::stringc("Material \"") + (target ? target : "") + "\" not found.";
			os::Printer::log(text.c_str(), ELL_WARNING);
			return 0;
		}
		const u32 reference = subTarget ? *static_cast<const u32*>(subTarget) : 0;
		const SParam* params = File->getArray(material->Parameters);
		for (s32 i = 0; params && i < material->Parameters.Count; ++i)
			if (params[i].Name.Value == reference)
				os::Printer::log("TODO - SetParam Default Values", ELL_INFORMATION);
	}
	return 0;
}

int CColladaDatabase::getDefaultValue(const SChannel* channel, const void** out) const
{
	if (!channel || !File)
	{
		*out = nullptr;
		return 0;
	}
	// The address of SubTarget is passed rather than its value, since the kind determines how many
	// of its bytes are read.
	return getDefaultValue(File->getText(channel->Target), channel->Kind, out, &channel->SubTarget);
}

int CColladaDatabase::getDefaultValue(const SAnimation* animation, const void** out) const
{
	// The first channel speaks for the animation. Null is passed on, so that the channel overload
	// clears out in one place.
	return getDefaultValue(animation && File ? File->get(animation->Channels) : nullptr, out);
}

const char* CColladaDatabase::getText(res::String s) const { return File ? File->getText(s) : nullptr; }

const SResolvedAnimation* CColladaDatabase::getResolvedAnimation(int i) const
{
	if (!File || i < 0 || static_cast<std::size_t>(i) >= File->getResolvedAnimations().size())
		return nullptr;
	// Points into the file's vector, so the answer holds only until that list is rebuilt.
	return &File->getResolvedAnimations()[i];
}

const SResolvedAnimation* CColladaDatabase::getResolvedAnimation(const SAnimation* animation) const
{
	const SCollada* r = getRoot();
	const SAnimation* first = r ? File->getArray(r->Animations) : nullptr;
	// A record from another file lies outside this array and is refused; the subtraction below
	// would be meaningless for it.
	if (!first || !animation || animation < first || animation >= first + r->Animations.Count)
		return nullptr;
	// The resolver stores one entry per record in the same order, so the record at first + 3 has
	// entry 3.
	return getResolvedAnimation(static_cast<int>(animation - first));
}

const SResolvedClipLibrary* CColladaDatabase::getResolvedClipLibrary() const
{
	return File ? File->getClipLibrary() : nullptr;
}

const SResolvedEvents* CColladaDatabase::getEvents() const { return File ? File->getEvents() : nullptr; }

const SAnimationData* CColladaDatabase::getResidentAnimationData(const SAnimationSegment* segment) const
{
	const SCollada* r = getRoot();
	const res::vector<SAnimationSegment>* v = r ? File->get(r->Segments) : nullptr;
	const SAnimationSegment* first = v ? File->getArray(*v) : nullptr;
	if (!first || !segment || segment < first || segment >= first + v->Count)
		return nullptr;
	// Uses the segment's index as well. Null is a normal answer: it marks a segment whose data is
	// not a single resident block.
	return File->getResidentData(static_cast<s32>(segment - first));
}

const IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(const SResolvedAnimation* animation)
{
	// Null also for an animation the resolver refused, so callers must check before they evaluate.
	return animation ? animation->Track : nullptr;
}

const IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(const SAnimation* animation) const
{
	return getAnimationTrackEx(getResolvedAnimation(animation));
}

} // namespace collada
} // namespace pelune
