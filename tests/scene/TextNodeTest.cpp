// The screen text node and the billboard text node with fonts of both kinds.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/CBillboardTextSceneNode.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CTextSceneNode.h"
#include "tests/scene/ClassicNodesTestDriver.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "video/texture/ITexture.h"

namespace
{
namespace textnode {

using namespace pelune;
using namespace pelune::scene;

// Shorthand for the float vectors that place the camera and the nodes in these tests.
typedef core::vector3d<f32> v3;

//! Notes every text it draws; a bitmap font with as many pages as it is given.
class CRecordingFont : public ISceneTextFont
{
public:
	// One recorded call. The text is copied into a string, so a record stays valid after the
	// caller's pointer is gone; the clip rectangle is not kept.
	struct SDraw
	{
		std::wstring Text;
		core::rect<s32> Position;
		video::SColor Color;
		bool HCenter, VCenter;
	};
	void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter, bool vcenter,
		const core::rect<s32>*) override
	{
		Draws.push_back(SDraw{text, position, color, hcenter, vcenter});
	}
	bool isBitmapFont() const override { return Bitmap; }
	u32 getPageCount() const override { return static_cast<u32>(Pages.size()); }
	boost::intrusive_ptr<video::ITexture> getPage(u32 i) const override { return Pages[i]; }

	// False unless a test sets it. The bitmap test sets this and fills Pages before it builds the
	// node, because the node's materials are counted straight after construction.
	bool Bitmap = false;
	std::vector<boost::intrusive_ptr<video::ITexture> > Pages;
	std::vector<SDraw> Draws;
};

class TextNode : public test::NullDriverFixture<test::ClassicNodesTestDriver>
{
protected:
	// The base fixture runs first because the scene manager is built on its Driver. The camera
	// stands at z = -10 and looks at the origin, so points with a larger z lie in front of it.
	void SetUp() override
	{
		test::NullDriverFixture<test::ClassicNodesTestDriver>::SetUp();
		Log.reset(new test::LogCapture());
		Manager = new test::RecordingSceneManager(Driver);
		Camera = new CCameraSceneNode(-1, v3(0, 0, -10), v3(0, 0, 0), false);
		Manager->getRootSceneNode()->addChild(Camera);
		Manager->setActiveCamera(Camera);
		// Gives up only the reference from new. The root node still holds the camera, so the
		// pointer stays usable until the manager goes.
		Camera->drop();
		Camera->updateAbsolutePosition(false);
		Font = new CRecordingFont();
	}
	// Releases in reverse: the font and the scene go while the driver still exists, and the base
	// fixture drops the driver last.
	void TearDown() override
	{
		Font->drop();
		Manager->drop();
		Log.reset();
		test::NullDriverFixture<test::ClassicNodesTestDriver>::TearDown();
	}
	// Returns a borrowed pointer: the root node owns the text node after the drop, so callers must
	// not drop it themselves. The absolute position is updated here because no scene pass runs
	// before render.
	CTextSceneNode* text(ISceneTextFont* font, ISceneCollisionManager* collision, const v3& at)
	{
		CTextSceneNode* node = new CTextSceneNode(-1, font, collision, at, L"hello", video::SColor(255, 1, 2, 3));
		Manager->getRootSceneNode()->addChild(node);
		node->drop();
		node->updateAbsolutePosition(false);
		return node;
	}
	ISceneCollisionManager* collision() const { return Manager->getSceneCollisionManager(); }

