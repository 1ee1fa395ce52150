// The tests' own flat shaders checked by an independent compiler, their material renderers and
// one cleared frame of a scene, for the fixtures that draw model scenes on Mesa.
#pragma once

#include <initializer_list>
#include <ostream>
#include <optional>
#include <string>
#include <utility>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "scene/CSceneManager.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLSLValidator.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/SRenderState.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace test
{

//! Positions through the world-view-projection matrix, nothing else.
inline const char* const FlatVertexShader = "attribute highp vec4 Vertex;\n"
											"uniform highp mat4 WorldViewProjectionMatrix;\n"
											"void main()\n"
											"{\n"
											"    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
											"}\n";

//! Fragments of one opaque colour, and a half-covering green.
inline const char* const FlatRedFragment = "precision mediump float;\n"
										   "void main()\n"
										   "{\n"
										   "    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n"
										   "}\n";
inline const char* const FlatGreenFragment = "precision mediump float;\n"
											 "void main()\n"
											 "{\n"
											 "    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\n"
											 "}\n";
inline const char* const FlatHalfGreenFragment = "precision mediump float;\n"
												 "void main()\n"
												 "{\n"
												 "    gl_FragColor = vec4(0.0, 1.0, 0.0, 0.5);\n"
												 "}\n";

//! A frame's pixel as red, green and blue.
struct SPixel
{
	int R, G, B;
	int brightness() const { return R + G + B; }
	bool is(video::SColor c) const
	{
		return R == static_cast<int>(c.getRed()) && G == static_cast<int>(c.getGreen()) &&
			   B == static_cast<int>(c.getBlue());
	}
};

inline std::ostream& operator<<(std::ostream& out, const SPixel& p)
{
	return out << "(" << p.R << ", " << p.G << ", " << p.B << ")";
}

//! The pixel of an R8G8B8 frame at a screen point, rows from the top.
inline SPixel pixelAt(const video::CImage& image, const core::position2d<s32>& at)
{
	const u8* p = framePixel(image, at.X, at.Y);
	return SPixel{p[0], p[1], p[2]};
}

//! Where a world point lands on the screen through the camera, rows from the top.
template <class Camera>
core::position2d<s32> cameraScreenOf(const Camera* camera, const core::vector3d<f32>& p)
{
	return screenOf(camera->getProjectionMatrix() * camera->getViewMatrix(), p);
}

//! Keeps the frame as a PNG to look at; a frame that cannot be written fails the test.
inline void expectKept(const boost::intrusive_ptr<video::CImage>& image, const char* name)
{
	EXPECT_TRUE(keepFrame(image, name)) << name;
}

//! Each (stage, source) pair, "vert" or "frag", is valid GLSL ES 1.00.
inline void expectValidShaders(std::initializer_list<std::pair<const char*, const char*>> sources)
{
	for (const auto& s : sources)
	{
		std::string log;
		EXPECT_TRUE(isValidGLSLES100(s.first, s.second, log)) << s.second << log;
	}
}

//! A material renderer of one technique and one pass: the flat vertex shader, fragment and
//! state; null when the shader or the renderer is refused.
inline boost::intrusive_ptr<video::CMaterialRenderer> buildFlatRenderer(video::IVideoDriver* driver, const char* name,
	const char* fragment, const video::detail::renderpass::SRenderState& state)
{
	auto* shaders = static_cast<video::CGLSLShaderManager*>(driver->getShaderManager());
	boost::intrusive_ptr<video::IShader> shader = shaders->createShader(name, FlatVertexShader, "", fragment, "");
	if (!shader || !shader->isValid())
		return nullptr;
	video::CMaterialRendererManager* renderers = driver->getMaterialRendererManager();
	if (!renderers->beginMaterialRenderer(name, false) || !renderers->beginTechnique("Main", false) ||
		!renderers->addRenderPass(shader, state))
		return nullptr;
	renderers->endTechnique(true, 0);
	const u16 id = renderers->endMaterialRenderer();
	return id == 0xFFFF ? nullptr : renderers->get(id);
}

//! One frame: colour and depth cleared to background, the scene stepped by step ms when given,
//! and drawn.
inline void drawSceneFrame(video::IVideoDriver* driver, scene::CSceneManager* scene, video::SColor background,
	std::optional<f32> step)
{
	driver->beginScene();
	driver->setClearColor(background);
	driver->setDepthMask(true);
	driver->clearBuffers(3);
	if (step)
		scene->update(*step, false);
	scene->drawAll();
	driver->endScene();
}

} // namespace test
} // namespace pelune
