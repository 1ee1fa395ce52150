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
class CCameraSceneNode;
class CCoronasSceneNode;
class CImage;
class CLightSceneNode;
class CParticleSystemSceneNode;
class CPeluneNewParticleSystemSceneNode;
class CRootSceneNode;
class CSceneNodeAnimator;
class IMesh;
class SNodeWalk;
class IParticleSystemSceneNode;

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

	// Scene construction: every object comes from the factory; construction orders, wires
	// and binds materials. Results carry one reference for the caller.

	//! The resource's scene under a new root, post-loaded and resolved; null without a file.
	CRootSceneNode* constructScene(video::IVideoDriver* driver) const;
	//! With the resource's animator attached to the root when asked and one exists.
	CRootSceneNode* constructScene(video::IVideoDriver* driver, bool withAnimator) const;
	//! Load and build with the animator; a null factory means DefaultFactory.
	static CRootSceneNode* constructScene(video::IVideoDriver* driver, const char* path, CColladaFactory* factory);
	static CRootSceneNode* constructScene(video::IVideoDriver* driver, const char* path, bool withAnimator,
										  CColladaFactory* factory);
	static CRootSceneNode* constructScene(video::IVideoDriver* driver, io::IReadFile* file, bool withAnimator,
										  CColladaFactory* factory);
	static CRootSceneNode* constructScene(video::IVideoDriver* driver, io::IReadFile* file, bool withAnimator,
										  bool inMemory, CColladaFactory* factory);

	//! Builds under root (a new root when null); null when the visual scene does not exist.
	CRootSceneNode* constructVisualScene(video::IVideoDriver* driver, const SVisualScene* scene,
										 CRootSceneNode* root) const;
	CRootSceneNode* constructVisualScene(video::IVideoDriver* driver, int i, CRootSceneNode* root) const;
	CRootSceneNode* constructVisualScene(video::IVideoDriver* driver, const char* id, CRootSceneNode* root) const;

	//! The scene node of a node record with its instances and subtree. Trees deeper than
	//! MaxNodeDepth or whose records were met before on the walk are cut there, with a log line.
	scene::ISceneNode* constructNode(video::IVideoDriver* driver, const SNode* node, CRootSceneNode* root) const;
	//! A new root (post-loaded, not resolved) holding the subtree; null for a missing node.
	CRootSceneNode* constructNode(video::IVideoDriver* driver, const SNode* node) const;
	CRootSceneNode* constructNode(video::IVideoDriver* driver, const char* id) const;
	//! Load and build one node's subtree; the factory must not be null.
	static CRootSceneNode* constructNode(video::IVideoDriver* driver, const char* path, const char* id,
										 CColladaFactory* factory);
	static CRootSceneNode* constructNode(video::IVideoDriver* driver, io::IReadFile* file, const char* id,
										 CColladaFactory* factory);
	static CRootSceneNode* constructNode(video::IVideoDriver* driver, io::IReadFile* file, const char* id,
										 bool inMemory, CColladaFactory* factory);

	//! Null when the record asks not to be built.
	boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver, const SGeometry* geometry) const;
	boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver, int i) const;
	boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver, const char* id) const;
	//! A geometry of another file, relative to this one.
	boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver, const char* file, const char* id) const;
	//! With the instance's material bindings, buffer i taking material i.
	boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver, const SInstanceGeometry* instance,
												  CRootSceneNode* root) const;

	//! Kind 0 a skin, kind 1 a morph, other kinds null. A controller met again while it is
	//! being built (a source naming itself) gives null with a log line.
	boost::intrusive_ptr<IMesh> constructController(video::IVideoDriver* driver, const SController* controller,
													CRootSceneNode* root) const;
	boost::intrusive_ptr<IMesh> constructController(video::IVideoDriver* driver, int i, CRootSceneNode* root) const;
	boost::intrusive_ptr<IMesh> constructController(video::IVideoDriver* driver, const char* id,
													CRootSceneNode* root) const;
	//! Materials bound without attribute maps, init, then bound again with them.
	boost::intrusive_ptr<IMesh> constructController(video::IVideoDriver* driver, const SInstanceController* instance,
													CRootSceneNode* root, bool initFlag) const;
	boost::intrusive_ptr<IMesh> constructSkin(video::IVideoDriver* driver, const SController* controller,
											  CRootSceneNode* root) const;
	boost::intrusive_ptr<IMesh> constructMorph(video::IVideoDriver* driver, const SController* controller,
											   CRootSceneNode* root) const;
	boost::intrusive_ptr<IMesh> constructModularSkin(const SInstanceModularSkin* skin, CRootSceneNode* root) const;

	CLightSceneNode* constructLight(const SLight* light, CRootSceneNode* root) const;
	CLightSceneNode* constructLight(int i, CRootSceneNode* root) const;
	CLightSceneNode* constructLight(const char* id, CRootSceneNode* root) const;
	CCameraSceneNode* constructCamera(const SCamera* camera, CRootSceneNode* root) const;
	CCameraSceneNode* constructCamera(int i, CRootSceneNode* root) const;
	CCameraSceneNode* constructCamera(const char* id, CRootSceneNode* root) const;
	//! Always null.
	CCameraSceneNode* constructCamera(const SInstanceCamera* instance, CRootSceneNode* root) const;
	CCoronasSceneNode* constructCoronas(const SCoronas* coronas, video::IVideoDriver* driver,
										CRootSceneNode* root) const;
	CCoronasSceneNode* constructCoronas(int i, video::IVideoDriver* driver, CRootSceneNode* root) const;
	CCoronasSceneNode* constructCoronas(const char* id, video::IVideoDriver* driver, CRootSceneNode* root) const;
	//! The last local material binding becomes the coronas' material.
	CCoronasSceneNode* constructCoronas(const SInstanceCoronas* instance, video::IVideoDriver* driver,
										CRootSceneNode* root) const;
	CParticleSystemSceneNode* constructEmitter(const SEmitter* emitter, video::IVideoDriver* driver,
											   const res::vector<res::String>* parameters,
											   CRootSceneNode* root) const;
	CParticleSystemSceneNode* constructEmitter(const SInstanceEmitter* instance, video::IVideoDriver* driver,
											   CRootSceneNode* root) const;
	CPeluneNewParticleSystemSceneNode* constructPNPSEmitter(const SPNPSEmitter* emitter, video::IVideoDriver* driver,
															const res::vector<res::String>* parameters,
															CRootSceneNode* root) const;
	CPeluneNewParticleSystemSceneNode* constructPNPSEmitter(const SInstancePNPSEmitter* instance,
															video::IVideoDriver* driver, CRootSceneNode* root) const;
	//! Kind 0 gravity, 1 wind, 2 deflector; other kinds null.
	scene::ISceneNode* constructForce(const SForce* force, CRootSceneNode* root) const;
	scene::ISceneNode* constructForce(int i, CRootSceneNode* root) const;
	scene::ISceneNode* constructForce(const char* id, CRootSceneNode* root) const;
	scene::ISceneNode* constructForce(const SInstanceForce* instance, CRootSceneNode* root) const;

	//! How deep constructNode follows child records.
	static constexpr u32 MaxNodeDepth = 256;

	// Animation access.

	//! The track that evaluates the animation's channel, or null (also for a null animation
	//! or one outside this resource).
	const IAnimationTrackEx* getAnimationTrackEx(const SAnimation* animation) const;
	//! The first animation of target whose channel kind is of kind's family (1-4, 5/9, 87-91
	//! or 256) or, for other kinds, equal with a sub-target whose low byte is subTarget.
	const SAnimation* getAnimation(const char* target, u32 kind, u8 subTarget) const;
	//! The first animation of target of exactly that kind whose sub-target text equals
	//! parameter, ignoring case.
	const SAnimation* getAnimation(const char* target, u32 kind, const char* parameter) const;
	const SAnimation* getBlendableAnimation(const SChannel* channel) const;
	const SAnimation* getBlendableAnimation(const SAnimation* animation) const;
	//! A new animator of the resource's animations, or null when there is nothing to animate.
	CSceneNodeAnimator* constructAnimator() const;
	static CSceneNodeAnimator* constructAnimator(const char* path, CColladaFactory* factory);
	static CSceneNodeAnimator* constructAnimator(io::IReadFile* file, CColladaFactory* factory);
	static CSceneNodeAnimator* constructAnimator(io::IReadFile* file, bool inMemory, CColladaFactory* factory);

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
	scene::ISceneNode* constructNode(video::IVideoDriver* driver, const SNode* node, CRootSceneNode* root,
									 SNodeWalk& walk) const;
	void constructInstance(video::IVideoDriver* driver, const SNode& node, const SInstanceEntry& entry,
						   scene::ISceneNode* parent, CRootSceneNode* root) const;
	const SMaterial* boundMaterial(const SInstanceMaterial& binding) const;
	void constructParticleInstance(video::IVideoDriver* driver, const SInstanceEntry& entry,
								   scene::ISceneNode* parent, CRootSceneNode* root) const;
	void bindEmitterMaterials(IParticleSystemSceneNode* system, const SInstanceEmitter& instance,
							  video::IVideoDriver* driver) const;

	void take(CResFile* file);
	template <class T>
	const T* at(const res::vector<T>& v, int i) const;
	template <class T>
	const T* byId(const res::vector<T>& v, const char* id) const;
	const SNode* search(const res::vector<SNode>& children, const char* id, SNodeWalk& walk) const;
	const SNode* search(const SNode& start, const char* id, SNodeWalk& walk) const;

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
