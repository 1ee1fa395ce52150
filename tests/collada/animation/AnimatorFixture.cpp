/*
 * Builds small model descriptions as XML text and gives tests a streaming manager and a scene to
 * run them in. The text functions nest: records from node or placedNode go into nodeScene,
 * animations and their key vectors go into rangedModel, and library loads the finished text. SetUp
 * publishes the manager through a static pointer, and TearDown drops the scene before it clears
 * that pointer and frees the manager.
 */
#include "AnimatorFixture.h"

#include <cstdio>

#include "collada/resource/CResFileManager.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace animtest
{

std::string nodeScene(const std::string& nodes)
{
	return "<visualScenes><SVisualScene id=\"vs\" name=\"scene\"><nodes>" + nodes +
		   "</nodes></SVisualScene></visualScenes><scene><SInstanceEntry kind=\"6\"><instance><SInstanceUrl "
		   "url=\"#vs\"/></instance></SInstanceEntry></scene>";
}

std::string node(const char* id, const std::string& children)
{
	return std::string("<SNode id=\"") + id + "\" name=\"" + id + "\" scopeId=\"" + id +
		   "\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\">" +
		   (children.empty() ? "" : "<children>" + children + "</children>") + "</SNode>";
}

std::string placedNode(const char* id, const char* translation)
{
	// The leaf record holds one rotation attribute, so the translation lands just before it,
	// between scopeId and rotation.
	std::string text = node(id);
	text.insert(text.find(" rotation="), std::string(" translation=\"") + translation + "\"");
	return text;
}

std::string eventAt(int ms, const char* name)
{
	// The longest text is "0x", eight digits and the terminator, 11 characters, so 16 are enough.
	// A time of 500 becomes "0x1F4".
	char hex[16];
	std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(ms));
	return std::string("<events><SEvents encoding=\"4\" keyCount=\"1\"><keys><blob type=\"x32\">") + hex +
		   "</blob></keys><nameLists><SEventNames><names><SText value=\"" + name +
		   "\"/></names></SEventNames></nameLists></SEvents></events>";
}

std::string positionAnimation(const char* id, const char* target, int timeVector, unsigned kind)
{
	// Kind 1 has three floats per key and other kinds one, while the value vector must directly
	// follow the time vector in the model's list.
	return animation(id, sampler(4, timeVector, timeVector + 1, 1, 6, kind == 1 ? 3 : 1), channel(target, kind));
}

std::string positionKeys(int end, float x)
{
	return keys(2, "s32", "0 " + std::to_string(end)) + keys(6, "f32", "0 0 0 " + std::to_string(x) + " 0 0");
}

std::string clip(const char* name, int start, int end)
{
	return std::string("<SAnimationClip id=\"") + name + "\" start=\"" + std::to_string(start) + "\" end=\"" +
		   std::to_string(end) + "\"/>";
}

std::string rangedModel(int start, int end, const std::string& animations, const std::string& vectors,
						const std::string& extra)
{
	std::string text = model(animations, vectors, extra);
	// The text must match what model() writes exactly: when it is not found, replace throws
	// std::out_of_range.
	const std::string head = "<SCollada version=\"0,0,0,773\"";
	text.replace(text.find(head), head.size(),
				 head + " animationStart=\"" + std::to_string(start) + "\" animationEnd=\"" + std::to_string(end) + "\"");
	return text;
}

std::string clips(const std::string& records) { return "<clips>" + records + "</clips>"; }

void AnimatorFixture::SetUp()
{
	AnimationFixture::SetUp();
	Streaming.reset(new CAnimationStreamingManager());
	CAnimationStreamingManager::Instance = Streaming.get();
}

void AnimatorFixture::TearDown()
{
	// The scene goes first, while the manager and the base fixture's objects still exist.
	if (Root)
		Root->drop();
	Root = nullptr;
	CAnimationStreamingManager::Instance = nullptr;
	Streaming.reset();
	AnimationFixture::TearDown();
}

CColladaDatabase AnimatorFixture::library(const std::string& name, const std::string& xml)
{
	load(name, xml);
	return Db;
}

CRootSceneNode* AnimatorFixture::constructScene()
{
	// A second call drops the earlier scene, so node and animator pointers taken from it must not
	// be used afterwards.
	if (Root)
		Root->drop();
	Root = Db.constructScene(Driver, true);
	return Root;
}

CSceneNodeAnimator* AnimatorFixture::animatorOf(CRootSceneNode* root) const
{
	// Only the first animator is looked at, so null also means that the first one is of another
	// type.
	if (!root || root->getAnimators().empty())
		return nullptr;
	return dynamic_cast<CSceneNodeAnimator*>(root->getAnimators().front());
}

} // namespace animtest
