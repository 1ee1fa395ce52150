// A frame of 100 animated characters on the null driver: each a 20-bone chain (position,
// rotation and scale tracks per bone, keys every 100 ms) built once from a kvmodel file, one
// animation set shared by all, two animator sets per character (walk and run) cross-faded by
// a blender. Measured: binding the 100 blenders under their scenes, and one frame of blending
// and applying all of them.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationSet.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/CSceneNodeAnimatorBlender.h"
#include "collada/animation/CSceneNodeAnimatorSet.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

const int CharacterBones = 20;
const int CharacterCount = 100;

//! One key every 100 ms from 0 to 2000: walk is [0, 1000], run [1001, 2000].
std::string characterXml()
{
	// The tracks and their key vectors are written to separate streams in one pass, because the
	// animations refer to the vectors by index and both lists must keep the same order.
	std::ostringstream animations, vectors, nodes;
	std::ostringstream times;
	for (int k = 0; k <= 20; ++k)
		times << (k ? " " : "") << k * 100;
	// Index of the next key vector. Each track takes two, times then values, so bone 3 starts at 3
	// * 6 = 18: its position track uses 18 and 19, its rotation 20 and 21, its scale 22 and 23.
	int vector = 0;
	for (int b = 0; b < CharacterBones; ++b)
	{
		const std::string bone = "bone" + std::to_string(b);
		for (int kind : {1, 5, 10})
		{
			// Kind 5, the rotation, has four components per key; position and scale have three.
			const int components = kind == 5 ? 4 : 3;
			std::ostringstream values;
			for (int k = 0; k <= 20; ++k)
			{
				// Shifts the curve by bone, so that neighbouring bones differ at the same key:
				// bone 2 at key 4 gets 0.05 * 6 = 0.3.
				const float a = 0.05f * static_cast<float>(k + b);
				if (kind == 1)
					values << " 0 " << a << " 0.5";
				else if (kind == 5)
					values << " " << a * 0.1f << " 0 0 1";
				else
					values << " 1 1 " << 1.0f + a * 0.01f;
			}
			// The count is in scalars, not keys: 21 times, then 63 values for position and scale
			// or 84 for rotation.
			vectors << "<SDataVector count=\"21\"><values><blob type=\"s32\">" << times.str()
					<< "</blob></values></SDataVector><SDataVector count=\"" << 21 * components
					<< "\"><values><blob type=\"f32\">" << values.str() << "</blob></values></SDataVector>";
			animations << "<SAnimation id=\"" << bone << "-" << kind << "\"><samplers><SAnimationSampler interpolation=\"1\" "
					   << "timeEncoding=\"4\" keyTimes=\"" << vector << "\" valueKind=\"6\" componentCount=\"" << components
					   << "\" keyValues=\"" << vector + 1 << "\"/></samplers><channels><SChannel target=\"" << bone
					   << "\" kind=\"" << kind << "\"/></channels></SAnimation>";
			vector += 2;
		}
	}
	std::string chain;
	// Built from the innermost bone outwards: each pass wraps the chain so far as the children of
	// the next lower bone, so bone0 ends up as the root. The last bone finds the chain empty and
	// gets no children element.
	for (int b = CharacterBones - 1; b >= 0; --b)
		chain = "<SNode id=\"bone" + std::to_string(b) + "\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\">" +
				(chain.empty() ? "" : "<children>" + chain + "</children>") + "</SNode>";
	// A single segment from 0 to 2000 holds the keys of both clips; walk and run are only time
	// ranges within it.
	return "<bdae><SCollada version=\"0,0,0,773\" animationStart=\"0\" animationEnd=\"2000\"><animations>" +
		   animations.str() + "</animations><segments><SSegmentList><segments><SAnimationSegment start=\"0\" "
		   "end=\"2000\" dataCount=\"1\"><data><SAnimationData><vectors>" + vectors.str() +
		   "</vectors></SAnimationData></data></SAnimationSegment></segments></SSegmentList></segments>"
		   "<clips><SAnimationClip id=\"walk\" start=\"0\" end=\"1000\"/><SAnimationClip id=\"run\" start=\"1001\" "
		   "end=\"2000\"/></clips><visualScenes><SVisualScene id=\"vs\" name=\"character\"><nodes>" + chain +
		   "</nodes></SVisualScene></visualScenes><scene><SInstanceEntry kind=\"6\"><instance><SInstanceUrl "
		   "url=\"#vs\"/></instance></SInstanceEntry></scene></SCollada></bdae>\n";
}

