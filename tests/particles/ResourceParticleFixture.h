#ifndef KV_TESTS_PARTICLES_RESOURCEPARTICLEFIXTURE_H
#define KV_TESTS_PARTICLES_RESOURCEPARTICLEFIXTURE_H

// Resource particle tests: a plain renderer on any driver, model files that kvmodel builds
// from their text form under this process's name, and a factory whose materials share one
// renderer.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "collada/resource/CColladaFactory.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/TestShader.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace particletest
{

//! A one-pass renderer with no parameters, of a test shader.
inline boost::intrusive_ptr<video::CMaterialRenderer> plainRenderer(video::IVideoDriver* driver, const char* name)
{
	video::detail::material_renderer_manager::SPassDesc pass;
	pass.Shader = test::TestShader::create(77, driver, std::vector<video::SShaderParameterDef>());
	video::detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
	video::detail::material_renderer_manager::STechniqueList list = {1, &technique};
	video::CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	const u16 id = manager->addMaterialRenderer(name, list, 0, nullptr, 0, nullptr);
	return manager->get(id);
}

//! Where the model files of a test live, and the engine's path to them.
inline std::string particleFileOnDisk(const std::string& name)
{
	return std::string(KV_BINARY_DIR) + "/data/particletest/" + name;
}
inline std::string particleFileForEngine(const std::string& name) { return "particletest/" + name; }

//! Compiles the text form into name.bdae (under this process's own name); false when kvmodel fails.
inline bool buildParticleModel(const std::string& name, const std::string& xml)
{
	if (std::system(("mkdir -p '" + particleFileOnDisk("") + "'").c_str()) != 0)
		return false;
	{
		std::ofstream out(particleFileOnDisk(name + ".xml"));
		out << xml;
	}
	const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' build '" +
		particleFileOnDisk(name + ".xml") + "' '" + particleFileOnDisk(name + ".bdae") + "'";
	return std::system(command.c_str()) == 0;
}

//! Every material of the model gets the one renderer given.
class CParticleMaterialFactory : public collada::CColladaFactory
{
public:
	explicit CParticleMaterialFactory(const boost::intrusive_ptr<video::CMaterialRenderer>& renderer)
		: Renderer(renderer)
	{
	}
	boost::intrusive_ptr<video::CMaterial> createMaterial(const collada::CColladaDatabase&, video::IVideoDriver*,
		const collada::SMaterial*, collada::CRootSceneNode*) override
	{
		return Renderer ? video::CMaterial::allocate(Renderer) : nullptr;
	}

	boost::intrusive_ptr<video::CMaterialRenderer> Renderer;
};

} // namespace particletest
} // namespace pelune

#endif
