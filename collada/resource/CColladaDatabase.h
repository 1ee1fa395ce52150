#ifndef PELUNE_COLLADA_CCOLLADADATABASE_H
#define PELUNE_COLLADA_CCOLLADADATABASE_H

#include "collada/resource/CColladaFactory.h"
#include "collada/resource/SCollada.h"
#include "collada/resource/SResolvedAnimation.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace collada
{

class CResFile;
class CImage;
class CRootSceneNode;

//! Kinds for find (a bit mask).
enum E_DATABASE_KIND
{
	EDK_ANIMATION = 1,
	EDK_ANIMATION_CLIP = 2,
	EDK_IMAGE = 4,
	EDK_EFFECT = 8,
	EDK_MATERIAL = 16,
	EDK_GEOMETRY = 32,
	EDK_CONTROLLER = 64,
	EDK_VISUAL_SCENE = 128
};

//! A handle on a loaded resource: one reference on the cached file and the factory that
//! builds engine objects from its records. Every record pointer it answers stays valid
//! while the handle holds the file.
class CColladaDatabase
{
public:
	CColladaDatabase() : File(nullptr), Factory(&DefaultFactory) {}
	CColladaDatabase(const char* path, CColladaFactory* factory);
	CColladaDatabase(io::IReadFile* file, CColladaFactory* factory);
	CColladaDatabase(io::IReadFile* file, bool inMemory, CColladaFactory* factory);
	//! The path is taken relative to the other handle's file.
	CColladaDatabase(const CColladaDatabase* other, const char* path, CColladaFactory* factory);
	//! A handle on a file already loaded.
	CColladaDatabase(CResFile* file, CColladaFactory* factory);
	CColladaDatabase(const CColladaDatabase& other);
	CColladaDatabase& operator=(const CColladaDatabase& other);
	~CColladaDatabase() { clear(); }

	//! Lets go of the file; the last handle unloads it when release on last handle is on.
	void clear();

	CResFile* getFile() const { return File; }
	CColladaFactory* getFactory() const { return Factory; }
	const SCollada* getRoot() const;

	// Records by index (null outside the library or on an empty handle).
	const SAnimation* getAnimation(int i) const;
	const SAnimationClip* getAnimationClip(int i) const;
	const SCamera* getCamera(int i) const;
	const SLight* getLight(int i) const;
	const SImage* getImage(int i) const;
	const SEffect* getEffect(int i) const;
	const SMaterial* getMaterial(int i) const;
	const SGeometry* getGeometry(int i) const;
	const SController* getController(int i) const;
	const SForce* getForce(int i) const;
	const SEmitter* getEmitter(int i) const;
	const SPNPSEmitter* getPNPSEmitter(int i) const;
	const SCoronas* getCoronas(int i) const;
	const SVisualScene* getVisualScene(int i) const;

	// The first record of the library with the id (byte comparison), or null.
	const SAnimation* getAnimation(const char* id) const;
	const SAnimationClip* getAnimationClip(const char* id) const;
	const SCamera* getCamera(const char* id) const;
	const SLight* getLight(const char* id) const;
	const SImage* getImage(const char* id) const;
	const SEffect* getEffect(const char* id) const;
	const SMaterial* getMaterial(const char* id) const;
	const SGeometry* getGeometry(const char* id) const;
	const SController* getController(const char* id) const;
	const SForce* getForce(const char* id) const;
	const SEmitter* getEmitter(const char* id) const;
	const SPNPSEmitter* getPNPSEmitter(const char* id) const;
	const SCoronas* getCoronas(const char* id) const;
	const SVisualScene* getVisualScene(const char* id) const;

	//! A material of another file, relative to this one (the cache keeps that file).
	const SMaterial* getMaterial(const char* file, const char* id) const;

	const char* getVersion() const;
	const res::vector<SInstanceEntry>* getScene() const;
	const SLibraryAnimationClips* getAnimationClipLibrary() const;
	const SAnimationSegment* getAnimationSegment(int position) const;

	//! The first record of the kinds in the mask (tried in the order of their bits); the mask
	//! becomes that kind's bit. Null, mask unchanged, when none has the id.
	const void* find(const char* id, u32& kinds) const;

	//! Depth first through visual scene 0: a node before its children.
	const SNode* getNode(const char* id) const;
	const SNode* getNode(const char* id, const SNode& start) const;

	//! Puts the binding at the head of the file's instance-material list.
	void linkInstanceMaterial(const SInstanceMaterial* material);

	CImage* constructImage(const SImage* image, CRootSceneNode* root) const;
	CImage* constructImage(const char* id, CRootSceneNode* root) const;
	CImage* constructImage(int i, CRootSceneNode* root) const;

	//! The effect's material renderer through the factory (shared by name); null for a null record.
	boost::intrusive_ptr<video::CMaterialRenderer> constructEffect(video::IVideoDriver* driver, const SEffect* effect,
																   CRootSceneNode* root) const;
	boost::intrusive_ptr<video::CMaterialRenderer> constructEffect(video::IVideoDriver* driver, int i,
																   CRootSceneNode* root) const;
	boost::intrusive_ptr<video::CMaterialRenderer> constructEffect(video::IVideoDriver* driver, const char* id,
																   CRootSceneNode* root) const;
	//! A material of the record through the factory, with the file's folder mounted while
	//! it is built so that its textures and shaders resolve there first; null for a null record.
	boost::intrusive_ptr<video::CMaterial> constructMaterial(video::IVideoDriver* driver, const SMaterial* material,
															 CRootSceneNode* root) const;
	boost::intrusive_ptr<video::CMaterial> constructMaterial(video::IVideoDriver* driver, int i,
															 CRootSceneNode* root) const;
	boost::intrusive_ptr<video::CMaterial> constructMaterial(video::IVideoDriver* driver, const char* id,
															 CRootSceneNode* root) const;

	//! The authored value an animation channel of the kind overwrites: 1 with *out set, or
	//! 0 with *out null.
	int getDefaultValue(const char* target, u32 kind, const void** out, const void* subTarget) const;
	int getDefaultValue(const SChannel* channel, const void** out) const;
	int getDefaultValue(const SAnimation* animation, const void** out) const;

	// Text and record access for the records this handle answers.
	const char* getText(res::String s) const;
	template <class T>
	const T* get(core::ROffset<T> r) const;
	template <class T>
	const T* getArray(const res::vector<T>& v) const;

	//! The animation with its references followed (null outside the library).
	const SResolvedAnimation* getResolvedAnimation(int i) const;
	const SResolvedAnimation* getResolvedAnimation(const SAnimation* animation) const;
	//! The clip library with its names resolved (empty before processing), or null.
	const SResolvedClipLibrary* getResolvedClipLibrary() const;
	//! The resolved events record, or null.
	const SResolvedEvents* getEvents() const;
	//! The key data of a segment that lives in the image, checked against every animation
	//! that reads it; null for streamed segments.
	const SAnimationData* getResidentAnimationData(const SAnimationSegment* segment) const;

	//! The shared track that evaluates the animation, or null (also for a null animation).
	static const IAnimationTrackEx* getAnimationTrackEx(const SResolvedAnimation* animation);

	static CColladaFactory DefaultFactory;

private:
	void take(CResFile* file);
	template <class T>
	const T* at(const res::vector<T>& v, int i) const;
	template <class T>
	const T* byId(const res::vector<T>& v, const char* id) const;
	const SNode* search(const res::vector<SNode>& children, const char* id) const;

	CResFile* File;
	CColladaFactory* Factory;
};

} // namespace collada
} // namespace pelune

#include "collada/resource/CResFile.h"

namespace pelune
{
namespace collada
{

template <class T>
const T* CColladaDatabase::get(core::ROffset<T> r) const
{
	return File ? File->get(r) : nullptr;
}

template <class T>
const T* CColladaDatabase::getArray(const res::vector<T>& v) const
{
	return File ? File->getArray(v) : nullptr;
}

} // namespace collada
} // namespace pelune

#endif
