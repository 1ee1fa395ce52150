/*
 * Turns a path or an open file into a cached CResFile. get() looks up the absolute path; on a miss
 * create() builds the file, and an image with base 0 then goes through postLoadProcess(), which
 * fills the file's slots with textures and with pointers to image, effect, geometry and instance
 * records. Loading and ParentCycle are shared by create() and loadParent(), so a load that comes
 * back to a file still being built is noticed. The cache owns one reference per entry, and
 * unloading measures the reference count against it.
 */
#include "collada/resource/CResFileManager.h"

#include <cstring>
#include <vector>

#include "collada/resource/CAnimationResolver.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFile.h"
#include "collada/resource/SCollada.h"
#include "core/io/CZipReader.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace collada
{

CResFileManager* CResFileManager::Inst = nullptr;
CResFactory CResFileManager::DefaultResFactory;

namespace
{

const char* const ImageEntry = "little_endian_not_quantized.bdae";
// postLoadProcess() compares the whole text, and its warning spells the same value out again, so
// both must change together.
const char* const FormatVersion = "0,0,0,773";

//! The error level alone while a texture is asked for.
class SQuietLog
{
public:
	SQuietLog() : Saved(os::Printer::getLogLevel()) { os::Printer::setLogLevel(ELL_ERROR); }
	~SQuietLog() { os::Printer::setLogLevel(Saved); }

private:
	ELOG_LEVEL Saved;
};

// Steps past one leading '#': "#lamp" gives "lamp", while "lamp" and null come back unchanged. The
// result points into the given text.
const char* withoutHash(const char* url) { return url && url[0] == '#' ? url + 1 : url; }

} // namespace

CResFileManager::CResFileManager(io::IFileSystem* fileSystem, video::IVideoDriver* driver)
	: FileSystem(fileSystem), Driver(driver), Factory(&DefaultResFactory), ReleaseOnLastHandle(true),
	  ImageIdsAsTextureNames(false), ProbeZip(true), ProbeFirstFileOnly(true), ParentCycle(false)
{
	Inst = this;
}

CResFileManager::~CResFileManager()
{
	// Files that hold each other would outlive the cache otherwise.
	for (FileMap::value_type& e : Files)
		e.second->releaseHeldFiles();
	FileMap files;
	// Files is emptied before the drops, so code that runs while a file is destroyed finds no
	// entry for a file already gone.
	files.swap(Files);
	for (FileMap::value_type& e : files)
		e.second->drop();
	if (Inst == this)
		Inst = nullptr;
}

void CResFileManager::resetFlags()
{
	ReleaseOnLastHandle = true;
	ImageIdsAsTextureNames = false;
	ProbeZip = true;
	ProbeFirstFileOnly = true;
}

void CResFileManager::resetStatics() { res::File::resetStatics(); }

video::CTextureManager* CResFileManager::getTextureManager() const
{
	return Driver ? Driver->getTextureManager() : nullptr;
}

CResFile* CResFileManager::fetch(FileMap::iterator it)
{
	it->second->getData().registerSlot();
	return it->second;
}

CResFile* CResFileManager::create(const core::stringc& key, io::IReadFile* file, bool inMemory)
{
	// An empty set means the outermost load, so the cycle flag of an earlier load is cleared here
	// but kept through nested ones.
	if (Loading.empty())
		ParentCycle = false;
	// The key has to be in Loading while the constructor runs, because loadParent() looks there
	// for files whose load is under way.
	Loading.insert(key);
	CResFile* f = new CResFile(key.c_str(), file, inMemory);
	Loading.erase(key);
	if (!f->isAccepted())
	{
		os::Printer::log("Could not load resource file", key.c_str(), ELL_ERROR);
		f->drop();
		return nullptr;
	}
	Files[key] = f;
	return f;
}

CResFile* CResFileManager::get(const char* path, bool create)
{
	if (!path)
		return nullptr;
	// The CColladaDatabase handles made during post-processing end while this guard lives, so
	// their end does not unload a file.
	SKeepLoaded keep(this);
	const core::stringc key = FileSystem ? FileSystem->getAbsolutePath(core::stringc(path)) : core::stringc(path);
	FileMap::iterator it = Files.find(key);
	if (it != Files.end())
		return fetch(it);
	if (!create)
		return nullptr;
	io::IReadFile* opened = FileSystem ? FileSystem->createAndOpenFile(path) : nullptr;
	if (!opened)
	{
		os::Printer::log("- Error - File not found   -", ELL_ERROR);
		os::Printer::log(path, ELL_ERROR);
		os::Printer::log("----------------------------", ELL_ERROR);
		return nullptr;
	}
	CResFile* f = this->create(key, opened, false);
	if (f && f->getData().getBase() == 0)
	{
		io::IReadFile* read = getReadFile(opened);
		postLoadProcess(f, read);
		if (read)
			read->drop();
	}
	opened->drop();
	return f;
}

// The file stays the caller's: unlike the path overload, nothing here drops it. Its name, made
// absolute, is the key.
CResFile* CResFileManager::get(io::IReadFile* file, bool create, bool inMemory)
{
	if (!file)
		return nullptr;
	SKeepLoaded keep(this);
	const core::stringc name(file->getFileName());
	const core::stringc key = FileSystem ? FileSystem->getAbsolutePath(name) : name;
	FileMap::iterator it = Files.find(key);
	if (it != Files.end())
		return fetch(it);
	if (!create)
		return nullptr;
	CResFile* f = this->create(key, file, inMemory);
	if (f && f->getData().getBase() == 0)
	{
		io::IReadFile* read = getReadFile(file);
		postLoadProcess(f, read);
		if (read)
			read->drop();
	}
	return f;
}

// Mounts the directory of relativeTo as a folder archive while get() runs, and removes it only if
// this call mounted it.
CResFile* CResFileManager::get(CResFile* relativeTo, const char* path, bool create)
{
	core::stringc directory;
	if (relativeTo && FileSystem)
		directory = FileSystem->getFileDir(relativeTo->getName());
	const bool mount = !directory.empty() && FileSystem;
	if (mount && directory[directory.size() - 1] != '/' && directory[directory.size() - 1] != '\\')
		directory += "/";
	const bool mounted = mount && FileSystem->addFolderFileArchive(directory.c_str(), true, true);
	CResFile* f = get(path, create);
	if (mounted)
		FileSystem->removeFileArchive(directory.c_str());
	return f;
}

CResFile* CResFileManager::load(const char* path, bool flag, LoadCallback)
{
	return flag ? nullptr : get(path, true);
}

CResFile* CResFileManager::load(io::IReadFile* file, bool flag, LoadCallback, bool inMemory)
{
	return flag ? nullptr : get(file, true, inMemory);
}

// A cycle is reported at each level it passes: if A names B and B names A, the inner call finds A
// in Loading, sets ParentCycle and returns false, and the outer call for B returns false too. A
// parent that fails to load for another reason still gives true.
bool CResFileManager::loadParent(const char* name)
{
	const core::stringc key = FileSystem ? FileSystem->getAbsolutePath(core::stringc(name)) : core::stringc(name);
	if (Loading.count(key))
	{
		ParentCycle = true;
		return false;
	}
	get(name, true);
	return !ParentCycle;
}

int CResFileManager::unload(FileMap::iterator it, bool force)
{
	CResFile* f = it->second;
	// One reference belongs to the cache, so a count of 2 means another holder. Without force the
	// file then stays; with force the entry goes and the other holder keeps the object.
	const bool referenced = f->getReferenceCount() >= 2;
	if (referenced && !force)
		return EUR_STILL_REFERENCED;
	Files.erase(it);
	f->drop();
	return referenced ? EUR_FORCED : EUR_UNLOADED;
}

int CResFileManager::unload(const char* path, bool force)
{
	if (!path)
		return EUR_NOT_LOADED;
	const core::stringc key = FileSystem ? FileSystem->getAbsolutePath(core::stringc(path)) : core::stringc(path);
	FileMap::iterator it = Files.find(key);
	return it == Files.end() ? static_cast<int>(EUR_NOT_LOADED) : unload(it, force);
}

int CResFileManager::unload(const SCollada* root, bool force)
{
	for (FileMap::iterator it = Files.begin(); root && it != Files.end(); ++it)
		if (it->second->getRoot() == root)
			return unload(it, force);
	return EUR_NOT_LOADED;
}

int CResFileManager::unloadAll()
{
	int unloaded = 0;
	for (FileMap::iterator it = Files.begin(); it != Files.end();)
	{
		// Stepped on first, because unload() may erase the current entry and with it the iterator.
		FileMap::iterator current = it++;
		if (unload(current, false) == EUR_UNLOADED)
			++unloaded;
	}
	return unloaded;
}

io::IReadFile* CResFileManager::getReadFile(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	if (ProbeZip && io::CZipReader::isValid(file))
	{
		file->seek(0, false);
		io::CZipReader* zip = new io::CZipReader(file, true, true);
		io::IReadFile* entry = zip->openFile(ImageEntry);
		zip->drop();
		return entry;
	}
	// A first file that is no zip turns probing off for the files after it when ProbeFirstFileOnly
	// is set; a zip leaves it on.
	if (ProbeFirstFileOnly)
		ProbeZip = false;
	file->grab();
	return file;
}

int CResFileManager::checkVersion(io::IReadFile*) { return 0; }

int CResFileManager::checkVersion(const char* path)
{
	io::IReadFile* file = FileSystem && path ? FileSystem->createAndOpenFile(path) : nullptr;
	const int result = checkVersion(file);
	if (file)
		file->drop();
	return result;
}

// With allKinds false only images of kind 0 are tried, and a failed one leaves its slot as it was.
// With allKinds true each image is asked for again, and a null result replaces the old texture.
void CResFileManager::loadTextures(CResFile* file, io::IReadFile* fileRead, bool allKinds)
{
	const SCollada* root = file->getRoot();
	const SImage* images = file->getArray(root->Images);
	const core::stringc directory = FileSystem ? FileSystem->getFileDir(file->getName()) : core::stringc();
	video::CTextureManager* textures = getTextureManager();
	for (s32 i = 0; images && i < root->Images.Count; ++i)
	{
		if (!allKinds && images[i].Kind != 0)
			continue;
		video::ITexture* texture = nullptr;
		{
			SQuietLog quiet;
			texture = Factory->getTexture(file, directory, fileRead, textures, &images[i]);
		}
		if (!texture && !allKinds)
			continue;
		// The slot owns a reference to its texture, so the previous one is dropped before it is
		// overwritten.
		if (IReferenceCounted* old = static_cast<IReferenceCounted*>(file->getSlot(&images[i].Texture)))
			old->drop();
		file->setSlot(&images[i].Texture, texture);
	}
}

// Follows two offsets: value leads to an offset, which leads to an s32 image index. The slot is
// keyed by the address of that index and gets the SImage record, not its texture: index 3 stores
// &images[3], -1 stores null. CResValidator::sampler() keeps the index below the image count.
void CResFileManager::resolveSampler(CResFile* file, core::ROffset<u8> value)
{
	const SCollada* root = file->getRoot();
	const core::ROffset<s32>* first = file->get(core::ROffset<core::ROffset<s32> >{value.Value});
	const s32* slot = first ? file->get(*first) : nullptr;
	if (!slot)
		return;
	const SImage* images = file->getArray(root->Images);
	file->setSlot(slot, *slot >= 0 && images ? const_cast<SImage*>(&images[*slot]) : nullptr);
}

void CResFileManager::resolveMaterials(CResFile* file)
{
	const SCollada* root = file->getRoot();
	const SMaterial* materials = file->getArray(root->Materials);
	const SEffect* effects = file->getArray(root->Effects);
	for (s32 i = 0; materials && i < root->Materials.Count; ++i)
	{
		const SMaterial& m = materials[i];
		// With 2 effects, index 2 is skipped and its slot left alone, 1 gives &effects[1], and -1
		// goes on to the effect file. With no effects each index from 0 up is skipped, so the null
		// array is not indexed.
		if (m.Effect >= root->Effects.Count)
			continue;
		const SParam* params = file->getArray(m.Parameters);
		for (s32 k = 0; params && k < m.Parameters.Count; ++k)
			if (params[k].isSampler())
				resolveSampler(file, params[k].Value);
		const SEffect* effect = nullptr;
		const char* effectFile = file->getText(m.EffectFile);
		if (m.Effect >= 0)
			effect = &effects[m.Effect];
		else if (effectFile)
		{
			CColladaDatabase other(effectFile, &CColladaDatabase::DefaultFactory);
			if (!other.getFile())
				os::Printer::logf(ELL_ERROR, "File : [%s] not found", effectFile);
			else
			{
				// The effect points into the other file's image, which must outlive the local
				// database handle; holdFile() sees to that.
				effect = other.getEffect(withoutHash(file->getText(m.EffectUrl)));
				if (effect)
					file->holdFile(other.getFile());
			}
		}
		file->setSlot(&m.Effect, const_cast<SEffect*>(effect));
	}
}

void CResFileManager::resolveEffectSamplers(CResFile* file)
{
	const SCollada* root = file->getRoot();
	const SEffect* effects = file->getArray(root->Effects);
	for (s32 i = 0; effects && i < root->Effects.Count; ++i)
		for (u32 p = 0; p < EEP_COUNT; ++p)
		{
			const SEffectProfile& profile = effects[i].getProfile(p);
			const SNewParam* params =
				profile.ParamCount > 0 ? file->getData().getArray(profile.Params, profile.ParamCount) : nullptr;
			for (s32 k = 0; params && k < profile.ParamCount; ++k)
				if (params[k].isSampler())
					resolveSampler(file, params[k].Default);
		}
}

// Each target index gets its own slot, keyed by its address in the target array.
// CResValidator::controllers() limits the indices to the geometry table.
void CResFileManager::resolveMorphs(CResFile* file)
{
	const SCollada* root = file->getRoot();
	const SController* controllers = file->getArray(root->Controllers);
	const SGeometry* geometries = file->getArray(root->Geometries);
	for (s32 i = 0; controllers && i < root->Controllers.Count; ++i)
	{
		const SMorph* morph =
			controllers[i].Kind == ECK_MORPH ? file->get(core::ROffset<SMorph>{controllers[i].Data.Value}) : nullptr;
		const s32* targets =
			morph && morph->TargetCount > 0 ? file->getData().getArray(morph->Targets, morph->TargetCount) : nullptr;
		for (s32 k = 0; targets && k < morph->TargetCount; ++k)
			file->setSlot(&targets[k], const_cast<SGeometry*>(&geometries[targets[k]]));
	}
}

void CResFileManager::resolveEmitters(CResFile* file)
{
	const SCollada* root = file->getRoot();
	const SEmitter* emitters = file->getArray(root->Emitters);
	CColladaDatabase database(file, &CColladaDatabase::DefaultFactory);
	for (s32 i = 0; emitters && i < root->Emitters.Count; ++i)
	{
		// Only in mode 2 is Word the offset of a node url.
		const SEmitterShape* shape = emitters[i].ShapeMode == 2 ? file->get(emitters[i].Shape) : nullptr;
		const SNode* node = shape ? database.getNode(withoutHash(file->getText(res::String{shape->Word}))) : nullptr;
		// Only the node's first instance is kept; a missing node or one without instances leaves
		// the slot unset.
		const SInstanceEntry* first = node ? file->getArray(node->Instances) : nullptr;
		if (first)
			file->setSlot(&shape->NodeInstance, const_cast<u8*>(file->get(first->Instance)));
	}
}

// Runs the full pass once per file; a later call only refreshes the textures. A version mismatch
// is logged and the processing goes on.
int CResFileManager::postLoadProcess(CResFile* file, io::IReadFile* fileRead)
{
	const SCollada* root = file ? file->getRoot() : nullptr;
	if (!root)
		return 0;
	if (file->isProcessed())
	{
		updateExternalResources(file, fileRead);
		return 0;
	}
	const char* version = file->getText(root->Version);
	if (!version || std::strcmp(version, FormatVersion) != 0)
	{
		os::Printer::log("- Error - Collada binary version check failed -----", ELL_WARNING);
		os::Printer::log("- Expected versions : 0,0,0,773", ELL_WARNING);
		os::Printer::log(file->getName().c_str(), ELL_WARNING);
		os::Printer::log(version ? version : "", ELL_WARNING);
		os::Printer::log("- The file will be loaded\t\t\t\t\t\t\t -", ELL_WARNING);
		os::Printer::log("- see CColladaDatabase::setVersionCheckBehavior(...) -", ELL_WARNING);
		os::Printer::log("------------------------------------------------------", ELL_WARNING);
	}
	file->setFullPath(file->getData().TrailingSize != 0 && fileRead ? fileRead->getFullPath() : nullptr);
	CAnimationResolver(*file).run();
	loadTextures(file, fileRead, false);
	resolveMaterials(file);
	resolveEffectSamplers(file);
	resolveMorphs(file);
	resolveEmitters(file);
	file->setProcessed();
	return 0;
}

void CResFileManager::updateExternalResources(CResFile* file, io::IReadFile* fileRead)
{
	if (file && file->getRoot())
		loadTextures(file, fileRead, true);
}

} // namespace collada
} // namespace pelune
