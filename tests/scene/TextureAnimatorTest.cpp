// The texture animator: the frame table, holding the last frame, nodes without materials,
// the numbered texture attributes, and a frame time of 0.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestNodes.h"
#include "core/attributes/CAttributes.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "scene/CSceneNodeAnimatorTexture.h"
#include "scene/NumberedAttributeName.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/TestShader.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CTextureManager.h"

using namespace scenetest;

namespace
{

//! A node whose one material has a colour and then a texture parameter.
class CTexturedNode : public CFixedNode
{
public:
	// Any index other than 0 gives null, and index 0 does too until a test assigns Material.
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override
	{
		return index == 0 ? Material : boost::intrusive_ptr<video::CMaterial>();
	}
	// Follows Material, so the node counts as having no materials until one is set.
	u32 getMaterialCount() const override { return Material ? 1 : 0; }
	boost::intrusive_ptr<video::CMaterial> Material;
};

class TextureAnimator : public pelune::test::NullDriverFixture<>
{
protected:
	// Builds a one-pass renderer with two parameters, gives the node a material made from it, and
	// then creates three distinct textures as frames.
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		using namespace video;
		// Each parameter gets a pointer-sized slot: the colour starts at 0 and the texture at
		// slot. With 8-byte pointers that is 0 and 8, and 16 bytes in total.
		const u32 slot = sizeof(void*);
		const SShaderParameterDef colour("color", ESPT_COLOR, ESPVT_COLOR, 0xFF, 1, 0);
		// The texture is deliberately not the first parameter: its index is 1, so an animator that
		// simply wrote to parameter 0 would fail these tests.
		const SShaderParameterDef texture("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0xFF, 1, slot);
		detail::material_renderer_manager::SPassDesc pass;
		pass.Shader = pelune::test::TestShader::create(5, Driver, {colour, texture});
		// The technique and the list only point at the locals above them, so those must live until
		// addMaterialRenderer returns.
		detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
		detail::material_renderer_manager::STechniqueList list = {1, &technique};
		const SShaderParameterDef* defs[] = {&colour, &texture};
		// The shader and defs list the parameters in the same order, so the map is the identity.
		const u16 map[] = {0, 1};
		CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		const u16 id = manager->addMaterialRenderer("flipbook", list, 2, defs, 2 * slot, map);
		Node = new CTexturedNode();
		Node->Material = CMaterial::allocate(manager->get(id));
		for (const char* name : {"frame0", "frame1", "frame2"})
			Frames.push_back(texture2d(name));
	}
	// The frame list and the node, with its material, let go of their textures before the base
	// fixture drops the driver.
	void TearDown() override
	{
		Frames.clear();
		Node->drop();
		NullDriverFixture::TearDown();
	}
	boost::intrusive_ptr<video::ITexture> texture2d(const char* name)
	{
		return Driver->getTextureManager()->addTexture(core::dimension2d<s32>(2, 2), name, video::EPF_R8G8B8A8, false);
	}
	//! The index in Frames of the texture the node's material shows, -1 for none.
	int shown() const
	{
		boost::intrusive_ptr<video::ITexture> t;
		// The result is ignored on purpose: if nothing is read, t stays null, matches no frame and
		// the answer is -1.
		Node->Material->getParameter(1, 0, t);
		for (size_t i = 0; i < Frames.size(); ++i)
			if (Frames[i] == t)
				return static_cast<int>(i);
		return -1;
	}
	CTexturedNode* Node = nullptr;
	CSceneNodeAnimatorTexture::TextureList Frames;
};

} // namespace

TEST_F(TextureAnimator, FrameTableWhileLooping)
{
	// The start time is 1000, so the table's After column is the time elapsed since the animator
	// began.
	CSceneNodeAnimatorTexture* a = new CSceneNodeAnimatorTexture(Frames, 250, true, 1000);
	EXPECT_EQ(ESNAT_TEXTURE, a->getType());
	const struct
	{
		u32 After;
		// The frame is elapsed / 250, wrapped at three frames: 749 gives 2, 750 gives 3 and wraps
		// to 0, and 1000 gives 4 and wraps to 1.
		int Frame;
	} table[] = {{0, 0}, {249, 0}, {250, 1}, {499, 1}, {500, 2}, {749, 2}, {750, 0}, {1000, 1}};
	for (const auto& row : table)
	{
		a->animateNode(Node, 1000 + row.After);
		EXPECT_EQ(row.Frame, shown()) << row.After;
	}
	a->drop();
}

