#ifndef KV_TESTS_COLLADA_ANIMATION_ANIMATORFIXTURE_H
#define KV_TESTS_COLLADA_ANIMATION_ANIMATORFIXTURE_H

#include <memory>
#include <string>

#include "AnimationFixture.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/CSceneNodeAnimator.h"
#include "collada/resource/CRootSceneNode.h"

namespace animtest
{

//! A visual scene "vs" of the node records given, instanced by the resource's scene.
std::string nodeScene(const std::string& nodes);
//! A node record with the id (its UID) and optional children records.
std::string node(const char* id, const std::string& children = "");
//! A node record at a rest position.
std::string placedNode(const char* id, const char* translation);
//! An events record of one key (ms) named name.
std::string eventAt(int ms, const char* name);
//! A float position animation (kind 1) of target from (0,0,0) at 0 ms to (x,0,0) at end ms,
//! reading key vectors timeVector and timeVector + 1.
std::string positionAnimation(const char* id, const char* target, int timeVector, unsigned kind = 1);
//! The two key vectors of positionAnimation.
std::string positionKeys(int end, float x);
//! A clip library of the clips given as "name start end" triples.
std::string clips(const std::string& records);
std::string clip(const char* name, int start, int end);
//! model() with the root's whole animation range set.
std::string rangedModel(int start, int end, const std::string& animations, const std::string& vectors,
						const std::string& extra = "");

//! Animation tests with scenes: the streaming manager the device would own, models built by
//! kvmodel, their scenes on the null driver with the animator attached.
class AnimatorFixture : public AnimationFixture
{
protected:
	void SetUp() override;
	void TearDown() override;

	//! Builds and loads the model and answers a handle of its own on it.
	pelune::collada::CColladaDatabase library(const std::string& name, const std::string& xml);
	//! The loaded model's scene with its animator bound to the root (null when it has none).
	pelune::collada::CRootSceneNode* constructScene();
	//! The animator attached to the root of the scene.
	pelune::collada::CSceneNodeAnimator* animatorOf(pelune::collada::CRootSceneNode* root) const;

	std::unique_ptr<pelune::collada::CAnimationStreamingManager> Streaming;
	pelune::collada::CRootSceneNode* Root = nullptr;
};

} // namespace animtest

#endif
