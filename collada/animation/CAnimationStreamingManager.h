#ifndef PELUNE_COLLADA_CANIMATIONSTREAMINGMANAGER_H
#define PELUNE_COLLADA_CANIMATIONSTREAMINGMANAGER_H

namespace pelune
{
namespace collada
{

class CColladaDatabase;

// stand-in until animation is built
class CAnimationStreamingManager
{
public:
	//! Drops the streamed animation segments cached for the database's file.
	void release(const CColladaDatabase*) {}

	static inline CAnimationStreamingManager* Instance = nullptr;
};

} // namespace collada
} // namespace pelune

#endif
