#ifndef PELUNE_SCENE_IENDOFBATCHCALLBACK_H
#define PELUNE_SCENE_IENDOFBATCHCALLBACK_H

#include <boost/intrusive_ptr.hpp>

namespace pelune
{
namespace video
{
class CAppendMeshBuffer;
class CMaterial;
} // namespace video

namespace scene
{

//! Called when the batch driver closes a batch that holds data.
class IEndOfBatchCallback
{
public:
	virtual ~IEndOfBatchCallback() {}
	virtual void operator()(const video::CAppendMeshBuffer& buffer,
		const boost::intrusive_ptr<video::CMaterial>& material) = 0;
};

} // namespace scene
} // namespace pelune

#endif