	std::unique_ptr<test::LogCapture> Log;
	test::RecordingSceneManager* Manager = nullptr;
	CCameraSceneNode* Camera = nullptr;
	CRecordingFont* Font = nullptr;
};

TEST_F(TextNode, TextIsCentredOnTheProjectedPoint)
{
	CTextSceneNode* node = text(Font, collision(), v3(1, 2, 0));
	// The expected point comes from the same projection the node is given, so this checks how the
	// node uses the result and not the projection itself.
	const core::position2d<s32> p = collision()->getScreenCoordinatesFrom3DPosition(v3(1, 2, 0), Camera);
	node->render(nullptr);
	ASSERT_EQ(1u, Font->Draws.size());
	EXPECT_EQ(L"hello", Font->Draws[0].Text);
	// The rectangle is a single pixel at the projected point; the two centring flags then make the
	// font spread the text evenly around it.
	EXPECT_EQ(core::rect<s32>(p.X, p.Y, p.X + 1, p.Y + 1), Font->Draws[0].Position);
	EXPECT_TRUE(Font->Draws[0].HCenter);
	EXPECT_TRUE(Font->Draws[0].VCenter);
	node->setTextColor(video::SColor(255, 9, 9, 9));
	// An empty text is still handed to the font, so the second render adds a second record with
	// the new colour.
	node->setText(L"");
	node->render(nullptr);
	ASSERT_EQ(2u, Font->Draws.size());
	EXPECT_EQ(video::SColor(255, 9, 9, 9), Font->Draws[1].Color);
	EXPECT_EQ(L"", Font->Draws[1].Text);
}

TEST_F(TextNode, BehindTheCameraTheTextGoesOffScreen)
{
	// z = -20 is ten units behind the camera, which looks from z = -10 towards the origin.
	CTextSceneNode* node = text(Font, collision(), v3(0, 0, -20));
	node->render(nullptr);
	// The draw is not skipped for a point behind the camera; the font still gets one call, at a
	// position far outside the screen.
	ASSERT_EQ(1u, Font->Draws.size());
	EXPECT_EQ(-10000, Font->Draws[0].Position.UpperLeftCorner.X);
	EXPECT_EQ(-10000, Font->Draws[0].Position.UpperLeftCorner.Y);
}

TEST_F(TextNode, WithoutFontOrCollisionManagerNothingDrawsYetItRegisters)
{
	CTextSceneNode* noFont = text(nullptr, collision(), v3(0, 0, 0));
	CTextSceneNode* noProjection = text(Font, nullptr, v3(0, 0, 0));
	noFont->render(nullptr);
	noProjection->render(nullptr);
	EXPECT_TRUE(Font->Draws.empty());
	EXPECT_TRUE(noFont->onRegisterSceneNode());
	// Only noFont was asked to register, so one entry is expected, and the missing font does not
	// keep it out of the transparent pass.
	ASSERT_EQ(1u, Manager->Registrations.size());
	EXPECT_EQ(ESNRP_TRANSPARENT, Manager->Registrations[0].Pass);
	EXPECT_EQ(ESNT_TEXT, noFont->getType());
}

TEST_F(TextNode, BillboardTextMakesOneMaterialPerBitmapPage)
{
	test::makeRenderer(Driver, "page", true, true, video::EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING);
	video::STextureDesc desc;
	desc.Width = 16;
	desc.Height = 16;
	Font->Bitmap = true;
	for (const char* name : {"p0", "p1", "p2"})
		Font->Pages.push_back(Driver->createTexture(name, desc));
	CBillboardTextSceneNode* node = new CBillboardTextSceneNode(*Driver->getMaterialRendererManager(), -1, Font,
		L"abc", v3(0, 0, 0), core::dimension2d<f32>(0, 5), video::SColor(255, 1, 1, 1), video::SColor(255, 2, 2, 2));
	ASSERT_EQ(3u, node->getMaterialCount());
	const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = node->getMaterial(0)->getMaterialRenderer();
	// The id is looked up once on the first material's renderer and then used to read the page
	// texture of each of the three materials.
	const u16 texture = renderer->getParameterID(video::ESPT_TEXTURE);
	for (u32 i = 0; i < 3; ++i)
	{
		boost::intrusive_ptr<video::ITexture> page;
		ASSERT_TRUE(node->getMaterial(i)->getParameter(texture, 0, page));
		EXPECT_EQ(Font->Pages[i], page) << i;
	}
	// Index 3 is one past the last page and must give a null material.
	EXPECT_FALSE(node->getMaterial(3));
	// The node was built with size (0, 5): the zero width becomes 1 and the height stays. Below,
	// (0.5, 0) becomes (0.5, 1), so a fraction is kept and only the zero side is replaced.
	EXPECT_EQ(core::dimension2d<f32>(1, 5), node->getSize());
	node->setSize(core::dimension2d<f32>(0.5f, 0));
	EXPECT_EQ(core::dimension2d<f32>(0.5f, 1), node->getSize());
	EXPECT_EQ(ESNT_TEXT, node->getType());
	EXPECT_TRUE(node->onRegisterSceneNode());
	// The node was never added to the scene, so registering succeeds without putting anything into
	// the manager's list.
	EXPECT_TRUE(Manager->Registrations.empty());
	node->drop();
}

TEST_F(TextNode, BillboardTextRefusesFontsThatAreNotBitmaps)
{
	// Font->Bitmap is still false here, which sends the constructor down the refusing path; the
	// node exists but has no materials.
	CBillboardTextSceneNode* node = new CBillboardTextSceneNode(*Driver->getMaterialRendererManager(), -1, Font,
		L"abc", v3(0, 0, 0), core::dimension2d<f32>(1, 1), video::SColor(255, 1, 1, 1), video::SColor(255, 2, 2, 2));
	EXPECT_TRUE(Log->contains("Sorry, CBillboardTextSceneNode does not support this font type"));
	EXPECT_EQ(0u, node->getMaterialCount());
	// The argument is a bare non-null value and not an object, so render must not read through it.
	node->render(reinterpret_cast<void*>(1));
	EXPECT_TRUE(Driver->Draws.empty());
	node->drop();
}

} // namespace textnode
} // namespace
