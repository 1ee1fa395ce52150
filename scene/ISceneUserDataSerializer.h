#ifndef PELUNE_SCENE_ISCENEUSERDATASERIALIZER_H
#define PELUNE_SCENE_ISCENEUSERDATASERIALIZER_H

namespace pelune
{
namespace io
{
class IAttributes;
} // namespace io

namespace scene
{

class ISceneNode;

//! A caller's own data, saved and loaded with every node of a scene file.
class ISceneUserDataSerializer
{
public:
	virtual ~ISceneUserDataSerializer() {}
	//! The node's element has been read completely.
	virtual void onSceneNodeRead(ISceneNode* node) = 0;
	//! The node's "userData" block.
	virtual void onUserDataRead(ISceneNode* node, io::IAttributes* userData) = 0;
	//! The list to write as the node's "userData" (dropped after writing), or null.
	virtual io::IAttributes* makeUserData(ISceneNode* node) = 0;
};

} // namespace scene
} // namespace pelune

#endif
