// Renaming a material renderer and the table of built-in renderer ids.
#include <gtest/gtest.h>

#include <vector>

#include "core/SIDedCollection.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/TestShader.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

class MaterialRendererRename : public test::NullDriverFixture<>
{
protected:
	u16 addRenderer(const char* name)
	{
		// The shader and the renderer both have no parameters, so the counts and the value block
		// size are 0 and the definition and map pointers can be null.
		const std::vector<SShaderParameterDef> none;
		detail::material_renderer_manager::SPassDesc pass;
		pass.Shader = test::TestShader::create(7, Driver, none);
		detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
		detail::material_renderer_manager::STechniqueList list = {1, &technique};
		return Driver->getMaterialRendererManager()->addMaterialRenderer(name, list, 0, nullptr, 0, nullptr);
	}
};

} // namespace

TEST_F(MaterialRendererRename, RenamedBuiltInRendererIsNoLongerTheBuiltInOne)
{
	CMaterialRendererManager* m = Driver->getMaterialRendererManager();
	const u16 id = addRenderer("force");
	ASSERT_NE(core::InvalidId16, id);
	m->setBuiltInId(EMT_FORCE_COMMIT_TEXTURE, id);

	// A successful rename has two effects: the name lookup moves from "force" to "mine", and the
	// built-in slot that held this id goes back to InvalidId16. The type then yields no material
	// until another renderer is set for it.
	ASSERT_TRUE(m->rename(id, "mine"));
	EXPECT_EQ(core::InvalidId16, m->getBuiltInId(EMT_FORCE_COMMIT_TEXTURE));
	EXPECT_EQ(id, m->getId("mine"));
	EXPECT_EQ(core::InvalidId16, m->getId("force"));
	EXPECT_FALSE(m->createMaterialInstance(EMT_FORCE_COMMIT_TEXTURE));

	// A renderer registered for the type afterwards keeps its place when the renamed one goes.
	const u16 next = addRenderer("force");
	m->setBuiltInId(EMT_FORCE_COMMIT_TEXTURE, next);
	// Removal may clear a built-in slot only while that slot still holds the removed id. Clearing
	// by type alone would lose the entry of the second renderer.
	EXPECT_TRUE(m->remove(id));
	EXPECT_EQ(next, m->getBuiltInId(EMT_FORCE_COMMIT_TEXTURE));
}

TEST_F(MaterialRendererRename, RefusedRenameKeepsTheBuiltInId)
{
	CMaterialRendererManager* m = Driver->getMaterialRendererManager();
	const u16 id = addRenderer("force");
	const u16 other = addRenderer("other");
	m->setBuiltInId(EMT_FORCE_COMMIT_TEXTURE, id);
	// Two ways to be refused: a name that another renderer has, and a null name. Both must be
	// detected before the built-in slot is touched.
	EXPECT_FALSE(m->rename(id, "other"));
	EXPECT_FALSE(m->rename(id, nullptr));
	EXPECT_EQ(id, m->getBuiltInId(EMT_FORCE_COMMIT_TEXTURE));
	EXPECT_EQ(other, m->getId("other"));
}
