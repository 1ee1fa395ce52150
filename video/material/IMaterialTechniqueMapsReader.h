#ifndef PELUNE_VIDEO_IMATERIALTECHNIQUEMAPSREADER_H
#define PELUNE_VIDEO_IMATERIALTECHNIQUEMAPSREADER_H

#include <string>

#include "core/Types.h"
#include "core/io/IZarXMLReader.h"

namespace pelune
{
namespace video
{

class CMaterialRendererManager;
class CMaterialRenderer;

//! Key of one technique-map row: a map and a group.
struct SMapGroupKey
{
	u32 Map;
	u32 Group;
	bool operator<(const SMapGroupKey& o) const { return Map != o.Map ? Map < o.Map : Group < o.Group; }
};

//! Parser of technique-map XML files ("PELUNETECHNIQUEMAPS"): checks scopes and attributes
//! and hands declarations, rows and rules to the concrete state.
class IMaterialTechniqueMapsReader
{
public:
	enum E_MAP_GROUP
	{
		EMG_MAP = 0,
		EMG_GROUP = 1
	};

	explicit IMaterialTechniqueMapsReader(CMaterialRendererManager& manager);
	virtual ~IMaterialTechniqueMapsReader() {}

	//! False for no file, an empty document or a missing root; true once the root was read.
	bool load(io::IReadFile* file, void* factory);

	virtual u32 getIDCount(E_MAP_GROUP kind) const = 0;
	//! The id of a name, declared on first mention; -1 when it has none.
	virtual s32 getID(E_MAP_GROUP kind, const char* name) = 0;
	virtual void clearIDs(E_MAP_GROUP kind) = 0;
	virtual void clear() = 0;
	virtual void insert(const SMapGroupKey& key) = 0;
	virtual void endMapGroup(E_MAP_GROUP kind);
	//! Applies a checked rule; ids are 255 where the name is a wildcard or the renderer is.
	virtual void processRule(const char* from, u8 fromId, const char* to, u8 toId) = 0;
	virtual void postLoad() = 0;
	virtual void printError(const char* message, const char* detail = "");

protected:
	typedef io::IZarXMLReader<char, IReferenceCounted> Reader;

	void processElement(Reader& xml, void* factory);
	void processEnd(const char* name);
	void processDefaultGroup(Reader& xml);
	void processMapGroup(Reader& xml, E_MAP_GROUP kind);
	void processRenderer(Reader& xml, void* factory);
	void processRuleElement(Reader& xml);
	u16 rendererFromUrl(const char* url, void* factory);
	void fail(const char* message, const char* detail = "");

	CMaterialRendererManager& Manager;
	s32 CurrentMap;
	s32 CurrentGroup;
	u16 CurrentRenderer;
	u8 MapWildcard;
	u8 GroupWildcard;
	u8 RendererWildcard;
	u8 Error;
	std::string ElementName;
	std::string ErrorElement;
	u32 SkipDepth;
	bool DefaultGroupGiven;
};

} // namespace video
} // namespace pelune

#endif