TEST_F(TextureAnimator, WithoutLoopTheLastFrameStays)
{
	CSceneNodeAnimatorTexture* a = new CSceneNodeAnimatorTexture(Frames, 100, false, 0);
	a->animateNode(Node, 150);
	EXPECT_EQ(1, shown());
	// 300 / 100 is 3, one past the last index, so this is the first moment at which a looping
	// animator would wrap to frame 0.
	for (u32 t : {300u, 301u, 100000u})
	{
		a->animateNode(Node, t);
		EXPECT_EQ(2, shown()) << t;
	}
	// Nodes without materials, and empty lists, are left alone.
	CFixedNode* bare = new CFixedNode();
	a->animateNode(bare, 0);
	bare->drop();
	CSceneNodeAnimatorTexture* none = new CSceneNodeAnimatorTexture({}, 100, true, 0);
	none->animateNode(Node, 0);
	// The material still shows frame 2 from the loop above, which proves the empty list wrote
	// nothing, not even a null texture.
	EXPECT_EQ(2, shown());
	none->drop();
	a->drop();
}

TEST_F(TextureAnimator, ZeroFrameTimeShowsTheFirstFrame)
{
	// With a frame time of 0 the elapsed time cannot be divided into frames; the first frame is
	// expected at any time.
	CSceneNodeAnimatorTexture* a = new CSceneNodeAnimatorTexture(Frames, 0, true, 0);
	a->animateNode(Node, 10);
	EXPECT_EQ(0, shown());
	io::CAttributes attributes;
	attributes.addInt("TimePerFrame", 0);
	attributes.addBool("Loop", true);
	attributes.addTexture(numberedAttributeName("Texture", 1).c_str(), Frames[1]);
	CSceneNodeAnimatorTexture* b = new CSceneNodeAnimatorTexture(Frames, 100, true, 0);
	// Reading the attributes replaces both the frame time of 100 and the three-texture list,
	// leaving Frames[1] as the only frame.
	b->deserializeAttributes(&attributes);
	b->animateNode(Node, 12345);
	// shown() gives the index in the fixture's Frames and not in the animator's list, so the
	// animator's first frame reads as 1 here.
	EXPECT_EQ(1, shown());
	b->drop();
	a->drop();
}

TEST_F(TextureAnimator, TextureAttributesSkipNullFramesAndReplaceTheList)
{
	CSceneNodeAnimatorTexture* a = new CSceneNodeAnimatorTexture({Frames[0], Frames[2]}, 40, false, 0);
	io::SAttributeReadWriteOptions editor;
	editor.Flags = 2;
	io::CAttributes attributes;
	a->serializeAttributes(&attributes, &editor);
	EXPECT_EQ(40, attributes.getInt("TimePerFrame"));
	EXPECT_FALSE(attributes.getBool("Loop"));
	// The name ends in the byte with value 2, not in the digit; numbering starts at 1, so this is
	// the second texture.
	EXPECT_EQ(Frames[2], attributes.getTexture("Texture\x02"));
	// With these options one empty entry follows the real ones: two textures give a third
	// attribute that exists but holds null, and no fourth.
	EXPECT_TRUE(attributes.existsAttribute("Texture\x03"));
	EXPECT_FALSE(attributes.getTexture("Texture\x03"));
	EXPECT_FALSE(attributes.existsAttribute("Texture\x04"));

	io::CAttributes withGap;
	withGap.addInt("TimePerFrame", 10);
	withGap.addBool("Loop", true);
	withGap.addTexture("Texture\x01", Frames[0]);
	// The null entry in the middle must be skipped without ending the read, so that the third
	// texture still arrives.
	withGap.addTexture("Texture\x02", boost::intrusive_ptr<video::ITexture>());
	withGap.addTexture("Texture\x03", Frames[1]);
	// Starts with Frames[2], which is missing from the expected list, so old textures must be
	// replaced and not added to.
	CSceneNodeAnimatorTexture* b = new CSceneNodeAnimatorTexture({Frames[2]}, 100, true, 0);
	b->deserializeAttributes(&withGap);
	const CSceneNodeAnimatorTexture::TextureList expected = {Frames[0], Frames[1]};
	EXPECT_EQ(expected, b->getTextures());
	// 15 / 10 is 1, the second entry of the closed-up list, which is Frames[1].
	b->animateNode(Node, 15);
	EXPECT_EQ(1, shown());

	ISceneNodeAnimator* clone = b->createClone();
	EXPECT_EQ(expected, static_cast<CSceneNodeAnimatorTexture*>(clone)->getTextures());
	// Several owners hold this texture, so only the difference counts: dropping the clone must
	// release exactly the one reference its own list took.
	const long held = Frames[1]->getReferenceCount();
	clone->drop();
	EXPECT_EQ(held - 1, Frames[1]->getReferenceCount());
	b->drop();
	a->drop();
}