struct SCharacters
{
	SCharacters()
	{
		// The paths below are relative, so the change of directory has to come first.
		if (::chdir(KV_BINARY_DIR) != 0 || std::system("mkdir -p data/benchanim") != 0)
			std::abort();
		// The temporary stream is destroyed at the end of this statement, which flushes and closes
		// the file before kvmodel reads it.
		std::ofstream("data/benchanim/character.xml") << characterXml();
		if (std::system(KV_BINARY_DIR "/kvmodel build data/benchanim/character.xml data/benchanim/character.bdae") != 0)
			std::abort();
		pelune::init();
		collada::CAnimationServices::registerAsAnimationServices();
		collada::CAnimationStreamingManager::Instance = &Streaming;
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		Manager = new collada::CResFileManager(FileSystem, Driver);
		Set = new collada::CAnimationSet();
		if (Set->addAnimationLibrary("benchanim/character.bdae") != 0)
			std::abort();
		Set->compile();
		// Every character's scene is constructed from this one database, and its animator sets
		// share Set.
		const collada::CColladaDatabase& db = Set->getDatabase(0);
		for (int c = 0; c < CharacterCount; ++c)
		{
			collada::CRootSceneNode* root = db.constructScene(Driver, false);
			collada::CSceneNodeAnimatorSet* walk = new collada::CSceneNodeAnimatorSet(Set);
			collada::CSceneNodeAnimatorSet* run = new collada::CSceneNodeAnimatorSet(Set);
			walk->setAnimationClip("walk");
			run->setAnimationClip("run");
			collada::CSceneNodeAnimatorBlender* blender = new collada::CSceneNodeAnimatorBlender();
			// The order fixes the weight indices: walk is 0 and run is 1, as BM_FrameOfCharacters
			// expects.
			blender->addAnimator(walk);
			blender->addAnimator(run);
			// Gives up the references from new; from here on the blender holds the two sets. The
			// blender's own reference is kept for Blenders and dropped in the destructor.
			walk->drop();
			run->drop();
			blender->compile(nullptr);
			root->addAnimator(blender);
			Roots.push_back(root);
			Blenders.push_back(blender);
		}
	}
	~SCharacters()
	{
		// Releases in reverse order of creation: the animators and scenes before the set they came
		// from, and the manager before the driver and file system it was given.
		for (collada::CSceneNodeAnimatorBlender* b : Blenders)
			b->drop();
		for (collada::CRootSceneNode* r : Roots)
			r->drop();
		Set->drop();
		Manager->drop();
		Driver->drop();
		FileSystem->drop();
		collada::CAnimationStreamingManager::Instance = nullptr;
		pelune::exit();
	}
	// As a member it is constructed before the constructor body stores its address in Instance,
	// and destroyed after the destructor body has cleared it.
	collada::CAnimationStreamingManager Streaming;
	io::IFileSystem* FileSystem;
	video::IVideoDriver* Driver;
	collada::CResFileManager* Manager;
	collada::CAnimationSet* Set;
	std::vector<collada::CRootSceneNode*> Roots;
	std::vector<collada::CSceneNodeAnimatorBlender*> Blenders;
};

SCharacters& characters()
{
	// Building the file and the scenes happens once, on the first call, and stays outside the
	// timed loops; both benchmarks work on the same characters.
	static SCharacters c;
	return c;
}

void BM_BindCharacters(benchmark::State& state)
{
	SCharacters& c = characters();
	for (auto _ : state)
		for (std::size_t i = 0; i < c.Blenders.size(); ++i)
		{
			// Unbinding first makes every iteration do a complete bind; the characters are left
			// bound for the next one.
			c.Blenders[i]->onUnbindAll();
			c.Blenders[i]->onBind(c.Roots[i]);
		}
	state.SetItemsProcessed(state.iterations() * CharacterCount);
}
BENCHMARK(BM_BindCharacters)->Unit(benchmark::kMicrosecond);

void BM_FrameOfCharacters(benchmark::State& state)
{
	SCharacters& c = characters();
	u32 clock = 0;
	for (auto _ : state)
	{
		// One frame of 16 ms per iteration.
		clock += 16;
		// Half the crowd cross-fades, half plays one clip.
		const f32 fade = static_cast<f32>(clock % 1000) / 1000.0f;
		for (std::size_t i = 0; i < c.Blenders.size(); ++i)
		{
			collada::CSceneNodeAnimatorBlender* b = c.Blenders[i];
			// The two weights add up to 1. At clock 1264 fade is 0.264, so odd characters get
			// 0.736 walk and 0.264 run, while even ones stay at 1 and 0.
			b->setWeight(0, i % 2 ? 1.0f - fade : 1.0f);
			b->setWeight(1, i % 2 ? fade : 0.0f);
			b->animateNode(c.Roots[i], clock);
		}
	}
	state.SetItemsProcessed(state.iterations() * CharacterCount);
}
BENCHMARK(BM_FrameOfCharacters)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
