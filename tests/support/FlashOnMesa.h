#ifndef KV_TESTS_SUPPORT_FLASHONMESA_H
#define KV_TESTS_SUPPORT_FLASHONMESA_H

// The stage of the tests that draw Flash movies on the headless GLES2 context: the GL stage
// with the Flash player's render handler on its driver.

#include <memory>

#include "swfrt/render/handler/swfrt_render_handler_pelune.h"
#include "tests/support/GLContext.h"
#include "tests/support/RunFolderOnMesa.h"

namespace pelune
{
namespace test
{

class FlashOnMesa : public RunFolderOnMesa
{
protected:
	FlashOnMesa() : RunFolderOnMesa(FlashEffects) {}

	void SetUp() override
	{
		RunFolderOnMesa::SetUp();
		if (!staged())
			return;
		Handler.reset(new (swf::MEMHINT_DEFAULT) swfrt::render_handler_pelune(Driver));
		swfrt::s_render_handler = Handler.get();
	}
	void TearDown() override
	{
		releaseScene();
		swfrt::s_render_handler = nullptr;
		Handler.reset();
		endStage();
	}

	std::unique_ptr<swfrt::render_handler_pelune> Handler;
};

} // namespace test
} // namespace pelune

#endif
