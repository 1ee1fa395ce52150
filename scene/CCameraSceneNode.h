#ifndef PELUNE_SCENE_CCAMERASCENENODE_H
#define PELUNE_SCENE_CCAMERASCENENODE_H

#include "scene/ICameraSceneNode.h"

namespace pelune
{
namespace scene
{

//! The camera: perspective (optionally with the far plane at infinity) or orthographic,
//! sized by MAG. Its matrices and frustum are recomputed when it registers for drawing.
class CCameraSceneNode : public ICameraSceneNode
{
public:
	CCameraSceneNode(s32 id, const core::vector3d<f32>& position, const core::vector3d<f32>& lookat,
		bool farToInfinity);

	//! The node's keys, then Target, UpVector, Fovy, Aspect, ZNear and ZFar.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Reads the keys back except Aspect, which comes from the current render target.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! Recomputes the matrices; the active camera also registers in the camera pass.
	bool onRegisterSceneNode() override;
	//! Hands the projection, then the view to the driver.
	void render(void* data) override;
	//! The frustum's box.
	const core::aabbox3d<f32>& getBoundingBox() const override { return ViewArea.BoundingBox; }
	//! Gives up the active-camera role first.
	void remove() override;
	E_SCENE_NODE_TYPE getType() const override { return ESNT_CAMERA; }
	void onChangedSceneManager() override;

	void setProjectionMatrix(const core::CMatrix4<f32>& projection, bool isOrthogonal) override;
	const core::CMatrix4<f32>& getProjectionMatrix() const override
	{
		return ViewArea.Matrices[SViewFrustum::EM_PROJECTION];
	}
	const core::CMatrix4<f32>& getViewMatrix() const override { return ViewArea.Matrices[SViewFrustum::EM_VIEW]; }
	//! Offers the event to the input animators in list order, up to the first that takes it.
	bool onEvent(const SEvent& event) override;
	void setTarget(const core::vector3d<f32>& target) override { Target = target; }
	const core::vector3d<f32>& getTarget() const override { return Target; }
	void setUpVector(const core::vector3d<f32>& up) override { UpVector = up; }
	const core::vector3d<f32>& getUpVector() const override { return UpVector; }
	f32 getNearValue() const override { return ZNear; }
	f32 getFarValue() const override { return ZFar; }
	f32 getAspectRatio() const override { return Aspect; }
	f32 getFOV() const override { return Fovy; }
	bool getFarToInifinity() override { return FarToInfinity; }
	void setNearValue(f32 value) override;
	void setFarValue(f32 value) override;
	void setAspectRatio(f32 aspect) override;
	void setFOV(f32 fovy) override;
	void setFarToInifinity(bool farToInfinity) override;
	const SViewFrustum* getViewFrustum() const override { return &ViewArea; }
	void setInputReceiverEnabled(bool enabled) override { InputReceiverEnabled = enabled; }
	bool isInputReceiverEnabled() const override { return InputReceiverEnabled; }

	//! Half the height of the orthographic view volume.
	virtual void setMAG(f32 mag);
	virtual void recalculateProjectionMatrix();

	f32 getMAG() const { return MAG; }
	//! View, projection × view and inverse view, then the view area.
	void recalculateMatrices();
	//! Planes and box from projection × view.
	void recalculateViewArea();

protected:
	core::vector3d<f32> Target;
	core::vector3d<f32> UpVector;
	f32 MAG;
	f32 Fovy;
	f32 Aspect;
	f32 ZNear;
	f32 ZFar;
	bool FarToInfinity;
	bool InputReceiverEnabled;
	SViewFrustum ViewArea;

private:
	void setAspectFromDisplay();
};

} // namespace scene
} // namespace pelune

#endif
