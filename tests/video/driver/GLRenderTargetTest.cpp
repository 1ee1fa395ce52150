/*
 * Exercises the driver's render targets on a live GL context: attachments are put into a target,
 * the target is pushed, and the outcome is read from GL state, pixels, log lines or a GL call
 * counter. Attachment rules are tested without binding, since adding and removing report failure
 * by return value and log. Completeness, winding, viewport and the texture's GL object are checked
 * between a push and its matching pop. State read after the pop shows what the driver restores.
 */
#include <gtest/gtest.h>

#include "tests/support/GLCallCounter.h"
#include "tests/video/driver/GLDriverFixture.h"
#include "video/driver/CCommonGLDriverRenderBuffer.h"
#include "video/driver/CCommonGLDriverRenderTarget.h"
#include "video/driver/GLEntryPoints.h"

namespace
{
namespace glrendertarget {

using namespace pelune;
using namespace pelune::video;

typedef IMultipleRenderTarget MRT;

class GLRenderTarget : public test::GLDriverTest
{
protected:
	// The render target flag is set only for EPF_R8G8B8A8. Another format, such as EPF_L8, is
	// therefore created as an ordinary texture, and the refusal under test comes later, from the
	// target factory or from the completeness check.
	boost::intrusive_ptr<ITexture> colorTexture(u32 w = 64, u32 h = 32, E_PIXEL_FORMAT format = EPF_R8G8B8A8)
	{
		STextureDesc desc;
		desc.Width = w;
		desc.Height = h;
		desc.PixelFormat = format;
		desc.IsRenderTarget = format == EPF_R8G8B8A8;
		return Driver->createTexture("target", desc);
	}
	boost::intrusive_ptr<MRT> multiple()
	{
		return boost::static_pointer_cast<MRT>(Driver->createMultipleRenderTarget());
	}
	// Covers the whole clip square with four corners of two floats each, in triangle strip order.
	// No z is supplied, which the depth test in the packed buffer test depends on.
	void fill(const float color[4])
	{
		const float quad[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
		u8* data = new u8[sizeof(quad)];
		std::memcpy(data, quad, sizeof(quad));
		drawPositions(Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, sizeof(quad), data, true), 4, color);
	}
};

// Fit only for state that has a single value. GL_VIEWPORT, for example, writes four integers and
// needs an array, as in the last test here.
GLint glInteger(GLenum name)
{
	GLint v = 0;
	glGetIntegerv(name, &v);
	return v;
}

TEST_F(GLRenderTarget, SlotMessagesOfTheAttachmentRules)
{
	boost::intrusive_ptr<MRT> target = multiple();
	EXPECT_TRUE(target->addTarget(MRT::EAT_COLOR, colorTexture(), ETCMF_POSITIVE_X, 0));
	EXPECT_EQ(core::dimension2d<s32>(64, 32), target->getSize());
	// The target already holds one colour attachment, so adding another fails. Index 1 fails in
	// setTarget for the same reason, while index 0 replaces the attachment that is there.
	EXPECT_FALSE(target->addTarget(MRT::EAT_COLOR, colorTexture(), ETCMF_POSITIVE_X, 0));
	EXPECT_TRUE(Log->contains("Color attachment overflow!", ELL_WARNING));
	EXPECT_FALSE(target->setTarget(MRT::EAT_COLOR, colorTexture(), ETCMF_POSITIVE_X, 0, 1));
	EXPECT_TRUE(Log->contains("color attachment index out of bounds", ELL_INFORMATION));
	EXPECT_TRUE(target->setTarget(MRT::EAT_COLOR, colorTexture(), ETCMF_POSITIVE_X, 0, 0));

	// Emptied so that the check below sees only what the size mismatch logs: a 16x16 buffer
	// against a 64x32 colour attachment is refused without a message.
	Log->clear();
	boost::intrusive_ptr<IRenderBuffer> small = Driver->createRenderBuffer(core::dimension2d<s32>(16, 16), EPF_DEPTH16);
	EXPECT_FALSE(target->addTarget(MRT::EAT_DEPTH, small));
	EXPECT_TRUE(Log->lines().empty());
	boost::intrusive_ptr<IRenderBuffer> depth = Driver->createRenderBuffer(core::dimension2d<s32>(64, 32), EPF_DEPTH16);
	EXPECT_TRUE(target->addTarget(MRT::EAT_DEPTH, depth));
	EXPECT_FALSE(target->addTarget(MRT::EAT_DEPTH, depth));
	EXPECT_TRUE(Log->contains("depth attachement already added", ELL_ERROR));
	// The buffer is EPF_DEPTH16, which has no stencil bits, so it cannot serve as a packed
	// attachment.
	EXPECT_FALSE(target->addTarget(MRT::EAT_DEPTH_STENCIL, depth));
	EXPECT_TRUE(Log->contains("invalid depth stencil pixel format", ELL_ERROR));

	// Only index 0 is occupied. A removal at index 5 must fail and leave the count at 1.
	EXPECT_FALSE(target->removeTarget(MRT::EAT_COLOR, 5));
	EXPECT_EQ(1u, target->getTargetCount(MRT::EAT_COLOR));
	EXPECT_TRUE(target->removeTarget(MRT::EAT_COLOR, 0));
	EXPECT_EQ(0u, target->getTargetCount(MRT::EAT_COLOR));
}

TEST_F(GLRenderTarget, PackedDepthStencilFillsBothSlotsAndBothBuffers)
{
	boost::intrusive_ptr<MRT> target = multiple();
	ASSERT_TRUE(target->addTarget(MRT::EAT_COLOR, colorTexture(), ETCMF_POSITIVE_X, 0));
	boost::intrusive_ptr<IRenderBuffer> packed =
		Driver->createRenderBuffer(core::dimension2d<s32>(64, 32), EPF_DEPTH24_STENCIL8);
	ASSERT_TRUE(packed);
	ASSERT_TRUE(target->addTarget(MRT::EAT_DEPTH_STENCIL, packed));
	// One packed buffer is counted three times: as depth, as stencil and as the combined
	// attachment.
	EXPECT_EQ(1u, target->getTargetCount(MRT::EAT_DEPTH));
	EXPECT_EQ(1u, target->getTargetCount(MRT::EAT_STENCIL));
	EXPECT_EQ(1u, target->getTargetCount(MRT::EAT_DEPTH_STENCIL));

	Driver->pushRenderTarget(target);
	EXPECT_TRUE(static_cast<CCommonGLDriver::CRenderTarget*>(target.get())->isComplete());
	EXPECT_EQ(24, glInteger(GL_DEPTH_BITS));
	EXPECT_EQ(8, glInteger(GL_STENCIL_BITS));
	Driver->setClearColor(SColor(255, 0, 0, 0));
	// The values cleared here are the ones the EQUAL tests below compare with. A position without
	// z lands at z = 0, which the default depth range maps to 0.5, so the quad passes only if both
	// the stencil and the depth clear reached the packed buffer.
	Driver->setClearStencil(0x21);
	Driver->setClearDepth(0.5f);
	Driver->clearBuffers(7);
	Driver->setStencilTestEnable(true);
	Driver->setStencilFunc(ECF_EQUAL);
	Driver->setStencilFuncRef(0x21);
	Driver->setDepthFunc(ECF_EQUAL);
	const float white[] = {1.f, 1.f, 1.f, 1.f};
	fill(white);
	// The clear colour is black, so a red byte of 255 proves that the quad's fragment passed both
	// tests.
	EXPECT_EQ(255, readPixels(10, 10, 1, 1)[0]);
	Driver->popRenderTarget();

	EXPECT_TRUE(target->removeTarget(MRT::EAT_DEPTH_STENCIL, 0));
	EXPECT_EQ(0u, target->getTargetCount(MRT::EAT_DEPTH));
	EXPECT_EQ(0u, target->getTargetCount(MRT::EAT_STENCIL));

	// Different depth and stencil objects are not one packed attachment.
	boost::intrusive_ptr<IRenderBuffer> stencil =
		Driver->createRenderBuffer(core::dimension2d<s32>(64, 32), EPF_STENCIL8);
	boost::intrusive_ptr<IRenderBuffer> depth = Driver->createRenderBuffer(core::dimension2d<s32>(64, 32), EPF_DEPTH16);
	ASSERT_TRUE(target->addTarget(MRT::EAT_DEPTH, depth));
	ASSERT_TRUE(target->addTarget(MRT::EAT_STENCIL, stencil));
	EXPECT_EQ(0u, target->getTargetCount(MRT::EAT_DEPTH_STENCIL));
	// The refused removal must not take the separate depth buffer with it, hence the count of 1
	// that follows.
	EXPECT_FALSE(target->removeTarget(MRT::EAT_DEPTH_STENCIL, 0));
	EXPECT_EQ(1u, target->getTargetCount(MRT::EAT_DEPTH));
}

TEST_F(GLRenderTarget, AnOffscreenTargetInvertsTheFrontFaceOnce)
{
	boost::intrusive_ptr<IRenderTarget> target = Driver->createRenderTarget(colorTexture(), 0);
	ASSERT_TRUE(target);
	test::GLCallCounter calls;
	Driver->pushRenderTarget(target);
	// Rendering into the target is flipped in y, which reverses the winding of every triangle on
	// screen. GL therefore gets GL_CW, while the driver still reports the EFW_CCW that the caller
	// set.
	EXPECT_EQ(1, calls.count("FrontFace"));
	EXPECT_EQ(GL_CW, glInteger(GL_FRONT_FACE));
	EXPECT_EQ(EFW_CCW, Driver->getFrontFace());
	EXPECT_TRUE(Driver->getFlipY());
	// The cached winding is the caller's; GL gets its mirror while the target is bound.
	Driver->setFrontFace(EFW_CW);
	EXPECT_EQ(GL_CCW, glInteger(GL_FRONT_FACE));
	// Goes back to the initial winding before the counter is reset, so the single FrontFace call
	// counted next belongs to the pop alone.
	Driver->setFrontFace(EFW_CCW);
	calls.reset();
	Driver->popRenderTarget();
	EXPECT_EQ(1, calls.count("FrontFace"));
	EXPECT_EQ(GL_CCW, glInteger(GL_FRONT_FACE));
	EXPECT_FALSE(Driver->getFlipY());

	// Binding it again, unchanged, makes one framebuffer bind and no attachment call.
	Driver->pushRenderTarget(target);
	Driver->popRenderTarget();
	// Reset after the pop, so that the framebuffer bind that leaves the target is not counted with
	// the one that enters it.
	calls.reset();
	Driver->pushRenderTarget(target);
	EXPECT_EQ(1, calls.count("BindFramebuffer"));
	EXPECT_EQ(0, calls.count("FramebufferTexture2D"));
	Driver->popRenderTarget();
}

TEST_F(GLRenderTarget, AnIncompleteTargetFailsAndStaysChanged)
{
	boost::intrusive_ptr<MRT> target = multiple();
	// Luminance is not colour-renderable.
	ASSERT_TRUE(target->addTarget(MRT::EAT_COLOR, colorTexture(16, 16, EPF_L8), ETCMF_POSITIVE_X, 0));
	// addTarget accepted the luminance texture; the failure shows up only once the target is
	// bound. The pop is still needed to keep the target stack balanced.
	Driver->pushRenderTarget(target);
	CCommonGLDriver::CRenderTarget* gl = static_cast<CCommonGLDriver::CRenderTarget*>(target.get());
	EXPECT_FALSE(gl->isComplete());
	EXPECT_TRUE(gl->isChanged());
	EXPECT_TRUE(Log->contains("Some attachments", ELL_ERROR) || Log->contains("Framebuffer incomplete", ELL_ERROR));
	Driver->popRenderTarget();

	// A target without attachments is incomplete in GL as well.
	boost::intrusive_ptr<MRT> empty = multiple();
	Driver->pushRenderTarget(empty);
	EXPECT_FALSE(static_cast<CCommonGLDriver::CRenderTarget*>(empty.get())->isComplete());
	Driver->popRenderTarget();
}

TEST_F(GLRenderTarget, FactoriesRefuseFormatsGLCannotDrawInto)
{
	EXPECT_FALSE(Driver->createRenderTarget(colorTexture(16, 16, EPF_L8), 0));
	EXPECT_TRUE(Log->contains("Texture has an unsupported render target pixel format", ELL_ERROR));
	EXPECT_TRUE(Log->contains("L8 (R8G8B8A8 is suggested instead)", ELL_ERROR));

	boost::intrusive_ptr<IRenderBuffer> stencil =
		Driver->createRenderBuffer(core::dimension2d<s32>(8, 8), EPF_STENCIL1);
	ASSERT_TRUE(stencil);
	// A one-bit stencil request is not refused but served with EPF_STENCIL8, and the replacement
	// is logged at error level.
	EXPECT_EQ(EPF_STENCIL8, stencil->getPixelFormat());
	EXPECT_TRUE(Log->contains("using STENCIL8 instead of STENCIL1", ELL_ERROR));
}

TEST_F(GLRenderTarget, TheFirstBindCreatesTheTexturesGLObjectOnTheUploadUnit)
{
	boost::intrusive_ptr<ITexture> texture = colorTexture();
	boost::intrusive_ptr<IRenderTarget> target = Driver->createRenderTarget(texture, 0);
	// Creating the target leaves the texture without a GL object. The push has to create it,
	// because a framebuffer attachment needs a texture name.
	EXPECT_FALSE(texture->isBound());
	Driver->pushRenderTarget(target);
	EXPECT_TRUE(texture->isBound());
	EXPECT_EQ(texture.get(), Driver->getBoundTexture(ETT_2D, Driver->getUploadUnit()));
	EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(64, viewport[2]);
	EXPECT_EQ(32, viewport[3]);
	Driver->popRenderTarget();
	glGetIntegerv(GL_VIEWPORT, viewport);
	// 1024 is the width of the viewport that was in force before the push; the pop has to bring it
	// back.
	EXPECT_EQ(1024, viewport[2]);
}

} // namespace glrendertarget
} // namespace
