/*
 * Checks the round trip of saving and loading across two processes. The parent test saves a node,
 * runs it to get the expected text, then starts its own executable again with a filter for the
 * child test. Two environment variables carry the input and output paths; the child loads, runs
 * and writes its text, which the parent compares as a whole. Both sides go through run, so seed
 * and update times agree.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/attributes/IAttributes.h"
#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLAttributesWriter.h"
#include "core/io/IFileSystem.h"
#include "core/io/IXMLWriter.h"
#include "tests/particles/ClassicParticleFixture.h"
#include "tests/support/OwnFiles.h"

// A node of each emitter kind is saved as attribute XML; a fresh process loads each file,
// runs the same updates from the same seed, and must make the same particles.

namespace
{
namespace classicparticlefile {

using namespace kvtest;

const char* const kFileVariable = "KV_CLASSIC_PARTICLE_FILE";
const char* const kOutVariable = "KV_CLASSIC_PARTICLE_OUT";

CParticleSystemSceneNode* newNode()
{
	return new CParticleSystemSceneNode(true, -1, core::vector3d<f32>(), core::vector3d<f32>(), core::vector3d<f32>(1, 1, 1));
}

//! Five updates from seed 4242, every particle of the last one as hexadecimal floats.
std::string run(CParticleSystemSceneNode* node)
{
	// Set on each run, so random numbers drawn earlier in the process cannot change the result.
	os::Randomizer::setSeed(4242);
	std::ostringstream text;
	// The update at 1000 only sets the clock, so the particles come from the four spans of 500 ms
	// up to 3000.
	for (u32 t = 1000; t <= 3000; t += 500)
		node->doParticleSystem(t);
	// Room for the longest line: six floats of up to 16 characters, two times of up to 10 digits,
	// 8 color digits and 9 separators make 133, plus the terminator.
	char line[160];
	for (const SParticle& p : node->getParticles())
	{
		// Hexadecimal floats lose no bits, so a difference in the last place still shows in the
		// text.
		std::snprintf(line, sizeof(line), "%a %a %a %a %a %a %u %u %08x\n", p.position.X, p.position.Y, p.position.Z,
			p.velocity.X, p.velocity.Y, p.velocity.Z, p.birthTime, p.deathTime, p.color.color);
		text << line;
	}
	return text.str();
}

// The caller gets the creation reference. The low and high bounds of rate, color and life time
// differ, which leaves those values to the random draw. EPET_SPHERE has no case of its own and
// lands in the default.
IParticleEmitter* emitterOfKind(CParticleSystemSceneNode* n, E_PARTICLE_EMITTER_TYPE kind)
{
	const core::vector3d<f32> dir(0.01f, 0.02f, 0.0f), centre(1, 2, 3);
	const video::SColor lo(255, 10, 20, 30), hi(255, 200, 100, 50);
	switch (kind)
	{
	case EPET_POINT:
		return n->createPointEmitter(dir, 20, 40, lo, hi, 800, 1600, 15);
	case EPET_BOX:
		return n->createBoxEmitter(core::aabbox3d<f32>(-3, -1, -2, 3, 1, 2), dir, 20, 40, lo, hi, 800, 1600, 15);
	case EPET_CYLINDER:
		return n->createCylinderEmitter(centre, 2, core::vector3d<f32>(0, 1, 0), 4, false, dir, 20, 40, lo, hi, 800, 1600, 15);
	case EPET_RING:
		return n->createRingEmitter(centre, 3, 0.5f, dir, 20, 40, lo, hi, 800, 1600, 15);
	default:
		return n->createSphereEmitter(centre, 2.5f, dir, 20, 40, lo, hi, 800, 1600, 15);
	}
}

bool save(CParticleSystemSceneNode* node, const std::string& path)
{
	io::IFileSystem* fs = io::createFileSystem();
	io::IAttributes* attributes = fs->createEmptyAttributes();
	node->serializeAttributes(attributes);
	io::IXMLWriter* xml = fs->createXMLWriter(path.c_str());
	bool ok = false;
	if (xml)
	{
		io::CXMLAttributesWriter writer(xml, true);
		ok = writer.write(attributes);
		xml->drop();
	}
	attributes->drop();
	fs->drop();
	return ok;
}

bool load(CParticleSystemSceneNode* node, const std::string& path)
{
	io::IFileSystem* fs = io::createFileSystem();
	io::IAttributes* attributes = fs->createEmptyAttributes();
	io::IXMLReader* xml = fs->createXMLReader(path.c_str());
	bool ok = false;
	if (xml)
	{
		io::CXMLAttributesReader reader(xml, false);
		ok = reader.read(attributes);
		xml->drop();
	}
	// A failed read leaves the node as it was.
	if (ok)
		node->deserializeAttributes(attributes);
	attributes->drop();
	fs->drop();
	return ok;
}

// A file that cannot be opened gives an empty string, which fails the comparison because the
// expected text is asserted not to be empty.
std::string slurp(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream all;
	all << in.rdbuf();
	return all.str();
}

// Runs only as the child of SavedNodesEmitTheSameInAFreshProcess.
TEST(ClassicParticleFiles, ChildLoadsAndEmits)
{
	const char* file = std::getenv(kFileVariable);
	const char* out = std::getenv(kOutVariable);
	// A skipped test still exits with 0, so missing variables would show up in the parent as a
	// missing output file, not as a bad exit status.
	if (!file || !out)
		GTEST_SKIP() << "runs as the child of the fresh-process test";
	CParticleSystemSceneNode* node = newNode();
	ASSERT_TRUE(load(node, file));
	// The temporary stream closes at the end of this statement, so the text is written out before
	// the process ends.
	std::ofstream(out) << run(node);
	node->drop();
}

TEST(ClassicParticleFiles, SavedNodesEmitTheSameInAFreshProcess)
{
	pelune::test::OwnFolder folder("classic_particle_files");
	const E_PARTICLE_EMITTER_TYPE kinds[] = {EPET_POINT, EPET_BOX, EPET_CYLINDER, EPET_RING, EPET_SPHERE};
	for (E_PARTICLE_EMITTER_TYPE kind : kinds)
	{
		const std::string name = ParticleEmitterTypeNames[kind];
		CParticleSystemSceneNode* node = newNode();
		IParticleEmitter* e = emitterOfKind(node, kind);
		node->setEmitter(e);
		e->drop();
		IParticleAffector* g = node->createGravityAffector(core::vector3d<f32>(0, -0.01f, 0), 700);
		IParticleAffector* f = node->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 400);
		node->addAffector(g);
		node->addAffector(f);
		g->drop();
		f->drop();
		const std::string file = folder.file(name + ".xml");
		// Saved ahead of run, so both processes start from a node that has had no update.
		ASSERT_TRUE(save(node, file)) << name;
		const std::string expected = run(node);
		node->drop();
		// Two empty texts would compare equal and prove nothing.
		ASSERT_FALSE(expected.empty()) << name;

		const std::string out = folder.file(name + ".txt");
		// The process id is filled in before the shell starts, so the path names this test
		// program; /proc/self/exe would name the shell. The single quotes keep paths with spaces
		// whole.
		const std::string command = std::string(kFileVariable) + "='" + file + "' " + kOutVariable + "='" + out +
			"' /proc/" + std::to_string(getpid()) + "/exe --gtest_filter=ClassicParticleFiles.ChildLoadsAndEmits >/dev/null 2>&1";
		ASSERT_EQ(std::system(command.c_str()), 0) << name;
		EXPECT_EQ(slurp(out), expected) << name;
	}
}

} // namespace classicparticlefile
} // namespace
