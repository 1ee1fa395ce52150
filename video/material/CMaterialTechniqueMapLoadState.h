/*
 * Collects technique rows by map and group for one load. The reader base calls the overrides, from
 * clearing through names, pairs and rules to postLoad, and the results go into the manager the
 * object was built for.
 */
#ifndef PELUNE_VIDEO_CMATERIALTECHNIQUEMAPLOADSTATE_H
#define PELUNE_VIDEO_CMATERIALTECHNIQUEMAPLOADSTATE_H

#include <map>
#include <vector>

#include "video/material/CMaterialRendererManager.h"
#include "video/material/IMaterialTechniqueMapsReader.h"

namespace pelune
{
namespace video
{

//! The rows of one technique-map load, moved into the manager at its end.
class CMaterialRendererManager::CMaterialTechniqueMapLoadState : public IMaterialTechniqueMapsReader
{
public:
	explicit CMaterialTechniqueMapLoadState(CMaterialRendererManager& manager);

	u32 getIDCount(E_MAP_GROUP kind) const override;
	s32 getID(E_MAP_GROUP kind, const char* name) override;
	void clearIDs(E_MAP_GROUP kind) override;
	void clear() override;
	void insert(const SMapGroupKey& key) override;
	void endMapGroup(E_MAP_GROUP kind) override;
	void processRule(const char* from, u8 fromId, const char* to, u8 toId) override;
	void postLoad() override;

private:
	typedef std::vector<u8> Row;

	void applyToRow(Row& row, const char* from, u8 fromId, const char* to, u8 toId) const;
	static void setTechnique(Row& row, s32 offset, u8 techniqueCount, u8 from, bool every, u8 to);

	std::map<SMapGroupKey, Row> Rows;
	// Each technique mapped to itself; the starting content of a new row.
	Row Identity;
	// Points into Rows and owns nothing; null until insert meets the pair being read.
	Row* CurrentRow;
};

} // namespace video
} // namespace pelune

#endif
