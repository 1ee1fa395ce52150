#ifndef PELUNE_COLLADA_CRESFILEMANAGER_H
#define PELUNE_COLLADA_CRESFILEMANAGER_H

#include <map>
#include <set>

#include "collada/resource/CResFactory.h"
#include "core/IReferenceCounted.h"
#include "core/ROffset.h"
#include "core/String.h"

namespace pelune
{
namespace io
{
class IFileSystem;
class IReadFile;
} // namespace io

namespace video
{
class IVideoDriver;
class CTextureManager;
} // namespace video

namespace collada
{

class CResFile;
struct SCollada;

//! The single cache of loaded ".bdae" resources, keyed by the file system's absolute path.
//! Loads, checks and post-processes each file once and shares it by reference.
class CResFileManager : public IReferenceCounted
{
public:
	typedef void (*LoadCallback)(const char* path, const SCollada* root);

	//! Results of unload.
	enum E_UNLOAD_RESULT
	{
		EUR_UNLOADED = 0,
		EUR_FORCED = 1,
		EUR_STILL_REFERENCED = 2,
		EUR_NOT_LOADED = 3
	};

	//! The file system and the driver stand for the device, which is not built yet.
	CResFileManager(io::IFileSystem* fileSystem, video::IVideoDriver* driver);
	~CResFileManager() override;

	//! The cached file (no reference for the caller); loads it when create is set.
	CResFile* get(const char* path, bool create);
	CResFile* get(io::IReadFile* file, bool create, bool inMemory);
	//! The path is taken relative to the directory of the given file.
	CResFile* get(CResFile* relativeTo, const char* path, bool create);

	//! With flag false these are get(path, true) and get(file, true, inMemory); with flag
	//! true they load nothing. The callback is not called.
	CResFile* load(const char* path, bool flag, LoadCallback callback);
	CResFile* load(io::IReadFile* file, bool flag, LoadCallback callback, bool inMemory);

	int unload(const char* path, bool force);
	int unload(const SCollada* root, bool force);
	//! The number of files actually unloaded.
	int unloadAll();

	//! A new reference to the file itself, or to the image entry of its zip wrapping (null
	//! when the entry is missing).
	io::IReadFile* getReadFile(io::IReadFile* file);

	int checkVersion(io::IReadFile* file);
	int checkVersion(const char* path);

	int postLoadProcess(CResFile* file, io::IReadFile* fileRead);
	void updateExternalResources(CResFile* file, io::IReadFile* fileRead);

	//! Loads a parent file named by a resource being read; false when the parent is a file
	//! whose load is under way (the file itself or a cycle of parents).
	bool loadParent(const char* name);

	bool getReleaseOnLastHandle() const { return ReleaseOnLastHandle; }
	void setReleaseOnLastHandle(bool on) { ReleaseOnLastHandle = on; }

	//! Keeps temporary handles from unloading files while it lives: release-on-last-handle
	//! is off, and as it was again on every way out. Leaves a null manager alone.
	class SKeepLoaded
	{
	public:
		explicit SKeepLoaded(CResFileManager* manager)
			: Manager(manager), Saved(manager && manager->ReleaseOnLastHandle)
		{
			if (Manager)
				Manager->ReleaseOnLastHandle = false;
		}
		~SKeepLoaded()
		{
			if (Manager)
				Manager->ReleaseOnLastHandle = Saved;
		}
		SKeepLoaded(const SKeepLoaded&) = delete;
		SKeepLoaded& operator=(const SKeepLoaded&) = delete;

	private:
		CResFileManager* Manager;
		bool Saved;
	};
	bool getImageIdsAsTextureNames() const { return ImageIdsAsTextureNames; }
	void setImageIdsAsTextureNames(bool on) { ImageIdsAsTextureNames = on; }
	bool getProbeZip() const { return ProbeZip; }
	void setProbeZip(bool on) { ProbeZip = on; }
	bool getProbeFirstFileOnly() const { return ProbeFirstFileOnly; }
	void setProbeFirstFileOnly(bool on) { ProbeFirstFileOnly = on; }
	//! The flags back at their defaults (tests).
	void resetFlags();

	io::IFileSystem* getFileSystem() const { return FileSystem; }
	video::IVideoDriver* getVideoDriver() const { return Driver; }
	video::CTextureManager* getTextureManager() const;
	u32 getFileCount() const { return static_cast<u32>(Files.size()); }

	//! The process-wide manager; set by the constructor, cleared by the destructor.
	static CResFileManager* Inst;
	static CResFactory DefaultResFactory;
	//! Clears the external-file slots of the loaded images (tests).
	static void resetStatics();

private:
	typedef std::map<core::stringc, CResFile*> FileMap;

	CResFile* fetch(FileMap::iterator it);
	CResFile* create(const core::stringc& key, io::IReadFile* file, bool inMemory);
	int unload(FileMap::iterator it, bool force);
	void loadTextures(CResFile* file, io::IReadFile* fileRead, bool allKinds);
	void resolveMaterials(CResFile* file);
	void resolveEffectSamplers(CResFile* file);
	void resolveSampler(CResFile* file, core::ROffset<u8> value);
	void resolveMorphs(CResFile* file);
	void resolveEmitters(CResFile* file);

	FileMap Files;
	std::set<core::stringc> Loading;
	io::IFileSystem* FileSystem;
	video::IVideoDriver* Driver;
	CResFactory* Factory;
	bool ReleaseOnLastHandle;
	bool ImageIdsAsTextureNames;
	bool ProbeZip;
	bool ProbeFirstFileOnly;
	bool ParentCycle;
};

} // namespace collada
} // namespace pelune

#endif
