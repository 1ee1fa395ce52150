#ifndef PELUNE_COLLADA_CEFFECTSOURCE_H
#define PELUNE_COLLADA_CEFFECTSOURCE_H

#include "collada/resource/CColladaDatabase.h"
#include "video/material/IEffectSource.h"

namespace pelune
{
namespace collada
{

//! The effects of one open model resource, for the built-in material types.
class CEffectSource : public video::IEffectSource
{
public:
	explicit CEffectSource(const CColladaDatabase& database) : Database(database) {}

	boost::intrusive_ptr<video::CMaterialRenderer> constructEffect(video::IVideoDriver* driver,
																   const char* effectName) override;

	//! Makes the video layer open model resources through this class.
	static void registerAsEffectSourceOpener();

private:
	CColladaDatabase Database;
};

} // namespace collada
} // namespace pelune

#endif
