/*
 * Lets the video layer build material renderers from the effects in a model resource, through an
 * opener that wraps an opened database in a CEffectSource.
 */
#include "collada/resource/CEffectSource.h"

namespace pelune
{
namespace collada
{

namespace
{

video::IEffectSource* openEffectSource(const char* path, void* factory)
{
	CColladaFactory* chosen = factory ? static_cast<CColladaFactory*>(factory) : &CColladaDatabase::DefaultFactory;
	CColladaDatabase database(path, chosen);
	// The source keeps its own copy of the local database; null means the resource has no file.
	return database.getFile() ? new CEffectSource(database) : nullptr;
}

} // namespace

boost::intrusive_ptr<video::CMaterialRenderer> CEffectSource::constructEffect(video::IVideoDriver* driver,
																			  const char* effectName)
{
	return Database.constructEffect(driver, effectName, nullptr);
}

void CEffectSource::registerAsEffectSourceOpener() { video::setEffectSourceOpener(openEffectSource); }

} // namespace collada
} // namespace pelune
