#ifndef PELUNE_COLLADA_IMESH_H
#define PELUNE_COLLADA_IMESH_H

#include "collada/resource/IObject.h"
#include "core/CMatrix4.h"
#include "scene/IMesh.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

//! Mesh kinds (getType).
enum E_MESH_TYPE
{
	EMT_STATIC = 0,
	EMT_MORPHING = 1,
	EMT_SKINNED = 2,
	EMT_MODULAR_SKINNED = 3
};

//! When a mesh is asked to prepare a buffer.
enum E_PREPARE_BUFFER_STEP
{
	//! The node is being registered for the frame.
	EPBS_REGISTRATION = 0,
	//! The buffer is about to be drawn.
	EPBS_RENDERING = 1
};

//! Answers of onPrepareBufferForRendering, as the mesh node reads them.
enum E_PREPARE_BUFFER_RESULT : u32
{
	//! A process buffer was filled: draw, then releaseProcessBuffer.
	EPBR_PROCESS_BUFFER = 4,
	//! Nothing drawn here, but the bounding box is refreshed.
	EPBR_BOX_ONLY = 5,
	//! Nothing to prepare: draw the buffer as it is.
	EPBR_NOTHING = 16
};

//! A mesh built from a model resource: buffers with their materials and attribute maps,
//! and the protocol through which a mesh node lets it prepare vertex data around a draw.
class IMesh : public scene::IMesh, public IObject
{
public:
	explicit IMesh(const CColladaDatabase& database) : IObject(database), ProcessBufferFlags(0) {}
	~IMesh() override {}

	virtual E_MESH_TYPE getType() const = 0;
	virtual void onAnimate(u32 timeMs) { (void)timeMs; }
	virtual u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 index)
	{
		(void)step;
		(void)driver;
		(void)index;
		return EPBR_NOTHING;
	}
	virtual void releaseProcessBuffer(video::IVideoDriver* driver, u32 index)
	{
		(void)driver;
		(void)index;
	}
	virtual void init(video::IVideoDriver* driver, bool flag)
	{
		(void)driver;
		(void)flag;
	}
	//! Sets the driver's world transformation.
	virtual void setTransform(video::IVideoDriver* driver, const core::CMatrix4<f32>& world);

	//! The vertex data of buffer index is ready to be drawn unchanged (indices 0-31 only).
	bool isProcessBufferReady(u32 index) const { return index < 32 && (ProcessBufferFlags & (1u << index)) != 0; }

protected:
	void setProcessBufferReady(u32 index, bool ready);

	u32 ProcessBufferFlags;
};

} // namespace collada
} // namespace pelune

#endif
